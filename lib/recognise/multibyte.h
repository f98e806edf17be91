// The multibyte tests (module multibyte) and the loops inside them, for
// their tests and benchmarks.
#ifndef ZUVA_MULTIBYTE_H
#define ZUVA_MULTIBYTE_H

#include <array>
#include <cstdint>
#include <string_view>

#include "core/cpu.h"
#include "core/zuva_private.h"
#include "recognise/utf7_form.h"
#include "vector/vector_loops.h"

// UCS-2 without a byte-order mark: a first character that reads as
// printable ASCII in little-endian order decides for that order.  `buffer`
// holds at least 2 bytes.
constexpr bool ucs2_starts_little_endian(const unsigned char *buffer) {
  return buffer[1] == 0 && zuva_isprint(buffer[0]);
}

// The accent commands of TeX, each with the combining mark of its accent:
// \" \' \. \= \^ \` \~ and the letter commands \H \b \c \d \k \r \t \u
// \v.  A letter command needs a brace or white space after it, or it is
// the start of a longer command name.
struct TexAccent {
  char command;
  char16_t mark;
};
inline constexpr TexAccent TEX_ACCENTS[] = {
    {'"', 0x0308}, {'\'', 0x0301}, {'.', 0x0307}, {'=', 0x0304}, {'^', 0x0302}, {'`', 0x0300},
    {'~', 0x0303}, {'H', 0x030B},  {'b', 0x0331}, {'c', 0x0327}, {'d', 0x0323}, {'k', 0x0328},
    {'r', 0x030A}, {'t', 0x0361},  {'u', 0x0306}, {'v', 0x030C},
};

// HZ: "~{" opens a section of GB2312 codes written as pairs of 7-bit bytes,
// "~}" closes it, "~~" stands for "~" and "~" before a newline continues
// a line outside a section.
inline constexpr unsigned char HZ_ESCAPE = '~';
inline constexpr unsigned char HZ_SECTION_START = '{';
inline constexpr unsigned char HZ_SECTION_END = '}';

// The members of the ZUVA_MULTIBYTE_TESTS_* lists, each a ZuvaMultibyteTest:
// strict and tolerant UTF-8, UTF-7, UCS-2, UCS-4, TeX accents and HZ.
int32_t is_valid_utf8(ZuvaAnalyserState *analyser);
int32_t looks_like_utf8(ZuvaAnalyserState *analyser);
int32_t is_valid_utf7(ZuvaAnalyserState *analyser);
int32_t looks_like_ucs2(ZuvaAnalyserState *analyser);
int32_t looks_like_ucs4(ZuvaAnalyserState *analyser);
int32_t looks_like_TeX(ZuvaAnalyserState *analyser);
int32_t looks_like_hz(ZuvaAnalyserState *analyser);

// The walk of the UCS-2 test over the pairs of a sample of `size` bytes
// (even, at least 2): the plausibility count (the first pair's mark
// counting `bonus`), the marks after the first pair, the byte order in
// force at the end and the line terminators, with the loop of kind `loop`
// (or the next narrower one); every kind walks alike.
struct Ucs2Walk {
  uint64_t plausible = 0;
  uint64_t marks = 0;
  bool swapped = false;  // the order at the end is little-endian
  ZuvaSurface eol = 0;
};
Ucs2Walk walk_ucs2(const unsigned char *buffer, uint32_t size, uint32_t bonus, LoopKind loop);

// The plausibility counts of the UCS-4 test in its four byte orders (order
// 0 reads a unit as stored, 1 reversed, 2 with its halves swapped, 3 with
// the bytes of each half swapped): adds those of the 4-byte units of
// [begin, end), whose length is a multiple of 4, with the loop of kind
// `loop` (or the next narrower one); every kind adds alike.
using UnitOrderCounts = std::array<uint64_t, 4>;
void add_unit_counts(const unsigned char *begin, const unsigned char *end, UnitOrderCounts &counts,
                     LoopKind loop);

// The structure check of the strict UTF-8 test: whether every continuation
// byte of [begin, end) follows a lead byte that announces it and every
// lead byte that is not cut off by `end` has all that it announces, with
// no 0xFE or 0xFF byte.  The portable loop examines the positions from
// `from` on, reading the bytes from `context` to `from` only as the lead
// bytes before them.  utf8_structure_valid runs the form that
// fastest_loop asks for.
bool utf8_structure_valid(const unsigned char *begin, const unsigned char *end);
bool utf8_structure_valid_portable(const unsigned char *context, const unsigned char *from,
                                   const unsigned char *end);
// With the loop of kind `loop` (a kind that the build or the processor
// lacks falls back to the next narrower one).
bool utf8_structure_valid(const unsigned char *begin, const unsigned char *end, LoopKind loop);

// The lead bytes of UTF-8's multibyte characters as they are written are
// FIRST_CHARACTER_LEAD to LAST_CHARACTER_LEAD (vector_loops.h).

// What one pass over the range [begin, end) of a sample that has not been
// counted tells the strict UTF-8 test: whether the range is structurally
// valid (as utf8_structure_valid) and holds no binary byte, and, when it
// is clean, its lead bytes (0xC0 and up; a clean range holds 8-bit bytes
// exactly when it holds lead bytes) and those of characters among them,
// its CR and LF bytes, and whether every
// LF after its first byte follows a CR.
// The pass stops where the range shows that it is not clean, and then the
// counts are those of the part that it read.
struct Utf8Survey {
  bool clean = false;
  uint64_t leads = 0;
  uint64_t characters = 0;  // lead bytes of characters (FIRST_CHARACTER_LEAD on)
  uint64_t cr = 0;
  uint64_t lf = 0;
  bool every_lf_after_cr = true;
};
// With the loop of kind `loop` (a kind that the build or the processor
// lacks falls back to the next narrower one); every kind gives the same
// survey of a clean range.
Utf8Survey survey_utf8(const unsigned char *begin, const unsigned char *end, LoopKind loop);

// What running ZUVA_MULTIBYTE_TESTS_8BIT would do after the count, for a
// sample that has not been counted: recognises the sample as the strict
// UTF-8 test would if it holds 8-bit bytes and no binary byte, the only
// samples that the analysis gives that list.  0 says nothing about the
// sample: the analysis counts it and goes on as usual.
int32_t recognise_uncounted_utf8(ZuvaAnalyserState *analyser, LoopKind loop);

// Counts of byte classes that the analysis of a sample that has not been
// counted reads, over the whole of [begin, end): whether it has binary
// bytes, and its bytes 0x00 to 0x04 (the high bytes of plausible 16-bit
// units), CR and LF bytes, bytes from 0x80 up, and of these the
// continuation bytes of UTF-8 (0x80 to 0xBF), its lead bytes of any
// sequence and of sequences of three bytes or more.
struct ByteClassSurvey {
  bool binary = false;  // whether there is one
  uint64_t low = 0;
  uint64_t eight_bit = 0;
  uint64_t cr = 0;
  uint64_t lf = 0;
  uint64_t continuations = 0;
  uint64_t leads = 0;       // 0xC0 to 0xFD
  uint64_t long_leads = 0;  // 0xE0 to 0xFD
};
// Which of them a survey counts (BYTE_CLASS_..., vector_loops.h); the
// others stay 0.
// With the loop of kind `loop` (a kind that the build or the processor
// lacks falls back to the next narrower one); every kind counts alike.
// `classes` is one of the three sets above.
ByteClassSurvey survey_byte_classes(const unsigned char *begin, const unsigned char *end, ByteClasses classes,
                                    LoopKind loop);

// What running ZUVA_MULTIBYTE_TESTS_BINARY would do after the count, for a
// sample that has not been counted: NOT_TRIED when the sample holds no
// binary byte (the analysis would not run the list) or does not begin as
// text of 16- or 32-bit units may, TRIED when the tests ran and turned it
// away, RECOGNISED when one of them recognised it.
enum class UnitsOutcome { NOT_TRIED, TRIED, RECOGNISED };
UnitsOutcome recognise_uncounted_units(ZuvaAnalyserState *analyser, LoopKind loop);

// The tolerant UTF-8 test with what it reads of the counts given: the
// number of continuation bytes of the sample, and counts whose entries
// below 0x20 are those of the sample.
int32_t looks_like_utf8_with(ZuvaAnalyserState *analyser, uint64_t continuations,
                             const uint32_t *line_counts);

// Whether the byte classes of the sample (BYTE_CLASS_UTF8 among them) show
// that the tolerant UTF-8 test cannot recognise it, so that it need not
// be read: more continuation bytes than its lead bytes can take, in a
// share above the tolerance.
bool tolerant_utf8_fails_unread(const ZuvaAnalyserState *analyser, const ByteClassSurvey &survey);

// The lead bytes of characters of UTF-8 (FIRST_CHARACTER_LEAD to
// LAST_CHARACTER_LEAD) in [begin, end).
uint64_t count_character_leads(const unsigned char *begin, const unsigned char *end);

#endif  // ZUVA_MULTIBYTE_H
