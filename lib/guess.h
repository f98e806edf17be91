// The analysis pipeline's own steps (module guess), for its tests.
#ifndef ZUVA_GUESS_H
#define ZUVA_GUESS_H

#include <cstdint>

#include "statistics.h"

// Blanks binary bytes and the noise around them, up to the next run of
// five text bytes, in place; returns the number of bytes left blank and
// adds to `changes` what that did to the counts.
uint32_t blank_binary_noise(unsigned char *buffer, uint32_t size, CountChanges &changes);

#endif  // ZUVA_GUESS_H
