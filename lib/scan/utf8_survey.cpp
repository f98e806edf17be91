// The survey of an uncounted sample for the strict UTF-8 test.
//
// Of the byte counts, the strict test needs only the number of lead bytes
// and the line-end counts, and the analysis only whether the sample holds
// 8-bit and binary bytes.  One pass finds them together with the
// structure, and stops at the first byte that shows that the test cannot
// recognise the sample: a binary byte or a break in the structure.

#include "scan/utf8_survey.h"

#include <cstddef>
#include <cstring>

#include "scan/utf8_form.h"
#include "scan/word_lanes.h"
#include "vector/vector.h"
#include "vector/vector_loops.h"

namespace {

// What the word loop carries from one word to the next: the lead bytes
// of the word before, and whether the byte before is a CR.  The LF at the
// start of a range is not examined, as if a CR stood before it.
struct WordSurveyState {
  Announcements before;
  bool after_cr;
};

// Adds the lanes `present` of `word` to the survey; false at a binary byte
// or a break in the structure.
bool survey_word(Word word, Word present, WordSurveyState &state, Utf8Survey &survey) {
  const Announcements now = announcements(word);
  const Word faults = binary_lanes(word) | (required_lanes(now, state.before) ^ continuation_lanes(word)) |
                      never_valid_lanes(now, word);
  if ((faults & present) != 0) return false;
  const Word cr = lanes_equal_to(word, CR) & present;
  const Word lf = lanes_equal_to(word, LF) & present;
  const Word after_cr = cr << LANE_BITS | (state.after_cr ? Word{1} << (LANE_BITS - 1) : 0);
  if ((lf & ~after_cr) != 0) survey.every_lf_after_cr = false;
  survey.cr += count_lanes(cr);
  survey.lf += count_lanes(lf);
  survey.leads += count_lanes(lead_lanes(word) & present);
  survey.characters += count_lanes(character_lead_lanes(word) & present);
  state.before = now;
  state.after_cr = (cr >> (LANE_BITS * (LANES - 1))) != 0;
  return true;
}

// The positions from `from` on, with the bytes from `context` to `from`
// read only as the lead bytes and the CR before them.
bool survey_portable(const unsigned char *context, const unsigned char *from, const unsigned char *end,
                     Utf8Survey &survey) {
  WordSurveyState state{announcements(load_lanes_before(context, from)), from == context || from[-1] == CR};
  const unsigned char *p = from;
  for (; end - p >= static_cast<ptrdiff_t>(LANES); p += LANES)
    if (!survey_word(load_little_endian(p), LANE_HIGH_BITS, state, survey)) return false;
  if (p == end) return true;
  const auto n = static_cast<size_t>(end - p);
  return survey_word(load_little_endian(p, n), LANE_HIGH_BITS >> (LANE_BITS * (LANES - n)), state, survey);
}

template <typename Lanes>
bool survey_with(const unsigned char *begin, const unsigned char *end, Utf8Survey &survey) {
  if constexpr (IS_PORTABLE<Lanes>) {
    return survey_portable(begin, begin, end, survey);
  } else {
    constexpr ptrdiff_t BYTES = Lanes::BYTES;
    if (end - begin < 2 * BYTES) return survey_portable(begin, begin, end, survey);
    // The first vector's look-back would reach before the range.
    if (!survey_portable(begin, begin, begin + BYTES, survey)) return false;
    const unsigned char *p = begin + BYTES;
    const unsigned char *stop = p + (end - p) / BYTES * BYTES;
    Utf8VectorCounts counts;
    const bool clean = VectorLoops<Lanes>::survey_utf8(p, stop, counts);
    survey.cr += counts.cr;
    survey.lf += counts.lf;
    survey.leads += counts.leads;
    survey.characters += counts.characters;
    if (counts.lf_alone) survey.every_lf_after_cr = false;
    return clean && survey_portable(begin, stop, end, survey);
  }
}

}  // namespace

Utf8Survey survey_utf8(const unsigned char *begin, const unsigned char *end, LoopKind loop) {
  Utf8Survey survey;
  survey.clean =
      with_vector_width(loop, [&](auto lanes) { return survey_with<decltype(lanes)>(begin, end, survey); });
  return survey;
}

bool starts_with_utf8_mark(const unsigned char *buffer, uint32_t size) {
  return size >= sizeof UTF8_MARK && memcmp(buffer, UTF8_MARK, sizeof UTF8_MARK) == 0;
}

Utf8Survey survey_utf8_after_mark(const unsigned char *buffer, uint32_t size, LoopKind loop) {
  const uint32_t mark = starts_with_utf8_mark(buffer, size) ? sizeof UTF8_MARK : 0;
  return survey_utf8(buffer + mark, buffer + size, loop);
}
