// The records and helpers that the library's modules share: the fatal
// assertion, the character classes, the language record and the analyser.
// What only one module and its tests need is in that module's own header
// (encnames.h, statistics.h, multibyte.h, filters.h ...).  Nothing here is
// part of the public interface.
#ifndef ZUVA_PRIVATE_H
#define ZUVA_PRIVATE_H

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>

#include "zuva.h"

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

// Vector loops.  SSE2 belongs to every x86-64 processor, so the target
// that the compiler builds for decides at compile time; elsewhere only the
// portable loops exist.  Each vector loop has a portable twin that gives
// the same result, and the tests run both.
#if defined(__SSE2__)
#define ZUVA_HAVE_SSE2 1
#include <emmintrin.h>
#else
#define ZUVA_HAVE_SSE2 0
#endif

// The AVX2 loops are compiled for a target of their own and run only where
// the processor reports AVX2 (has_avx2), so that the library still runs
// on every x86-64 processor.
#if ZUVA_HAVE_SSE2 && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ZUVA_HAVE_AVX2 1
#include <immintrin.h>
#else
#define ZUVA_HAVE_AVX2 0
#endif

// Which loop a step with a vector twin runs: its tests call each.  VECTOR
// is the SSE2 loop; AVX2 is the 32-byte loop of a step that has one, and
// the SSE2 loop of a step that has none.  A kind that the build or the
// processor lacks falls back to the next narrower one.
enum class LoopKind { PORTABLE, VECTOR, AVX2 };

// Whether this processor runs the AVX2 loops.
bool has_avx2();
// The widest loop that this processor runs.
LoopKind fastest_loop();

// Eight bytes at a time.  The tests below are exact per byte: no carry or
// borrow crosses from one byte of the word into the next.
using Word = uint64_t;
inline constexpr Word ONES = 0x0101010101010101;
inline constexpr Word HIGH_BITS = 0x8080808080808080;
inline constexpr Word LOW_BITS = 0x7F7F7F7F7F7F7F7F;

// The 8 bytes at `p` as a word, byte 0 lowest on every processor.
inline Word load_little_endian(const unsigned char *p) {
  Word word;
  memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The high bit of every byte of `word` that is 0.
constexpr Word zero_bytes(Word word) { return ~(((word & LOW_BITS) + LOW_BITS) | word) & HIGH_BITS; }

// The high bit of every byte of `word` that is at most `limit`, a 7-bit
// value.
constexpr Word bytes_at_most(Word word, unsigned char limit) {
  return ~(((word & LOW_BITS) + (LOW_BITS - limit * ONES)) | word) & HIGH_BITS;
}

static_assert(zero_bytes(0x00FF0100FF7F8000) == 0x8000008000000080);
static_assert(bytes_at_most(0x2021000A0DFFA019, 0x20) == 0x8000808080000080);

#if ZUVA_HAVE_SSE2
inline __m128i load_vector(const unsigned char *p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}
inline __m128i splat(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
#endif

#if ZUVA_HAVE_AVX2
__attribute__((target("avx2"))) inline __m256i load_wide(const unsigned char *p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}
__attribute__((target("avx2"))) inline __m256i splat_wide(unsigned char byte) {
  return _mm256_set1_epi8(static_cast<char>(byte));
}
#endif

// ------------------------------------------------------------------
// Character classes (module ctype)
// ------------------------------------------------------------------

// The first byte value above ASCII, and so the first code point outside
// it: the bytes from here up are the 8-bit ones.
inline constexpr unsigned FIRST_NON_ASCII_BYTE = 0x80;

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

struct ZuvaLanguageInfo {
  const char *name;       // language code, "ru"; "__" for the pseudo-language
  const char *humanname;  // English name in lower case, "russian"
  uint32_t ncharsets;
  const char *const *csnames;       // ncharsets charset names (CHARSET_NAMES)
  const uint16_t *const *weights;   // ncharsets tables of 256 weights, or null
  const uint16_t *significant;      // 256 entries, null exactly when weights is
  const uint8_t *const *letters;    // ncharsets letter-class tables, or null
  const char *const *const *pairs;  // ncharsets arrays of L + 1 follower strings
  int32_t weight_sum;               // sum of any one weight table; 0 without
  ZuvaHookProc hook;                // run after the ratings are sorted
  ZuvaHookProc eolhook;             // run on an ambiguous but identical result
  ZuvaHookProc lcuchook;            // null everywhere
  ZuvaHookProc ratinghook;          // rates a language without weight tables
};

// The table derivation reads the charsets' Unicode maps.
#include "unicode_map_tables.h"

// ------------------------------------------------------------------
// Language table derivation (modules lang_*)
// ------------------------------------------------------------------

// A language's statistics are written once, as letters (code points) with
// their weights and followers.  The per-charset tables that the analysis
// reads are derived from them through the charsets' Unicode maps while the
// library compiles, so that no table can drift from another.  A letter that
// a charset cannot encode stops the build instead of vanishing silently.

using WeightTable = std::array<uint16_t, 256>;
using LetterTable = std::array<uint8_t, 256>;

// Letter class of the letters that the pair statistics leave out.
inline constexpr uint8_t UNCLASSIFIED_LETTER = 255;
// Of a letter category in Unicode, but a unit sign in the texts analysed.
inline constexpr uint16_t MICRO_SIGN = 0x00B5;
// The byte that stands for a word end in the follower strings.
inline constexpr char WORD_END = '.';

struct LetterWeight {
  char16_t letter;
  uint16_t weight;
};

// A letter that a charset has no code for, written at the byte that takes
// its place in that charset.
struct LetterPlacement {
  char16_t letter;
  uint8_t byte;
};

// A letter of the pair statistics with the letters that commonly follow
// it; WORD_END among them means that the letter commonly ends a word.
struct LetterFollowers {
  char16_t letter;
  const char16_t *followers;
};

// What byte_of gives for a character that the charset cannot encode.
inline constexpr int NO_BYTE = -1;

// The byte that stands for `code_point` in `umap`, or NO_BYTE.  A letter
// at two bytes would make every derived table ambiguous.
constexpr int byte_of(const ZuvaUnicodeMap &umap, char16_t code_point) {
  int found = NO_BYTE;
  for (unsigned byte = 0; byte < 256; byte++) {
    if (map_code_point(umap, byte) != code_point) continue;
    if (found != NO_BYTE) throw "a letter stands at two bytes of the charset";
    found = static_cast<int>(byte);
  }
  return found;
}

// The byte of `letter` in `umap`, the placement taking precedence, or
// NO_BYTE.  A placement is only for a letter that the charset lacks.
constexpr int letter_byte(const ZuvaUnicodeMap &umap, std::span<const LetterPlacement> placements,
                          char16_t letter) {
  for (const LetterPlacement &placement : placements) {
    if (placement.letter != letter) continue;
    if (byte_of(umap, letter) != NO_BYTE) throw "a placed letter has a code of its own";
    return placement.byte;
  }
  return byte_of(umap, letter);
}

// The byte of `code_point` in `umap`, for a letter placed at the code of
// that character.
constexpr uint8_t stand_in_byte(const ZuvaUnicodeMap &umap, char16_t code_point) {
  const int byte = byte_of(umap, code_point);
  if (byte == NO_BYTE) throw "the charset has no code for the stand-in";
  return static_cast<uint8_t>(byte);
}

// The byte of a letter that the tables must hold: one that the charset
// cannot encode stops the build.
constexpr size_t encoded_letter_byte(const ZuvaUnicodeMap &umap, std::span<const LetterPlacement> placements,
                                     char16_t letter) {
  const int byte = letter_byte(umap, placements, letter);
  if (byte == NO_BYTE) throw "the charset cannot encode a letter of the language";
  return static_cast<size_t>(byte);
}

// Every placement must name one of `letters`: a stale one would hide a
// mistake in the lists.
template <typename Letter>
constexpr void check_placements_used(std::span<const Letter> letters,
                                     std::span<const LetterPlacement> placements) {
  for (const LetterPlacement &placement : placements) {
    bool used = false;
    for (const Letter &entry : letters) used = used || entry.letter == placement.letter;
    if (!used) throw "a placement names no letter of the language";
  }
}

// The weight table of one charset: each letter's weight at its byte.
constexpr WeightTable derive_weights(const ZuvaUnicodeMap &umap, std::span<const LetterWeight> letters,
                                     std::span<const LetterPlacement> placements = {}) {
  check_placements_used(letters, placements);
  WeightTable table{};
  for (const LetterWeight &entry : letters) {
    const size_t byte = encoded_letter_byte(umap, placements, entry.letter);
    if (table[byte] != 0) throw "two letters share a byte";
    table[byte] = entry.weight;
  }
  return table;
}

// The significance of each byte: its weight summed over the tables.
constexpr WeightTable sum_weight_tables(std::span<const uint16_t *const> tables) {
  WeightTable sum{};
  for (size_t byte = 0; byte < 256; byte++) {
    uint32_t total = 0;
    for (const uint16_t *table : tables) total += table[byte];
    if (total > UINT16_MAX) throw "a significance entry overflows";
    sum[byte] = static_cast<uint16_t>(total);
  }
  return sum;
}

constexpr int32_t table_sum(const uint16_t *table) {
  int32_t sum = 0;
  for (size_t byte = 0; byte < 256; byte++) sum += table[byte];
  return sum;
}

constexpr size_t nonzero_entries(const uint16_t *table) {
  size_t count = 0;
  for (size_t byte = 0; byte < 256; byte++) {
    if (table[byte] != 0) count++;
  }
  return count;
}

constexpr bool every_table_sums_to(std::span<const uint16_t *const> tables, int32_t sum) {
  for (const uint16_t *table : tables) {
    if (table_sum(table) != sum) return false;
  }
  return true;
}

constexpr bool every_table_has_weighted_bytes(std::span<const uint16_t *const> tables, size_t count) {
  for (const uint16_t *table : tables) {
    if (nonzero_entries(table) != count) return false;
  }
  return true;
}

constexpr bool no_weight_below_0x80(std::span<const uint16_t *const> tables) {
  for (const uint16_t *table : tables) {
    for (size_t byte = 0; byte < FIRST_NON_ASCII_BYTE; byte++) {
      if (table[byte] != 0) return false;
    }
  }
  return true;
}

constexpr uint16_t largest_entry(const WeightTable &table) {
  uint16_t largest = 0;
  for (uint16_t entry : table) largest = entry > largest ? entry : largest;
  return largest;
}

// Whether `code_point` is of a Unicode letter category (the micro sign is
// not, for the pair statistics).
constexpr bool is_unicode_letter(uint16_t code_point) {
  return code_point != MICRO_SIGN &&
         std::binary_search(std::begin(UNICODE_LETTERS), std::end(UNICODE_LETTERS), code_point);
}

// The letter-class table of one charset: class k (1-based position in
// `classes`) at the byte of the k-th classified letter, UNCLASSIFIED_LETTER
// at the other letters from 0x80 up, 0 elsewhere.
constexpr LetterTable derive_letter_classes(const ZuvaUnicodeMap &umap,
                                            std::span<const LetterFollowers> classes,
                                            std::span<const LetterPlacement> placements = {}) {
  if (classes.size() >= UNCLASSIFIED_LETTER) throw "too many letter classes";
  check_placements_used(classes, placements);
  LetterTable table{};
  for (unsigned byte = FIRST_NON_ASCII_BYTE; byte < 256; byte++) {
    if (is_unicode_letter(map_code_point(umap, byte))) table[byte] = UNCLASSIFIED_LETTER;
  }
  for (size_t k = 0; k < classes.size(); k++) {
    const size_t byte = encoded_letter_byte(umap, placements, classes[k].letter);
    if (table[byte] != 0 && table[byte] != UNCLASSIFIED_LETTER) throw "two letter classes share a byte";
    table[byte] = static_cast<uint8_t>(k + 1);
  }
  return table;
}

// Whether every table holds each class 1 to `classes` at exactly one
// byte, and no other class.
constexpr bool every_table_has_each_class_once(std::span<const uint8_t *const> tables, size_t classes) {
  for (const uint8_t *table : tables) {
    std::array<size_t, 256> bytes_of_class{};
    for (size_t byte = 0; byte < 256; byte++) bytes_of_class[table[byte]]++;
    for (size_t k = classes + 1; k < UNCLASSIFIED_LETTER; k++) {
      if (bytes_of_class[k] != 0) return false;
    }
    for (size_t k = 1; k <= classes; k++) {
      if (bytes_of_class[k] != 1) return false;
    }
  }
  return true;
}

constexpr size_t text_length(const char16_t *text) {
  size_t length = 0;
  while (text[length] != u'\0') length++;
  return length;
}

// Room for the longest follower string of a list and its NUL.
constexpr size_t follower_text_width(const char16_t *non_letter_followers,
                                     std::span<const LetterFollowers> classes) {
  size_t longest = text_length(non_letter_followers);
  for (const LetterFollowers &entry : classes) {
    const size_t length = text_length(entry.followers);
    longest = length > longest ? length : longest;
  }
  return longest + 1;
}

// The follower strings of one charset in its own bytes: text[0] for the
// non-letters, text[k] for class k.
template <size_t CLASSES, size_t WIDTH>
struct FollowerTexts {
  std::array<std::array<char, WIDTH>, CLASSES + 1> text;
};

// `followers` in the bytes of `umap`, leaving out the letters that it
// cannot encode.
template <size_t WIDTH>
constexpr std::array<char, WIDTH> encode_followers(const ZuvaUnicodeMap &umap, const char16_t *followers,
                                                   std::span<const LetterPlacement> placements) {
  std::array<char, WIDTH> text{};
  size_t length = 0;
  for (const char16_t *letter = followers; *letter != u'\0'; letter++) {
    const int byte = *letter == WORD_END ? WORD_END : letter_byte(umap, placements, *letter);
    if (byte == NO_BYTE) continue;
    if (length + 1 >= WIDTH) throw "a follower string overflows";
    text[length++] = static_cast<char>(byte);
  }
  return text;
}

template <size_t WIDTH, size_t CLASSES>
constexpr FollowerTexts<CLASSES, WIDTH> derive_followers(const ZuvaUnicodeMap &umap,
                                                         const char16_t *non_letter_followers,
                                                         const LetterFollowers (&classes)[CLASSES],
                                                         std::span<const LetterPlacement> placements = {}) {
  FollowerTexts<CLASSES, WIDTH> texts{};
  texts.text[0] = encode_followers<WIDTH>(umap, non_letter_followers, placements);
  for (size_t k = 0; k < CLASSES; k++) {
    texts.text[k + 1] = encode_followers<WIDTH>(umap, classes[k].followers, placements);
  }
  return texts;
}

// The PAIR_<charset> array: a pointer to each string of `texts`.
template <size_t CLASSES, size_t WIDTH>
constexpr std::array<const char *, CLASSES + 1> follower_pointers(
    const FollowerTexts<CLASSES, WIDTH> &texts) {
  std::array<const char *, CLASSES + 1> pointers{};
  for (size_t k = 0; k <= CLASSES; k++) pointers[k] = texts.text[k].data();
  return pointers;
}

// Whether every PAIR_<charset> array, of `classes` + 1 strings, has no
// empty string: each letter has followers in every charset.
constexpr bool every_pair_table_filled(std::span<const char *const *const> tables, size_t classes) {
  for (const char *const *strings : tables) {
    for (size_t k = 0; k <= classes; k++) {
      if (strings[k][0] == '\0') return false;
    }
  }
  return true;
}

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
};

// Per-charset data of the double-UTF-8 detector.
struct ZuvaUTFCheckData {
  double rating;     // rating from the last check
  uint32_t size;     // entries of ucs2 and weights
  int32_t result;    // 1 when the last check made the charset a candidate
  int32_t *ucs2;     // code points of the charset's list, ascending
  int32_t *weights;  // weight of each listed code point, never 0
};

struct ZuvaAnalyserState {
  const ZuvaLanguageInfo *lang;
  uint32_t ncharsets;
  int32_t *charsets;  // identifiers of the language's charsets
  ZuvaErrno gerrno;
  uint32_t size;
  unsigned char *buffer;
  ZuvaEncoding result;
  uint32_t *counts;  // 256 byte-value counters
  uint32_t bin;      // binary bytes in the sample
  uint32_t up;       // bytes from 0x80 up in the sample
  double *ratings;   // ncharsets ratings
  uint32_t *order;   // charset indices, best first
  uint32_t size2;
  unsigned char *buffer2;  // the caller's buffer while a private copy is used
  ZuvaUTFCheckData *utfch;
  int32_t *utfbuf;
  unsigned char *pair2bits;  // 65536 masks, at pair_index(first, second)
  uint32_t *bitcounts;       // ncharsets counts of known pairs
  uint32_t *pairratings;
  uint32_t *lcbits;  // reserved, never filled
  uint32_t *ucbits;  // reserved, never filled
  ZuvaAnalyserOptions options;
};

// Added to divisors and thresholds of the floating-point decisions: keeps
// a division by a zero rating or significance finite, and makes a ratio
// that equals the threshold count as reaching it.
inline constexpr double MARGIN = 0.000001;

// ------------------------------------------------------------------
// Language hooks (engines in module filters, data in modules lang_*)
// ------------------------------------------------------------------

// The charset index of a hook record before its first use: all ones.
inline constexpr uint32_t UNRESOLVED_CHARSET_INDEX = static_cast<uint32_t>(ZUVA_CS_UNKNOWN);

// A record of charset `name` and the bytes that are characteristic of the
// language in it.
template <size_t N>
constexpr ZuvaLanguageHookData1CS hook_bytes(const char *name, const unsigned char (&list)[N]) {
  return {name, static_cast<uint32_t>(N), list, UNRESOLVED_CHARSET_INDEX};
}

// A record of charset `name` and the line-end bits that select it
// (ZUVA_SURFACE_MASK_EOL: any line end).
constexpr ZuvaLanguageHookDataEOL hook_line_ends(const char *name, ZuvaSurface eol) {
  return {name, eol, UNRESOLVED_CHARSET_INDEX};
}

// The engines on a whole array of records.
template <size_t N>
int32_t hook_ncs(ZuvaAnalyserState *analyser, ZuvaLanguageHookData1CS (&hookdata)[N]) {
  return zuva_language_hook_ncs(analyser, static_cast<uint32_t>(N), hookdata);
}
template <size_t N>
int32_t hook_eol(ZuvaAnalyserState *analyser, ZuvaLanguageHookDataEOL (&hookdata)[N]) {
  return zuva_language_hook_eol(analyser, static_cast<uint32_t>(N), hookdata);
}

#endif  // ZUVA_PRIVATE_H
