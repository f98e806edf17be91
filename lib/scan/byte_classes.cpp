// The survey of the byte classes of an uncounted sample.
//
// The tests of 16- and 32-bit units read of the counts only the bytes
// 0x00 to 0x04 and whether there are binary bytes; the 8-bit stage of a
// language that rates its charsets by its own procedure reads only the
// line-end counts and what the tolerant UTF-8 test needs.  One pass over
// the whole sample counts them, without the 256 counters of a histogram.

#include "scan/byte_classes.h"

#include <cstddef>

#include "core/zuva_private.h"
#include "scan/utf8_form.h"
#include "scan/word_lanes.h"
#include "vector/vector.h"

namespace {

static_assert(UTF8_CONTINUATIONS[FIRST_LONG_LEAD - 1] == 1 && UTF8_CONTINUATIONS[FIRST_LONG_LEAD] == 2);
static_assert(UTF8_CONTINUATIONS[FIRST_NEVER_LEAD - 1] == 5 &&
              UTF8_CONTINUATIONS[FIRST_NEVER_LEAD] == NOT_A_LEAD);

constexpr bool counts(ByteClasses classes, ByteClasses one) { return (classes & one) != 0; }

// The continuation bytes are the 8-bit bytes below the lead bytes.
constexpr bool is_survey_set(ByteClasses classes) {
  return !counts(classes, BYTE_CLASS_UTF8) || counts(classes, BYTE_CLASS_EIGHT_BIT);
}
static_assert(is_survey_set(ALL_BYTE_CLASSES) && is_survey_set(UNIT_TEST_CLASSES) &&
              is_survey_set(EIGHT_BIT_TEXT_CLASSES));

// The loops count the bytes from 0x80, 0xC0, 0xE0 and 0xFE up, of which
// the classes of UTF-8 are differences.
struct ThresholdCounts {
  uint64_t eight_bit = 0;
  uint64_t from_lead = 0;
  uint64_t from_long_lead = 0;
  uint64_t from_never_lead = 0;
};

void add_threshold_counts(const ThresholdCounts &counted, ByteClassSurvey &survey) {
  survey.eight_bit += counted.eight_bit;
  survey.continuations += counted.eight_bit - counted.from_lead;
  survey.leads += counted.from_lead - counted.from_never_lead;
  survey.long_leads += counted.from_long_lead - counted.from_never_lead;
}

template <ByteClasses CLASSES>
void survey_classes_word(Word word, Word present, ByteClassSurvey &survey) {
  if constexpr (counts(CLASSES, BYTE_CLASS_BINARY))
    survey.binary = survey.binary || (binary_lanes(word) & present) != 0;
  if constexpr (counts(CLASSES, BYTE_CLASS_LOW))
    survey.low += count_lanes(bytes_at_most(word, HIGHEST_PLAUSIBLE_HIGH_BYTE) & present);
  if constexpr (counts(CLASSES, BYTE_CLASS_LINE_ENDS)) {
    survey.cr += count_lanes(lanes_equal_to(word, CR) & present);
    survey.lf += count_lanes(lanes_equal_to(word, LF) & present);
  }
  if constexpr (counts(CLASSES, BYTE_CLASS_EIGHT_BIT)) {
    ThresholdCounts counted;
    counted.eight_bit = count_lanes(word & LANE_HIGH_BITS & present);
    if constexpr (counts(CLASSES, BYTE_CLASS_UTF8)) {
      counted.from_lead = count_lanes(lanes_at_least(word, FIRST_LEAD) & present);
      counted.from_long_lead = count_lanes(lanes_at_least(word, FIRST_LONG_LEAD) & present);
      counted.from_never_lead = count_lanes(lanes_at_least(word, FIRST_NEVER_LEAD) & present);
      add_threshold_counts(counted, survey);
    } else {
      survey.eight_bit += counted.eight_bit;
    }
  }
}

template <ByteClasses CLASSES>
void survey_classes_portable(const unsigned char *p, const unsigned char *end, ByteClassSurvey &survey) {
  for (; end - p >= static_cast<ptrdiff_t>(LANES); p += LANES)
    survey_classes_word<CLASSES>(load_little_endian(p), LANE_HIGH_BITS, survey);
  if (p == end) return;
  const auto n = static_cast<size_t>(end - p);
  survey_classes_word<CLASSES>(load_little_endian(p, n), LANE_HIGH_BITS >> (LANE_BITS * (LANES - n)), survey);
}

template <typename Lanes, ByteClasses CLASSES>
void survey_classes_with(const unsigned char *p, const unsigned char *end, ByteClassSurvey &survey) {
  if constexpr (!IS_PORTABLE<Lanes>) {
    const unsigned char *stop = p + static_cast<size_t>(end - p) / Lanes::BYTES * Lanes::BYTES;
    ByteClassVectorCounts counted;
    VectorLoops<Lanes>::survey_byte_classes(p, stop, CLASSES, counted);
    survey.binary = survey.binary || counted.binary;
    survey.low += counted.low;
    survey.cr += counted.cr;
    survey.lf += counted.lf;
    if constexpr (counts(CLASSES, BYTE_CLASS_UTF8))
      add_threshold_counts(
          {counted.eight_bit, counted.from_lead, counted.from_long_lead, counted.from_never_lead}, survey);
    else
      survey.eight_bit += counted.eight_bit;
    p = stop;
  }
  survey_classes_portable<CLASSES>(p, end, survey);
}

template <ByteClasses CLASSES>
ByteClassSurvey survey_classes(const unsigned char *begin, const unsigned char *end, LoopKind loop) {
  ByteClassSurvey survey;
  with_vector_width(loop,
                    [&](auto lanes) { survey_classes_with<decltype(lanes), CLASSES>(begin, end, survey); });
  return survey;
}

}  // namespace

ByteClassSurvey survey_byte_classes(const unsigned char *begin, const unsigned char *end, ByteClasses classes,
                                    LoopKind loop) {
  // The analysis asks for these two sets, and the tests for every class.
  switch (classes) {
    case UNIT_TEST_CLASSES:
      return survey_classes<UNIT_TEST_CLASSES>(begin, end, loop);
    case EIGHT_BIT_TEXT_CLASSES:
      return survey_classes<EIGHT_BIT_TEXT_CLASSES>(begin, end, loop);
    default:
      zuva_assert(classes == ALL_BYTE_CLASSES);
      return survey_classes<ALL_BYTE_CLASSES>(begin, end, loop);
  }
}
