// The statistics workspaces of the rating engine, the analysis options
// with their setters and getters, and the analysis pipeline.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <optional>

#include "catalogue/charsets.h"
#include "core/zuva_private.h"
#include "models/langguess.h"
#include "pipeline/guess.h"
#include "recognise/boxdraw.h"
#include "recognise/qp_escapes.h"
#include "recognise/refine.h"
#include "recognise/units.h"
#include "recognise/units_refined.h"
#include "recognise/utf7_refined.h"
#include "recognise/utf8_strict.h"
#include "recognise/utf8_tolerant.h"
#include "registry/lang.h"
#include "scan/byte_classes.h"
#include "scan/utf8_survey.h"
#include "statistics/statistics.h"
#include "vector/vector.h"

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
  analyser->gerrno = ZUVA_EINVALUE;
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
  analyser->counts = zuva_new_array<uint32_t>(NUMBER_OF_BYTE_VALUES);
  std::fill_n(analyser->counts, NUMBER_OF_BYTE_VALUES, 0u);
  analyser->bin = 0;
  analyser->up = 0;
  analyser->sample_counted = true;
  analyser->uncounted_utf8_characters = 0;
  analyser->rated_pairs = 0;
  analyser->pair_scores[0] = analyser->pair_scores[1] = 0.0;
  analyser->pair_counts = nullptr;
  analyser->pairs_counted = false;
  if (analyser->ncharsets == 0) {
    analyser->ratings = nullptr;
    analyser->order = nullptr;
  } else {
    analyser->ratings = zuva_new_array<double>(analyser->ncharsets);
    std::fill_n(analyser->ratings, analyser->ncharsets, 0.0);
    analyser->order = zuva_new_array<uint32_t>(analyser->ncharsets);
    std::iota(analyser->order, analyser->order + analyser->ncharsets, 0u);
  }
  analyser->options = DEFAULT_OPTIONS;
  analyser->gerrno = ZUVA_EOK;
  analyser->last_analysis = ZuvaAnalysisRecord{ZUVA_EOK, DEFAULT_OPTIONS};
  // No answer yet, and so no candidates.
  analyser->result = ZuvaEncoding{ZUVA_CS_UNKNOWN, 0};
}

ZUVA_API void zuva_guess_destroy(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  free(analyser->counts);
  analyser->counts = nullptr;
  free(analyser->pair_counts);
  analyser->pair_counts = nullptr;
  analyser->pairs_counted = false;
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

// ------------------------------------------------------------------
// The analysis pipeline
// ------------------------------------------------------------------

namespace {

// One more than the value of an upper-case hexadecimal digit, 0 for every
// other byte: quoted-printable escapes are written in upper case, and a
// lower-case "=e9" is taken for plain text.
constexpr std::array<uint16_t, NUMBER_OF_BYTE_VALUES> make_hexdigits() {
  std::array<uint16_t, NUMBER_OF_BYTE_VALUES> table{};
  for (unsigned d = 0; d < 10; d++) table['0' + d] = static_cast<uint16_t>(d + 1);
  for (unsigned d = 0; d < 6; d++) table['A' + d] = static_cast<uint16_t>(d + 11);
  return table;
}
constexpr std::array<uint16_t, NUMBER_OF_BYTE_VALUES> HEXDIGITS = make_hexdigits();
static_assert(HEXDIGITS['0'] == 1 && HEXDIGITS['F'] == 16 && HEXDIGITS['f'] == 0 && HEXDIGITS['G'] == 0);

// After a binary byte, everything is blanked up to the first run of this
// many text bytes, which survives whole.
constexpr unsigned TEXT_RUN = 5;
constexpr unsigned char BLANK = 0x20;

bool is_seven_bit(const ZuvaAnalyserState *analyser) { return analyser->bin == 0 && analyser->up == 0; }

// Runs the tests of a null-terminated list until one recognises the sample.
bool run_tests(ZuvaAnalyserState *analyser, const ZuvaMultibyteTest *tests) {
  if (analyser->options.multibyte == 0) return false;
  for (const ZuvaMultibyteTest *test = tests; *test != nullptr; test++)
    if ((*test)(analyser) != 0) return true;
  return false;
}

// ---- quoted-printable ----

}  // namespace

namespace {

bool is_line_end(unsigned char c) { return c == CR || c == LF; }

bool is_blank(unsigned char c) { return c == ' ' || c == '\t'; }

// Position of the next "=" at or after `from`, or `size` if none.
uint32_t next_equals(const unsigned char *buffer, uint32_t size, uint32_t from) {
  if (from >= size) return size;
  if (buffer[from] == '=') return from;
  const void *found = memchr(buffer + from, '=', size - from);
  return found == nullptr ? size : static_cast<uint32_t>(static_cast<const unsigned char *>(found) - buffer);
}

// What an "=" of quoted-printable text stands for.
enum class EqualsSign {
  ESCAPE,      // "=" and two upper-case hexadecimal digits: one byte
  SOFT_BREAK,  // "=" at the end of a line: nothing
  ITSELF,      // "=" too near the end for an escape: the text may be cut inside one
  INVALID,     // anything else: the text is not quoted-printable
};

struct EqualsReading {
  EqualsSign sign;
  uint32_t end;  // the first byte after what the "=" starts
};

// Where the soft line break whose "=" is at `equals` ends, or 0 if the
// "=" ends no line.  Transport may have added spaces and tabs between the
// "=" and its line end; the break takes them and one line end (CR LF, LF
// or CR), never the blank lines after it.  The end of the text ends a
// line too: a final soft break leaves nothing behind.
uint32_t soft_break_end(const unsigned char *buffer, uint32_t size, uint32_t equals) {
  uint32_t q = equals + 1;
  while (q < size && is_blank(buffer[q])) q++;
  if (q == size) return q;
  if (buffer[q] == LF) return q + 1;
  if (buffer[q] != CR) return 0;
  return q + 1 < size && buffer[q + 1] == LF ? q + 2 : q + 1;
}

EqualsReading read_equals(const unsigned char *buffer, uint32_t size, uint32_t equals) {
  const bool room_for_escape = size - equals > 2;
  if (room_for_escape && HEXDIGITS[buffer[equals + 1]] != 0 && HEXDIGITS[buffer[equals + 2]] != 0)
    return {EqualsSign::ESCAPE, equals + 3};
  if (const uint32_t end = soft_break_end(buffer, size, equals); end != 0)
    return {EqualsSign::SOFT_BREAK, end};
  return {room_for_escape ? EqualsSign::INVALID : EqualsSign::ITSELF, equals + 1};
}

unsigned char escaped_byte(const unsigned char *buffer, uint32_t equals) {
  const unsigned high = HEXDIGITS[buffer[equals + 1]] - 1u;
  const unsigned low = HEXDIGITS[buffer[equals + 2]] - 1u;
  return static_cast<unsigned char>(high * 16 + low);
}

// The walk of decoding: `plain(from, count)` for each run of bytes that
// stand for themselves, `escaped(value, at)` for the byte of each escape
// at `at`.  Soft line breaks are skipped; an "=" that is neither an
// escape nor a soft break stands for itself, so that decoding loses
// nothing of text that is not quoted-printable throughout.
template <typename Plain, typename Escaped>
void walk_quoted_printable(const unsigned char *src, uint32_t size, Plain plain, Escaped escaped) {
  uint32_t read = 0;
  for (uint32_t p = next_equals(src, size, 0); p < size;) {
    const EqualsReading reading = read_equals(src, size, p);
    if (reading.sign == EqualsSign::ESCAPE || reading.sign == EqualsSign::SOFT_BREAK) {
      plain(read, p - read);
      if (reading.sign == EqualsSign::ESCAPE) escaped(escaped_byte(src, p), p);
      read = reading.end;
    }
    p = next_equals(src, size, reading.end);
  }
  plain(read, size - read);
}

// The HEXDIGITS entry of "7": an escape whose first digit is above it
// stands for a byte above 0x7F.
constexpr uint16_t EIGHT_BIT_HIGH_DIGIT = HEXDIGITS['7'];

// An encoder breaks lines of more than 76 bytes, each soft break ending
// a line of 73 to 75 (a few less before an escape, which it does not
// split); a line of this many bytes before its "=" is broken so.  Shorter
// ones are what an "=" at the end of a line of plain text makes: an
// assignment without a value, a line of base64 with its padding.
constexpr uint32_t LONG_LINE = 60;

bool ends_long_line(const unsigned char *buffer, uint32_t equals) {
  if (equals < LONG_LINE) return false;
  for (uint32_t i = equals - LONG_LINE; i < equals; i++)
    if (is_line_end(buffer[i])) return false;
  return true;
}

// Whether the escape at `equals` reads as "=" before a number of plain
// text ("key=DEADBEEF", "bg=FF0000", "size=90"): more hexadecimal digits
// behind it, or two decimal digits and no letter or escape behind.  An
// escape of a letter of text is followed by another letter, a space, a
// sign; the letters of a few code pages have escapes of decimal digits,
// and stand inside words as a rule.
bool reads_as_number(const unsigned char *buffer, uint32_t size, uint32_t equals) {
  const auto is_decimal = [](unsigned char c) { return c >= '0' && c <= '9'; };
  const uint32_t next = equals + 3;
  if (next < size && HEXDIGITS[buffer[next]] != 0) return true;
  if (!is_decimal(buffer[equals + 1]) || !is_decimal(buffer[equals + 2])) return false;
  return next == size || !(zuva_isalpha(buffer[next]) || buffer[next] == '=');
}

void count_escape(const unsigned char *buffer, uint32_t size, uint32_t equals, QuotedPrintableScan &scan) {
  scan.escapes++;
  scan.removed += 2;
  if (HEXDIGITS[buffer[equals + 1]] > EIGHT_BIT_HIGH_DIGIT) {
    scan.eight_bit_escapes++;
    if (reads_as_number(buffer, size, equals)) scan.number_escapes++;
  } else if (escaped_byte(buffer, equals) == '=') {
    scan.equals_escapes++;
  }
}

}  // namespace

// Jumps from "=" to "=": an "=" that is neither an escape nor a soft line
// break, and not too near the end for an escape, makes the sample plain
// text.
QuotedPrintableScan scan_quoted_printable(const unsigned char *buffer, uint32_t size) {
  QuotedPrintableScan scan{};
  scan.valid = true;
  for (uint32_t p = next_equals(buffer, size, 0); p < size;) {
    const EqualsReading reading = read_equals(buffer, size, p);
    if (reading.sign == EqualsSign::INVALID) {
      scan.valid = false;
      scan.invalid_at = p;
      return scan;
    }
    if (reading.sign == EqualsSign::ESCAPE) count_escape(buffer, size, p, scan);
    if (reading.sign == EqualsSign::SOFT_BREAK) {
      scan.soft_breaks++;
      if (ends_long_line(buffer, p)) scan.long_soft_breaks++;
      scan.removed += reading.end - p;
    }
    p = next_equals(buffer, size, reading.end);
  }
  return scan;
}

uint32_t decode_quoted_printable(const unsigned char *src, uint32_t size, unsigned char *dst) {
  uint32_t written = 0;
  walk_quoted_printable(
      src, size,
      [&](uint32_t from, uint32_t count) {
        memmove(dst + written, src + from, count);
        written += count;
      },
      [&](unsigned char value, uint32_t) { dst[written++] = value; });
  return written;
}

uint32_t quoted_printable_source_offset(const unsigned char *src, uint32_t size, uint32_t decoded_offset) {
  uint32_t decoded = 0;
  uint32_t found = size;
  walk_quoted_printable(
      src, size,
      [&](uint32_t from, uint32_t count) {
        if (found == size && decoded_offset >= decoded && decoded_offset - decoded < count)
          found = from + (decoded_offset - decoded);
        decoded += count;
      },
      [&](unsigned char, uint32_t at) {
        if (found == size && decoded == decoded_offset) found = at;
        decoded++;
      });
  return found;
}

namespace {

// What real quoted-printable shows, beyond every "=" being an escape or
// a soft break.  The classic decisions count escapes: the significance
// minimum of them.  The refined ones count the escapes that an encoder
// writes and plain text hardly holds: of "=", and of 8-bit bytes that do
// not read as a number after "=".  They ask for the minimum of those, or
// one of them beside a soft break of a long line, or two of the 8-bit ones
// that decode to letters of the language.  A lone "=XX" in 7-bit text, such
// as "key=DEADBEEF", is an assignment, and stays as it is.
bool shows_quoted_printable(const ZuvaAnalyserState *analyser, const QuotedPrintableScan &scan) {
  const uint32_t minimum = analyser->options.significant;
  if (analyser->options.refined == 0) return scan.escapes >= minimum;
  const uint32_t word_escapes = scan.eight_bit_escapes - scan.number_escapes;
  const uint32_t telling = word_escapes + scan.equals_escapes;
  if (telling >= minimum) return true;
  if (telling > 0 && scan.long_soft_breaks > 0) return true;
  if (word_escapes < 2) return false;
  auto *decoded = static_cast<unsigned char *>(zuva_malloc(analyser->size));
  const uint32_t decoded_size = decode_quoted_printable(analyser->buffer, analyser->size, decoded);
  const bool letters = refine_reads_escapes_as_letters(analyser, decoded, decoded_size);
  free(decoded);
  return letters;
}

// Decodes a seven-bit sample that is quoted-printable; false leaves it as
// it was.
bool try_quoted_printable(ZuvaAnalyserState *analyser) {
  const bool refined = analyser->options.refined != 0;
  const uint32_t minimum = analyser->options.significant;
  if (analyser->counts[static_cast<unsigned char>('=')] < (refined ? 1 : minimum)) return false;
  const QuotedPrintableScan scan = scan_quoted_printable(analyser->buffer, analyser->size);
  if (!scan.valid || !shows_quoted_printable(analyser, scan)) return false;

  analyser->result.surface |= ZUVA_SURFACE_QP;
  const uint32_t new_size = analyser->size - scan.removed;
  const unsigned char *src = analyser->buffer;
  if (analyser->options.const_buffer != 0 && analyser->buffer2 == nullptr) {
    make_private_copy(analyser, new_size, false);
    src = analyser->buffer2;
  }
  const uint32_t decoded = decode_quoted_printable(src, analyser->size, analyser->buffer);
  zuva_assert(decoded == new_size);
  analyser->size = new_size;
  count_characters(analyser);
  return true;
}

// ---- filters ----

// Where a binary byte may stand, from `i` on: the words that hold no
// control character and no DEL, and so no binary byte, are passed over
// eight bytes at a time.
uint32_t next_possible_binary(const unsigned char *buffer, uint32_t size, uint32_t i) {
  constexpr unsigned char LAST_CONTROL = 0x1F;
  constexpr unsigned char DEL = 0x7F;
  for (; size - i >= WORD_BYTES; i += WORD_BYTES) {
    const Word word = load_little_endian(buffer + i);
    if ((bytes_at_most(word, LAST_CONTROL) | zero_bytes(word ^ DEL * ONES)) != 0) break;
  }
  return i;
}

}  // namespace

// Blanks binary bytes and what surrounds them up to the next run of
// TEXT_RUN text bytes; returns the number of bytes left blank.
uint32_t blank_binary_noise(unsigned char *buffer, uint32_t size, CountChanges &changes) {
  uint32_t removed = 0;
  unsigned countdown = 0;
  unsigned char saved[TEXT_RUN - 1];
  unsigned nsaved = 0;
  const auto blank = [&](uint32_t i, unsigned char c) {
    buffer[i] = BLANK;
    changes[c]--;
    changes[BLANK]++;
    removed++;
  };
  for (uint32_t i = 0; i < size; i++) {
    if (countdown == 0) {
      // Until a binary byte, every byte stays as it is.
      i = next_possible_binary(buffer, size, i);
      if (i == size) break;
    }
    const unsigned char c = buffer[i];
    if (zuva_isbinary(c)) {
      blank(i, c);
      countdown = TEXT_RUN;
      nsaved = 0;
    } else if (countdown == 0) {
      continue;
    } else if (zuva_istext(c)) {
      if (--countdown == 0) {
        // A whole run of text: the bytes blanked so far come back.
        memcpy(buffer + i - nsaved, saved, nsaved);
        for (unsigned k = 0; k < nsaved; k++) {
          changes[saved[k]]++;
          changes[BLANK]--;
        }
        removed -= nsaved;
        nsaved = 0;
      } else {
        saved[nsaved++] = c;
        blank(i, c);
      }
    } else {
      blank(i, c);
      countdown = TEXT_RUN;
      nsaved = 0;
    }
  }
  return removed;
}

namespace {

// Filtering must leave at least the square root of the sample's length.
bool too_little_left(uint32_t size, uint32_t removed) {
  const uint64_t left = removed < size ? size - removed : 0;
  return left * left < size;
}

// Number of the sample's bytes that the language counts as significant.
uint64_t significant_characters(const ZuvaAnalyserState *analyser) {
  uint64_t count = 0;
  const uint16_t *significant = analyser->lang->significant;
  const uint32_t *counts = analyser->counts;
  // Masked rather than tested, so that the loop has no branch to mispredict.
  for (unsigned b = 0; b < NUMBER_OF_BYTE_VALUES; b++) count += counts[b] & (significant[b] != 0 ? ~0u : 0u);
  return count;
}

// In ambiguity mode a close call stands when every close competitor of
// the best charset encodes the sample's bytes exactly as it does.
bool close_competitors_are_identical(const ZuvaAnalyserState *analyser) {
  const uint32_t best = analyser->order[0];
  for (uint32_t j = 0; j < analyser->ncharsets; j++) {
    if (j == best || !is_close_competitor(analyser, j)) continue;
    if (zuva_charsets_subset_identical(analyser->charsets[best], analyser->charsets[j], analyser->counts) ==
        0)
      return false;
  }
  return true;
}

ZuvaErrno choose_winner(ZuvaAnalyserState *analyser) {
  const ZuvaLanguageInfo *lang = analyser->lang;
  if (!is_clear_winner(analyser)) {
    if (analyser->options.ambiguity == 0 || lang->weights == nullptr) return ZUVA_EWINNER;
    if (!close_competitors_are_identical(analyser)) return ZUVA_EWINNER;
    if (lang->eolhook != nullptr) lang->eolhook(analyser);
  }
  analyser->result.charset = analyser->charsets[analyser->order[0]];
  return ZUVA_EOK;
}

// Rates the language's charsets and picks the one that the sample's
// letters point to.
ZuvaErrno rate_charsets(ZuvaAnalyserState *analyser) {
  const ZuvaLanguageInfo *lang = analyser->lang;
  if (lang->weights != nullptr) {
    compute_ratings(analyser);
  } else {
    zuva_assert(analyser->lang->ratinghook);
    lang->ratinghook(analyser);
  }
  zuva_find_max_sec(analyser);
  if (analyser->ncharsets > 1 && lang->hook != nullptr) lang->hook(analyser);
  if (lang->weights != nullptr && analyser->options.garbage_test != 0 && is_garbage(analyser))
    return ZUVA_EGARBAGE;
  return choose_winner(analyser);
}

// The 8-bit stage: filters, line ends, the tolerant UTF-8 test, then the
// language's own charsets.
ZuvaErrno analyse_eight_bit(ZuvaAnalyserState *analyser) {
  const ZuvaAnalyserOptions &options = analyser->options;
  // The filters write the sample only where they blank bytes, first taking
  // a private copy where the caller's buffer must stay as it is: most
  // samples hold nothing to blank, and need no copy.
  CountChanges changes{};
  uint32_t removed = 0;
  if (options.filtering != 0) {
    if (analyser->bin > 0) {
      forget_pair_counts(analyser);
      removed = blank_binary_noise(writable_sample(analyser), analyser->size, changes);
    }
    if (removed > 0) analyser->result.surface |= ZUVA_SURFACE_EOL_BIN;
    removed += filter_boxdraw_counted(analyser, BLANK, SampleWrites::COPY_ON_WRITE, fastest_loop(), changes);
  }
  if (too_little_left(analyser->size, removed)) return ZUVA_EFILTERED;

  // The counts from before the filters decide the line ends.
  analyser->result.surface |= zuva_eol_surface(analyser->buffer, analyser->size, analyser->counts);
  if (removed > 0) {
    apply_count_changes(analyser, changes);
    if (analyser->up == 0) {
      analyser->result.charset = CS_ASCII;
      analyser->result.surface |= ZUVA_SURFACE_EOL_BIN;
      return ZUVA_EOK;
    }
  }
  if (analyser->up > 0 && run_tests(analyser, ZUVA_MULTIBYTE_TESTS_8BIT_TOLERANT)) return ZUVA_EOK;
  if (analyser->ncharsets == 0) return ZUVA_ENOCS8;
  if (options.refined != 0 && analyser->lang->weights != nullptr) return refine_choose_charset(analyser);
  if (analyser->lang->significant != nullptr && significant_characters(analyser) < options.significant)
    return ZUVA_ESIGNIF;
  if (zuva_pair_analyse(analyser) != 0) return ZUVA_EOK;
  return rate_charsets(analyser);
}

ZuvaErrno analyse_counted(ZuvaAnalyserState *analyser, bool units_tried) {
  const bool refined = analyser->options.refined != 0;
  const bool multibyte = analyser->options.multibyte != 0;
  const bool interpreted = analyser->options.interpreted_surfaces != 0;
  if (refined && multibyte && !is_seven_bit(analyser) && refine_unicode_units(analyser)) return ZUVA_EOK;
  if (is_seven_bit(analyser)) {
    // A decoded quoted-printable sample is classified anew, without the
    // seven-bit tests.  The refined decisions decode first: 8-bit text sent
    // quoted-printable keeps the backslashes, tildes and plus signs among
    // its bytes, which the seven-bit tests would take for TeX, HZ or UTF-7.
    const bool decoded_first = refined && interpreted && try_quoted_printable(analyser);
    if (!decoded_first) {
      if (run_tests(analyser, ZUVA_MULTIBYTE_TESTS_ASCII)) return ZUVA_EOK;
      if (refined && multibyte && refine_utf7(analyser)) return ZUVA_EOK;
      if (!refined && interpreted) try_quoted_printable(analyser);
    }
    if (is_seven_bit(analyser)) {
      analyser->result.charset = CS_ASCII;
      analyser->result.surface |= zuva_eol_surface(analyser->buffer, analyser->size, analyser->counts);
      return ZUVA_EOK;
    }
  }
  if (analyser->bin > 0) {
    if (!units_tried && run_tests(analyser, ZUVA_MULTIBYTE_TESTS_BINARY)) return ZUVA_EOK;
    if (analyser->options.interpreted_surfaces == 0) return ZUVA_EGARBAGE;
  } else if (run_tests(analyser, ZUVA_MULTIBYTE_TESTS_8BIT)) {
    return ZUVA_EOK;
  }
  return analyse_eight_bit(analyser);
}

// Whether the language rates its charsets by a procedure of its own
// (Chinese): one that reads the sample's pairs, not its counts.
bool rates_by_own_procedure(const ZuvaLanguageInfo *lang) {
  return lang->weights == nullptr && lang->ratinghook != nullptr;
}

// The 8-bit stage of a sample without binary bytes in a language that rates
// its charsets by its own procedure, from the survey of its byte classes
// instead of its counts.  The strict UTF-8 test has turned the sample
// away; nothing is blanked, as there is no binary byte and the charsets of
// such a language have no box-drawing rows; the line ends and the tolerant
// UTF-8 test read only the counts below 0x20 (of which only CR and LF can
// be nonzero) and the continuation bytes.
ZuvaErrno analyse_uncounted_eight_bit(ZuvaAnalyserState *analyser, const ByteClassSurvey &survey) {
  analyser->sample_counted = false;
  analyser->uncounted_utf8_characters = 0;
  analyser->bin = 0;
  analyser->up = static_cast<uint32_t>(survey.eight_bit);
  std::array<uint32_t, NUMBER_OF_BYTE_VALUES> line_counts{};
  line_counts[CR] = static_cast<uint32_t>(survey.cr);
  line_counts[LF] = static_cast<uint32_t>(survey.lf);
  analyser->result.surface |= zuva_eol_surface(analyser->buffer, analyser->size, line_counts.data());
  if (!tolerant_utf8_fails_unread(analyser, survey) &&
      looks_like_utf8_with(analyser, survey.continuations, line_counts.data()) != 0) {
    // What the candidates of a UTF-8 answer read.
    analyser->uncounted_utf8_characters =
        count_character_leads(analyser->buffer, analyser->buffer + analyser->size);
    return ZUVA_EOK;
  }
  return rate_charsets(analyser);
}

// The refined decisions look for 16- and 32-bit units in a sample with
// 8-bit bytes before anything else.  Where it reads as none, they decide
// as the classic ones on the roads that need no count: UTF-8, and the
// 8-bit text of a language that rates its charsets by its own procedure
// (such a language has no refined data).  Null where no road decides, or
// the sample reads as units: it is counted and analysed from the start.
std::optional<ZuvaErrno> analyse_refined_uncounted(ZuvaAnalyserState *analyser) {
  const ZuvaEncoding before = analyser->result;
  if (recognise_uncounted_utf8(analyser, fastest_loop()) != 0) {
    // A clean UTF-8 survey saw no binary byte, and so no zero byte.
    if (!refine_reads_as_units(analyser, false)) return ZUVA_EOK;
    analyser->result = before;
    return std::nullopt;
  }
  if (analyser->ncharsets == 0 || !rates_by_own_procedure(analyser->lang)) return std::nullopt;
  const ByteClassSurvey survey = survey_byte_classes(analyser->buffer, analyser->buffer + analyser->size,
                                                     EIGHT_BIT_TEXT_CLASSES, fastest_loop());
  if (survey.binary != 0 || survey.eight_bit == 0 || refine_reads_as_units(analyser, false))
    return std::nullopt;
  return analyse_uncounted_eight_bit(analyser, survey);
}

// A long sample of a language with letter pairs is counted by pairs of
// bytes, which the pair analysis reads later: the pass costs what the byte
// count alone would, and saves the pair analysis its own.  The refined
// decisions have no pair analysis.
bool counts_by_pairs(const ZuvaAnalyserState *analyser) {
  return analyser->options.refined == 0 && analyser->lang->pair_masks != nullptr &&
         analyser->size >= PAIR_COUNTED_SAMPLE;
}

// UTF-8 is recognised before the count when it can be: the strict test
// needs only a few of the counts, which one pass finds with the structure,
// and the whole histogram would cost more than that pass.  So are 16- and
// 32-bit units, and the 8-bit text of a language that rates its charsets
// from the pairs of the sample, whose steps need only a few counts too.
// The refined decisions look for 16- and 32-bit units before any of these.
ZuvaErrno analyse_sample(ZuvaAnalyserState *analyser) {
  const ZuvaAnalyserOptions &options = analyser->options;
  if (options.multibyte != 0 && options.refined != 0) {
    if (const std::optional<ZuvaErrno> decided = analyse_refined_uncounted(analyser)) return *decided;
  }
  const bool uncounted = options.multibyte != 0 && options.refined == 0;
  if (uncounted && recognise_uncounted_utf8(analyser, fastest_loop()) != 0) return ZUVA_EOK;
  const UnitsOutcome units =
      uncounted ? recognise_uncounted_units(analyser, fastest_loop()) : UnitsOutcome::NOT_TRIED;
  if (units == UnitsOutcome::RECOGNISED) return ZUVA_EOK;
  if (uncounted && units == UnitsOutcome::NOT_TRIED && analyser->ncharsets > 0 &&
      rates_by_own_procedure(analyser->lang)) {
    const ByteClassSurvey survey = survey_byte_classes(analyser->buffer, analyser->buffer + analyser->size,
                                                       EIGHT_BIT_TEXT_CLASSES, fastest_loop());
    if (!survey.binary && survey.eight_bit > 0) return analyse_uncounted_eight_bit(analyser, survey);
  }
  if (counts_by_pairs(analyser))
    count_characters_by_pairs(analyser, fastest_loop());
  else
    count_characters(analyser);
  return analyse_counted(analyser, units == UnitsOutcome::TRIED);
}

ZuvaEncoding analyse(ZuvaAnalyserState *analyser, unsigned char *buffer, uint32_t size) {
  zuva_assert(buffer != NULL);
  analyser->gerrno = ZUVA_EOK;
  analyser->buffer2 = nullptr;
  analyser->size2 = 0;
  analyser->buffer = buffer;
  analyser->size = size;
  const ZuvaErrno outcome = analyse_sample(analyser);

  release_sample(analyser);
  analyser->gerrno = outcome;
  if (outcome != ZUVA_EOK) {
    analyser->closest_surface = analyser->result.surface;
    analyser->result = ZuvaEncoding{ZUVA_CS_UNKNOWN, 0};
  }
  return analyser->result;
}

// Keeps what the candidates read of the analysis just made, apart from the
// error code and the options that later calls may change.
ZuvaEncoding record_analysis(ZuvaAnalyserState *analyser) {
  analyser->last_analysis = ZuvaAnalysisRecord{analyser->gerrno, analyser->options};
  return analyser->result;
}

ZuvaEncoding analyse_one_language(ZuvaAnalyserState *analyser, unsigned char *buffer, uint32_t size,
                                  int32_t const_buffer) {
  analyser->options.const_buffer = const_buffer;
  analyser->result = ZuvaEncoding{ZUVA_CS_UNKNOWN, 0};
  if (size == 0) {
    analyser->gerrno = ZUVA_EEMPTY;
  } else {
    analyse(analyser, buffer, size);
  }
  return record_analysis(analyser);
}

// ---- detection without a language ----

ZuvaAnalyserState *analyser_of_language(const ZuvaAnalyserState *analyser, const ZuvaLanguageInfo *lang) {
  for (uint32_t i = 0; i < analyser->nlanguages; i++)
    if (analyser->languages[i]->lang == lang) return analyser->languages[i];
  zuva_assert(lang == NULL);
  return nullptr;
}

// The candidates of "auto" weigh the counts of a sample that a language
// rated by its own procedure against the other languages; its analysis
// may have rated the sample without counting it.  An answer of a
// multibyte test needs no counts.
void count_for_candidates(ZuvaAnalyserState *language, const unsigned char *buffer, uint32_t size) {
  if (language->sample_counted || !rates_by_own_procedure(language->lang)) return;
  const int32_t *charsets = language->charsets;
  const int32_t *charsets_end = charsets + language->ncharsets;
  const bool own_charset = std::find(charsets, charsets_end, language->result.charset) != charsets_end;
  if (language->gerrno == ZUVA_EOK && !own_charset) return;
  language->buffer = const_cast<unsigned char *>(buffer);
  language->size = size;
  count_characters(language);
  release_sample(language);
}

// Analyses the sample as text of one language, with the options of the
// "auto" analyser.  The sample is treated as constant, so that every
// language that is tried sees it as the caller gave it.
const ZuvaAnalyserState *analyse_as(const ZuvaAnalyserState *analyser, ZuvaAnalyserState *language,
                                    const unsigned char *buffer, uint32_t size) {
  language->options = analyser->options;
  analyse_one_language(language, const_cast<unsigned char *>(buffer), size, 1);
  count_for_candidates(language, buffer, size);
  return language;
}

// Bytes from 0x80 up and no binary byte: text in an 8-bit charset or in
// UTF-8.
bool is_eight_bit_text(const uint32_t *counts) {
  bool eight_bit = false;
  for (unsigned b = 0; b < NUMBER_OF_BYTE_VALUES; b++) {
    if (counts[b] == 0) continue;
    if (zuva_isbinary(static_cast<unsigned char>(b))) return false;
    eight_bit = eight_bit || b >= FIRST_NON_ASCII_BYTE;
  }
  return eight_bit;
}

bool has_eight_bit_bytes(const uint32_t *counts) {
  for (unsigned b = FIRST_NON_ASCII_BYTE; b < NUMBER_OF_BYTE_VALUES; b++)
    if (counts[b] != 0) return true;
  return false;
}

// UTF-7 that the tests of no language took for plain text.
bool may_be_utf7(const ZuvaAnalyserState *analysed) {
  return analysed->result.charset == CS_ASCII && analysed->counts[static_cast<unsigned char>('+')] != 0;
}

// HZ text is plain 7-bit text to a language without the HZ charset: its
// "~{" shifts are tried as Chinese.
bool may_be_hz(const ZuvaAnalyserState *analysed) {
  return analysed->result.charset == CS_ASCII && analysed->counts[static_cast<unsigned char>('~')] != 0;
}

struct Detection {
  const ZuvaAnalyserState *answering;
  const char *language;
  EightBitLayout layout{};
};

Detection with_layout(Detection detection, const EightBitLayout &layout) {
  detection.layout = layout;
  return detection;
}

bool is_charset_of(const ZuvaAnalyserState *analysed, int32_t charset) {
  const int32_t *begin = analysed->charsets;
  const int32_t *end = begin + analysed->ncharsets;
  return analysed->ncharsets > 0 && std::find(begin, end, charset) != end;
}

// What an answer says of the language: the analysed one for a charset of
// its own (or another 8-bit charset that it reads), none for plain ASCII
// or a failure, and "__" for the multibyte encodings, which every
// language writes alike.
Detection detection_of(const ZuvaAnalyserState *answering) {
  if (answering->gerrno != ZUVA_EOK || answering->result.charset == CS_ASCII) return {answering, nullptr};
  const int32_t charset = answering->result.charset;
  if (is_charset_of(answering, charset) || zuva_charset_has_ucs2_map(charset) != 0)
    return {answering, answering->lang->name};
  return {answering, registered_languages().back()->name};
}

bool is_unit_answer(const ZuvaAnalyserState *analysed) {
  const ZuvaCharsetFlags units = ZUVA_CHARSET_16BIT | ZUVA_CHARSET_32BIT;
  return analysed->gerrno == ZUVA_EOK && (zuva_charset_properties(analysed->result.charset) & units) != 0;
}

// How many of the likeliest languages a sample of 16- or 32-bit units is
// tried as: the letters of its language rank it first as a rule, and each
// try is a whole analysis.
constexpr uint32_t UNIT_LANGUAGE_TRIES = 2;
// Text in 16- or 32-bit units of the alphabetic languages has a high byte
// of 0x00 (ASCII, Latin-1), 0x01 (Latin Extended-A) or 0x04 (Cyrillic) in
// every unit: half its bytes or more, and at least this share.
constexpr uint32_t HIGH_BYTE_SHARE_DIVISOR = 4;
constexpr unsigned char LATIN_EXTENDED_HIGH_BYTE = 0x01;
constexpr unsigned char CYRILLIC_HIGH_BYTE = 0x04;

bool may_be_units(const uint32_t *counts, uint32_t size) {
  const uint64_t high_bytes =
      static_cast<uint64_t>(counts[0]) + counts[LATIN_EXTENDED_HIGH_BYTE] + counts[CYRILLIC_HIGH_BYTE];
  return high_bytes * HIGH_BYTE_SHARE_DIVISOR >= size;
}

const ZuvaAnalyserState *analyse_as_units_of(const ZuvaAnalyserState *analyser, const ZuvaLanguageInfo *lang,
                                             const unsigned char *buffer, uint32_t size) {
  const ZuvaAnalyserState *analysed =
      analyse_as(analyser, analyser_of_language(analyser, lang), buffer, size);
  return is_unit_answer(analysed) ? analysed : nullptr;
}

// A sample with binary bytes, read as UTF-16 or UTF-32 text of the
// languages whose letters its units hold (the analysis may look for them
// in the units); null when none reads it so.
const ZuvaAnalyserState *analyse_as_units(const ZuvaAnalyserState *analyser, const ParityCounts &parity,
                                          const unsigned char *buffer, uint32_t size) {
  // Chinese first where the high bytes are of its script; a table of box
  // drawing in Latin text has such high bytes too.
  if (guess_unit_script(parity) == UnitScript::CHINESE) {
    if (const ZuvaAnalyserState *chinese = analyse_as_units_of(analyser, &ZUVA_LANGUAGE_ZH, buffer, size))
      return chinese;
  }
  const LanguageRanking ranking = rank_languages_of_units(buffer, size, parity);
  for (uint32_t i = 0; i < UNIT_LANGUAGE_TRIES; i++) {
    const ZuvaLanguageInfo *lang = language_models()[ranking[i]].lang;
    if (const ZuvaAnalyserState *analysed = analyse_as_units_of(analyser, lang, buffer, size))
      return analysed;
  }
  return nullptr;
}

// Whether the classic tests of 16- and 32-bit units recognise the sample
// without a count, tried with the analyser of no language.  They read no
// table of a language, so that the analysis of every language would
// answer the sample as they do.
bool units_recognised_uncounted(const ZuvaAnalyserState *analyser, const unsigned char *buffer,
                                uint32_t size) {
  ZuvaAnalyserState *probe = analyser->languages[analyser->nlanguages - 1];
  probe->options = analyser->options;
  probe->options.const_buffer = 1;
  probe->buffer = const_cast<unsigned char *>(buffer);
  probe->size = size;
  probe->buffer2 = nullptr;
  probe->size2 = 0;
  probe->result = ZuvaEncoding{ZUVA_CS_UNKNOWN, 0};
  const UnitsOutcome outcome = recognise_uncounted_units(probe, fastest_loop());
  release_sample(probe);
  return outcome == UnitsOutcome::RECOGNISED;
}

// Text in 16- or 32-bit units is recognised before the sample is counted,
// as UTF-8 is: the whole count would cost more than the analysis.  Once
// the tests of the units recognise it, what is left to decide is the
// language, which the counts by parity of its first UNIT_RANKING_BYTES
// tell; a sample no longer than that is routed exactly as by its whole
// counts.  Null where the tests do not recognise the sample, or where its
// start has too few high bytes of letters' units: it is counted then, and
// goes to the 8-bit text or to the analysis of no language.
const ZuvaAnalyserState *detect_uncounted_units(const ZuvaAnalyserState *analyser,
                                                const unsigned char *buffer, uint32_t size) {
  const ZuvaAnalyserOptions &options = analyser->options;
  if (options.multibyte == 0 || options.refined != 0) return nullptr;
  if (!units_recognised_uncounted(analyser, buffer, size)) return nullptr;
  const uint32_t start = std::min(size, UNIT_RANKING_BYTES);
  ParityCounts parity;
  count_by_parity(buffer, start, parity);
  std::array<uint32_t, NUMBER_OF_BYTE_VALUES> counts;
  for (unsigned b = 0; b < NUMBER_OF_BYTE_VALUES; b++) counts[b] = parity[0][b] + parity[1][b];
  if (!may_be_units(counts.data(), start)) return nullptr;
  return analyse_as_units(analyser, parity, buffer, size);
}

bool is_utf7_answer(const ZuvaAnalyserState *analysed) {
  return analysed->gerrno == ZUVA_EOK && analysed->result.charset == CS_UTF7;
}

// A 7-bit sample that reads as plain ASCII to an analyser of no language
// but whose "+" shifts hold letters: UTF-7 of the languages whose letters
// they are, which the analysis may look for in the shifts; null when none
// reads it so.
const ZuvaAnalyserState *analyse_as_utf7(const ZuvaAnalyserState *analyser, const unsigned char *buffer,
                                         uint32_t size) {
  const Utf7Letters letters = rank_languages_of_utf7(buffer, size);
  if (!letters.any) return nullptr;
  for (uint32_t i = 0; i < UNIT_LANGUAGE_TRIES; i++) {
    const ZuvaLanguageInfo *lang =
        letters.chinese ? &ZUVA_LANGUAGE_ZH : language_models()[letters.ranking[i]].lang;
    const ZuvaAnalyserState *analysed =
        analyse_as(analyser, analyser_of_language(analyser, lang), buffer, size);
    if (is_utf7_answer(analysed)) return analysed;
    if (letters.chinese) break;
  }
  return nullptr;
}

// The layout of the 8-bit bytes of a sample as an analysis that failed
// for want of 8-bit charsets read it: decoded, if it was quoted-printable.
EightBitLayout layout_as_analysed(const ZuvaAnalyserState *analysed, const unsigned char *buffer,
                                  uint32_t size) {
  if ((analysed->closest_surface & ZUVA_SURFACE_QP) == 0) return survey_eight_bit_layout(buffer, size);
  unsigned char *decoded = static_cast<unsigned char *>(zuva_malloc(size));
  const uint32_t decoded_size = decode_quoted_printable(buffer, size, decoded);
  const EightBitLayout layout = survey_eight_bit_layout(decoded, decoded_size);
  free(decoded);
  return layout;
}

// 8-bit text (which UTF-8 is too) in the language where its bytes and
// their layout are likeliest, whose analysis tries the multibyte
// encodings first.
// The sample analysed as text of the likeliest language of `ranking`, or
// of the next one if the likeliest reads it as no text of its own.
const ZuvaAnalyserState *analyse_as_likeliest(const ZuvaAnalyserState *analyser,
                                              const LanguageRanking &ranking, const unsigned char *buffer,
                                              uint32_t size) {
  const ZuvaAnalyserState *analysed =
      analyse_as(analyser, analyser_of_language(analyser, language_models()[ranking[0]].lang), buffer, size);
  if (analysed->gerrno == ZUVA_EOK) return analysed;
  const ZuvaAnalyserState *next =
      analyse_as(analyser, analyser_of_language(analyser, language_models()[ranking[1]].lang), buffer, size);
  return next->gerrno == ZUVA_EOK ? next : analysed;
}

Detection detect_eight_bit(const ZuvaAnalyserState *analyser, const uint32_t *counts,
                           const unsigned char *buffer, uint32_t size) {
  const EightBitLayout layout = survey_eight_bit_layout(buffer, size);
  const ZuvaAnalyserState *analysed =
      analyse_as_likeliest(analyser, rank_languages(counts, layout), buffer, size);
  // Chinese in 16-bit units has a zero byte only where a unit is ASCII,
  // and its 8-bit bytes beside the high bytes of ideographs, which are
  // ASCII letters, pass for Latin text; its control bytes tell it.
  if (analysed->gerrno != ZUVA_EOK && !is_eight_bit_text(counts)) {
    if (const ZuvaAnalyserState *chinese = analyse_as_units_of(analyser, &ZUVA_LANGUAGE_ZH, buffer, size))
      return detection_of(chinese);
  }
  return with_layout(detection_of(analysed), layout);
}

// 8-bit text as above; 7-bit and binary samples first as an analyser of
// no language sees them.
Detection detect(const ZuvaAnalyserState *analyser, const unsigned char *buffer, uint32_t size) {
  // UTF-8 reads alike in every language and is recognised without a count:
  // a sample that is UTF-8 throughout goes to the analysis of no language
  // before it is counted for the languages.
  const Utf8Survey utf8 = survey_utf8(buffer, buffer + size, fastest_loop());
  if (utf8.clean && utf8.leads > 0) {
    const ZuvaAnalyserState *multibyte_only =
        analyse_as(analyser, analyser->languages[analyser->nlanguages - 1], buffer, size);
    if (multibyte_only->gerrno == ZUVA_EOK && multibyte_only->result.charset == CS_UTF8)
      return detection_of(multibyte_only);
  }
  if (const ZuvaAnalyserState *units = detect_uncounted_units(analyser, buffer, size))
    return detection_of(units);
  // Counted by parity, for the units of UTF-16 and UTF-32; summed, the
  // sample's byte counts.
  ParityCounts parity;
  count_by_parity(buffer, size, parity);
  std::array<uint32_t, NUMBER_OF_BYTE_VALUES> counts;
  for (unsigned b = 0; b < NUMBER_OF_BYTE_VALUES; b++) counts[b] = parity[0][b] + parity[1][b];
  // 8-bit text with a few binary bytes too: the language's analysis
  // blanks them.
  const bool units = may_be_units(counts.data(), size);
  if (is_eight_bit_text(counts.data()) || (has_eight_bit_bytes(counts.data()) && !units))
    return detect_eight_bit(analyser, counts.data(), buffer, size);
  if (units) {
    if (const ZuvaAnalyserState *analysed = analyse_as_units(analyser, parity, buffer, size))
      return detection_of(analysed);
  }
  const ZuvaAnalyserState *multibyte_only =
      analyse_as(analyser, analyser->languages[analyser->nlanguages - 1], buffer, size);
  if (may_be_hz(multibyte_only)) {
    const ZuvaAnalyserState *chinese =
        analyse_as(analyser, analyser_of_language(analyser, &ZUVA_LANGUAGE_ZH), buffer, size);
    if (chinese->gerrno == ZUVA_EOK && chinese->result.charset != CS_ASCII) return detection_of(chinese);
  }
  if (may_be_utf7(multibyte_only)) {
    if (const ZuvaAnalyserState *analysed = analyse_as_utf7(analyser, buffer, size))
      return detection_of(analysed);
  }
  if (multibyte_only->gerrno != ZUVA_ENOCS8) return detection_of(multibyte_only);

  // A sample whose 8-bit bytes showed once the binary ones were blanked,
  // or once quoted-printable was decoded.
  const EightBitLayout layout = layout_as_analysed(multibyte_only, buffer, size);
  const LanguageRanking ranking = rank_languages(multibyte_only->counts, layout);
  return with_layout(detection_of(analyse_as_likeliest(analyser, ranking, buffer, size)), layout);
}

ZuvaEncoding analyse_without_language(ZuvaAnalyserState *analyser, const unsigned char *buffer,
                                      uint32_t size) {
  analyser->answering = nullptr;
  analyser->detected_language = nullptr;
  analyser->eight_bit_layout = EightBitLayout{};
  analyser->result = ZuvaEncoding{ZUVA_CS_UNKNOWN, 0};
  if (size == 0) {
    analyser->gerrno = ZUVA_EEMPTY;
    return record_analysis(analyser);
  }
  zuva_assert(buffer != NULL);
  const Detection detection = detect(analyser, buffer, size);
  analyser->answering = detection.answering;
  analyser->detected_language = detection.language;
  analyser->eight_bit_layout = detection.layout;
  analyser->gerrno = detection.answering->gerrno;
  analyser->result = detection.answering->result;
  return record_analysis(analyser);
}

ZuvaEncoding analyse_entry(ZuvaAnalyserState *analyser, unsigned char *buffer, uint32_t size,
                           int32_t const_buffer) {
  zuva_assert(analyser != NULL);
  if (analyser->languages != nullptr) return analyse_without_language(analyser, buffer, size);
  return analyse_one_language(analyser, buffer, size, const_buffer);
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
