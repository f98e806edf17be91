// Byte statistics, the ratings of the 8-bit charsets, their ranking and
// the garbage test; the line-end surface; and the private copy of the
// sample that the steps which change it write into.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "core/zuva_private.h"
#include "statistics/statistics.h"
#include "vector/vector.h"
#include "vector/vector_loops.h"

namespace {

// Bytes are counted into several histograms in turn, so that runs of one
// byte value do not make every increment wait for the one before it; they
// are read eight at a time, a word load being cheaper than eight byte
// loads.  Below SHORT_SAMPLE bytes, clearing and summing eight partial
// histograms would cost more than it saves, and two are used.
constexpr size_t PARTIAL_HISTOGRAMS = 8;
constexpr uint32_t SHORT_SAMPLE = 2048;

// 1/128: the mean weight of an upper byte value is weight_sum / 128.
constexpr double GARBAGE_MEAN_FACTOR = 0.0078125;

bool is_binary_byte(unsigned b) { return zuva_isbinary(static_cast<unsigned char>(b)); }

// All ones at the binary bytes, which are all 7-bit: the count of binary
// bytes is a masked sum, with no branch per byte value.
constexpr std::array<uint32_t, FIRST_NON_ASCII_BYTE> BINARY_BYTE_MASK = [] {
  std::array<uint32_t, FIRST_NON_ASCII_BYTE> mask{};
  for (unsigned b = 0; b < mask.size(); b++)
    mask[b] = zuva_isbinary(static_cast<unsigned char>(b)) ? ~0u : 0u;
  return mask;
}();
static_assert([] {
  for (unsigned b = FIRST_NON_ASCII_BYTE; b < NUMBER_OF_BYTE_VALUES; b++)
    if (zuva_isbinary(static_cast<unsigned char>(b))) return false;
  return true;
}());

using PartialHistograms = uint32_t[PARTIAL_HISTOGRAMS][NUMBER_OF_BYTE_VALUES];

// The eight increments of a word written out one by one: a loop over the
// bytes would be unrolled only at -O3, and at -O2 its variable shift and
// loop test would double the cost of the count.
inline void count_word(PartialHistograms &partial, uint64_t word) {
  static_assert(PARTIAL_HISTOGRAMS == 8 && WORD_BYTES == 8);
  partial[0][word & 0xFF]++;
  partial[1][word >> 8 & 0xFF]++;
  partial[2][word >> 16 & 0xFF]++;
  partial[3][word >> 24 & 0xFF]++;
  partial[4][word >> 32 & 0xFF]++;
  partial[5][word >> 40 & 0xFF]++;
  partial[6][word >> 48 & 0xFF]++;
  partial[7][word >> 56]++;
}

}  // namespace

void count_bytes(const unsigned char *buffer, uint32_t size, uint32_t *counts) {
  if (size < SHORT_SAMPLE) {
    std::fill_n(counts, NUMBER_OF_BYTE_VALUES, 0u);
    uint32_t odd[NUMBER_OF_BYTE_VALUES] = {};
    uint32_t i = 0;
    for (; i + 2 <= size; i += 2) {
      counts[buffer[i]]++;
      odd[buffer[i + 1]]++;
    }
    if (i < size) counts[buffer[i]]++;
    for (unsigned b = 0; b < NUMBER_OF_BYTE_VALUES; b++) counts[b] += odd[b];
    return;
  }
  PartialHistograms partial = {};
  const unsigned char *p = buffer;
  const unsigned char *end = buffer + size;
  for (; end - p >= static_cast<ptrdiff_t>(WORD_BYTES); p += WORD_BYTES) {
    uint64_t word;
    memcpy(&word, p, sizeof word);
    count_word(partial, word);
  }
  for (; p < end; p++) partial[0][*p]++;
  for (unsigned b = 0; b < NUMBER_OF_BYTE_VALUES; b++) {
    uint32_t total = 0;
    for (size_t k = 0; k < PARTIAL_HISTOGRAMS; k++) total += partial[k][b];
    counts[b] = total;
  }
}

namespace {

// binary_bytes and eight_bit_bytes from the counts.
void sum_classes(ZuvaAnalyserState *analyser) {
  const uint32_t *counts = analyser->statistics.counts;
  uint32_t bin = 0;
  uint32_t up = 0;
  for (unsigned b = 0; b < FIRST_NON_ASCII_BYTE; b++) bin += counts[b] & BINARY_BYTE_MASK[b];
  for (unsigned b = FIRST_NON_ASCII_BYTE; b < NUMBER_OF_BYTE_VALUES; b++) up += counts[b];
  analyser->statistics.binary_bytes = bin;
  analyser->statistics.eight_bit_bytes = up;
}

}  // namespace

void count_characters(ZuvaAnalyserState *analyser) {
  count_bytes(analyser->sample.buffer, analyser->sample.size, analyser->statistics.counts);
  sum_classes(analyser);
  analyser->statistics.sample_counted = true;
  analyser->statistics.pairs_counted = false;
}

void take_counts(ZuvaAnalyserState *analyser, const uint32_t *counts) {
  std::copy_n(counts, NUMBER_OF_BYTE_VALUES, analyser->statistics.counts);
  sum_classes(analyser);
  analyser->statistics.sample_counted = true;
  analyser->statistics.pairs_counted = false;
}

// ------------------------------------------------------------------
// The counts of byte pairs
// ------------------------------------------------------------------

// The pairs at j to j + 7 are the 16-bit windows of the words at j and at
// j + 1, which need the bytes up to j + 8.  Pairs seldom repeat at once,
// as bytes do, so one table keeps the increments from waiting on each
// other.
void count_byte_pairs(const unsigned char *buffer, uint32_t size, uint32_t *pair_counts) {
  std::fill_n(pair_counts, NUMBER_OF_BYTE_PAIRS, 0u);
  const uint32_t pairs = size > 0 ? size - 1 : 0;
  uint32_t j = 0;
  for (; pairs - j >= WORD_BYTES; j += WORD_BYTES) {
    const Word even = load_little_endian(buffer + j);
    const Word odd = load_little_endian(buffer + j + 1);
    pair_counts[even & 0xFFFF]++;
    pair_counts[odd & 0xFFFF]++;
    pair_counts[even >> 16 & 0xFFFF]++;
    pair_counts[odd >> 16 & 0xFFFF]++;
    pair_counts[even >> 32 & 0xFFFF]++;
    pair_counts[odd >> 32 & 0xFFFF]++;
    pair_counts[even >> 48]++;
    pair_counts[odd >> 48]++;
  }
  for (; j < pairs; j++) pair_counts[pair_index(buffer[j], buffer[j + 1])]++;
}

namespace {

// The counts of one second byte stand side by side, a row of 256 indexed
// by the first byte: the byte counts are the sum of the 256 rows.
const uint32_t *pair_row(const uint32_t *pair_counts, unsigned second) {
  return pair_counts + pair_index(0, static_cast<unsigned char>(second));
}

void sum_pair_rows_portable(const uint32_t *pair_counts, uint32_t *counts) {
  std::fill_n(counts, NUMBER_OF_BYTE_VALUES, 0u);
  for (unsigned second = 0; second < NUMBER_OF_BYTE_VALUES; second++) {
    const uint32_t *row = pair_row(pair_counts, second);
    for (unsigned first = 0; first < NUMBER_OF_BYTE_VALUES; first++) counts[first] += row[first];
  }
}

template <typename Lanes>
void sum_pair_rows_with(const uint32_t *pair_counts, uint32_t *counts) {
  if constexpr (IS_PORTABLE<Lanes>)
    sum_pair_rows_portable(pair_counts, counts);
  else
    VectorLoops<Lanes>::sum_pair_rows(pair_counts, counts);
}

}  // namespace

void byte_counts_of_pairs(const uint32_t *pair_counts, unsigned char last, uint32_t *counts, LoopKind loop) {
  with_vector_width(loop, [&](auto lanes) { sum_pair_rows_with<decltype(lanes)>(pair_counts, counts); });
  counts[last]++;
}

void count_characters_by_pairs(ZuvaAnalyserState *analyser, LoopKind loop) {
  if (analyser->statistics.pair_counts == nullptr)
    analyser->statistics.pair_counts = zuva_new_array<uint32_t>(NUMBER_OF_BYTE_PAIRS);
  count_byte_pairs(analyser->sample.buffer, analyser->sample.size, analyser->statistics.pair_counts);
  if (analyser->sample.size == 0) {
    std::fill_n(analyser->statistics.counts, NUMBER_OF_BYTE_VALUES, 0u);
  } else {
    byte_counts_of_pairs(analyser->statistics.pair_counts, analyser->sample.buffer[analyser->sample.size - 1],
                         analyser->statistics.counts, loop);
  }
  sum_classes(analyser);
  analyser->statistics.sample_counted = true;
  analyser->statistics.pairs_counted = true;
}

void take_pair_counts(ZuvaAnalyserState *analyser, const uint32_t *pair_counts, const uint32_t *counts) {
  if (analyser->statistics.pair_counts == nullptr)
    analyser->statistics.pair_counts = zuva_new_array<uint32_t>(NUMBER_OF_BYTE_PAIRS);
  if (analyser->statistics.pair_counts != pair_counts)
    std::copy_n(pair_counts, NUMBER_OF_BYTE_PAIRS, analyser->statistics.pair_counts);
  take_counts(analyser, counts);
  analyser->statistics.pairs_counted = true;
}

void adjust_pair_counts(ZuvaAnalyserState *analyser, const unsigned char *sample, uint32_t from, uint32_t to,
                        bool add) {
  if (!analyser->statistics.pairs_counted) return;
  uint32_t *pair_counts = analyser->statistics.pair_counts;
  for (uint32_t j = from; j < to; j++) {
    uint32_t &count = pair_counts[pair_index(sample[j], sample[j + 1])];
    count = add ? count + 1 : count - 1;
  }
}

void replace_in_pair_counts(ZuvaAnalyserState *analyser, const unsigned char *sample, uint32_t position,
                            unsigned char was, unsigned char now) {
  if (!analyser->statistics.pairs_counted) return;
  uint32_t *pair_counts = analyser->statistics.pair_counts;
  if (position > 0) {
    pair_counts[pair_index(sample[position - 1], was)]--;
    pair_counts[pair_index(sample[position - 1], now)]++;
  }
  if (position + 1 < analyser->sample.size) {
    pair_counts[pair_index(was, sample[position + 1])]--;
    pair_counts[pair_index(now, sample[position + 1])]++;
  }
}

// Blanks go mostly between blanks, so that each one would raise the count
// of the pair (now, now) twice: one increment after another of one counter
// would wait each for the last.  Those are summed apart, and added once.
void replace_apart_in_pair_counts(ZuvaAnalyserState *analyser, const unsigned char *sample,
                                  std::span<const uint32_t> positions, unsigned char now) {
  if (!analyser->statistics.pairs_counted) return;
  uint32_t *pair_counts = analyser->statistics.pair_counts;
  uint32_t next_to_now = 0;
  for (const uint32_t position : positions) {
    const unsigned char was = sample[position];
    if (position > 0) {
      const unsigned char before = sample[position - 1];
      pair_counts[pair_index(before, was)]--;
      if (before == now)
        next_to_now++;
      else
        pair_counts[pair_index(before, now)]++;
    }
    if (position + 1 < analyser->sample.size) {
      const unsigned char after = sample[position + 1];
      pair_counts[pair_index(was, after)]--;
      if (after == now)
        next_to_now++;
      else
        pair_counts[pair_index(now, after)]++;
    }
  }
  pair_counts[pair_index(now, now)] += next_to_now;
}

// Each occurrence of byte b is shared among the charsets in proportion to
// their weights for b; bytes that no charset weights count for none.  A
// byte value that the sample lacks would add exactly 0 to a sum that is
// never negative, and so would a byte below 0x80, which every language
// leaves unweighted (its module checks that while it compiles); so only
// the 8-bit values present are visited, in the same order: a short sample
// holds few of them, and each costs a division.
void compute_ratings(ZuvaAnalyserState *analyser) {
  const ZuvaLanguageInfo *lang = analyser->lang;
  std::array<uint8_t, NUMBER_OF_BYTE_VALUES> present;
  size_t npresent = 0;
  for (unsigned b = FIRST_NON_ASCII_BYTE; b < NUMBER_OF_BYTE_VALUES; b++)
    if (analyser->statistics.counts[b] != 0) present[npresent++] = static_cast<uint8_t>(b);
  for (uint32_t c = 0; c < analyser->ncharsets; c++) {
    const uint16_t *weights = lang->weights[c];
    double rating = 0.0;
    for (size_t k = 0; k < npresent; k++) {
      const unsigned b = present[k];
      rating += weights[b] / (lang->significant[b] + MARGIN) * analyser->statistics.counts[b];
    }
    analyser->statistics.ratings[c] = rating;
  }
}

bool is_clear_winner(const ZuvaAnalyserState *analyser) {
  if (analyser->ncharsets == 1) return true;
  const double best = analyser->statistics.ratings[analyser->statistics.order[0]];
  const double second = analyser->statistics.ratings[analyser->statistics.order[1]];
  return best / (second + MARGIN) >= analyser->options.threshold + MARGIN;
}

bool is_close_competitor(const ZuvaAnalyserState *analyser, uint32_t charset_index) {
  const double best = analyser->statistics.ratings[analyser->statistics.order[0]];
  return best / (analyser->statistics.ratings[charset_index] + MARGIN) < analyser->options.threshold + MARGIN;
}

// The winner's mean weight of the sample's 8-bit bytes is below threshold
// times the mean weight of an upper byte value.
bool is_garbage(const ZuvaAnalyserState *analyser) {
  const ZuvaLanguageInfo *lang = analyser->lang;
  const uint16_t *weights = lang->weights[analyser->statistics.order[0]];
  const double k = lang->weight_sum * GARBAGE_MEAN_FACTOR * analyser->options.threshold;
  double g = 0.0;
  for (unsigned b = FIRST_NON_ASCII_BYTE; b < NUMBER_OF_BYTE_VALUES; b++)
    g += (k - weights[b]) * analyser->statistics.counts[b];
  return g / lang->weight_sum > 0.0;
}

ZuvaSurface line_end_surface(uint64_t cr, uint64_t lf, bool every_lf_after_cr) {
  if (cr == 0) return ZUVA_SURFACE_EOL_LF;
  if (lf == 0) return ZUVA_SURFACE_EOL_CR;
  if (cr != lf) return ZUVA_SURFACE_EOL_MIX;
  return every_lf_after_cr ? ZUVA_SURFACE_EOL_CRLF : ZUVA_SURFACE_EOL_MIX;
}

namespace {

// Does every LF after the first byte close a CR LF pair?  Read from LF to
// LF with a byte search.
bool every_lf_follows_cr(const unsigned char *buffer, uint32_t size) {
  const unsigned char *end = buffer + size;
  const unsigned char *p = buffer + 1;
  while (p < end) {
    const auto *lf_byte = static_cast<const unsigned char *>(memchr(p, LF, static_cast<size_t>(end - p)));
    if (lf_byte == nullptr) break;
    if (lf_byte[-1] != CR) return false;
    p = lf_byte + 1;
  }
  return true;
}

}  // namespace

extern "C" {

ZUVA_API void zuva_find_max_sec(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  zuva_assert(analyser->ncharsets >= 1);
  const uint32_t n = analyser->ncharsets;
  uint32_t *order = analyser->statistics.order;
  const double *ratings = analyser->statistics.ratings;
  for (uint32_t i = 0; i < n; i++) order[i] = i;
  // A selection by swaps, in exactly this order: the hooks and the winner
  // rule see the order it leaves among equal ratings.
  for (uint32_t p = 0; p + 1 < n; p++) {
    double best = ratings[order[p]];
    for (uint32_t j = p + 1; j < n; j++) {
      if (ratings[order[j]] > best) {
        const uint32_t swapped = order[p];
        order[p] = order[j];
        order[j] = swapped;
        best = ratings[order[p]];
      }
    }
  }
}

ZUVA_API ZuvaSurface zuva_eol_surface(const unsigned char *buffer, uint32_t size, const uint32_t *counts) {
  if (size > 0) zuva_assert(buffer != NULL);
  zuva_assert(counts != NULL);
  for (unsigned b = 0; b < 0x20; b++)
    if (counts[b] > 0 && is_binary_byte(b)) return ZUVA_SURFACE_EOL_BIN;
  const uint32_t cr = counts[CR];
  const uint32_t lf = counts[LF];
  // The sample is read for the pairs only when the numbers are equal and
  // not 0.
  return line_end_surface(cr, lf, cr != lf || cr == 0 || every_lf_follows_cr(buffer, size));
}

}  // extern "C"

// ------------------------------------------------------------------
// The private copy
// ------------------------------------------------------------------

void make_private_copy(ZuvaAnalyserState *analyser, uint32_t new_size, bool copy_contents) {
  analyser->sample.caller_buffer = analyser->sample.buffer;
  analyser->sample.caller_size = analyser->sample.size;
  analyser->sample.buffer = static_cast<unsigned char *>(zuva_malloc(new_size));
  if (copy_contents) memcpy(analyser->sample.buffer, analyser->sample.caller_buffer, analyser->sample.size);
}

unsigned char *writable_sample(ZuvaAnalyserState *analyser) {
  if (analyser->options.const_buffer != 0 && analyser->sample.caller_buffer == nullptr)
    make_private_copy(analyser, analyser->sample.size, true);
  return analyser->sample.buffer;
}

void release_sample(ZuvaAnalyserState *analyser) {
  analyser->statistics.pairs_counted = false;
  if (analyser->sample.caller_buffer != nullptr) free(analyser->sample.buffer);
  analyser->sample.buffer = nullptr;
  analyser->sample.size = 0;
  analyser->sample.caller_buffer = nullptr;
  analyser->sample.caller_size = 0;
}

void apply_count_changes(ZuvaAnalyserState *analyser, const CountChanges &changes) {
  uint32_t *counts = analyser->statistics.counts;
  for (unsigned b = 0; b < NUMBER_OF_BYTE_VALUES; b++) counts[b] += changes[b];
  sum_classes(analyser);
}
