// The analysis options with their setters and getters, the statistics
// workspaces that every analysis fills, and the entry points of the
// analysis, which hand a sample to the analysis of one language or to the
// detection without a language.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "analysis/analysis.h"
#include "core/zuva_private.h"
#include "detection/detection.h"
#include "sample/sample.h"
#include "statistics/statistics.h"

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
    .refined = 0,
};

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
  analyser->error_code = ZUVA_EINVALUE;
  return ZUVA_EINVALUE;
}

}  // namespace

extern "C" {

ZUVA_API void zuva_guess_init(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  zuva_assert(analyser->lang != NULL);

  // The statistics of no sample at all, so that a step called before the
  // first analysis reads defined values: zero counts and ratings, and the
  // charsets ranked as equal ratings rank them, in the language's order.
  analyser->statistics.counts = zuva_new_array<uint32_t>(NUMBER_OF_BYTE_VALUES);
  std::fill_n(analyser->statistics.counts, NUMBER_OF_BYTE_VALUES, 0u);
  analyser->statistics.binary_bytes = 0;
  analyser->statistics.eight_bit_bytes = 0;
  analyser->statistics.sample_counted = true;
  analyser->statistics.uncounted_utf8_characters = 0;
  analyser->statistics.rated_pairs = 0;
  std::fill(std::begin(analyser->statistics.pair_scores), std::end(analyser->statistics.pair_scores), 0.0);
  analyser->statistics.pair_counts = nullptr;
  analyser->statistics.pairs_counted = false;
  if (analyser->ncharsets == 0) {
    analyser->statistics.ratings = nullptr;
    analyser->statistics.order = nullptr;
  } else {
    analyser->statistics.ratings = zuva_new_array<double>(analyser->ncharsets);
    std::fill_n(analyser->statistics.ratings, analyser->ncharsets, 0.0);
    analyser->statistics.order = zuva_new_array<uint32_t>(analyser->ncharsets);
    std::iota(analyser->statistics.order, analyser->statistics.order + analyser->ncharsets, 0u);
  }
  analyser->options = DEFAULT_OPTIONS;
  analyser->error_code = ZUVA_EOK;
  analyser->last_analysis = ZuvaAnalysisRecord{ZUVA_EOK, DEFAULT_OPTIONS};
  // No answer yet, and so no candidates.
  analyser->result = ZuvaEncoding{ZUVA_CS_UNKNOWN, 0};
}

ZUVA_API void zuva_guess_destroy(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  free(analyser->statistics.counts);
  analyser->statistics.counts = nullptr;
  free(analyser->statistics.pair_counts);
  analyser->statistics.pair_counts = nullptr;
  analyser->statistics.pairs_counted = false;
  free_sample(analyser->sample.surveys);
  analyser->sample.surveys = nullptr;
  free(analyser->statistics.ratings);
  analyser->statistics.ratings = nullptr;
  free(analyser->statistics.order);
  analyser->statistics.order = nullptr;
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

ZUVA_API void zuva_set_refined(ZuvaAnalyserState *analyser, int32_t refined) {
  set_flag(analyser, &ZuvaAnalyserOptions::refined, refined);
}

ZUVA_API int32_t zuva_get_refined(ZuvaAnalyserState *analyser) {
  return get_flag(analyser, &ZuvaAnalyserOptions::refined);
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

namespace {

// Both kinds of analysis read the sample unless it is empty.
ZuvaEncoding analyse_entry(ZuvaAnalyserState *analyser, unsigned char *buffer, uint32_t size,
                           int32_t const_buffer) {
  zuva_assert(analyser != NULL);
  if (size != 0) zuva_assert(buffer != NULL);
  if (analyser->sample.surveys == nullptr) analyser->sample.surveys = new_sample();
  ZuvaSample &sample = *analyser->sample.surveys;
  const bool without_language = analyser->detection.languages != nullptr;
  bind_sample(sample, buffer, size, without_language);
  const ZuvaEncoding answer = without_language ? analyse_without_language(analyser, sample)
                                               : analyse_one_language(analyser, sample, const_buffer);
  unbind_sample(sample);
  return answer;
}

}  // namespace

extern "C" {

ZUVA_API ZuvaEncoding zuva_analyse(ZuvaAnalyserState *analyser, unsigned char *buffer, uint32_t size) {
  return analyse_entry(analyser, buffer, size, 0);
}

// The buffer is never written: with const_buffer set, every step that
// changes the sample works on a private copy.
ZUVA_API ZuvaEncoding zuva_analyse_const(ZuvaAnalyserState *analyser, const unsigned char *buffer,
                                         uint32_t size) {
  return analyse_entry(analyser, const_cast<unsigned char *>(buffer), size, 1);
}

}  // extern "C"
