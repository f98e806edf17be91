// The blanking of binary noise (module noise), a filter of the 8-bit stage.
#ifndef ZUVA_NOISE_H
#define ZUVA_NOISE_H

#include <cstdint>

#include "statistics/statistics.h"

// What the filters write in place of the bytes that they blank.
inline constexpr unsigned char NOISE_BLANK = 0x20;

// Blanks binary bytes and the noise around them, up to the next run of
// five text bytes, in place; returns the number of bytes left blank and
// adds to `changes` what that did to the counts.
uint32_t blank_binary_noise(unsigned char *buffer, uint32_t size, CountChanges &changes);

#endif  // ZUVA_NOISE_H
