// The character-pair analysis (module pair), for its tests.
#ifndef ZUVA_PAIR_H
#define ZUVA_PAIR_H

#include <array>
#include <cstdint>

#include "core/cpu.h"
#include "core/zuva_private.h"
#include "statistics/statistics.h"

// One mask per ordered pair of byte values, at pair_index(first, second),
// bit i standing for charset i of the language: a language with pair
// statistics has at most 8.
inline constexpr uint32_t NUMBER_OF_PAIRS = NUMBER_OF_BYTE_PAIRS;

// Sets `bit` in the masks of the pairs that one charset's statistics know:
// `letters` is its letter-class table, `followers` its follower strings.
// The pairs that begin with a byte of class 0, the class of every
// non-letter, are most: the masks of one second byte stand side by side,
// so each follower of class 0 ORs one row of 256 masks.  A left-out letter
// starts no known pair.  The languages' tables are made by this while the
// library compiles, any other at its first analysis.
constexpr void add_known_pairs(uint8_t *masks, const uint8_t *letters, const char *const *followers,
                               uint8_t bit) {
  static_assert(pair_index(1, 0) == 1 && pair_index(0, 1) == 256, "one row per second byte");
  std::array<uint8_t, 256> row{};
  for (unsigned first = 0; first < 256; first++)
    if (letters[first] == 0) row[first] = bit;
  for (const char *s = followers[0]; *s != '\0'; s++) {
    uint8_t *row_masks = masks + pair_index(0, static_cast<unsigned char>(*s));
    for (unsigned first = 0; first < 256; first++) row_masks[first] |= row[first];
  }
  for (unsigned first = 0; first < 256; first++) {
    const uint8_t letter = letters[first];
    if (letter == 0 || letter == UNCLASSIFIED_LETTER) continue;
    for (const char *s = followers[letter]; *s != '\0'; s++)
      masks[pair_index(static_cast<unsigned char>(first), static_cast<unsigned char>(*s))] |= bit;
  }
}

// Counts into known[0..ncharsets) the pairs of neighbouring bytes that
// each charset's statistics know, by the pair table of the analyser's
// language, and returns how many pairs hold an 8-bit byte.  The pairs
// include those with the boundary before and after the sample.
uint64_t count_pairs(const unsigned char *pair_masks, const unsigned char *buffer, uint32_t size,
                     uint32_t ncharsets, uint32_t *known);

// The same from the counts of a sample's byte pairs (module statistics),
// which leave out the pairs with the boundaries: the loop has portable,
// SSE2 and AVX2 forms.
uint64_t count_known_pairs_of_counts(const uint32_t *pair_counts, const unsigned char *pair_masks,
                                     uint32_t ncharsets, uint32_t *known, LoopKind loop);

#endif  // ZUVA_PAIR_H
