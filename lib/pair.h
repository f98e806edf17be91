// The character-pair analysis (module pair), for its tests.
#ifndef ZUVA_PAIR_H
#define ZUVA_PAIR_H

#include <cstdint>

// Where a pair's mask stands in pair2bits: the second byte high, so that
// the pairs inside a little-endian word are its 16-bit windows, taken
// without a swap.
constexpr uint32_t pair_index(unsigned char first, unsigned char second) {
  return first | static_cast<uint32_t>(second) << 8;
}

// Counts into known[0..ncharsets) the pairs of neighbouring bytes that
// each charset's statistics know, by the pair table of the analyser's
// language, and returns how many pairs hold an 8-bit byte.  The pairs
// include those with the boundary before and after the sample.
uint64_t count_pairs(const unsigned char *pair2bits, const unsigned char *buffer, uint32_t size,
                     uint32_t ncharsets, uint32_t *known);

#endif  // ZUVA_PAIR_H
