// Records and helpers shared between the library's modules.  Nothing here
// is part of the public interface; tests reach module internals through it.
#ifndef ZUVA_PRIVATE_H
#define ZUVA_PRIVATE_H

#include <array>
#include <cstddef>
#include <cstdint>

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

// ------------------------------------------------------------------
// Character classes (module ctype)
// ------------------------------------------------------------------

enum CtypeBits : uint16_t {
  CTYPE_ALNUM = 0x0001,
  CTYPE_ALPHA = 0x0002,
  CTYPE_CNTRL = 0x0004,
  CTYPE_DIGIT = 0x0008,
  CTYPE_GRAPH = 0x0010,
  CTYPE_LOWER = 0x0020,
  CTYPE_PRINT = 0x0040,
  CTYPE_PUNCT = 0x0080,
  CTYPE_SPACE = 0x0100,
  CTYPE_UPPER = 0x0200,
  CTYPE_XDIGIT = 0x0400,
  CTYPE_NAME = 0x0800,
  CTYPE_BINARY = 0x1000,
  CTYPE_TEXT = 0x2000,
};

// The class word of byte `c`, from the class rules.  Bytes from 0x80 up
// are text and nothing else: the library's classes are pure ASCII ones
// plus its own name-character and binary/text classes.
constexpr uint16_t ctype_class_word(unsigned c) {
  if (c >= 0x80) return CTYPE_TEXT;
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
  if (alpha || digit) word |= CTYPE_ALNUM;
  if (alpha) word |= CTYPE_ALPHA;
  if (cntrl) word |= CTYPE_CNTRL;
  if (digit) word |= CTYPE_DIGIT;
  if (graph) word |= CTYPE_GRAPH;
  if (lower) word |= CTYPE_LOWER;
  if (graph || c == 0x20) word |= CTYPE_PRINT;
  if (graph && !alpha && !digit) word |= CTYPE_PUNCT;
  if (space) word |= CTYPE_SPACE;
  if (upper) word |= CTYPE_UPPER;
  if (xdigit) word |= CTYPE_XDIGIT;
  if (name) word |= CTYPE_NAME;
  if (cntrl && !space) word |= CTYPE_BINARY;
  if (alpha) word |= CTYPE_TEXT;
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
constexpr bool zuva_isalnum(unsigned char c) { return zuva_ctype_test(c, CTYPE_ALNUM); }
constexpr bool zuva_isalpha(unsigned char c) { return zuva_ctype_test(c, CTYPE_ALPHA); }
constexpr bool zuva_iscntrl(unsigned char c) { return zuva_ctype_test(c, CTYPE_CNTRL); }
constexpr bool zuva_isdigit(unsigned char c) { return zuva_ctype_test(c, CTYPE_DIGIT); }
constexpr bool zuva_isgraph(unsigned char c) { return zuva_ctype_test(c, CTYPE_GRAPH); }
constexpr bool zuva_islower(unsigned char c) { return zuva_ctype_test(c, CTYPE_LOWER); }
constexpr bool zuva_isprint(unsigned char c) { return zuva_ctype_test(c, CTYPE_PRINT); }
constexpr bool zuva_ispunct(unsigned char c) { return zuva_ctype_test(c, CTYPE_PUNCT); }
constexpr bool zuva_isspace(unsigned char c) { return zuva_ctype_test(c, CTYPE_SPACE); }
constexpr bool zuva_isupper(unsigned char c) { return zuva_ctype_test(c, CTYPE_UPPER); }
constexpr bool zuva_isxdigit(unsigned char c) { return zuva_ctype_test(c, CTYPE_XDIGIT); }
constexpr bool zuva_isnamechar(unsigned char c) { return zuva_ctype_test(c, CTYPE_NAME); }
constexpr bool zuva_isbinary(unsigned char c) { return zuva_ctype_test(c, CTYPE_BINARY); }
constexpr bool zuva_istext(unsigned char c) { return zuva_ctype_test(c, CTYPE_TEXT); }

// ------------------------------------------------------------------
// Charset catalogue (module encnames)
// ------------------------------------------------------------------

// Three-way comparison of two charset or surface names by their ASCII
// letters and digits alone, case ignored.  Null sorts before everything.
// Only the sign of the result is meaningful.
constexpr int squeeze_compare(const char *x, const char *y) {
  if (x == nullptr || y == nullptr) return (x == nullptr ? 0 : 1) - (y == nullptr ? 0 : 1);
  for (;;) {
    while (*x != '\0' && !zuva_isalnum(static_cast<unsigned char>(*x))) x++;
    while (*y != '\0' && !zuva_isalnum(static_cast<unsigned char>(*y))) y++;
    int cx = static_cast<unsigned char>(*x);
    int cy = static_cast<unsigned char>(*y);
    if (zuva_isupper(static_cast<unsigned char>(cx))) cx += 32;
    if (zuva_isupper(static_cast<unsigned char>(cy))) cy += 32;
    if (cx != cy) return cx - cy;
    if (cx == 0) return 0;
    x++;
    y++;
  }
}

struct ZuvaCharsetInfo {
  int32_t zuva;     // ALIAS_LIST position of the library's own name
  int32_t rfc1345;  // ALIAS_LIST position of the RFC 1345 name
  int32_t cstocs;   // ALIAS_LIST position, or -1
  int32_t iconv;    // ALIAS_LIST position, or -1
  int32_t mime;     // ALIAS_LIST position, or -1
  const char *human;
  uint32_t flags;     // ZuvaCharsetFlags
  uint32_t nsurface;  // ZuvaSurface
};

struct ZuvaSurfaceInfo {
  const char *zuva;  // short name, or null where the surface has none
  const char *human;
  ZuvaSurface bit;
};

inline constexpr int32_t NUMBER_OF_CHARSETS = 32;
inline constexpr int32_t NUMBER_OF_ALIASES = 208;
inline constexpr size_t NUMBER_OF_SURFACES = 10;

// ALIAS_LIST is sorted under squeeze_compare (ties in byte order);
// INDEX_LIST[i] is the charset that ALIAS_LIST[i] names.
extern const std::array<ZuvaCharsetInfo, NUMBER_OF_CHARSETS> CHARSET_INFO;
extern const std::array<const char *, NUMBER_OF_ALIASES> ALIAS_LIST;
extern const std::array<int32_t, NUMBER_OF_ALIASES> INDEX_LIST;
extern const std::array<ZuvaSurfaceInfo, NUMBER_OF_SURFACES> SURFACE_INFO;

// ------------------------------------------------------------------
// Unicode maps (module unicodemap)
// ------------------------------------------------------------------

// One ordinary 8-bit charset's map to UCS-2: byte b < tstart stands for
// code point b, byte b >= tstart for map[b - tstart].  0xFFFF marks a byte
// that stands for no character.
struct ZuvaUnicodeMap {
  const char *name;  // resolved with zuva_name_to_charset
  uint32_t tstart;
  const uint16_t *map;
};

inline constexpr uint16_t UNMAPPED = 0xFFFF;

// The generated maps: unicode_map_<name> tables, UNICODE_MAP (23 rows)
// and UNICODE_LETTERS (the code points of the maps that are letters).
#include "generated/unicode_maps.h"

// The code point of `byte` in `umap`, usable at compile time.
constexpr uint16_t map_code_point(const ZuvaUnicodeMap &umap, unsigned byte) {
  return byte < umap.tstart ? static_cast<uint16_t>(byte) : umap.map[byte - umap.tstart];
}

// The UNICODE_MAP row named exactly `name` (as the language tables name
// their charsets), for compile-time derivations; fails the build if none.
consteval const ZuvaUnicodeMap &unicode_map_named(const char *name) {
  for (const ZuvaUnicodeMap &row : UNICODE_MAP) {
    const char *a = row.name;
    const char *b = name;
    while (*a != '\0' && *a == *b) {
      a++;
      b++;
    }
    if (*a == *b) return row;
  }
  throw "no Unicode map of that name";
}

// The UNICODE_MAP row of a charset identifier, or null.
const ZuvaUnicodeMap *find_charset_map(int32_t charset);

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

// Number of languages in LANGUAGE_LIST, the pseudo-language "__" last.
inline constexpr size_t NUMBER_OF_LANGUAGES = 15;

// The identifiers of lang's charsets (zuva_malloc'ed), or null if it has
// none.
int32_t *language_charsets_ids(const ZuvaLanguageInfo *lang);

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
  unsigned char *pair2bits;
  uint32_t *bitcounts;
  uint32_t *pairratings;
  uint32_t *lcbits;  // reserved, never filled
  uint32_t *ucbits;  // reserved, never filled
  ZuvaAnalyserOptions options;
};

#endif  // ZUVA_PRIVATE_H
