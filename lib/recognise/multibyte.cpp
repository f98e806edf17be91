// Recognisers of the multibyte encodings (UTF-8, UTF-7, UCS-2, UCS-4, TeX
// accents, HZ) and the lists in which the analysis runs them.
//
// Every test either recognises the sample, sets the result's charset, ORs
// its surface bits into the result and returns 1, or returns 0 having
// changed nothing: not the result, not the error code, not the sample.
// Each one rejects what it can from the byte counts before it reads the
// sample, and then reads it in one pass without allocating (the UCS-4 test
// copies a constant sample, since it permutes its working buffer).

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "catalogue/charsets.h"
#include "core/zuva_private.h"
#include "recognise/multibyte.h"
#include "statistics/statistics.h"
#include "vector/vector.h"

namespace {

using ByteTable = std::array<uint8_t, 256>;

// ------------------------------------------------------------------
// Shared helpers
// ------------------------------------------------------------------

// Whether the analyser holds a sample to test.  Between analyses it holds
// an empty one, in which no test recognises anything.
bool holds_sample(const ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  return analyser->size > 0;
}

const unsigned char *sample_end(const ZuvaAnalyserState *analyser) {
  return analyser->buffer + analyser->size;
}

// A byte-order mark vouches for the whole sample: it counts as the integer
// part of sqrt(size) + size / divisor characters, computed in double
// precision (a 3-byte sample with divisor 10 gives 2).
constexpr double UTF8_MARK_DIVISOR = 10.0;
constexpr double UCS2_MARK_DIVISOR = 10.0;
constexpr double UCS4_MARK_DIVISOR = 20.0;

uint32_t mark_bonus(uint32_t size, double divisor) {
  return static_cast<uint32_t>(std::sqrt(static_cast<double>(size)) + size / divisor);
}

// Printable ASCII or white space: the low byte of a plausible unit below
// U+0100.
constexpr bool is_printable_or_space(unsigned char c) {
  return zuva_ctype_test(c, ZUVA_CTYPE_PRINT | ZUVA_CTYPE_SPACE);
}

// Is the 16-bit value high, low a plausible character: below U+0500 and,
// below U+0100, printable ASCII or white space?  The unit of either test
// (a UCS-2 unit, the low half of a UCS-4 one) is plausible by this.
constexpr bool is_plausible_value(unsigned char high, unsigned char low) {
  return high == 0 ? is_printable_or_space(low) : high <= HIGHEST_PLAUSIBLE_HIGH_BYTE;
}

uint64_t count_low_bytes(const uint32_t *counts) {
  uint64_t low = 0;
  for (unsigned b = 0; b <= HIGHEST_PLAUSIBLE_HIGH_BYTE; b++) low += counts[b];
  return low;
}

// The share of plausible units that the UCS tests require: ln(threshold),
// above 0 since the threshold is at least 1.
double acceptance_level(const ZuvaAnalyserState *analyser) {
  return std::log(analyser->options.threshold + MARGIN);
}

// The line-terminator bit of a text of 16- or 32-bit units.
ZuvaSurface unit_eol_surface(uint64_t cr_units, uint64_t lf_units, bool every_lf_after_cr) {
  if (cr_units == 0) return ZUVA_SURFACE_EOL_LF;
  if (lf_units == 0) return ZUVA_SURFACE_EOL_CR;
  return every_lf_after_cr ? ZUVA_SURFACE_EOL_CRLF : ZUVA_SURFACE_EOL_MIX;
}

// Records a recognised sample: bits are only ever added to the surface.
int32_t recognise(ZuvaAnalyserState *analyser, int32_t charset, ZuvaSurface surface) {
  analyser->result.charset = charset;
  analyser->result.surface |= surface;
  return 1;
}

// ------------------------------------------------------------------
// UTF-8
// ------------------------------------------------------------------

// The number of continuation bytes that lead byte `b` announces is its
// number of leading one bits less one; a continuation byte (one leading
// one) and 0xFE, 0xFF (seven or eight) lead nothing.
constexpr uint8_t NOT_A_LEAD = 0xFF;
constexpr int LONGEST_SEQUENCE = 6;

constexpr ByteTable make_utf8_continuations() {
  ByteTable table{};
  for (unsigned b = 0; b < 256; b++) {
    const int ones = std::countl_one(static_cast<uint8_t>(b));
    if (ones == 0)
      table[b] = 0;
    else if (ones == 1 || ones > LONGEST_SEQUENCE)
      table[b] = NOT_A_LEAD;
    else
      table[b] = static_cast<uint8_t>(ones - 1);
  }
  return table;
}

constexpr ByteTable UTF8_CONTINUATIONS = make_utf8_continuations();

static_assert(UTF8_CONTINUATIONS[0x7F] == 0 && UTF8_CONTINUATIONS[0x80] == NOT_A_LEAD);
static_assert(UTF8_CONTINUATIONS[0xBF] == NOT_A_LEAD && UTF8_CONTINUATIONS[0xC0] == 1);
static_assert(UTF8_CONTINUATIONS[0xE0] == 2 && UTF8_CONTINUATIONS[0xF7] == 3);
static_assert(UTF8_CONTINUATIONS[0xFB] == 4 && UTF8_CONTINUATIONS[0xFD] == 5);
static_assert(UTF8_CONTINUATIONS[0xFE] == NOT_A_LEAD && UTF8_CONTINUATIONS[0xFF] == NOT_A_LEAD);

constexpr unsigned char UTF8_MARK[] = {0xEF, 0xBB, 0xBF};

// Every sample with 8-bit bytes meets the strict test first, and most
// text is long runs of ASCII: those are skipped 16 bytes at a time.
const unsigned char *skip_ascii(const unsigned char *p, const unsigned char *end) {
  while (end - p >= static_cast<ptrdiff_t>(2 * WORD_BYTES)) {
    if (((load_little_endian(p) | load_little_endian(p + WORD_BYTES)) & HIGH_BITS) != 0) break;
    p += 2 * WORD_BYTES;
  }
  while (p < end && *p < 0x80) p++;
  return p;
}

// The range that the UTF-8 tests scan, after a byte-order mark if there is
// one, and the sequence count that the mark is worth.
struct Utf8Range {
  const unsigned char *begin;
  uint64_t sequences;
};

Utf8Range utf8_scan_range(const ZuvaAnalyserState *analyser) {
  const uint32_t size = analyser->size;
  if (size >= sizeof UTF8_MARK && memcmp(analyser->buffer, UTF8_MARK, sizeof UTF8_MARK) == 0)
    return {analyser->buffer + sizeof UTF8_MARK, mark_bonus(size, UTF8_MARK_DIVISOR)};
  return {analyser->buffer, 0};
}

ZuvaSurface range_eol_surface(const ZuvaAnalyserState *analyser, const unsigned char *begin) {
  // Only counts of bytes below 0x20 matter, and the mark has none, so the
  // counts of the whole sample stand for those of the range.
  return zuva_eol_surface(begin, static_cast<uint32_t>(sample_end(analyser) - begin), analyser->counts);
}

}  // namespace

// ------------------------------------------------------------------
// UTF-8 structure, a word or a vector at a time
// ------------------------------------------------------------------
//
// A range is structurally valid when each byte is a continuation byte
// (0x80..0xBF) exactly where one of the five bytes before it is a lead byte
// that announces continuation bytes reaching that far: a byte from 0xC0
// announces at least one, from 0xE0 two, from 0xF0 three, from 0xF8 four,
// from 0xFC five; and no byte is 0xFE or 0xFF.  That is the walk from lead
// byte to lead byte, stated for every position at once, so that it can be
// tested on many positions in parallel.

namespace {

constexpr Word LANE_HIGH_BITS = HIGH_BITS;
constexpr unsigned LANE_BITS = 8;
// Lane k of a word holds the byte at p[k] (load_little_endian): later
// bytes are in higher lanes.
constexpr unsigned LANES = WORD_BYTES;
static_assert(LONGEST_ANNOUNCEMENT == LONGEST_SEQUENCE - 1);

// The lanes of the bytes before `from`, down to `context`, in the highest
// lanes of a word (the byte just before `from` in lane 7); missing bytes
// read as 0, which announces nothing.
Word load_lanes_before(const unsigned char *context, const unsigned char *from) {
  const auto n = static_cast<size_t>(std::min<ptrdiff_t>(from - context, LANES));
  return n == 0 ? 0 : load_little_endian(from - n, n) << (LANE_BITS * (LANES - n));
}

// The high bit of every lane whose byte announces at least k + 1
// continuation bytes, for k = 0 .. 4.  In `word << s` the high bit of a
// lane is bit 7 - s of that same lane, so the tests stay within lanes.
struct Announcements {
  std::array<Word, LONGEST_ANNOUNCEMENT> at_least{};
};

Announcements announcements(Word word) {
  Announcements a;
  Word lanes = word & LANE_HIGH_BITS;
  for (unsigned k = 0; k < LONGEST_ANNOUNCEMENT; k++) {
    lanes &= word << (k + 1);
    a.at_least[k] = lanes;
  }
  return a;
}

Word continuation_lanes(Word word) { return word & ~(word << 1) & LANE_HIGH_BITS; }

// 0xFE and 0xFF: six or more leading ones.
Word never_valid_lanes(const Announcements &a, Word word) {
  return a.at_least[LONGEST_ANNOUNCEMENT - 1] & (word << (LONGEST_ANNOUNCEMENT + 1));
}

// The lanes of `word` that the lead bytes of `word` and of the word before
// it require to be continuation bytes.
Word required_lanes(const Announcements &now, const Announcements &before) {
  Word required = 0;
  for (unsigned k = 0; k < LONGEST_ANNOUNCEMENT; k++) {
    const unsigned shift = LANE_BITS * (k + 1);
    required |= now.at_least[k] << shift | before.at_least[k] >> (LANE_BITS * LANES - shift);
  }
  return required;
}

}  // namespace

bool utf8_structure_valid_portable(const unsigned char *context, const unsigned char *from,
                                   const unsigned char *end) {
  Announcements before = announcements(load_lanes_before(context, from));
  const unsigned char *p = from;
  for (; end - p >= static_cast<ptrdiff_t>(LANES); p += LANES) {
    const Word word = load_little_endian(p);
    // ASCII after a word without lead bytes: nothing to check.
    if ((word & LANE_HIGH_BITS) == 0 && before.at_least[0] == 0) continue;
    const Announcements now = announcements(word);
    const Word wrong =
        (required_lanes(now, before) ^ continuation_lanes(word)) | never_valid_lanes(now, word);
    if (wrong != 0) return false;
    before = now;
  }
  if (p == end) return true;
  // The last bytes, in the low lanes of a word: lanes past the end may be
  // required (a cut-off sequence) and are not examined.
  const auto n = static_cast<size_t>(end - p);
  const Word word = load_little_endian(p, n);
  const Announcements now = announcements(word);
  const Word wrong = (required_lanes(now, before) ^ continuation_lanes(word)) | never_valid_lanes(now, word);
  const Word present = LANE_HIGH_BITS >> (LANE_BITS * (LANES - n));
  return (wrong & present) == 0;
}

namespace {

// The vector forms read the first vector and the bytes after the last
// whole one with the portable form: the first vector's look-back would
// reach before the range.
template <typename Lanes>
bool utf8_structure_valid_with(const unsigned char *begin, const unsigned char *end) {
  if constexpr (IS_PORTABLE<Lanes>) {
    return utf8_structure_valid_portable(begin, begin, end);
  } else {
    constexpr ptrdiff_t BYTES = Lanes::BYTES;
    if (end - begin < 2 * BYTES) return utf8_structure_valid_portable(begin, begin, end);
    if (!utf8_structure_valid_portable(begin, begin, begin + BYTES)) return false;
    const unsigned char *p = begin + BYTES;
    const unsigned char *stop = p + (end - p) / BYTES * BYTES;
    if (!VectorLoops<Lanes>::utf8_structure_valid(p, stop)) return false;
    return utf8_structure_valid_portable(begin, stop, end);
  }
}

}  // namespace

bool utf8_structure_valid(const unsigned char *begin, const unsigned char *end, LoopKind loop) {
  return with_vector_width(
      loop, [&](auto lanes) { return utf8_structure_valid_with<decltype(lanes)>(begin, end); });
}

bool utf8_structure_valid(const unsigned char *begin, const unsigned char *end) {
  return utf8_structure_valid(begin, end, fastest_loop());
}

// ------------------------------------------------------------------
// The survey of an uncounted sample for the strict UTF-8 test
// ------------------------------------------------------------------
//
// Of the byte counts, the strict test needs only the number of lead bytes
// and the line-end counts, and the analysis only whether the sample holds
// 8-bit and binary bytes.  One pass finds them together with the
// structure, and stops at the first byte that shows that the test cannot
// recognise the sample: a binary byte or a break in the structure.

namespace {

// The binary class as the loops test it: a control character other than
// the white space of text (tab, LF, form feed, CR), or DEL.
constexpr bool is_binary_by_lanes(unsigned c) {
  const bool text_control = c == TAB || c == LF || c == FORM_FEED || c == CR;
  return (c <= LAST_CONTROL && !text_control) || c == DEL;
}
static_assert([] {
  for (unsigned c = 0; c < 256; c++)
    if (is_binary_by_lanes(c) != zuva_isbinary(static_cast<unsigned char>(c))) return false;
  return true;
}());

Word lanes_equal_to(Word word, unsigned char c) { return zero_bytes(word ^ (c * ONES)); }

Word binary_lanes(Word word) {
  const Word text_controls = lanes_equal_to(word, TAB) | lanes_equal_to(word, LF) |
                             lanes_equal_to(word, FORM_FEED) | lanes_equal_to(word, CR);
  return (bytes_at_most(word, LAST_CONTROL) & ~text_controls) | lanes_equal_to(word, DEL);
}

// In a structurally valid range, the lead bytes are those from FIRST_LEAD
// up.
Word lead_lanes(Word word) { return word & (word << 1) & LANE_HIGH_BITS; }

// The lead bytes from FIRST_CHARACTER_LEAD to LAST_CHARACTER_LEAD: not the
// two below (0xC0 and 0xC1, equal but for their last bit), nor those
// whose complement is at most the complement of the first byte beyond.
Word character_lead_lanes(Word word) {
  static_assert((FIRST_CHARACTER_LEAD - FIRST_LEAD) == 2 && (FIRST_LEAD & 1) == 0);
  const Word overlong = lanes_equal_to(word & ~ONES, FIRST_LEAD);
  const Word beyond = bytes_at_most(~word, static_cast<unsigned char>(~(LAST_CHARACTER_LEAD + 1)));
  return lead_lanes(word) & ~overlong & ~beyond;
}

uint64_t count_lanes(Word lanes) { return static_cast<uint64_t>(std::popcount(lanes)); }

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

// ------------------------------------------------------------------
// The survey of the byte classes of an uncounted sample
// ------------------------------------------------------------------
//
// The tests of 16- and 32-bit units read of the counts only the bytes
// 0x00 to 0x04 and whether there are binary bytes; the 8-bit stage of a
// language that rates its charsets by its own procedure reads only the
// line-end counts and what the tolerant UTF-8 test needs.  One pass over
// the whole sample counts them, without the 256 counters of a histogram.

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

// The high bit of every byte of `word` that is at least `c`, a byte from
// 0x80 up: those whose complement is at most that of `c`.
Word lanes_at_least(Word word, unsigned char c) {
  return bytes_at_most(~word, static_cast<unsigned char>(~c & 0xFF));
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

namespace {

// Does the last lead byte of a structurally valid range announce more
// continuation bytes than the range has left?  Only the last
// LONGEST_SEQUENCE - 1 bytes can hold such a lead.
bool last_sequence_cut_off(const unsigned char *begin, const unsigned char *end) {
  const ptrdiff_t look_back = std::min<ptrdiff_t>(end - begin, LONGEST_SEQUENCE - 1);
  for (const unsigned char *p = end - look_back; p < end; p++) {
    const unsigned expected = UTF8_CONTINUATIONS[*p];
    if (expected != NOT_A_LEAD && expected >= static_cast<size_t>(end - p)) return true;
  }
  return false;
}

// Lead bytes from 0xC0 to 0xFD, each of which starts one sequence of a
// structurally valid range.
uint64_t count_lead_bytes(const uint32_t *counts) {
  uint64_t leads = 0;
  for (unsigned b = 0xC0; b < 0xFE; b++) leads += counts[b];
  return leads;
}

struct TolerantScan {
  uint64_t failures;
  bool cut_off;
  uint64_t sequences;
};

// Every sequence holds a continuation byte, so the sequences of a whole
// sample are at most those found so far plus all the continuation bytes
// that the sample holds.  Once the failures outnumber even that many
// sequences times the tolerance, no later byte can change the verdict,
// and the scan stops.  Most samples that meet the tolerant test are 8-bit
// text, which gives up this way within its first few kilobytes.
struct RejectionBound {
  uint64_t continuations;  // continuation bytes in the sample
  double tolerance;        // broken sequences tolerated per sequence
};

constexpr ptrdiff_t BOUND_CHECK_INTERVAL = 64;

bool cannot_pass(uint64_t failures, uint64_t sequences, const RejectionBound &bound) {
  return static_cast<double>(failures) >
         static_cast<double>(sequences + bound.continuations) * bound.tolerance;
}

// A byte that breaks a sequence is consumed with it: the scan goes on
// after it, so it is never taken for the lead byte of the next sequence.
TolerantScan scan_tolerant(const unsigned char *p, const unsigned char *end, uint64_t sequences,
                           const RejectionBound &bound) {
  uint64_t failures = 0;
  const unsigned char *next_check = p + BOUND_CHECK_INTERVAL;
  while (p < end) {
    if (p >= next_check) {
      // The failures found so far already decide; the caller's own
      // comparison rejects the partial counts returned.
      if (cannot_pass(failures, sequences, bound)) return {failures, false, sequences};
      next_check = p + BOUND_CHECK_INTERVAL;
    }
    if (*p < 0x80) {
      p = skip_ascii(p + 1, end);
      continue;
    }
    const unsigned expected = UTF8_CONTINUATIONS[*p++];
    if (expected == NOT_A_LEAD) {
      failures++;
      continue;
    }
    sequences++;
    unsigned seen = 0;
    bool broken = false;
    while (seen < expected && p < end) {
      if (!is_utf8_continuation(*p++)) {
        broken = true;
        break;
      }
      seen++;
    }
    if (broken) {
      failures++;
      sequences--;
    } else if (seen < expected) {
      return {failures, true, sequences};
    }
  }
  return {failures, false, sequences};
}

// ------------------------------------------------------------------
// UTF-7
// ------------------------------------------------------------------

static_assert(BASE64_ALPHABET.size() == 64);
static_assert(BASE64['A'] == 1 && BASE64['a'] == 27 && BASE64['0'] == 53);
static_assert(BASE64['+'] == 63 && BASE64['/'] == 64 && BASE64['='] == 0 && BASE64['-'] == 0);

const unsigned char *find_byte(const unsigned char *p, const unsigned char *end, unsigned char c) {
  return static_cast<const unsigned char *>(memchr(p, c, static_cast<size_t>(end - p)));
}

// The run's bits beyond its last whole byte must be zero: an encoder pads
// with zero bits, so anything else is not UTF-7.
bool has_clean_tail(const unsigned char *last, uint64_t bits) {
  const unsigned spare = static_cast<unsigned>(bits % 8);
  const unsigned mask = 0x3Fu >> (BASE64_BITS - spare);
  return ((static_cast<unsigned>(BASE64[*last]) - 1) & mask) == 0;
}

struct Utf7Scan {
  bool valid;
  bool ends_shifted;  // the sample ends after '+' or inside a base64 run
  uint64_t units;     // 16-bit units in the complete runs
};

Utf7Scan scan_utf7(const unsigned char *begin, const unsigned char *end) {
  uint64_t units = 0;
  const unsigned char *plus = find_byte(begin, end, UTF7_SHIFT_IN);
  while (plus != nullptr) {
    const unsigned char *run = plus + 1;
    if (run == end) return {true, true, units};
    if (*run == UTF7_SHIFT_OUT) {
      plus = find_byte(run, end, UTF7_SHIFT_IN);
      continue;
    }
    const unsigned char *stop = run;
    while (stop < end && BASE64[*stop] != 0) stop++;
    if (stop == end) return {true, true, units};
    if (stop == run) return {false, false, units};
    const uint64_t bits = BASE64_BITS * static_cast<uint64_t>(stop - run);
    if (!has_clean_tail(stop - 1, bits)) return {false, false, units};
    units += bits / UTF7_UNIT_BITS;
    plus = find_byte(stop, end, UTF7_SHIFT_IN);
  }
  return {true, false, units};
}

// ------------------------------------------------------------------
// UCS-2
// ------------------------------------------------------------------

struct Ucs2LineEnds {
  uint64_t cr_units = 0;
  uint64_t lf_units = 0;
  bool every_lf_after_cr = true;
};

// What a unit that is no byte-order mark adds to the plausibility count:
// by its high byte from 1 up, by its low byte when the high one is 0.
constexpr uint8_t UCS2_PLAUSIBLE = 2;
constexpr uint8_t ucs2_unit_weight(unsigned char high, unsigned char low) {
  return is_plausible_value(high, low) ? UCS2_PLAUSIBLE : 0;
}

// Both bytes are 0xFE or 0xFF and they differ: a byte-order mark in one
// order or the other.
constexpr bool is_either_mark(unsigned char high, unsigned char low) {
  return (high & low) >= 0xFE && high != low;
}

constexpr bool is_line_end_unit(unsigned char high, unsigned char low) {
  return high == 0 && (low == CR || low == LF);
}

// Every 16-bit unit, high byte first, classed for the walk: its weight, or
// UCS2_SPECIAL for a mark (of either order) and a CR or LF unit, which
// need more than a weight.  Four weights sum to at most 8, so a sum of
// four entries reaches UCS2_SPECIAL exactly when one of them is special.
constexpr uint8_t UCS2_SPECIAL = 0x40;
constexpr std::array<uint8_t, 65536> UCS2_UNIT_CLASS = [] {
  // Only the units below U+0500 weigh anything, and only four are special:
  // the table is filled from them, the rest stay 0.
  std::array<uint8_t, 65536> classes{};
  for (unsigned unit = 0; unit < (HIGHEST_PLAUSIBLE_HIGH_BYTE + 1) << 8; unit++)
    classes[unit] =
        ucs2_unit_weight(static_cast<unsigned char>(unit >> 8), static_cast<unsigned char>(unit & 0xFF));
  for (const unsigned unit : {0xFEFFu, 0xFFFEu, unsigned{CR}, unsigned{LF}}) classes[unit] = UCS2_SPECIAL;
  return classes;
}();
static_assert(4 * UCS2_PLAUSIBLE < UCS2_SPECIAL);

// Walks the pairs from `i` on in byte order ORDER (0 takes the first byte
// of a pair as the high one, 1 the second) until a mark of the other order
// switches it; returns where the walk goes on, and whether it switched.
// The order is fixed inside, so that a pair costs no test of it.
struct Ucs2Stop {
  uint32_t next;
  bool switched;
};

// One pair, the unit at `i`; returns whether it switched the order.
template <unsigned ORDER>
bool step_ucs2_pair(const unsigned char *buffer, uint32_t i, uint32_t bonus, Ucs2Walk &walk,
                    Ucs2LineEnds &ends) {
  const unsigned char high = buffer[i + ORDER];
  const unsigned char low = buffer[i + 1 - ORDER];
  if (is_either_mark(high, low)) {
    if (i == 0)
      walk.plausible += bonus;
    else
      walk.marks++;
    return high == 0xFF;
  }
  walk.plausible += ucs2_unit_weight(high, low);
  if (!is_line_end_unit(high, low)) return false;
  if (low == CR) {
    ends.cr_units++;
    return false;
  }
  ends.lf_units++;
  // The unit before, read in the order now in force.
  const bool after_cr = i > 0 && buffer[i - 2 + ORDER] == 0 && buffer[i - 1 - ORDER] == CR;
  if (i > 0 && !after_cr) ends.every_lf_after_cr = false;
  return false;
}

// The pairs go four at a time, from one 8-byte load and four lookups in
// UCS2_UNIT_CLASS, wherever none of them is special; a block that holds a
// special one is walked pair by pair.
constexpr uint32_t UCS2_BLOCK = 8;

template <unsigned ORDER>
uint32_t ucs2_block_sum(const unsigned char *p) {
  const Word word = load_little_endian(p);
  uint32_t sum = 0;
  for (unsigned k = 0; k < UCS2_BLOCK / 2; k++) {
    // The pair's first byte is the low one of the 16-bit window.
    const auto window = static_cast<uint16_t>(word >> (16 * k));
    const uint16_t unit = ORDER == 0 ? static_cast<uint16_t>(window >> 8 | window << 8) : window;
    sum += UCS2_UNIT_CLASS[unit];
  }
  return sum;
}

template <unsigned ORDER>
Ucs2Stop walk_ucs2_in_order(const unsigned char *buffer, uint32_t size, uint32_t i, uint32_t bonus,
                            Ucs2Walk &walk, Ucs2LineEnds &ends) {
  while (size - i >= UCS2_BLOCK) {
    const uint32_t sum = ucs2_block_sum<ORDER>(buffer + i);
    if (sum < UCS2_SPECIAL) {
      walk.plausible += sum;
      i += UCS2_BLOCK;
      continue;
    }
    for (const uint32_t stop = i + UCS2_BLOCK; i < stop; i += 2)
      if (step_ucs2_pair<ORDER>(buffer, i, bonus, walk, ends)) return {i + 2, true};
  }
  for (; i < size; i += 2)
    if (step_ucs2_pair<ORDER>(buffer, i, bonus, walk, ends)) return {i + 2, true};
  return {size, false};
}

// The vector loops take the units of a byte order at once: each unit's
// weight, the CR and LF units, and the LF units that do not follow a CR
// unit; a vector that holds a mark of either order is walked pair by pair,
// as a mark may switch the order.  The first pair, whose mark earns the
// bonus, is always walked alone.  Lanes count in 16 bits, which a run of
// at most UCS2_VECTORS_PER_RUN vectors cannot overflow.
static_assert(is_plausible_value(0, FIRST_PRINTABLE) && is_plausible_value(0, LAST_PRINTABLE) &&
              !is_plausible_value(0, LAST_PRINTABLE + 1) && !is_plausible_value(0, FIRST_PRINTABLE - 1));

// Whether the pair before `i` (at least 2) is a CR unit in order ORDER.
template <unsigned ORDER>
bool follows_cr_unit(const unsigned char *buffer, uint32_t i) {
  return buffer[i - 2 + ORDER] == 0 && buffer[i - 1 - ORDER] == CR;
}

// Walks the pairs of [i, i + bytes) one by one.
template <unsigned ORDER>
Ucs2Stop walk_pairs(const unsigned char *buffer, uint32_t i, uint32_t bytes, uint32_t bonus, Ucs2Walk &walk,
                    Ucs2LineEnds &ends) {
  for (const uint32_t stop = i + bytes; i < stop; i += 2)
    if (step_ucs2_pair<ORDER>(buffer, i, bonus, walk, ends)) return {i + 2, true};
  return {i, false};
}

template <typename Lanes, unsigned ORDER>
Ucs2Stop walk_ucs2_with(const unsigned char *buffer, uint32_t size, uint32_t i, uint32_t bonus,
                        Ucs2Walk &walk, Ucs2LineEnds &ends) {
  if constexpr (IS_PORTABLE<Lanes>) {
    return walk_ucs2_in_order<ORDER>(buffer, size, i, bonus, walk, ends);
  } else {
    constexpr uint32_t BYTES = Lanes::BYTES;
    if (i == 0 && step_ucs2_pair<ORDER>(buffer, 0, bonus, walk, ends)) return {2, true};
    if (i == 0) i = 2;
    while (size - i >= BYTES) {
      const uint32_t stop =
          i + static_cast<uint32_t>(std::min<size_t>((size - i) / BYTES, UCS2_VECTORS_PER_RUN)) * BYTES;
      UnitVectorCounts counts;
      i = VectorLoops<Lanes>::count_ucs2(buffer, i, stop, ORDER, follows_cr_unit<ORDER>(buffer, i), counts);
      walk.plausible += UCS2_PLAUSIBLE * counts.plausible;
      ends.cr_units += counts.cr;
      ends.lf_units += counts.lf;
      if (counts.lf_alone) ends.every_lf_after_cr = false;
      if (i < stop) {
        // The vector at i holds a mark.
        const Ucs2Stop marked = walk_pairs<ORDER>(buffer, i, BYTES, bonus, walk, ends);
        if (marked.switched) return marked;
        i = marked.next;
      }
    }
    return walk_pairs<ORDER>(buffer, i, size - i, bonus, walk, ends);
  }
}

template <unsigned ORDER>
Ucs2Stop walk_ucs2_with(const unsigned char *buffer, uint32_t size, uint32_t i, uint32_t bonus,
                        Ucs2Walk &walk, Ucs2LineEnds &ends, LoopKind loop) {
  return with_vector_width(loop, [&](auto lanes) {
    return walk_ucs2_with<decltype(lanes), ORDER>(buffer, size, i, bonus, walk, ends);
  });
}

}  // namespace

// Reads the pairs in the byte order in force, which a mark of the other
// order switches for the rest of the sample.
Ucs2Walk walk_ucs2(const unsigned char *buffer, uint32_t size, uint32_t bonus, LoopKind loop) {
  // Without a mark, a first character that reads as printable ASCII in
  // little-endian order decides for that order.
  unsigned order = ucs2_starts_little_endian(buffer) ? 1 : 0;
  Ucs2Walk walk;
  Ucs2LineEnds ends;
  for (uint32_t i = 0; i < size;) {
    const Ucs2Stop stop = order == 0 ? walk_ucs2_with<0>(buffer, size, i, bonus, walk, ends, loop)
                                     : walk_ucs2_with<1>(buffer, size, i, bonus, walk, ends, loop);
    if (stop.switched) order ^= 1;
    i = stop.next;
  }
  walk.swapped = order == 1;
  walk.eol = unit_eol_surface(ends.cr_units, ends.lf_units, ends.every_lf_after_cr);
  return walk;
}

namespace {

// ------------------------------------------------------------------
// UCS-4
// ------------------------------------------------------------------

// The permutation that leads from byte order number `step` to the next,
// by step mod 2: reversing the four bytes of each unit, then swapping the
// bytes of each 16-bit half.
constexpr std::array<ZuvaSurface, 2> PERMS = {ZUVA_SURFACE_PERM_4321, ZUVA_SURFACE_PERM_21};
constexpr size_t UCS4_ORDERS = 4;
static_assert(std::tuple_size_v<UnitOrderCounts> == UCS4_ORDERS);

// The surface of byte order k is the composition of the permutations that
// led to it.  Both permutations and their product (swapping the halves)
// form a group in which composing is the exclusive or of the bits.
constexpr std::array<ZuvaSurface, UCS4_ORDERS> make_order_surfaces() {
  std::array<ZuvaSurface, UCS4_ORDERS> surfaces{};
  for (size_t k = 1; k < UCS4_ORDERS; k++) surfaces[k] = surfaces[k - 1] ^ PERMS[(k - 1) % PERMS.size()];
  return surfaces;
}

constexpr std::array<ZuvaSurface, UCS4_ORDERS> ORDER_SURFACES = make_order_surfaces();

static_assert(ORDER_SURFACES[0] == 0 && ORDER_SURFACES[1] == ZUVA_SURFACE_PERM_4321);
static_assert(ORDER_SURFACES[2] == (ZUVA_SURFACE_PERM_4321 | ZUVA_SURFACE_PERM_21));
static_assert(ORDER_SURFACES[3] == ZUVA_SURFACE_PERM_21);
// The last permutation brings the buffer back to the caller's byte order.
static_assert((ORDER_SURFACES[UCS4_ORDERS - 1] ^ PERMS[(UCS4_ORDERS - 1) % PERMS.size()]) == 0);

constexpr uint32_t UCS4_UNIT = 4;
constexpr uint64_t UCS4_PLAUSIBLE = 4;
constexpr std::array<unsigned char, UCS4_UNIT> UCS4_MARK = {0x00, 0x00, 0xFE, 0xFF};

// Where byte order k reads the bytes of a stored unit, most significant
// first.  Order 0 reads the unit as it is stored; each next order is the
// one before it permuted by PERMS, which reverses the unit or swaps the
// bytes of its halves.
using UnitView = std::array<uint8_t, UCS4_UNIT>;
constexpr std::array<UnitView, UCS4_ORDERS> ORDER_VIEWS = [] {
  std::array<UnitView, UCS4_ORDERS> views{};
  views[0] = {0, 1, 2, 3};
  for (size_t k = 1; k < UCS4_ORDERS; k++) {
    const UnitView &before = views[k - 1];
    views[k] = PERMS[(k - 1) % PERMS.size()] == ZUVA_SURFACE_PERM_4321
                   ? UnitView{before[3], before[2], before[1], before[0]}
                   : UnitView{before[1], before[0], before[3], before[2]};
  }
  return views;
}();
static_assert(ORDER_VIEWS[1] == UnitView{3, 2, 1, 0} && ORDER_VIEWS[2] == UnitView{2, 3, 0, 1} &&
              ORDER_VIEWS[3] == UnitView{1, 0, 3, 2});

// The unit at `unit` as byte order k reads it.
UnitView read_unit(const unsigned char *unit, size_t order) {
  const UnitView &view = ORDER_VIEWS[order];
  return {unit[view[0]], unit[view[1]], unit[view[2]], unit[view[3]]};
}

// The two most significant bytes of a plausible unit are 0; the value of
// the other two is plausible by the last two bytes alone.
uint64_t plausible_low_half(unsigned char third, unsigned char fourth) {
  return is_plausible_value(third, fourth) ? UCS4_PLAUSIBLE : 0;
}

uint64_t plausible_unit(const UnitView &unit) {
  return unit[0] == 0 && unit[1] == 0 ? plausible_low_half(unit[2], unit[3]) : 0;
}

bool is_ucs4_char(const UnitView &unit, unsigned char c) {
  return unit[0] == 0 && unit[1] == 0 && unit[2] == 0 && unit[3] == c;
}

// The line terminators of the units [begin, end) in byte order `order`.
ZuvaSurface ucs4_eol_surface(const unsigned char *begin, const unsigned char *end, size_t order) {
  uint64_t cr_units = 0;
  uint64_t lf_units = 0;
  bool every_lf_after_cr = true;
  bool previous_is_cr = false;
  for (const unsigned char *unit = begin; unit < end; unit += UCS4_UNIT) {
    const UnitView read = read_unit(unit, order);
    const bool is_cr = is_ucs4_char(read, CR);
    if (is_cr) cr_units++;
    if (is_ucs4_char(read, LF)) {
      lf_units++;
      if (unit != begin && !previous_is_cr) every_lf_after_cr = false;
    }
    previous_is_cr = is_cr;
  }
  return unit_eol_surface(cr_units, lf_units, every_lf_after_cr);
}

// The units of [begin, end) in one order after the other.
void add_unit_counts_by_unit(const unsigned char *begin, const unsigned char *end, UnitOrderCounts &counts) {
  for (const unsigned char *u = begin; u < end; u += UCS4_UNIT) {
    if ((u[0] | u[1]) == 0) {
      counts[0] += plausible_low_half(u[2], u[3]);
      counts[3] += plausible_low_half(u[3], u[2]);
    }
    if ((u[2] | u[3]) == 0) {
      counts[1] += plausible_low_half(u[1], u[0]);
      counts[2] += plausible_low_half(u[0], u[1]);
    }
  }
}

// A unit counts in an order only when its two bytes read first are 0, an
// aligned 16-bit half of zeros; the text of other encodings seldom has
// one, so the units are passed over a word or a vector at a time until one
// holds such a half, and only that word or vector is read unit by unit.
constexpr Word HALF_LOW_BITS = 0x0001000100010001;
constexpr Word HALF_HIGH_BITS = 0x8000800080008000;

bool has_zero_half(Word word) { return ((word - HALF_LOW_BITS) & ~word & HALF_HIGH_BITS) != 0; }

void add_unit_counts_portable(const unsigned char *p, const unsigned char *end, UnitOrderCounts &counts) {
  for (; end - p >= static_cast<ptrdiff_t>(WORD_BYTES); p += WORD_BYTES)
    if (has_zero_half(load_little_endian(p))) add_unit_counts_by_unit(p, p + WORD_BYTES, counts);
  add_unit_counts_by_unit(p, end, counts);
}

template <typename Lanes>
void add_unit_counts_with(const unsigned char *p, const unsigned char *end, UnitOrderCounts &counts) {
  if constexpr (!IS_PORTABLE<Lanes>) {
    const unsigned char *stop = p + static_cast<size_t>(end - p) / Lanes::BYTES * Lanes::BYTES;
    while ((p = VectorLoops<Lanes>::find_zero_half(p, stop)) != stop) {
      add_unit_counts_by_unit(p, p + Lanes::BYTES, counts);
      p += Lanes::BYTES;
    }
  }
  add_unit_counts_portable(p, end, counts);
}

}  // namespace

void add_unit_counts(const unsigned char *begin, const unsigned char *end, UnitOrderCounts &counts,
                     LoopKind loop) {
  with_vector_width(loop, [&](auto lanes) { add_unit_counts_with<decltype(lanes)>(begin, end, counts); });
}

namespace {

struct Ucs4Verdict {
  size_t best_order;
  int64_t net;  // the best order's count less the counts of the others
  ZuvaSurface eol;
};

// Counts the plausible units of all four byte orders in one read of the
// sample, which stays as it is.  A unit can be plausible only in the orders
// that read two of its zero bytes first: orders 0 and 3 take bytes 0 and 1
// as the most significant, orders 1 and 2 bytes 3 and 2, so each half of
// the unit is tested once for zero and most units of other text are passed
// over at that test.  A byte-order mark read in an order at the start
// earns that order the mark bonus instead, and leaves the first unit out
// of its range.
Ucs4Verdict evaluate_ucs4_orders(const unsigned char *sample, uint32_t size, uint32_t significant,
                                 LoopKind loop) {
  UnitOrderCounts counts{};
  std::array<bool, UCS4_ORDERS> marked{};
  for (size_t k = 0; k < UCS4_ORDERS; k++) {
    const UnitView first = read_unit(sample, k);
    marked[k] = first == UCS4_MARK;
    counts[k] = marked[k] ? mark_bonus(size, UCS4_MARK_DIVISOR) : plausible_unit(first);
  }
  add_unit_counts(sample + UCS4_UNIT, sample + size, counts, loop);

  Ucs4Verdict verdict{0, 0, 0};
  uint64_t total = 0;
  for (size_t k = 0; k < UCS4_ORDERS; k++) {
    total += counts[k];
    // Strictly more: on a tie the order counted first stays best.
    if (counts[k] > counts[verdict.best_order]) verdict.best_order = k;
  }
  const size_t best = verdict.best_order;
  verdict.net = 2 * static_cast<int64_t>(counts[best]) - static_cast<int64_t>(total);
  // Only the best order's line terminators can be reported, and only when
  // its count reaches the minimum: below it the sample is turned away.
  if (counts[best] / UCS4_PLAUSIBLE >= significant) {
    const unsigned char *begin = sample + (marked[best] ? UCS4_UNIT : 0);
    verdict.eol = ucs4_eol_surface(begin, sample + size, best);
  }
  return verdict;
}

// ------------------------------------------------------------------
// TeX
// ------------------------------------------------------------------

constexpr unsigned char BACKSLASH = '\\';
constexpr unsigned char OPEN_BRACE = '{';

// The accent commands of TEX_ACCENTS, by whether the command is a letter.
constexpr ByteTable accent_commands(bool letters) {
  ByteTable table{};
  for (const TexAccent &accent : TEX_ACCENTS) {
    const auto command = static_cast<unsigned char>(accent.command);
    if (zuva_isalpha(command) == letters) table[command] = 1;
  }
  return table;
}
constexpr ByteTable TEX_ACCPUNCT = accent_commands(false);
constexpr ByteTable TEX_ACCALPHA = accent_commands(true);
static_assert(TEX_ACCPUNCT['\''] == 1 && TEX_ACCPUNCT['v'] == 0 && TEX_ACCALPHA['v'] == 1);

// Braces and white space may stand between an accent and its letter.
bool is_accent_filler(unsigned char c) { return c == OPEN_BRACE || zuva_isspace(c); }

// Counts accented letters from backslash to backslash.  A command needs
// two bytes after its backslash, so one in the last two positions starts
// none.
uint64_t count_tex_accents(const unsigned char *buffer, uint32_t size) {
  uint64_t accents = 0;
  const unsigned char *end = buffer + size;
  const unsigned char *first = find_byte(buffer, end, BACKSLASH);
  if (first == nullptr) return 0;
  size_t p = static_cast<size_t>(first - buffer);
  while (p + 2 < size) {
    if (buffer[p] != BACKSLASH) {
      const unsigned char *next = find_byte(buffer + p, end, BACKSLASH);
      if (next == nullptr) break;
      p = static_cast<size_t>(next - buffer);
      continue;
    }
    // A doubled backslash: the second one starts the command.
    size_t a = p + 1;
    if (buffer[a] == BACKSLASH) a = p + 2;
    size_t from;
    if (TEX_ACCPUNCT[buffer[a]] != 0) {
      from = a;
    } else if (TEX_ACCALPHA[buffer[a]] != 0) {
      const size_t d = a + 1;
      if (d >= size || !is_accent_filler(buffer[d])) {
        p = d;
        continue;
      }
      from = d;
    } else {
      p = a;
      continue;
    }
    size_t letter = from + 1;
    while (letter < size && is_accent_filler(buffer[letter])) letter++;
    if (letter >= size) break;
    if (zuva_isalpha(buffer[letter])) accents++;
    p = letter;
  }
  return accents;
}

// ------------------------------------------------------------------
// HZ
// ------------------------------------------------------------------

constexpr unsigned char FIRST_GB_BYTE = 0x20;

bool language_has_charset(const ZuvaAnalyserState *analyser, int32_t charset) {
  const int32_t *begin = analyser->charsets;
  const int32_t *end = begin + analyser->ncharsets;
  return analyser->ncharsets > 0 && std::find(begin, end, charset) != end;
}

// Where the scan of the sections starts: after the first "~{", or wherever
// the search for one gave up near the end of the sample.  Not found when
// the search runs out of tildes first.
struct HzStart {
  bool found;
  size_t position;
};

HzStart find_hz_start(const unsigned char *buffer, uint32_t size) {
  const unsigned char *end = buffer + size;
  size_t p = 0;
  while (p + 2 < size) {
    const unsigned char *tilde = find_byte(buffer + p, end, HZ_ESCAPE);
    if (tilde == nullptr) return {false, 0};
    p = static_cast<size_t>(tilde - buffer) + 2;
    if (tilde + 1 < end && tilde[1] == HZ_SECTION_START) break;
  }
  return {true, p};
}

struct HzScan {
  bool valid;
  bool open;       // the sample ends inside a GB section
  uint64_t bytes;  // bytes inside the sections
};

// The escapes: "~{" opens a GB section and "~}" closes it, "~~" is a
// tilde and "~" before a newline continues a line outside a section.
HzScan scan_hz(const unsigned char *buffer, uint32_t size, size_t p) {
  bool inside = true;
  uint64_t bytes = 0;
  while (p < size) {
    if (!inside) {
      // Outside a section only the escapes matter.
      const unsigned char *tilde = find_byte(buffer + p, buffer + size, HZ_ESCAPE);
      if (tilde == nullptr) break;
      p = static_cast<size_t>(tilde - buffer);
    }
    const unsigned char c = buffer[p];
    if (c != HZ_ESCAPE || p + 1 == size) {
      if (inside) {
        if (c < FIRST_GB_BYTE) return {false, inside, bytes};
        bytes++;
      }
      p++;
      continue;
    }
    const unsigned char escaped = buffer[p + 1];
    if (escaped == HZ_SECTION_START) {
      if (inside) return {false, inside, bytes};
      inside = true;
    } else if (escaped == HZ_SECTION_END) {
      if (!inside) return {false, inside, bytes};
      inside = false;
    } else if (escaped == HZ_ESCAPE) {
      // Inside a section the first tilde is a GB byte and the second is
      // examined on its own.
      if (inside) {
        bytes++;
        p++;
        continue;
      }
    } else if (escaped == LF) {
      if (inside) return {false, inside, bytes};
    } else {
      if (!inside) return {false, inside, bytes};
      p++;
      continue;
    }
    p += 2;
  }
  return {true, inside, bytes};
}

}  // namespace

// ------------------------------------------------------------------
// The tests
// ------------------------------------------------------------------

namespace {

// The rest of the strict test on a structurally valid range with `leads`
// lead bytes: the last sequence may be cut off only under a strictness of
// 0, and the sequences must reach the significance minimum.  In a valid
// range every lead byte starts a sequence, the cut-off one too.
bool strict_utf8_accepts(const ZuvaAnalyserState *analyser, const Utf8Range &range, uint64_t leads) {
  if (analyser->options.termination_strictness > 0 &&
      last_sequence_cut_off(range.begin, sample_end(analyser)))
    return false;
  return range.sequences + leads >= analyser->options.significant;
}

bool has_utf8_mark(const ZuvaAnalyserState *analyser, const Utf8Range &range) {
  return range.begin != analyser->buffer;
}

}  // namespace

int32_t is_valid_utf8(ZuvaAnalyserState *analyser) {
  if (!holds_sample(analyser)) return 0;
  if (analyser->counts[0xFE] != 0 || analyser->counts[0xFF] != 0) return 0;
  const int32_t utf8 = CS_UTF8;
  const Utf8Range range = utf8_scan_range(analyser);
  if (!utf8_structure_valid(range.begin, sample_end(analyser))) return 0;
  // The lead byte of a byte-order mark lies before the range.
  const uint64_t leads = count_lead_bytes(analyser->counts) - (has_utf8_mark(analyser, range) ? 1 : 0);
  if (!strict_utf8_accepts(analyser, range, leads)) return 0;
  return recognise(analyser, utf8, range_eol_surface(analyser, range.begin));
}

int32_t recognise_uncounted_utf8(ZuvaAnalyserState *analyser, LoopKind loop) {
  if (!holds_sample(analyser)) return 0;
  const Utf8Range range = utf8_scan_range(analyser);
  const Utf8Survey survey = survey_utf8(range.begin, sample_end(analyser), loop);
  // In a clean range every 8-bit byte is a lead byte or follows one; the
  // bytes of a mark are 8-bit and none of them binary.
  if (!survey.clean || (survey.leads == 0 && !has_utf8_mark(analyser, range))) return 0;
  const int32_t utf8 = CS_UTF8;
  if (!strict_utf8_accepts(analyser, range, survey.leads)) return 0;
  // A mark is a character too, before the range.
  static_assert(UTF8_MARK[0] >= FIRST_CHARACTER_LEAD && UTF8_MARK[0] <= LAST_CHARACTER_LEAD);
  analyser->sample_counted = false;
  analyser->uncounted_utf8_characters = survey.characters + (has_utf8_mark(analyser, range) ? 1 : 0);
  return recognise(analyser, utf8, line_end_surface(survey.cr, survey.lf, survey.every_lf_after_cr));
}

// The share of broken sequences tolerated per sequence: about 0.0275 at
// the default threshold, 0.5 at a threshold of 1.
constexpr double TOLERANCE_STEEPNESS = -7.0;
constexpr double TOLERANCE_SCALE = 0.5;
// A sample cut off inside its last sequence weighs as two broken ones.
constexpr uint64_t CUT_OFF_FAILURES = 2;

namespace {

// The share of broken sequences that the tolerant test tolerates.
double utf8_tolerance(const ZuvaAnalyserState *analyser) {
  return std::exp((analyser->options.threshold - 1.0) * TOLERANCE_STEEPNESS) * TOLERANCE_SCALE;
}

}  // namespace

int32_t looks_like_utf8(ZuvaAnalyserState *analyser) {
  if (!holds_sample(analyser)) return 0;
  uint64_t continuations = 0;
  for (unsigned b = 0x80; b < 0xC0; b++) continuations += analyser->counts[b];
  return looks_like_utf8_with(analyser, continuations, analyser->counts);
}

int32_t looks_like_utf8_with(ZuvaAnalyserState *analyser, uint64_t continuations,
                             const uint32_t *line_counts) {
  if (!holds_sample(analyser)) return 0;
  const int32_t utf8 = CS_UTF8;

  const double tolerance = utf8_tolerance(analyser);
  const Utf8Range range = utf8_scan_range(analyser);
  TolerantScan scan =
      scan_tolerant(range.begin, sample_end(analyser), range.sequences, {continuations, tolerance});
  if (scan.cut_off && analyser->options.termination_strictness > 0) scan.failures += CUT_OFF_FAILURES;
  if (static_cast<double>(scan.failures) > static_cast<double>(scan.sequences) * tolerance) return 0;

  // Only counts of bytes below 0x20 matter, and the mark has none, so the
  // counts of the whole sample stand for those of the range.
  ZuvaSurface surface =
      zuva_eol_surface(range.begin, static_cast<uint32_t>(sample_end(analyser) - range.begin), line_counts);
  if (scan.failures > 0) surface |= ZUVA_SURFACE_EOL_BIN;
  return recognise(analyser, utf8, surface);
}

// Every continuation byte is read within the sequence of a lead byte or
// breaks one on its own, and a lead byte takes at most the continuation
// bytes that it announces: one below FIRST_LONG_LEAD, at most five from
// it.  So the scan would find at least the continuation bytes beyond those
// taken broken, and at most one sequence per lead byte (a mark's lead
// among them) and the mark's worth.
uint64_t count_character_leads(const unsigned char *begin, const unsigned char *end) {
  uint64_t characters = 0;
  for (const unsigned char *p = begin; p < end; p++)
    characters += *p >= FIRST_CHARACTER_LEAD && *p <= LAST_CHARACTER_LEAD ? 1u : 0u;
  return characters;
}

bool tolerant_utf8_fails_unread(const ZuvaAnalyserState *analyser, const ByteClassSurvey &survey) {
  if (!holds_sample(analyser)) return false;
  const uint64_t taken = survey.leads + 4 * survey.long_leads;
  if (survey.continuations <= taken) return false;
  const uint64_t broken = survey.continuations - taken;
  const uint64_t sequences = survey.leads + utf8_scan_range(analyser).sequences;
  return static_cast<double>(broken) > static_cast<double>(sequences) * utf8_tolerance(analyser);
}

int32_t is_valid_utf7(ZuvaAnalyserState *analyser) {
  if (!holds_sample(analyser)) return 0;
  if (analyser->counts[UTF7_SHIFT_IN] < analyser->options.significant) return 0;
  const int32_t utf7 = CS_UTF7;

  const Utf7Scan scan = scan_utf7(analyser->buffer, sample_end(analyser));
  if (!scan.valid) return 0;
  if (scan.ends_shifted && analyser->options.termination_strictness > 0) return 0;
  if (scan.units < analyser->options.significant) return 0;
  return recognise(analyser, utf7, zuva_eol_surface(analyser->buffer, analyser->size, analyser->counts));
}

namespace {

// The UCS-2 test with `low_bytes`, the number of bytes 0x00 to 0x04.
int32_t ucs2_test(ZuvaAnalyserState *analyser, uint64_t low_bytes) {
  const uint32_t size = analyser->size;
  if (size % 2 != 0) return 0;
  const double level = acceptance_level(analyser);
  const uint32_t bonus = mark_bonus(size, UCS2_MARK_DIVISOR);
  const auto low = static_cast<double>(low_bytes);
  if (level > (2.0 * low + bonus) / size) return 0;
  const int32_t ucs2 = CS_UCS2;

  const Ucs2Walk walk = walk_ucs2(analyser->buffer, size, bonus, fastest_loop());
  if (level > static_cast<double>(walk.plausible) / size) return 0;
  if (walk.plausible / 2 < analyser->options.significant) return 0;
  ZuvaSurface surface = walk.eol;
  if (walk.marks > 0)
    surface |= ZUVA_SURFACE_PERM_MIX;
  else if (walk.swapped)
    surface |= ZUVA_SURFACE_PERM_21;
  return recognise(analyser, ucs2, surface);
}

// The UCS-4 test with `low_bytes`, the number of bytes 0x00 to 0x04.
int32_t ucs4_test(ZuvaAnalyserState *analyser, uint64_t low_bytes) {
  const uint32_t size = analyser->size;
  if (size % UCS4_UNIT != 0) return 0;
  const double level = acceptance_level(analyser);
  const auto low = static_cast<double>(low_bytes);
  if (level > (low * 4 / 3) / size) return 0;
  const int32_t ucs4 = CS_UCS4;

  const Ucs4Verdict verdict =
      evaluate_ucs4_orders(analyser->buffer, size, analyser->options.significant, fastest_loop());

  if (level > static_cast<double>(verdict.net) / size) return 0;
  if (verdict.net / static_cast<int64_t>(UCS4_PLAUSIBLE) <
      static_cast<int64_t>(analyser->options.significant))
    return 0;
  return recognise(analyser, ucs4, ORDER_SURFACES[verdict.best_order] | verdict.eol);
}

// Text of 16- or 32-bit units of the supported languages has a byte 0x00
// to 0x04 in nearly every unit; a sample with none among its first bytes
// is not surveyed for the tests, which the count will then take to it.
constexpr uint32_t UNIT_START_BYTES = 64;

bool starts_like_units(const unsigned char *buffer, uint32_t size) {
  const uint32_t n = std::min(size, UNIT_START_BYTES);
  for (uint32_t i = 0; i < n; i++)
    if (buffer[i] <= HIGHEST_PLAUSIBLE_HIGH_BYTE) return true;
  return false;
}

}  // namespace

int32_t looks_like_ucs2(ZuvaAnalyserState *analyser) {
  // The walk reads the first pair, so an empty sample is turned away first.
  if (!holds_sample(analyser)) return 0;
  return ucs2_test(analyser, count_low_bytes(analyser->counts));
}

int32_t looks_like_ucs4(ZuvaAnalyserState *analyser) {
  if (!holds_sample(analyser)) return 0;
  return ucs4_test(analyser, count_low_bytes(analyser->counts));
}

// ZUVA_MULTIBYTE_TESTS_BINARY in its order, UCS-4 first, with what the
// tests read of the counts taken from the survey.
UnitsOutcome recognise_uncounted_units(ZuvaAnalyserState *analyser, LoopKind loop) {
  if (!holds_sample(analyser) || !starts_like_units(analyser->buffer, analyser->size))
    return UnitsOutcome::NOT_TRIED;
  const ByteClassSurvey survey =
      survey_byte_classes(analyser->buffer, sample_end(analyser), UNIT_TEST_CLASSES, loop);
  if (!survey.binary) return UnitsOutcome::NOT_TRIED;
  if (ucs4_test(analyser, survey.low) == 0 && ucs2_test(analyser, survey.low) == 0)
    return UnitsOutcome::TRIED;
  analyser->sample_counted = false;
  return UnitsOutcome::RECOGNISED;
}

int32_t looks_like_TeX(ZuvaAnalyserState *analyser) {
  if (!holds_sample(analyser)) return 0;
  if (analyser->counts[BACKSLASH] < analyser->options.significant) return 0;
  const int32_t TeX = CS_TEX;

  if (count_tex_accents(analyser->buffer, analyser->size) < analyser->options.significant) return 0;
  return recognise(analyser, TeX, zuva_eol_surface(analyser->buffer, analyser->size, analyser->counts));
}

int32_t looks_like_hz(ZuvaAnalyserState *analyser) {
  if (!holds_sample(analyser)) return 0;
  const int32_t hz = CS_HZ;
  // Only a language written in HZ can have HZ text.
  if (!language_has_charset(analyser, hz)) return 0;
  const uint32_t *counts = analyser->counts;
  if (counts[HZ_SECTION_START] == 0 || counts[HZ_SECTION_END] == 0 || counts[HZ_ESCAPE] == 0) return 0;

  const HzStart start = find_hz_start(analyser->buffer, analyser->size);
  if (!start.found) return 0;
  const HzScan scan = scan_hz(analyser->buffer, analyser->size, start.position);
  if (!scan.valid) return 0;
  if (scan.bytes < analyser->options.significant) return 0;
  if (scan.open && analyser->options.termination_strictness > 0) return 0;
  return recognise(analyser, hz, zuva_eol_surface(analyser->buffer, analyser->size, analyser->counts));
}

// ------------------------------------------------------------------
// The lists
// ------------------------------------------------------------------

extern "C" {

const ZuvaMultibyteTest ZUVA_MULTIBYTE_TESTS_ASCII[] = {is_valid_utf7, looks_like_TeX, looks_like_hz,
                                                        nullptr};
const ZuvaMultibyteTest ZUVA_MULTIBYTE_TESTS_8BIT[] = {is_valid_utf8, nullptr};
const ZuvaMultibyteTest ZUVA_MULTIBYTE_TESTS_BINARY[] = {looks_like_ucs4, looks_like_ucs2, nullptr};
const ZuvaMultibyteTest ZUVA_MULTIBYTE_TESTS_8BIT_TOLERANT[] = {looks_like_utf8, nullptr};

}  // extern "C"
