// The sample of an analysis (module sample): the caller's bytes, and the
// surveys and counts of those bytes, each made when an analysis first asks
// for it and kept for the analyses that ask again.  In "auto" every
// language's analysis reads the one sample of the detection, so that no
// survey or count runs twice.
#ifndef ZUVA_SAMPLE_H
#define ZUVA_SAMPLE_H

#include <array>
#include <cstdint>
#include <optional>

#include "core/bytes.h"
#include "core/zuva_private.h"
#include "models/langguess.h"
#include "scan/byte_classes.h"
#include "scan/utf8_survey.h"

// The occurrences of each byte value.
using ByteCounts = std::array<uint32_t, NUMBER_OF_BYTE_VALUES>;

// How many times the sample made each of its surveys and counts since it
// was bound to its bytes: once at the most, which the tests check.
struct SampleWork {
  uint32_t utf8_surveys = 0;
  uint32_t unit_surveys = 0;
  uint32_t eight_bit_text_surveys = 0;
  uint32_t byte_counts = 0;
  uint32_t parity_counts = 0;
  uint32_t start_parity_counts = 0;
  uint32_t pair_counts = 0;
  uint32_t eight_bit_layouts = 0;
};

struct ZuvaSample {
  // The bytes as the caller gave them; null between analyses.
  const unsigned char *bytes = nullptr;
  uint32_t size = 0;
  // Whether the analyses of several languages read the sample ("auto"):
  // only then is a count that an analysis makes for itself kept for the
  // next.
  bool shared = false;
  // The UTF-8 survey of the sample after its byte-order mark, which the
  // strict test reads (survey_utf8_after_mark).
  std::optional<Utf8Survey> utf8;
  // The survey of the byte classes that the tests of 16- and 32-bit units
  // read before the count (UNIT_TEST_CLASSES).
  std::optional<ByteClassSurvey> units;
  // The survey of the byte classes that the 8-bit stage of a language
  // rating its charsets by its own procedure reads (EIGHT_BIT_TEXT_CLASSES).
  std::optional<ByteClassSurvey> eight_bit_text;
  // The byte counts, and the counts by parity of the whole sample and of
  // its first UNIT_RANKING_BYTES (the same counts for a shorter sample).
  std::optional<ByteCounts> byte_counts;
  std::optional<ParityCounts> parity;
  std::optional<ParityCounts> start_parity;
  // The pair counts of the sample, in the pair counts of the analyser
  // that counted them, as long as its analysis leaves them as they are;
  // null when no analyser holds them.
  const ZuvaAnalyserState *pairs_holder = nullptr;
  std::optional<EightBitLayout> eight_bit_layout;
  SampleWork work;
};

ZuvaSample *new_sample();
void free_sample(ZuvaSample *sample);

// Gives the sample its bytes, forgetting every survey and count of the
// bytes before.
void bind_sample(ZuvaSample &sample, const unsigned char *bytes, uint32_t size, bool shared);
// Ends the sample's hold on the caller's bytes, which may be freed or
// changed once the analysis returns; its surveys and counts stay for the
// tests to read until the next binding.
void unbind_sample(ZuvaSample &sample);

const Utf8Survey &sample_utf8_survey(ZuvaSample &sample);
const ByteClassSurvey &sample_unit_survey(ZuvaSample &sample);
const ByteClassSurvey &sample_eight_bit_text_survey(ZuvaSample &sample);
const ByteCounts &sample_byte_counts(ZuvaSample &sample);
const ParityCounts &sample_parity_counts(ZuvaSample &sample);
const ParityCounts &sample_start_parity_counts(ZuvaSample &sample);
const EightBitLayout &sample_eight_bit_layout(ZuvaSample &sample);

// Fills the analyser's counts, binary_bytes and eight_bit_bytes (and, with `by_pairs`, its pair
// counts) with those of the sample, whose bytes the analyser's buffer
// holds unchanged.
void count_sample(ZuvaAnalyserState *analyser, ZuvaSample &sample, bool by_pairs);
// The analyser's analysis is changing its pair counts: they no longer
// stand for the sample's.
void pair_counts_changing(ZuvaSample &sample, const ZuvaAnalyserState *analyser);

#endif  // ZUVA_SAMPLE_H
