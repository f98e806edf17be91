// Character-pair analysis.  Its workspaces are built on the first analysis
// of a language with pair statistics and kept for the analyser's life.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "zuva_private.h"

namespace {

// One mask per ordered pair of byte values.
constexpr uint32_t NUMBER_OF_PAIRS = 256 * 256;

// One bit per charset in a pair's mask: a language with pair statistics
// has at most 8 charsets.
using PairMask = uint8_t;
constexpr uint32_t NUMBER_OF_MASKS = 256;

// Stands for the boundary before the first and after the last byte, as
// the follower strings write a word end.
constexpr unsigned char BOUNDARY = static_cast<unsigned char>(WORD_END);

// How steeply the share of 8-bit pairs that the best charset must explain
// rises with the threshold.
constexpr double SHARE_STEEPNESS = 3.0;

// Masks are counted into several histograms in turn, so that a run of
// pairs with one mask does not make each increment wait for the last.
constexpr size_t PARTIAL_HISTOGRAMS = 8;

void build_pair_table(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser->ncharsets <= 8);
  const ZuvaLanguageInfo *lang = analyser->lang;
  auto *pair2bits = static_cast<PairMask *>(zuva_malloc(NUMBER_OF_PAIRS));
  memset(pair2bits, 0, NUMBER_OF_PAIRS);
  for (uint32_t i = 0; i < analyser->ncharsets; i++) {
    const uint8_t *letters = lang->letters[i];
    const char *const *followers = lang->pairs[i];
    const auto bit = static_cast<PairMask>(1U << i);
    // Non-letters, class 0, share string 0; a left-out letter starts no
    // known pair.
    for (unsigned first = 0; first < 256; first++) {
      if (letters[first] == UNCLASSIFIED_LETTER) continue;
      for (const char *s = followers[letters[first]]; *s != '\0'; s++)
        pair2bits[first * 256 + static_cast<unsigned char>(*s)] |= bit;
    }
  }
  analyser->pair2bits = pair2bits;
  analyser->bitcounts = zuva_new_array<uint32_t>(1U << analyser->ncharsets);
}

constexpr uint32_t is_8bit_pair(unsigned char first, unsigned char second) {
  return static_cast<uint32_t>((first | second) >> 7);
}

// The pair2bits index of the pair at `p`, first byte high, from one
// 16-bit load.
uint32_t pair_index(const unsigned char *p) {
  uint16_t two;
  memcpy(&two, p, sizeof two);
  if constexpr (std::endian::native == std::endian::little) two = __builtin_bswap16(two);
  return two;
}

using Word = uint64_t;
constexpr Word HIGH_BITS = 0x8080808080808080;
constexpr Word ONES = 0x0101010101010101;

// How many of the PARTIAL_HISTOGRAMS pairs from `p` on hold an 8-bit byte:
// the pairs' first bytes are the word at p, their second bytes the word at
// p + 1.  Reads p to p + 8.
uint32_t eight_bit_pairs_at(const unsigned char *p) {
  Word firsts;
  Word seconds;
  memcpy(&firsts, p, sizeof firsts);
  memcpy(&seconds, p + 1, sizeof seconds);
  // One bit per byte, moved to the bottom of its byte and summed into the
  // top byte by the multiplication (at most 8, so no byte overflows).
  const Word flags = ((firsts | seconds) & HIGH_BITS) >> 7;
  return static_cast<uint32_t>((flags * ONES) >> 56);
}

static_assert(PARTIAL_HISTOGRAMS == sizeof(Word), "one pair per byte of the word");

// Counts the masks of the sample's pairs into bitcounts (2^ncharsets
// counters) and returns how many pairs hold an 8-bit byte.  Both come from
// one walk over the pair sequence, which includes the pairs with the
// boundary before and after the sample (an empty sample has just the pair
// of two boundaries).  The pairs are one more than the bytes, 2^32 for the
// longest sample, so their number takes 64 bits.
uint64_t count_pairs(const PairMask *pair2bits, const unsigned char *buffer, uint32_t size,
                     uint32_t *bitcounts, uint32_t nmasks) {
  uint32_t partial[PARTIAL_HISTOGRAMS][NUMBER_OF_MASKS];
  for (auto &histogram : partial) std::fill_n(histogram, nmasks, 0u);
  if (size == 0) {
    partial[0][pair2bits[BOUNDARY * 256 + BOUNDARY]]++;
  } else {
    partial[0][pair2bits[BOUNDARY * 256 + buffer[0]]]++;
    partial[0][pair2bits[buffer[size - 1] * 256 + BOUNDARY]]++;
  }
  uint64_t eight_bit =
      size == 0 ? 0 : is_8bit_pair(BOUNDARY, buffer[0]) + is_8bit_pair(buffer[size - 1], BOUNDARY);

  // The pairs inside the sample: the one at i is buffer[i], buffer[i + 1].
  uint32_t i = 0;
  for (; size > PARTIAL_HISTOGRAMS && i < size - PARTIAL_HISTOGRAMS; i += PARTIAL_HISTOGRAMS) {
    const unsigned char *p = buffer + i;
    for (size_t k = 0; k < PARTIAL_HISTOGRAMS; k++) partial[k][pair2bits[pair_index(p + k)]]++;
    eight_bit += eight_bit_pairs_at(p);
  }
  for (; i + 1 < size; i++) {
    partial[0][pair2bits[pair_index(buffer + i)]]++;
    eight_bit += is_8bit_pair(buffer[i], buffer[i + 1]);
  }

  for (uint32_t m = 0; m < nmasks; m++) {
    uint32_t total = 0;
    for (const auto &histogram : partial) total += histogram[m];
    bitcounts[m] = total;
  }
  return eight_bit;
}

// The number of pairs that are common pairs in each charset.
void rate_charsets(const uint32_t *bitcounts, uint32_t ncharsets, uint32_t *ratings) {
  const uint32_t nmasks = 1U << ncharsets;
  for (uint32_t i = 0; i < ncharsets; i++) {
    ratings[i] = 0;
    for (uint32_t m = 0; m < nmasks; m++)
      if ((m >> i & 1U) != 0) ratings[i] += bitcounts[m];
  }
}

// The charset with the most known pairs, the earliest among equals.
uint32_t best_charset(const uint32_t *ratings, uint32_t ncharsets) {
  uint32_t best = 0;
  for (uint32_t i = 1; i < ncharsets; i++)
    if (ratings[i] > ratings[best]) best = i;
  return best;
}

}  // namespace

extern "C" {

ZUVA_API void zuva_pair_init(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  analyser->pair2bits = nullptr;
  analyser->bitcounts = nullptr;
  analyser->pairratings = nullptr;
}

ZUVA_API void zuva_pair_destroy(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  free(analyser->pair2bits);
  analyser->pair2bits = nullptr;
  free(analyser->bitcounts);
  analyser->bitcounts = nullptr;
  free(analyser->pairratings);
  analyser->pairratings = nullptr;
}

ZUVA_API int32_t zuva_pair_analyse(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  const ZuvaLanguageInfo *lang = analyser->lang;
  if (lang->letters == nullptr || lang->pairs == nullptr) return 0;

  if (analyser->pairratings == nullptr) analyser->pairratings = zuva_new_array<uint32_t>(analyser->ncharsets);
  if (analyser->pair2bits == nullptr) build_pair_table(analyser);

  const uint32_t ncharsets = analyser->ncharsets;
  const PairMask *pair2bits = analyser->pair2bits;
  uint32_t *bitcounts = analyser->bitcounts;
  uint32_t *ratings = analyser->pairratings;
  zuva_assert(ncharsets <= 8);
  zuva_assert(pair2bits);
  zuva_assert(bitcounts);
  zuva_assert(ratings);

  // The counters are overwritten whole, so they need no clearing first.
  const uint64_t eight_bit_pairs =
      count_pairs(pair2bits, analyser->buffer, analyser->size, bitcounts, 1U << ncharsets);
  rate_charsets(bitcounts, ncharsets, ratings);
  const uint32_t best = best_charset(ratings, ncharsets);

  // 1 - e is the share of the 8-bit pairs that the best charset must
  // explain: none at threshold 1, about 71 % at the default 1.4142.
  const double e = std::exp(SHARE_STEEPNESS * (1.0 - analyser->options.threshold));
  if (ratings[best] < analyser->options.significant) return 0;
  if (ratings[best] < (1.0 - e) * static_cast<double>(eight_bit_pairs)) return 0;

  analyser->result.charset = analyser->charsets[best];
  return 1;
}

}  // extern "C"
