// Character-pair analysis.  The pair table of each language is made while
// the library compiles; the counters are allocated on the first analysis
// of a language with pair statistics and kept for the analyser's life.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/zuva_private.h"
#include "recognise/pair.h"
#include "vector/vector.h"
#include "vector/vector_loops.h"

namespace {

// One bit per charset in a pair's mask.
using PairMask = uint8_t;
constexpr uint32_t NUMBER_OF_MASKS = 256;

// Stands for the boundary before the first and after the last byte, as
// the follower strings write a word end.
constexpr unsigned char BOUNDARY = static_cast<unsigned char>(WORD_END);

// How steeply the share of 8-bit pairs that the best charset must explain
// rises with the threshold.
constexpr double SHARE_STEEPNESS = 3.0;

// The pair table of a language without one of its own, built for the
// analyser from the language's letter and follower tables.
const PairMask *build_pair_table(const ZuvaAnalyserState *analyser) {
  const ZuvaLanguageInfo *lang = analyser->lang;
  auto *pair_masks = static_cast<PairMask *>(zuva_malloc(NUMBER_OF_PAIRS));
  memset(pair_masks, 0, NUMBER_OF_PAIRS);
  for (uint32_t i = 0; i < analyser->ncharsets; i++)
    add_known_pairs(pair_masks, lang->letters[i], lang->pairs[i], static_cast<PairMask>(1U << i));
  return pair_masks;
}

// The languages' tables are made while the library compiles; a language
// record put together at run time gets one of the analyser's own.
void set_up_pair_table(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser->ncharsets <= 8);
  const ZuvaLanguageInfo *lang = analyser->lang;
  analyser->statistics.pair_masks =
      lang->pair_masks != nullptr ? lang->pair_masks : build_pair_table(analyser);
  analyser->statistics.known_pair_counts = zuva_new_array<uint32_t>(analyser->ncharsets);
}

bool owns_pair_table(const ZuvaAnalyserState *analyser) {
  return analyser->lang == nullptr || analyser->statistics.pair_masks != analyser->lang->pair_masks;
}

constexpr uint32_t is_8bit_pair(unsigned char first, unsigned char second) {
  return static_cast<uint32_t>((first | second) >> 7);
}

// Eight counters of up to 255 in the bytes of a word, added to all at once.
using ByteCounters = uint64_t;
constexpr ByteCounters EVEN_BYTES = 0x00FF00FF00FF00FF;
constexpr uint64_t HALFWORD_ONES = 0x0001000100010001;

// Each mask spread over the bytes of a word, bit i into byte i: adding the
// spread masks of pairs counts each charset's known pairs in a byte of its
// own, with no histogram to clear and sum.
constexpr std::array<ByteCounters, NUMBER_OF_MASKS> SPREAD_MASKS = [] {
  std::array<ByteCounters, NUMBER_OF_MASKS> spread{};
  for (uint32_t mask = 0; mask < NUMBER_OF_MASKS; mask++)
    for (uint32_t bit = 0; bit < 8; bit++)
      if ((mask >> bit & 1U) != 0) spread[mask] |= ByteCounters{1} << (8 * bit);
  return spread;
}();

ByteCounters spread_mask(const PairMask *pair_masks, uint32_t index) {
  return SPREAD_MASKS[pair_masks[index]];
}

// The pairs inside the sample go in blocks of eight, read from two words
// that overlap by seven bytes: the even pairs are the 16-bit windows of
// the word at the block, the odd ones those of the word one byte on.
constexpr uint32_t PAIRS_PER_BLOCK = 8;

// The counters of a run of blocks.  A block adds to each of the four
// words of known pairs twice, so that four chains of additions run side by
// side, and to the counter of the 8-bit pairs at each position once; a run
// of at most MAX_BLOCKS_PER_RUN blocks keeps every byte counter below 256.
struct RunCounters {
  ByteCounters known[4] = {};
  ByteCounters eight_bit = 0;
};
constexpr uint32_t MAX_BLOCKS_PER_RUN = 127;

void count_block(const PairMask *pair_masks, const unsigned char *p, RunCounters &run) {
  const uint64_t even = load_little_endian(p);
  const uint64_t odd = load_little_endian(p + 1);
  // A pair's first byte is a byte of `even`, its second the same byte of
  // `odd`.
  run.eight_bit += ((even | odd) & HIGH_BITS) >> 7;
  run.known[0] += spread_mask(pair_masks, even & 0xFFFF);
  run.known[1] += spread_mask(pair_masks, odd & 0xFFFF);
  run.known[2] += spread_mask(pair_masks, even >> 16 & 0xFFFF);
  run.known[3] += spread_mask(pair_masks, odd >> 16 & 0xFFFF);
  run.known[0] += spread_mask(pair_masks, even >> 32 & 0xFFFF);
  run.known[1] += spread_mask(pair_masks, odd >> 32 & 0xFFFF);
  run.known[2] += spread_mask(pair_masks, static_cast<uint32_t>(even >> 48));
  run.known[3] += spread_mask(pair_masks, static_cast<uint32_t>(odd >> 48));
}

// Adds the byte counters of the first `ncharsets` bytes to `known`.
void add_counters(ByteCounters counters, uint32_t ncharsets, uint32_t *known) {
  for (uint32_t i = 0; i < ncharsets; i++) known[i] += static_cast<uint32_t>(counters >> (8 * i) & 0xFF);
}

// The sum of the eight byte counters: the bytes summed in pairs first, so
// that no sum outgrows its 16 bits.
uint32_t sum_of_counters(ByteCounters counters) {
  const uint64_t pair_sums = (counters & EVEN_BYTES) + (counters >> 8 & EVEN_BYTES);
  return static_cast<uint32_t>((pair_sums * HALFWORD_ONES) >> 48);
}

// The pairs with the boundary before and after the sample (an empty sample
// has just the pair of two boundaries) and the at most seven after the
// last block: the byte counters that their masks add up to, and how many
// of them hold an 8-bit byte.
struct EdgeCounts {
  ByteCounters known = 0;
  uint32_t eight_bit = 0;
};

EdgeCounts count_edge_pairs(const PairMask *pair_masks, const unsigned char *buffer, uint32_t size,
                            uint32_t tail_start) {
  EdgeCounts edges;
  if (size == 0) {
    edges.known = spread_mask(pair_masks, pair_index(BOUNDARY, BOUNDARY));
    return edges;
  }
  edges.known = spread_mask(pair_masks, pair_index(BOUNDARY, buffer[0])) +
                spread_mask(pair_masks, pair_index(buffer[size - 1], BOUNDARY));
  edges.eight_bit = is_8bit_pair(BOUNDARY, buffer[0]) + is_8bit_pair(buffer[size - 1], BOUNDARY);
  for (uint32_t i = tail_start; i + 1 < size; i++) {
    edges.known += spread_mask(pair_masks, pair_index(buffer[i], buffer[i + 1]));
    edges.eight_bit += is_8bit_pair(buffer[i], buffer[i + 1]);
  }
  return edges;
}

}  // namespace

// Counts the pairs of each charset in blocks of eight, in runs short
// enough for byte counters.  The pairs are one more than the bytes, 2^32
// for the longest sample, so their number takes 64 bits; the counts of
// known pairs wrap at 2^32 like every 32-bit counter of the library.
uint64_t count_pairs(const unsigned char *pair_masks, const unsigned char *buffer, uint32_t size,
                     uint32_t ncharsets, uint32_t *known) {
  std::fill_n(known, ncharsets, 0u);
  uint64_t eight_bit = 0;
  // The pair at i is buffer[i], buffer[i + 1]: size - 1 of them.
  uint32_t blocks = size == 0 ? 0 : (size - 1) / PAIRS_PER_BLOCK;
  const unsigned char *p = buffer;
  while (blocks > 0) {
    const uint32_t run_blocks = std::min(blocks, MAX_BLOCKS_PER_RUN);
    RunCounters run;
    for (uint32_t b = 0; b < run_blocks; b++, p += PAIRS_PER_BLOCK) count_block(pair_masks, p, run);
    for (const ByteCounters counters : run.known) add_counters(counters, ncharsets, known);
    eight_bit += sum_of_counters(run.eight_bit);
    blocks -= run_blocks;
  }
  const EdgeCounts edges = count_edge_pairs(pair_masks, buffer, size, static_cast<uint32_t>(p - buffer));
  add_counters(edges.known, ncharsets, known);
  return eight_bit + edges.eight_bit;
}

namespace {

// ---- the known pairs from the counts of byte pairs ----

bool is_8bit_row_entry(unsigned first, unsigned second) { return (first | second) >= FIRST_NON_ASCII_BYTE; }

uint64_t known_pairs_of_counts_portable(const uint32_t *pair_counts, const PairMask *pair_masks,
                                        uint32_t ncharsets, uint32_t *known) {
  std::fill_n(known, ncharsets, 0u);
  uint64_t eight_bit = 0;
  for (unsigned second = 0; second < 256; second++) {
    for (unsigned first = 0; first < 256; first++) {
      const uint32_t index =
          pair_index(static_cast<unsigned char>(first), static_cast<unsigned char>(second));
      const uint32_t count = pair_counts[index];
      if (count == 0) continue;
      for (uint32_t i = 0; i < ncharsets; i++)
        if ((pair_masks[index] >> i & 1U) != 0) known[i] += count;
      if (is_8bit_row_entry(first, second)) eight_bit += count;
    }
  }
  return eight_bit;
}

// The vector forms (vector_forms.h) take the counts of a row a vector at
// a time.

template <typename Lanes>
uint64_t known_pairs_of_counts_with(const uint32_t *pair_counts, const PairMask *pair_masks,
                                    uint32_t ncharsets, uint32_t *known) {
  if constexpr (IS_PORTABLE<Lanes>)
    return known_pairs_of_counts_portable(pair_counts, pair_masks, ncharsets, known);
  else
    return VectorLoops<Lanes>::known_pairs_of_counts(pair_counts, pair_masks, ncharsets, known);
}

}  // namespace

uint64_t count_known_pairs_of_counts(const uint32_t *pair_counts, const unsigned char *pair_masks,
                                     uint32_t ncharsets, uint32_t *known, LoopKind loop) {
  zuva_assert(ncharsets <= 8);
  return with_vector_width(loop, [&](auto lanes) {
    return known_pairs_of_counts_with<decltype(lanes)>(pair_counts, pair_masks, ncharsets, known);
  });
}

namespace {

// The known pairs of the analyser's sample, and how many of its pairs
// hold an 8-bit byte: from its pair counts where the count has left them,
// with the pairs of the boundaries, else from the sample itself.
uint64_t count_sample_pairs(const ZuvaAnalyserState *analyser, uint32_t *known) {
  const PairMask *pair_masks = analyser->statistics.pair_masks;
  const uint32_t ncharsets = analyser->ncharsets;
  if (!analyser->statistics.pairs_counted)
    return count_pairs(pair_masks, analyser->sample.buffer, analyser->sample.size, ncharsets, known);
  const uint64_t inner = count_known_pairs_of_counts(analyser->statistics.pair_counts, pair_masks, ncharsets,
                                                     known, fastest_loop());
  const EdgeCounts edges =
      count_edge_pairs(pair_masks, analyser->sample.buffer, analyser->sample.size, analyser->sample.size);
  add_counters(edges.known, ncharsets, known);
  return inner + edges.eight_bit;
}

// A charset's rating is the number of pairs that it knows: the count of
// its bit.
void rate_charsets(const uint32_t *known_pair_counts, uint32_t ncharsets, uint32_t *ratings) {
  std::copy_n(known_pair_counts, ncharsets, ratings);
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
  analyser->statistics.pair_masks = nullptr;
  analyser->statistics.known_pair_counts = nullptr;
  analyser->statistics.pair_ratings = nullptr;
}

ZUVA_API void zuva_pair_destroy(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  if (owns_pair_table(analyser)) free(const_cast<unsigned char *>(analyser->statistics.pair_masks));
  analyser->statistics.pair_masks = nullptr;
  free(analyser->statistics.known_pair_counts);
  analyser->statistics.known_pair_counts = nullptr;
  free(analyser->statistics.pair_ratings);
  analyser->statistics.pair_ratings = nullptr;
}

ZUVA_API int32_t zuva_pair_analyse(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  const ZuvaLanguageInfo *lang = analyser->lang;
  if (lang->letters == nullptr || lang->pairs == nullptr) return 0;

  if (analyser->statistics.pair_ratings == nullptr)
    analyser->statistics.pair_ratings = zuva_new_array<uint32_t>(analyser->ncharsets);
  if (analyser->statistics.pair_masks == nullptr) set_up_pair_table(analyser);

  const uint32_t ncharsets = analyser->ncharsets;
  const PairMask *pair_masks = analyser->statistics.pair_masks;
  uint32_t *known_pair_counts = analyser->statistics.known_pair_counts;
  uint32_t *ratings = analyser->statistics.pair_ratings;
  zuva_assert(ncharsets <= 8);
  zuva_assert(pair_masks);
  zuva_assert(known_pair_counts);
  zuva_assert(ratings);

  const uint64_t eight_bit_pairs = count_sample_pairs(analyser, known_pair_counts);
  rate_charsets(known_pair_counts, ncharsets, ratings);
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
