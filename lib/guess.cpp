// The statistics workspaces of the rating engine and the analysis options
// with their setters and getters.

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "zuva_private.h"

namespace {

// The threshold is the decimal 1.4142 on purpose, not the square root of 2.
constexpr ZuvaAnalyserOptions DEFAULT_OPTIONS = {
    .const_buffer = 1,
    .significant = 10,
    .threshold = 1.4142,
    .multibyte = 1,
    .interpreted_surfaces = 1,
    .ambiguity = 0,
    .filtering = 1,
    .garbage_test = 1,
    .termination_strictness = 1,
};

constexpr uint32_t NUMBER_OF_BYTE_VALUES = 256;

using FlagOption = int32_t ZuvaAnalyserOptions::*;

void set_flag(ZuvaAnalyserState *analyser, FlagOption option, int32_t value) {
  zuva_assert(analyser != NULL);
  analyser->options.*option = value != 0 ? 1 : 0;
}

int32_t get_flag(const ZuvaAnalyserState *analyser, FlagOption option) {
  zuva_assert(analyser != NULL);
  return analyser->options.*option;
}

// Refuses a value: the option keeps what it had.
int32_t refuse(ZuvaAnalyserState *analyser) {
  analyser->gerrno = ZUVA_EINVALUE;
  return ZUVA_EINVALUE;
}

}  // namespace

extern "C" {

ZUVA_API void zuva_guess_init(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  zuva_assert(analyser->lang != NULL);

  analyser->counts = zuva_new_array<uint32_t>(NUMBER_OF_BYTE_VALUES);
  if (analyser->ncharsets == 0) {
    analyser->ratings = nullptr;
    analyser->order = nullptr;
  } else {
    analyser->ratings = zuva_new_array<double>(analyser->ncharsets);
    analyser->order = zuva_new_array<uint32_t>(analyser->ncharsets);
  }
  analyser->options = DEFAULT_OPTIONS;
  analyser->gerrno = ZUVA_EOK;
}

ZUVA_API void zuva_guess_destroy(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  free(analyser->counts);
  analyser->counts = nullptr;
  free(analyser->ratings);
  analyser->ratings = nullptr;
  free(analyser->order);
  analyser->order = nullptr;
}

ZUVA_API void zuva_set_multibyte(ZuvaAnalyserState *analyser, int32_t multibyte) {
  set_flag(analyser, &ZuvaAnalyserOptions::multibyte, multibyte);
}

ZUVA_API int32_t zuva_get_multibyte(ZuvaAnalyserState *analyser) {
  return get_flag(analyser, &ZuvaAnalyserOptions::multibyte);
}

ZUVA_API void zuva_set_interpreted_surfaces(ZuvaAnalyserState *analyser, int32_t interpreted_surfaces) {
  set_flag(analyser, &ZuvaAnalyserOptions::interpreted_surfaces, interpreted_surfaces);
}

ZUVA_API int32_t zuva_get_interpreted_surfaces(ZuvaAnalyserState *analyser) {
  return get_flag(analyser, &ZuvaAnalyserOptions::interpreted_surfaces);
}

ZUVA_API void zuva_set_ambiguity(ZuvaAnalyserState *analyser, int32_t ambiguity) {
  set_flag(analyser, &ZuvaAnalyserOptions::ambiguity, ambiguity);
}

ZUVA_API int32_t zuva_get_ambiguity(ZuvaAnalyserState *analyser) {
  return get_flag(analyser, &ZuvaAnalyserOptions::ambiguity);
}

ZUVA_API void zuva_set_filtering(ZuvaAnalyserState *analyser, int32_t filtering) {
  set_flag(analyser, &ZuvaAnalyserOptions::filtering, filtering);
}

ZUVA_API int32_t zuva_get_filtering(ZuvaAnalyserState *analyser) {
  return get_flag(analyser, &ZuvaAnalyserOptions::filtering);
}

ZUVA_API void zuva_set_garbage_test(ZuvaAnalyserState *analyser, int32_t garbage_test) {
  set_flag(analyser, &ZuvaAnalyserOptions::garbage_test, garbage_test);
}

ZUVA_API int32_t zuva_get_garbage_test(ZuvaAnalyserState *analyser) {
  return get_flag(analyser, &ZuvaAnalyserOptions::garbage_test);
}

ZUVA_API void zuva_set_termination_strictness(ZuvaAnalyserState *analyser, int32_t termination_strictness) {
  set_flag(analyser, &ZuvaAnalyserOptions::termination_strictness, termination_strictness);
}

ZUVA_API int32_t zuva_get_termination_strictness(ZuvaAnalyserState *analyser) {
  return get_flag(analyser, &ZuvaAnalyserOptions::termination_strictness);
}

ZUVA_API int32_t zuva_set_significant(ZuvaAnalyserState *analyser, uint32_t significant) {
  zuva_assert(analyser != NULL);
  if (significant == 0) return refuse(analyser);
  analyser->options.significant = significant;
  return ZUVA_EOK;
}

ZUVA_API uint32_t zuva_get_significant(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  return analyser->options.significant;
}

// NaN is refused as well: stored, it would make every later comparison
// with the threshold false.
ZUVA_API int32_t zuva_set_threshold(ZuvaAnalyserState *analyser, double threshold) {
  zuva_assert(analyser != NULL);
  if (std::isnan(threshold) || threshold < 1.0) return refuse(analyser);
  analyser->options.threshold = threshold;
  return ZUVA_EOK;
}

ZUVA_API double zuva_get_threshold(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  return analyser->options.threshold;
}

}  // extern "C"

// ------------------------------------------------------------------
// Byte statistics, ratings, ranking and the garbage test
// ------------------------------------------------------------------

namespace {

// Bytes are counted into several histograms in turn, so that runs of one
// byte value do not make every increment wait for the one before it.
constexpr size_t PARTIAL_HISTOGRAMS = 4;

// 1/128: the mean weight of an upper byte value is weight_sum / 128.
constexpr double GARBAGE_MEAN_FACTOR = 0.0078125;

bool is_binary_byte(unsigned b) { return zuva_isbinary(static_cast<unsigned char>(b)); }

}  // namespace

void count_bytes(const unsigned char *buffer, uint32_t size, uint32_t *counts) {
  uint32_t partial[PARTIAL_HISTOGRAMS][NUMBER_OF_BYTE_VALUES] = {};
  const unsigned char *p = buffer;
  const unsigned char *end = buffer + size;
  for (; end - p >= static_cast<ptrdiff_t>(PARTIAL_HISTOGRAMS); p += PARTIAL_HISTOGRAMS) {
    partial[0][p[0]]++;
    partial[1][p[1]]++;
    partial[2][p[2]]++;
    partial[3][p[3]]++;
  }
  for (; p < end; p++) partial[0][*p]++;
  for (unsigned b = 0; b < NUMBER_OF_BYTE_VALUES; b++)
    counts[b] = partial[0][b] + partial[1][b] + partial[2][b] + partial[3][b];
}

void count_characters(ZuvaAnalyserState *analyser) {
  uint32_t *counts = analyser->counts;
  count_bytes(analyser->buffer, analyser->size, counts);
  uint32_t bin = 0;
  uint32_t up = 0;
  for (unsigned b = 0; b < 0x80; b++)
    if (is_binary_byte(b)) bin += counts[b];
  for (unsigned b = 0x80; b < NUMBER_OF_BYTE_VALUES; b++) up += counts[b];
  analyser->bin = bin;
  analyser->up = up;
}

// Each occurrence of byte b is shared among the charsets in proportion to
// their weights for b; bytes that no charset weights count for none.
void compute_ratings(ZuvaAnalyserState *analyser) {
  const ZuvaLanguageInfo *lang = analyser->lang;
  for (uint32_t c = 0; c < analyser->ncharsets; c++) {
    const uint16_t *weights = lang->weights[c];
    double rating = 0.0;
    for (unsigned b = 0; b < NUMBER_OF_BYTE_VALUES; b++)
      rating += weights[b] / (lang->significant[b] + MARGIN) * analyser->counts[b];
    analyser->ratings[c] = rating;
  }
}

bool is_clear_winner(const ZuvaAnalyserState *analyser) {
  if (analyser->ncharsets == 1) return true;
  const double best = analyser->ratings[analyser->order[0]];
  const double second = analyser->ratings[analyser->order[1]];
  return best / (second + MARGIN) >= analyser->options.threshold + MARGIN;
}

bool is_close_competitor(const ZuvaAnalyserState *analyser, uint32_t charset_index) {
  const double best = analyser->ratings[analyser->order[0]];
  return best / (analyser->ratings[charset_index] + MARGIN) < analyser->options.threshold + MARGIN;
}

// The winner's mean weight of the sample's 8-bit bytes is below threshold
// times the mean weight of an upper byte value.
bool is_garbage(const ZuvaAnalyserState *analyser) {
  const ZuvaLanguageInfo *lang = analyser->lang;
  const uint16_t *weights = lang->weights[analyser->order[0]];
  const double k = lang->weight_sum * GARBAGE_MEAN_FACTOR * analyser->options.threshold;
  double g = 0.0;
  for (unsigned b = 0x80; b < NUMBER_OF_BYTE_VALUES; b++) g += (k - weights[b]) * analyser->counts[b];
  return g / lang->weight_sum > 0.0;
}

extern "C" {

ZUVA_API void zuva_find_max_sec(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser->ncharsets >= 1);
  const uint32_t n = analyser->ncharsets;
  uint32_t *order = analyser->order;
  const double *ratings = analyser->ratings;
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
  for (unsigned b = 0; b < 0x20; b++)
    if (counts[b] > 0 && is_binary_byte(b)) return ZUVA_SURFACE_EOL_BIN;
  const uint32_t cr = counts['\r'];
  const uint32_t lf = counts['\n'];
  if (cr == 0) return ZUVA_SURFACE_EOL_LF;
  if (lf == 0) return ZUVA_SURFACE_EOL_CR;
  if (cr != lf) return ZUVA_SURFACE_EOL_MIX;

  // Equal numbers: every LF after the first byte must close a CR LF pair.
  const unsigned char *end = buffer + size;
  const unsigned char *p = buffer + 1;
  while (p < end) {
    const auto *lf_byte = static_cast<const unsigned char *>(memchr(p, '\n', static_cast<size_t>(end - p)));
    if (lf_byte == nullptr) break;
    if (lf_byte[-1] != '\r') return ZUVA_SURFACE_EOL_MIX;
    p = lf_byte + 1;
  }
  return ZUVA_SURFACE_EOL_CRLF;
}

}  // extern "C"
