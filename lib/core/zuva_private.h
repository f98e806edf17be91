// The records and helpers that the library's modules share: the fatal
// assertion, the character classes, the language record and the analyser.
// What only one module and its tests need is in that module's own header
// (catalogue/encnames.h, statistics/statistics.h, steps/multibyte.h ...).  Nothing here is
// part of the public interface.
#ifndef ZUVA_PRIVATE_H
#define ZUVA_PRIVATE_H

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "zuva.h"
#include "zuva_lowlevel.h"

// ------------------------------------------------------------------
// Fatal assertions
// ------------------------------------------------------------------

// Prints "zuva: MODULE:LINE: assertion failed: CONDITION" on stderr and
// aborts.  MODULE is the source file's name without extension.
[[noreturn]] void zuva_assert_fail(const char *condition, const char *file, int line);

// The condition's text is part of the message, so write it as it should
// read (for instance "ptr != NULL").
#define zuva_assert(condition) \
  ((condition) ? static_cast<void>(0) : zuva_assert_fail(#condition, __FILE__, __LINE__))

// A new uninitialised array of `count` elements from zuva_malloc (never
// null).  Free with free().
template <typename T>
T *zuva_new_array(uint32_t count) {
  return static_cast<T *>(zuva_malloc(count * static_cast<uint32_t>(sizeof(T))));
}

// ------------------------------------------------------------------
// Character classes (module ctype)
// ------------------------------------------------------------------

// The first byte value above ASCII, and so the first code point outside
// it: the bytes from here up are the 8-bit ones.
inline constexpr unsigned FIRST_NON_ASCII_BYTE = 0x80;

// Whether `byte` continues a UTF-8 sequence (10xxxxxx) rather than
// starting one.
constexpr bool is_utf8_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The class word of byte `c`, of the public ZUVA_CTYPE_* bits, from the
// class rules.  Bytes from 0x80 up are text and nothing else: the
// library's classes are pure ASCII ones plus its own name-character and
// binary/text classes.
constexpr uint16_t ctype_class_word(unsigned c) {
  if (c >= FIRST_NON_ASCII_BYTE) return ZUVA_CTYPE_TEXT;
  const bool upper = c >= 'A' && c <= 'Z';
  const bool lower = c >= 'a' && c <= 'z';
  const bool digit = c >= '0' && c <= '9';
  const bool alpha = upper || lower;
  const bool cntrl = c < 0x20 || c == 0x7F;
  const bool graph = c >= 0x21 && c <= 0x7E;
  const bool space = c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
  const bool xdigit = digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
  const bool name = alpha || digit || c == '-' || c == '.' || c == '/' || c == ':' || c == '_';

  uint16_t word = 0;
  if (alpha || digit) word |= ZUVA_CTYPE_ALNUM;
  if (alpha) word |= ZUVA_CTYPE_ALPHA;
  if (cntrl) word |= ZUVA_CTYPE_CNTRL;
  if (digit) word |= ZUVA_CTYPE_DIGIT;
  if (graph) word |= ZUVA_CTYPE_GRAPH;
  if (lower) word |= ZUVA_CTYPE_LOWER;
  if (graph || c == 0x20) word |= ZUVA_CTYPE_PRINT;
  if (graph && !alpha && !digit) word |= ZUVA_CTYPE_PUNCT;
  if (space) word |= ZUVA_CTYPE_SPACE;
  if (upper) word |= ZUVA_CTYPE_UPPER;
  if (xdigit) word |= ZUVA_CTYPE_XDIGIT;
  if (name) word |= ZUVA_CTYPE_NAME;
  if (cntrl && !space) word |= ZUVA_CTYPE_BINARY;
  if (alpha) word |= ZUVA_CTYPE_TEXT;
  return word;
}

using CtypeTable = std::array<uint16_t, 256>;

constexpr CtypeTable make_ctype_table() {
  CtypeTable table{};
  for (unsigned c = 0; c < 256; c++) table[c] = ctype_class_word(c);
  return table;
}

// The compile-time copy of the table that zuva_ctype_data exports; the
// predicates read it so that they also work in constant expressions.
inline constexpr CtypeTable CTYPE_TABLE = make_ctype_table();

constexpr bool zuva_ctype_test(unsigned char c, uint16_t bits) { return (CTYPE_TABLE[c] & bits) != 0; }
constexpr bool zuva_isalnum(unsigned char c) { return zuva_ctype_test(c, ZUVA_CTYPE_ALNUM); }
constexpr bool zuva_isalpha(unsigned char c) { return zuva_ctype_test(c, ZUVA_CTYPE_ALPHA); }
constexpr bool zuva_iscntrl(unsigned char c) { return zuva_ctype_test(c, ZUVA_CTYPE_CNTRL); }
constexpr bool zuva_isdigit(unsigned char c) { return zuva_ctype_test(c, ZUVA_CTYPE_DIGIT); }
constexpr bool zuva_isgraph(unsigned char c) { return zuva_ctype_test(c, ZUVA_CTYPE_GRAPH); }
constexpr bool zuva_islower(unsigned char c) { return zuva_ctype_test(c, ZUVA_CTYPE_LOWER); }
constexpr bool zuva_isprint(unsigned char c) { return zuva_ctype_test(c, ZUVA_CTYPE_PRINT); }
constexpr bool zuva_ispunct(unsigned char c) { return zuva_ctype_test(c, ZUVA_CTYPE_PUNCT); }
constexpr bool zuva_isspace(unsigned char c) { return zuva_ctype_test(c, ZUVA_CTYPE_SPACE); }
constexpr bool zuva_isupper(unsigned char c) { return zuva_ctype_test(c, ZUVA_CTYPE_UPPER); }
constexpr bool zuva_isxdigit(unsigned char c) { return zuva_ctype_test(c, ZUVA_CTYPE_XDIGIT); }
constexpr bool zuva_isnamechar(unsigned char c) { return zuva_ctype_test(c, ZUVA_CTYPE_NAME); }
constexpr bool zuva_isbinary(unsigned char c) { return zuva_ctype_test(c, ZUVA_CTYPE_BINARY); }
constexpr bool zuva_istext(unsigned char c) { return zuva_ctype_test(c, ZUVA_CTYPE_TEXT); }

// ------------------------------------------------------------------
// Languages (modules lang and lang_*)
// ------------------------------------------------------------------

// A hook procedure of a language; the analysis ignores its result.
typedef int32_t (*ZuvaHookProc)(ZuvaAnalyserState *analyser);

// What the refined decisions work out of a language's record on its
// first use (module charset_readings): made once, kept for the process.
struct ZuvaRefinedReadings;
struct ZuvaRefinedReadingsCache {
  std::atomic<const ZuvaRefinedReadings *> readings{nullptr};
};

// What the refined decisions know of a language, built from its record.
struct ZuvaRefinedLanguage {
  std::span<const char16_t> alphabet;  // every letter beyond ASCII, sorted
  // The charsets to consider, the most common in real files first.
  std::span<const char *const> charsets;
  const int32_t *ids;                  // the identifier of each charset
  ZuvaRefinedReadingsCache *readings;  // writable
};

// Whether `code_point` is a letter of the language's alphabet.  Most code
// points that a wrong reading makes lie beyond the alphabet's bounds, and
// need no search.
inline bool in_alphabet(const ZuvaRefinedLanguage &language, uint32_t code_point) {
  const std::span<const char16_t> alphabet = language.alphabet;
  if (alphabet.empty() || code_point < alphabet.front() || code_point > alphabet.back()) return false;
  return std::binary_search(alphabet.begin(), alphabet.end(), static_cast<char16_t>(code_point));
}

struct ZuvaLanguageInfo {
  const char *name;       // language code, "ru"; "__" for the pseudo-language
  const char *humanname;  // English name in lower case, "russian"
  uint32_t ncharsets;
  const char *const *csnames;       // ncharsets charset names
  const uint16_t *const *weights;   // ncharsets tables of 256 weights, or null
  const uint16_t *significant;      // 256 entries, null exactly when weights is
  const uint8_t *const *letters;    // ncharsets letter-class tables, or null
  const char *const *const *pairs;  // ncharsets arrays of L + 1 follower strings
  int32_t weight_sum;               // sum of any one weight table; 0 without
  ZuvaHookProc hook;                // run after the ratings are sorted
  ZuvaHookProc eolhook;             // run on an ambiguous but identical result
  ZuvaHookProc ratinghook;          // rates a language without weight tables
  // Null for a language whose charsets have no Unicode maps.
  const ZuvaRefinedLanguage *refined = nullptr;
  // With letters and pairs: the mask of each pair of byte values, at
  // pair_index(first, second) (module pair), made while the library
  // compiles; null elsewhere.
  const uint8_t *pair_masks = nullptr;
  // The identifier of each charset of csnames; null only in a record made
  // at run time, whose charsets are looked up by name.
  const int32_t *charset_ids = nullptr;
};

// The letter classes of one charset for the pair analysis, by byte value.
using LetterTable = std::array<uint8_t, 256>;

// Letter class of the letters that the pair statistics leave out.
inline constexpr uint8_t UNCLASSIFIED_LETTER = 255;
// The byte that stands for a word end in the follower strings.
inline constexpr char WORD_END = '.';

// The tables and hooks of the languages are built from one record each
// (language_builder.h).

// Where the 8-bit bytes of a sample stand, which the byte counts do not
// tell (module langguess): a Latin alphabet writes a few accented letters
// among ASCII ones, a Cyrillic one whole words of 8-bit bytes, and Chinese
// in a double-byte charset whole sentences.
struct ZuvaEightBitLayout {
  uint64_t bytes = 0;                // from 0x80 up
  uint64_t beside_ascii_letter = 0;  // of those, next to an ASCII letter
  uint64_t beyond_longest_word = 0;  // of those, further into a run of 8-bit
                                     // bytes than the longest word reaches
  // Of the 8-bit bytes, those next to an ASCII letter that is not the
  // second byte of a character of a double-byte charset read from the
  // start of their run (Big5 writes many of them as ASCII letters).
  uint64_t beside_ascii_letter_outside_pairs = 0;
};

// ------------------------------------------------------------------
// The analyser (modules zuva and guess)
// ------------------------------------------------------------------

struct ZuvaAnalyserOptions {
  int32_t const_buffer;  // the caller's buffer must not be modified
  uint32_t significant;  // minimum number of significant characters
  double threshold;      // minimum ratio of best to second best rating
  int32_t multibyte;
  int32_t interpreted_surfaces;
  int32_t ambiguity;
  int32_t filtering;
  int32_t garbage_test;
  int32_t termination_strictness;
  int32_t refined;  // decide as well as the sample allows (module refine)
};

// Per-charset data of the double-UTF-8 detector.
struct ZuvaUTFCheckData {
  double rating;     // rating from the last check
  uint32_t size;     // entries of ucs2 and weights
  int32_t result;    // 1 when the last check made the charset a candidate
  int32_t *ucs2;     // code points of the charset's list, ascending
  int32_t *weights;  // weight of each listed code point, never 0
};

// What the candidates read of the last analysis besides its answer and
// counts: they belong to it, whatever is set or reported after it.
struct ZuvaAnalysisRecord {
  // Its error code, which zuva_errno() no longer gives once a refused
  // option or an unknown message number has set another.
  ZuvaErrno outcome;
  // The options it ran with, which pick the calibration map.
  ZuvaAnalyserOptions options;
};

// The sample of an analysis, with its surveys and counts (module sample).
struct ZuvaSample;

// The sample under analysis as the steps read it.
struct ZuvaAnalysedSample {
  // The caller's buffer, or a private copy of it, and its length: after
  // quoted-printable decoding the decoded length.
  unsigned char *buffer;
  uint32_t size;
  // The caller's buffer and length while a private copy is used.
  unsigned char *caller_buffer;
  uint32_t caller_size;
  // The surveys and counts of the caller's bytes (module sample), made on
  // the analyser's first analysis: in "auto" the ones that every
  // language's analysis reads.
  ZuvaSample *surveys;
};

// What an analysis works out of the sample, and the workspaces it does it
// in.
struct ZuvaStatistics {
  uint32_t *counts;          // 256 byte-value counters
  uint32_t binary_bytes;     // bytes of the binary class in the sample
  uint32_t eight_bit_bytes;  // bytes from 0x80 up in the sample
  double *ratings;           // ncharsets ratings
  uint32_t *order;           // charset indices, best first
  // Whether counts, binary_bytes and eight_bit_bytes are those of the
  // last analysis's sample.  An analysis that recognises UTF-8, UCS-2 or
  // UCS-4 before the count, or rates Chinese 8-bit text without it,
  // leaves them as an earlier count made them, and keeps instead what the
  // candidates read of a UTF-8 answer: the number of its multibyte
  // characters.
  bool sample_counted;
  uint64_t uncounted_utf8_characters;
  // 65536 counts of the sample's pairs of neighbouring bytes, at
  // pair_index(first, second) (module statistics), allocated on the first
  // sample counted by pairs; pairs_counted tells whether they describe the
  // sample as it is.
  uint32_t *pair_counts;
  bool pairs_counted;
  // The pair analysis: 65536 masks, at pair_index(first, second), the
  // language's own table or one built for the analyser from its letter
  // and follower tables; the counts of known pairs and the pair rating of
  // each charset.
  const unsigned char *pair_masks;
  uint32_t *known_pair_counts;
  uint32_t *pair_ratings;
  // The double-UTF-8 detector: its data per charset and its work buffer.
  ZuvaUTFCheckData *double_utf8;
  int32_t *double_utf8_buffer;
  // What the rating of a language rated by its characters (Chinese,
  // Japanese, Korean) read of the last sample, for the candidates: its
  // characters of 8-bit bytes and the summed frequencies that each charset
  // gave them before the hook (zero for the other languages).
  uint64_t rated_pairs;
  double pair_scores[3];
};

// Detection without a language ("auto"): an analyser per language code of
// zuva_get_languages(), "__" last, which the analysis runs; the one whose
// analysis gave the last answer; the language decided on; where the 8-bit
// bytes of the last sample stood, for the candidates (all zero unless it
// was taken for 8-bit text).  Null and 0 in an analyser of a given
// language.
struct ZuvaDetectionState {
  ZuvaAnalyserState **languages;
  uint32_t nlanguages;
  const ZuvaAnalyserState *answering;
  const char *detected_language;
  ZuvaEightBitLayout eight_bit_layout;
};

struct ZuvaAnalyserState {
  // The language binding: the language and the identifiers of its
  // charsets.
  const ZuvaLanguageInfo *lang;
  uint32_t ncharsets;
  int32_t *charsets;
  ZuvaAnalyserOptions options;
  // The answer being built or last given, and the error code of the last
  // operation that reported one.
  ZuvaEncoding result;
  ZuvaErrno error_code;
  // The line-end surface that a failed analysis had found, for the
  // candidates it lists; the answer's own surface is in result.
  ZuvaSurface closest_surface;
  ZuvaAnalysisRecord last_analysis;
  ZuvaAnalysedSample sample;
  ZuvaStatistics statistics;
  ZuvaDetectionState detection;
};

// Added to divisors and thresholds of the floating-point decisions: keeps
// a division by a zero rating or significance finite, and makes a ratio
// that equals the threshold count as reaching it.
inline constexpr double MARGIN = 0.000001;

// ------------------------------------------------------------------
// Language hooks (engines in module filters, records in modules lang_*)
// ------------------------------------------------------------------

// The charset index of a hook record before its first use: all ones.
inline constexpr uint32_t UNRESOLVED_CHARSET_INDEX = static_cast<uint32_t>(ZUVA_CS_UNKNOWN);

#endif  // ZUVA_PRIVATE_H
