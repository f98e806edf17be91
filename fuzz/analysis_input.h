// The input of the analysis targets: three leading bytes choose the
// language, the options and the entry point; the rest is the sample.
#ifndef ZUVA_FUZZ_ANALYSIS_INPUT_H
#define ZUVA_FUZZ_ANALYSIS_INPUT_H

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "zuva.h"

namespace zuva_fuzz {

using Bytes = std::vector<unsigned char>;

// Option bits of the second header byte.
constexpr uint8_t OPTION_MULTIBYTE = 0x01;
constexpr uint8_t OPTION_INTERPRETED_SURFACES = 0x02;
constexpr uint8_t OPTION_AMBIGUITY = 0x04;
constexpr uint8_t OPTION_FILTERING = 0x08;
constexpr uint8_t OPTION_GARBAGE_TEST = 0x10;
constexpr uint8_t OPTION_TERMINATION_STRICTNESS = 0x20;
constexpr uint8_t ENTRY_CONST = 0x40;
constexpr uint8_t OPTION_REFINED = 0x80;

// The third header byte: its low bits give the minimum number of
// significant characters (1 to 32), its high bits pick a threshold.  Small
// minimums reach the decisions that samples of a few bytes cannot.
constexpr uint8_t SIGNIFICANT_MASK = 0x1F;
constexpr unsigned THRESHOLD_SHIFT = 5;
constexpr double THRESHOLDS[] = {1.0, 1.1, 1.25, 1.4142, 1.7, 2.0, 3.0, 10.0};

struct Answer {
  int32_t charset;
  ZuvaSurface surface;
  ZuvaErrno error;

  bool operator==(const Answer &) const = default;
};

struct Setup {
  const char *language;
  uint8_t options;
  uint32_t significant;
  double threshold;
};

// The language code at `index` of zuva_get_languages(), taken modulo
// their number (constant text).
inline const char *language_at(uint32_t index) {
  uint32_t nlanguages = 0;
  const char **languages = zuva_get_languages(&nlanguages);
  const char *language = languages[index % nlanguages];
  free(languages);
  return language;
}

// The second and third header bytes: the options and the tuning.
inline void read_options(zuva_fuzz::InputHeader &header, Setup &setup) {
  setup.options = header.next();
  const uint8_t tuning = header.next();
  setup.significant = 1u + (tuning & SIGNIFICANT_MASK);
  setup.threshold = THRESHOLDS[tuning >> THRESHOLD_SHIFT];
}

inline Setup read_setup(zuva_fuzz::InputHeader &header) {
  Setup setup{};
  setup.language = language_at(header.next());
  read_options(header, setup);
  return setup;
}

inline void apply_options(ZuvaAnalyserState *analyser, const Setup &setup) {
  const uint8_t o = setup.options;
  zuva_set_multibyte(analyser, (o & OPTION_MULTIBYTE) != 0);
  zuva_set_interpreted_surfaces(analyser, (o & OPTION_INTERPRETED_SURFACES) != 0);
  zuva_set_ambiguity(analyser, (o & OPTION_AMBIGUITY) != 0);
  zuva_set_filtering(analyser, (o & OPTION_FILTERING) != 0);
  zuva_set_garbage_test(analyser, (o & OPTION_GARBAGE_TEST) != 0);
  zuva_set_termination_strictness(analyser, (o & OPTION_TERMINATION_STRICTNESS) != 0);
  zuva_set_refined(analyser, (o & OPTION_REFINED) != 0);
  zuva_fuzz::require(zuva_set_significant(analyser, setup.significant) == ZUVA_EOK,
                     "a significance of 1 to 32 is taken");
  zuva_fuzz::require(zuva_set_threshold(analyser, setup.threshold) == ZUVA_EOK,
                     "a threshold of at least 1 is taken");
}

inline uint32_t length_of(const Bytes &sample) { return static_cast<uint32_t>(sample.size()); }

}  // namespace zuva_fuzz

#endif  // ZUVA_FUZZ_ANALYSIS_INPUT_H
