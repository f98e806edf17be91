// The refined decisions: what the analysis does instead of its classic
// steps when the analyser's `refined` option is set.
//
// The classic steps look at byte statistics alone.  These read the sample
// through the charsets' Unicode maps as well, and ask of each candidate
// what a reader would: does it turn every byte into text, are the letters
// it reads the language's letters, and how likely are they in it.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/charsets.h"
#include "core/zuva_private.h"
#include "maps/unicodemap.h"
#include "maps/unicodemap_tables.h"
#include "recognise/refine.h"
#include "recognise/utf7_form.h"

namespace {

// A set of UCS-2 characters from FIRST to LAST, one bit per code point
// between them, made while the library compiles: a test costs a load,
// where a search of the string would cost one per character.
template <char16_t FIRST, char16_t LAST>
struct CharacterSet {
  static_assert(FIRST <= LAST);
  std::array<uint64_t, (size_t{LAST} - FIRST) / 64 + 1> bits{};

  constexpr explicit CharacterSet(std::u16string_view characters) {
    for (const char16_t c : characters) {
      if (c < FIRST || c > LAST) throw "a character beyond the set's bounds";
      const size_t at = size_t{c} - FIRST;
      bits[at / 64] |= uint64_t{1} << at % 64;
    }
  }
  static constexpr char16_t last() { return LAST; }

  constexpr bool contains(uint32_t code_point) const {
    if (code_point < FIRST || code_point > LAST) return false;
    const size_t at = code_point - FIRST;
    return (bits[at / 64] >> at % 64 & 1) != 0;
  }
};

constexpr char16_t first_character(std::u16string_view characters) {
  return *std::min_element(characters.begin(), characters.end());
}
constexpr char16_t last_character(std::u16string_view characters) {
  return *std::max_element(characters.begin(), characters.end());
}

using RefinedLanguage = ZuvaRefinedLanguage;

// The refined data of a language, or null (Chinese and the pseudo-language
// have none: their charsets have no Unicode maps).
const RefinedLanguage *refined_language(const ZuvaLanguageInfo *lang) { return lang->refined; }

}  // namespace

std::span<const char *const> refined_charsets(const ZuvaLanguageInfo *lang) {
  return lang->refined != nullptr ? lang->refined->charsets : std::span<const char *const>();
}

namespace {

// ------------------------------------------------------------------
// Characters
// ------------------------------------------------------------------

// Punctuation and signs that ordinary text uses: quotation marks, dashes,
// the ellipsis, spaces and the like.  Any other non-letter is a symbol
// (box drawing, mathematics), much rarer in text.
constexpr char16_t TEXT_PUNCTUATION[] =
    u"\u00A0\u00AB\u00BB\u00A7\u00A9\u00AE\u00B0\u00B7\u00AD\u00D7\u00B1"
    u"\u2013\u2014\u2018\u2019\u201A\u201C\u201D\u201E\u2022\u2026"
    u"\u2039\u203A\u2116\u20AC\u2122";

constexpr CharacterSet<first_character(TEXT_PUNCTUATION), last_character(TEXT_PUNCTUATION)>
    TEXT_PUNCTUATION_SET{TEXT_PUNCTUATION};

bool is_text_punctuation(uint32_t code_point) { return TEXT_PUNCTUATION_SET.contains(code_point); }

constexpr uint16_t C1_FIRST = 0x80;
constexpr uint16_t C1_LAST = 0x9F;
constexpr uint16_t DEL = 0x7F;

// A code point that text holds: no control character but the white space,
// no unmapped byte.
bool is_text(uint16_t code_point) {
  if (code_point == UNMAPPED || code_point == DEL) return false;
  if (code_point >= C1_FIRST && code_point <= C1_LAST) return false;
  if (code_point < 0x20) return zuva_isspace(static_cast<unsigned char>(code_point));
  return true;
}

constexpr uint32_t CJK_PUNCTUATION = 0x3000, CJK_PUNCTUATION_END = 0x303F;
constexpr uint32_t CJK_EXTENSION_A = 0x3400, CJK_UNIFIED_END = 0x9FFF;
constexpr uint32_t FULLWIDTH = 0xFF00, FULLWIDTH_END = 0xFFEF;

// The CJK characters and punctuation of Chinese text.
bool is_chinese(uint32_t code_point) {
  return (code_point >= CJK_PUNCTUATION && code_point <= CJK_PUNCTUATION_END) ||
         (code_point >= CJK_EXTENSION_A && code_point <= CJK_UNIFIED_END) ||
         (code_point >= FULLWIDTH && code_point <= FULLWIDTH_END);
}

// Whether `code_point`, read from a Unicode form, is a character of the
// text of `language` beyond ASCII (null: of Chinese text).
bool is_language_character(const RefinedLanguage *language, uint32_t code_point) {
  if (language == nullptr) return is_chinese(code_point) || is_text_punctuation(code_point);
  if (code_point > UINT16_MAX) return false;
  return in_alphabet(*language, static_cast<uint16_t>(code_point)) || is_text_punctuation(code_point);
}

// Signs that text of any language holds beside its letters: Latin-1
// signs, general punctuation, letter-like signs, arrows, mathematical
// operators, box drawing and geometric shapes.  The rare spaces U+2000 to
// U+200F are left out: they are what an ASCII space reads as in 16-bit
// units of the wrong byte order.
constexpr std::array<std::array<uint32_t, 2>, 5> COMMON_SIGN_RANGES = {{
    {0x00A0, 0x00FF},
    {0x2010, 0x2027},
    {0x2030, 0x205E},
    {0x2100, 0x22FF},
    {0x2500, 0x25FF},
}};
constexpr uint32_t LAST_COMMON_SIGN = COMMON_SIGN_RANGES.back()[1];
static_assert(std::ranges::all_of(COMMON_SIGN_RANGES,
                                  [](const auto &range) { return range[1] <= LAST_COMMON_SIGN; }));

bool is_common_sign(uint32_t code_point) {
  for (const auto &range : COMMON_SIGN_RANGES)
    if (code_point >= range[0] && code_point <= range[1]) return true;
  return false;
}

bool is_ascii_text(uint32_t code_point) {
  return code_point < 0x80 && (zuva_isprint(static_cast<unsigned char>(code_point)) ||
                               zuva_isspace(static_cast<unsigned char>(code_point)));
}

// ------------------------------------------------------------------
// UTF-16 and UTF-32
// ------------------------------------------------------------------

// A byte order of 16- or 32-bit units: the position in the unit of each
// byte, most significant first, and the surface that names it.
struct UnitOrder {
  uint32_t width;
  std::array<uint8_t, 4> significance;
  ZuvaSurface surface;
};

constexpr UnitOrder UNIT_ORDERS[] = {
    {2, {0, 1}, 0},
    {2, {1, 0}, ZUVA_SURFACE_PERM_21},
    {4, {0, 1, 2, 3}, 0},
    {4, {3, 2, 1, 0}, ZUVA_SURFACE_PERM_4321},
    {4, {2, 3, 0, 1}, ZUVA_SURFACE_PERM_4321 | ZUVA_SURFACE_PERM_21},
    {4, {1, 0, 3, 2}, ZUVA_SURFACE_PERM_21},
};

constexpr uint32_t BYTE_ORDER_MARK = 0xFEFF;
constexpr uint32_t HIGH_SURROGATE = 0xD800, LOW_SURROGATE_END = 0xDFFF;
constexpr uint32_t LAST_CODE_POINT = 0x10FFFF;

constexpr uint32_t unit_at(const unsigned char *p, const UnitOrder &order) {
  const std::array<uint8_t, 4> &at = order.significance;
  const uint32_t high = static_cast<uint32_t>(p[at[0]]) << 8 | p[at[1]];
  if (order.width == 2) return high;
  return high << 16 | static_cast<uint32_t>(p[at[2]]) << 8 | p[at[3]];
}

// What the units of one byte order read as.
struct UnitReading {
  uint64_t units = 0;
  uint64_t text = 0;     // ASCII text, or characters of the language
  uint64_t letters = 0;  // characters of the language beyond ASCII
  uint64_t signs = 0;    // common signs beyond ASCII
};

// A byte order shows in the first units as well as in all of them: the
// decision reads at most this many bytes, however long the sample.
constexpr uint32_t UNITS_DECISION_BYTES = 65536;

// Without a mark, a byte order is taken when nearly all its units are
// text and some of them are beyond ASCII: a sample in an 8-bit charset or
// in another order reads as unassigned and private-use code points, far
// from that.
constexpr double UNITS_TEXT_SHARE = 0.95;

// The greatest code point that is a common sign, text punctuation or ASCII.
constexpr uint32_t LAST_SIGN = std::max<uint32_t>(LAST_COMMON_SIGN, TEXT_PUNCTUATION_SET.last());

// The greatest code point that is a character of `language`, a sign or
// ASCII: a wrong byte order reads most of its units above it.
uint32_t last_text_code_point(const RefinedLanguage &language) {
  return language.alphabet.empty() ? LAST_SIGN : std::max<uint32_t>(LAST_SIGN, language.alphabet.back());
}

constexpr bool is_surrogate(uint32_t unit, const UnitOrder &order) {
  return order.width == 2 && unit >= HIGH_SURROGATE && unit <= LOW_SURROGATE_END;
}

// Whether a unit lies beyond every character of text: above `last_text`,
// or for Chinese (CHINESE, which has no alphabet) outside its ranges as
// well.  Surrogates are text in 16-bit units.
template <bool CHINESE>
constexpr bool is_beyond_text(uint32_t unit, const UnitOrder &order, uint32_t last_text) {
  const bool surrogate = is_surrogate(unit, order);
  if constexpr (CHINESE) {
    const bool chinese = (unit >= CJK_PUNCTUATION && unit <= CJK_PUNCTUATION_END) |
                         (unit >= CJK_EXTENSION_A && unit <= CJK_UNIFIED_END) |
                         (unit >= FULLWIDTH && unit <= FULLWIDTH_END);
    return (unit > LAST_SIGN) & !chinese & !surrogate;
  } else {
    return (unit > last_text) & !surrogate;
  }
}

// The units of the first UNITS_DECISION_BYTES read in the byte order
// UNIT_ORDERS[ORDER], which is known while the library compiles: each unit
// is read without a loop over its bytes.  The reading stops, its text
// short of UNITS_TEXT_SHARE, as soon as the units left could no longer
// bring the text up to that share: a wrong order shows within its first
// units.
template <size_t ORDER, bool CHINESE>
UnitReading read_units(const ZuvaAnalyserState *analyser, const RefinedLanguage *language) {
  constexpr const UnitOrder &order = UNIT_ORDERS[ORDER];
  const uint32_t end = std::min(analyser->size, UNITS_DECISION_BYTES);
  const uint64_t total = end / order.width;
  // The units left are short of the share once more than this many are
  // not text: the count of units is whole, and so is the share's ceiling.
  const auto text_needed = static_cast<uint64_t>(std::ceil(UNITS_TEXT_SHARE * static_cast<double>(total)));
  const uint64_t most_not_text = total - text_needed;
  const uint32_t last_text = CHINESE ? LAST_SIGN : last_text_code_point(*language);
  UnitReading reading;
  reading.units = total;
  uint64_t not_text = 0;
  for (uint32_t i = 0; i + order.width <= end; i += order.width) {
    const uint32_t unit = unit_at(analyser->buffer + i, order);
    const bool surrogate = is_surrogate(unit, order);
    if (is_beyond_text<CHINESE>(unit, order, last_text)) {
      if (++not_text > most_not_text) break;
    } else if (unit <= LAST_CODE_POINT && (surrogate || is_language_character(language, unit))) {
      reading.text++;
      reading.letters++;
    } else if (is_common_sign(unit)) {
      reading.text++;
      reading.signs++;
    } else if (is_ascii_text(unit)) {
      reading.text++;
    } else if (++not_text > most_not_text) {
      break;
    }
  }
  return reading;
}

using UnitReader = UnitReading (*)(const ZuvaAnalyserState *, const RefinedLanguage *);

template <bool CHINESE, size_t... ORDERS>
constexpr std::array<UnitReader, sizeof...(ORDERS)> unit_readers(std::index_sequence<ORDERS...>) {
  return {read_units<ORDERS, CHINESE>...};
}
// The reader of each byte order of UNIT_ORDERS, for Chinese and for the
// other languages.
constexpr auto UNIT_READERS = unit_readers<false>(std::make_index_sequence<std::size(UNIT_ORDERS)>());
constexpr auto CHINESE_UNIT_READERS = unit_readers<true>(std::make_index_sequence<std::size(UNIT_ORDERS)>());

// The line ends of the whole sample read in `order`, by the rules of
// zuva_eol_surface.
ZuvaSurface unit_line_ends(const ZuvaAnalyserState *analyser, const UnitOrder &order) {
  uint64_t cr = 0, lf = 0;
  bool lf_without_cr = false;
  uint32_t previous = 0;
  for (uint32_t i = 0; i + order.width <= analyser->size; i += order.width) {
    const uint32_t unit = unit_at(analyser->buffer + i, order);
    if (unit == '\r') cr++;
    if (unit == '\n') {
      lf++;
      lf_without_cr = lf_without_cr || previous != '\r';
    }
    previous = unit;
  }
  if (cr == 0) return ZUVA_SURFACE_EOL_LF;
  if (lf == 0) return ZUVA_SURFACE_EOL_CR;
  if (cr != lf || lf_without_cr) return ZUVA_SURFACE_EOL_MIX;
  return ZUVA_SURFACE_EOL_CRLF;
}

bool recognise_units(ZuvaAnalyserState *analyser, const UnitOrder &order) {
  analyser->result.charset = order.width == 2 ? CS_UCS2 : CS_UCS4;
  analyser->result.surface |= order.surface | unit_line_ends(analyser, order);
  return true;
}

// The byte order whose first unit is a byte-order mark.  The mark is
// decisive whatever the sample's length: bytes left over after the last
// whole unit are a tail cut short, which the conversion reports (or drops
// under a lenient end), never a sign of other units.  The wider units go
// first, since the UTF-32 little-endian mark FF FE 00 00 begins with the
// UTF-16 one, and the 3412 mark FE FF 00 00 with the big-endian one: UTF-16
// text does not begin with U+0000.
const UnitOrder *marked_order(const ZuvaAnalyserState *analyser) {
  for (uint32_t width : {4u, 2u}) {
    if (analyser->size < width) continue;
    for (const UnitOrder &order : UNIT_ORDERS)
      if (order.width == width && unit_at(analyser->buffer, order) == BYTE_ORDER_MARK) return &order;
  }
  return nullptr;
}

// Of two orders that both read as text (ASCII letters swapped read as CJK
// characters), the one with more text wins, then the one with more of the
// language's characters.
bool reads_as_text(const UnitReading &reading) {
  return reading.units > 0 && reading.letters + reading.signs > 0 &&
         static_cast<double>(reading.text) >= UNITS_TEXT_SHARE * static_cast<double>(reading.units);
}

bool reads_better(const UnitReading &a, const UnitReading &b) {
  return a.text != b.text ? a.text > b.text : a.letters > b.letters;
}

// The high bytes of the 16-bit units of text beyond the letters of a
// language: of ASCII, the signs, the punctuation and the surrogates, and
// for Chinese of its characters.
struct ByteList {
  std::array<uint8_t, 256> values{};
  size_t size = 0;
  std::array<bool, 256> holds{};

  constexpr void add_range(uint32_t first, uint32_t last) {
    for (uint32_t high = first >> 8; high <= last >> 8; high++) {
      if (holds[high]) continue;
      holds[high] = true;
      values[size++] = static_cast<uint8_t>(high);
    }
  }
};

constexpr ByteList sign_high_bytes() {
  ByteList list;
  list.add_range(0, FIRST_NON_ASCII_BYTE - 1);
  for (const auto &range : COMMON_SIGN_RANGES) list.add_range(range[0], range[1]);
  for (const char16_t c : std::u16string_view(TEXT_PUNCTUATION)) list.add_range(c, c);
  list.add_range(HIGH_SURROGATE, LOW_SURROGATE_END);
  return list;
}

constexpr ByteList chinese_high_bytes() {
  ByteList list = sign_high_bytes();
  list.add_range(CJK_PUNCTUATION, CJK_PUNCTUATION_END);
  list.add_range(CJK_EXTENSION_A, CJK_UNIFIED_END);
  list.add_range(FULLWIDTH, FULLWIDTH_END);
  return list;
}

constexpr ByteList SIGN_HIGH_BYTES = sign_high_bytes();
constexpr ByteList CHINESE_HIGH_BYTES = chinese_high_bytes();

// How many of the sample's bytes are high bytes of 16-bit units of text
// of `language` (null: of Chinese).
uint64_t count_text_high_bytes(const uint32_t *counts, const RefinedLanguage *language) {
  const ByteList &others = language == nullptr ? CHINESE_HIGH_BYTES : SIGN_HIGH_BYTES;
  uint64_t held = 0;
  for (size_t k = 0; k < others.size; k++) held += counts[others.values[k]];
  if (language == nullptr) return held;
  // The alphabet is sorted: the high bytes of its letters come in runs,
  // each found by a search for the first letter beyond it.
  const std::span<const char16_t> alphabet = language->alphabet;
  for (auto letter = alphabet.begin(); letter != alphabet.end();) {
    const uint32_t high = *letter >> 8;
    if (!others.holds[high]) held += counts[high];
    letter = std::lower_bound(letter, alphabet.end(), (high + 1) << 8,
                              [](char16_t c, uint32_t beyond) { return c < beyond; });
  }
  return held;
}

// What the sample's bytes tell of its units before they are read: a
// 32-bit unit of text has a zero high byte, a 16-bit one a high byte that
// count_text_high_bytes() counts, and the counts of the whole sample are at least those
// of the units read.  Where those bytes are fewer than the units of text
// that the share needs, the order cannot read as text.
struct UnitBytes {
  bool counted = false;          // the counts below are known
  bool zero_bytes = true;        // whether the sample may hold zero bytes
  uint64_t zeros = 0;            // of the counted sample
  uint64_t text_high_bytes = 0;  // of the counted sample
};

bool may_read_as_text(const ZuvaAnalyserState *analyser, const UnitOrder &order, const UnitBytes &bytes) {
  if (order.width == 4 && !bytes.zero_bytes) return false;
  if (!bytes.counted) return true;
  const uint64_t total = std::min(analyser->size, UNITS_DECISION_BYTES) / order.width;
  const auto text_needed = static_cast<uint64_t>(std::ceil(UNITS_TEXT_SHARE * static_cast<double>(total)));
  return (order.width == 4 ? bytes.zeros : bytes.text_high_bytes) >= text_needed;
}

// The byte order in which the sample reads as units of the language's
// text, or null.
const UnitOrder *units_order(const ZuvaAnalyserState *analyser, const UnitBytes &bytes) {
  if (const UnitOrder *order = marked_order(analyser)) return order;
  const RefinedLanguage *language = refined_language(analyser->lang);
  const UnitOrder *best = nullptr;
  UnitReading best_reading;
  for (size_t k = 0; k < std::size(UNIT_ORDERS); k++) {
    const UnitOrder &order = UNIT_ORDERS[k];
    if (analyser->size % order.width != 0 || !may_read_as_text(analyser, order, bytes)) continue;
    const UnitReading reading =
        (language == nullptr ? CHINESE_UNIT_READERS : UNIT_READERS)[k](analyser, language);
    if (reads_as_text(reading) && (best == nullptr || reads_better(reading, best_reading))) {
      best = &order;
      best_reading = reading;
    }
  }
  return best;
}

}  // namespace

bool refine_reads_as_units(const ZuvaAnalyserState *analyser, bool zero_bytes) {
  return units_order(analyser, {false, zero_bytes}) != nullptr;
}

bool refine_unicode_units(ZuvaAnalyserState *analyser) {
  const uint32_t *counts = analyser->counts;
  const UnitBytes bytes{true, counts[0] != 0, counts[0],
                        count_text_high_bytes(counts, refined_language(analyser->lang))};
  const UnitOrder *order = units_order(analyser, bytes);
  return order != nullptr && recognise_units(analyser, *order);
}

// ------------------------------------------------------------------
// UTF-7
// ------------------------------------------------------------------

namespace {

// What the shifted runs of a 7-bit sample read as.
struct Utf7Reading {
  bool valid = true;
  uint64_t characters = 0;  // of the language or common signs, beyond ASCII
};

// One shifted run from `p` (after its "+"): valid when its bits make
// whole UTF-16 units, with at most five zero bits left over, and each unit
// is text of the language.  Returns where the run ends.
const unsigned char *read_shifted_run(const RefinedLanguage *language, const unsigned char *p,
                                      const unsigned char *end, Utf7Reading &reading) {
  uint32_t bits = 0;
  unsigned nbits = 0;
  for (; p < end && BASE64[*p] != 0; p++) {
    bits = (bits << BASE64_BITS | static_cast<uint32_t>(BASE64[*p] - 1)) & 0x3FFFFF;
    nbits += BASE64_BITS;
    if (nbits < UTF7_UNIT_BITS) continue;
    nbits -= UTF7_UNIT_BITS;
    const uint32_t unit = bits >> nbits & 0xFFFF;
    const bool surrogate = unit >= HIGH_SURROGATE && unit <= LOW_SURROGATE_END;
    if (surrogate || is_language_character(language, unit) || is_common_sign(unit)) {
      reading.characters++;
    } else if (!is_ascii_text(unit)) {
      reading.valid = false;
    }
  }
  if (nbits >= BASE64_BITS || (bits & ((1u << nbits) - 1)) != 0) reading.valid = false;
  return p < end && *p == UTF7_SHIFT_OUT ? p + 1 : p;
}

}  // namespace

bool refine_utf7(ZuvaAnalyserState *analyser) {
  if (analyser->counts[UTF7_SHIFT_IN] == 0) return false;
  const unsigned char *p = analyser->buffer;
  const unsigned char *end = p + analyser->size;
  const RefinedLanguage *language = refined_language(analyser->lang);
  Utf7Reading reading;
  while (reading.valid) {
    p = static_cast<const unsigned char *>(memchr(p, UTF7_SHIFT_IN, static_cast<size_t>(end - p)));
    if (p == nullptr) break;
    p++;
    // "+-" is a plus sign; a plus before anything but base64 is one too.
    if (p < end && BASE64[*p] != 0) p = read_shifted_run(language, p, end, reading);
  }
  if (!reading.valid || reading.characters == 0) return false;
  analyser->result.charset = CS_UTF7;
  analyser->result.surface |= zuva_eol_surface(analyser->buffer, analyser->size, analyser->counts);
  return true;
}

// ------------------------------------------------------------------
// 8-bit charsets
// ------------------------------------------------------------------

namespace {

// How likely each kind of character is, per 8-bit byte of text in the
// language.  A weighted letter has the share that its weight gives it;
// the language's other letters (most capitals, rare letters) are each
// about as common as a rare weighted letter; the punctuation of text
// comes next; symbols and foreign letters are what a wrong charset reads.
constexpr double UNWEIGHTED_LETTER_CHANCE = 0.004;
constexpr double PUNCTUATION_CHANCE = 0.01;
constexpr double SYMBOL_CHANCE = 0.0003;
constexpr double FOREIGN_LETTER_CHANCE = 0.0001;
// Punctuation is written between words: a dash or a sign that touches a
// letter on one side is unusual, and any mark inside a word (between two
// letters) is what a wrong charset makes of a letter.
constexpr double ATTACHED_PUNCTUATION_CHANCE = 0.001;
constexpr double INSIDE_WORD_CHANCE = 0.00001;
// A charset is dropped when it reads more than one foreign letter per this
// many letters of the language (names, loan words and damaged text bring
// some, but not that many), or when it makes more than one byte in this
// many of those it reads as letters into a mark inside a word or a symbol
// touching one: that is what a charset does that the text is not in.
constexpr uint64_t NATIVE_LETTERS_PER_FOREIGN = 3;
constexpr uint64_t NATIVE_LETTERS_PER_MISREAD = 10;

// Where the occurrences of one 8-bit byte value stand: whether a letter
// (an ASCII letter or a byte above 0x7F, which text in the language's
// charsets holds only as letters, mostly) is before it, after it, both.
enum Neighbours { ALONE, LETTER_AFTER, LETTER_BEFORE, INSIDE_WORD, NEIGHBOURS };
static_assert(std::tuple_size_v<NeighbourCounts> == NEIGHBOURS);

constexpr bool is_letter_byte(unsigned char b) { return b >= FIRST_NON_ASCII_BYTE || zuva_isalpha(b); }

// Of each byte value: LETTER_BEFORE where it is a letter byte, for the
// byte after it; LETTER_AFTER, for the byte before it.
constexpr std::array<uint8_t, 256> letter_byte_table(uint8_t neighbour) {
  std::array<uint8_t, 256> table{};
  for (unsigned b = 0; b < 256; b++) table[b] = is_letter_byte(static_cast<unsigned char>(b)) ? neighbour : 0;
  return table;
}
constexpr std::array<uint8_t, 256> LETTER_BEFORE_OF = letter_byte_table(LETTER_BEFORE);
constexpr std::array<uint8_t, 256> LETTER_AFTER_OF = letter_byte_table(LETTER_AFTER);

// The counts of one byte value, from a search for each of its
// occurrences.
void count_neighbours_of_value(const unsigned char *buffer, uint32_t size, uint8_t value,
                               NeighbourCounts &row) {
  row = {};
  const unsigned char *end = buffer + size;
  for (const unsigned char *p = buffer; p < end; p++) {
    p = static_cast<const unsigned char *>(memchr(p, value, static_cast<size_t>(end - p)));
    if (p == nullptr) break;
    const uint8_t before = p > buffer ? LETTER_BEFORE_OF[p[-1]] : 0;
    const uint8_t after = p + 1 < end ? LETTER_AFTER_OF[p[1]] : 0;
    row[before | after]++;
  }
}

}  // namespace

// The rows of the bytes below 0x80 are counted too, without a test per
// byte.
void count_byte_neighbours(const unsigned char *buffer, uint32_t size, ByteNeighbourCounts &rows) {
  rows = {};
  if (size == 0) return;
  // The first and the last byte have no neighbour on one side.
  uint8_t before = 0;
  for (uint32_t i = 0; i + 1 < size; i++) {
    const unsigned char b = buffer[i];
    rows[b][before | LETTER_AFTER_OF[buffer[i + 1]]]++;
    before = LETTER_BEFORE_OF[b];
  }
  rows[buffer[size - 1]][before]++;
}

void count_neighbours_of(const unsigned char *buffer, uint32_t size, std::span<const uint8_t> values,
                         ByteNeighbourCounts &rows) {
  for (const uint8_t value : values) count_neighbours_of_value(buffer, size, value, rows[value]);
}

namespace {

// Quotation marks and the ellipsis cling to the word they open or close.
constexpr char16_t CLINGING_PUNCTUATION[] =
    u"\u00AB\u00BB\u2018\u2019\u201A\u201C\u201D\u201E\u2039\u203A\u2026";
// The apostrophe, the no-break space, the soft hyphen and the middle dot
// stand inside words, or between words that they bind.
constexpr char16_t WORD_INNER_PUNCTUATION[] = u"\u2019\u00A0\u00AD\u00B7";

bool is_one_of(const char16_t *set, uint16_t code_point) {
  return std::u16string_view(set).find(static_cast<char16_t>(code_point)) != std::u16string_view::npos;
}

// The sorts of non-letters beyond ASCII, by how their chance depends on
// where they stand.
enum class NonLetter : uint8_t { SYMBOL, WORD_INNER, CLINGING, OTHER_PUNCTUATION };
constexpr size_t NON_LETTER_SORTS = 4;

NonLetter non_letter_sort(uint16_t code_point) {
  if (!is_text_punctuation(code_point)) return NonLetter::SYMBOL;
  if (is_one_of(WORD_INNER_PUNCTUATION, code_point)) return NonLetter::WORD_INNER;
  if (is_one_of(CLINGING_PUNCTUATION, code_point)) return NonLetter::CLINGING;
  return NonLetter::OTHER_PUNCTUATION;
}

// The chance of a non-letter where it stands.
double non_letter_chance(NonLetter sort, Neighbours where) {
  const bool punctuation = sort != NonLetter::SYMBOL;
  if (where == ALONE) return punctuation ? PUNCTUATION_CHANCE : SYMBOL_CHANCE;
  if (sort == NonLetter::WORD_INNER) return PUNCTUATION_CHANCE;
  if (where == INSIDE_WORD || !punctuation) return INSIDE_WORD_CHANCE;
  return sort == NonLetter::CLINGING ? PUNCTUATION_CHANCE : ATTACHED_PUNCTUATION_CHANCE;
}

// The language's weighted letters, sorted by code point for a binary
// search.
struct LetterWeight {
  char16_t letter;
  uint16_t weight;
  constexpr bool operator<(const LetterWeight &other) const { return letter < other.letter; }
};

struct LetterWeights {
  std::array<LetterWeight, 256> sorted{};
  size_t size = 0;
};

// The language's weighted letters, read from its first charset's table.
LetterWeights letter_weights(const ZuvaAnalyserState *analyser) {
  LetterWeights weights;
  const ZuvaUnicodeMap *umap = find_charset_map(analyser->charsets[0]);
  zuva_assert(umap != NULL);
  const uint16_t *table = analyser->lang->weights[0];
  for (unsigned b = FIRST_NON_ASCII_BYTE; b < 256; b++) {
    if (table[b] != 0) weights.sorted[weights.size++] = {map_code_point(*umap, b), table[b]};
  }
  std::sort(weights.sorted.begin(), weights.sorted.begin() + static_cast<std::ptrdiff_t>(weights.size));
  return weights;
}

uint16_t weight_of(const LetterWeights &weights, uint16_t code_point) {
  const auto end = weights.sorted.begin() + static_cast<std::ptrdiff_t>(weights.size);
  const auto found = std::lower_bound(weights.sorted.begin(), end, LetterWeight{code_point, 0});
  return found != end && found->letter == code_point ? found->weight : 0;
}

// What a charset makes of one byte value.  A byte read as itself is
// ASCII text, which weighs nothing.
enum class Reading : uint8_t { NOT_TEXT, ITSELF, NATIVE_LETTER, FOREIGN_LETTER, ASCII_SIGN, NON_LETTER };

struct ByteReading {
  Reading reading = Reading::NOT_TEXT;
  NonLetter sort = NonLetter::SYMBOL;  // of a NON_LETTER
  // Of one occurrence of a letter or an ASCII sign; of a NON_LETTER, the
  // most that one occurrence can weigh, whatever its neighbours.
  double log_chance = 0.0;
};

// The reading of byte `b` as `code_point`, how likely that is in text of
// the language.
ByteReading byte_reading(const ZuvaAnalyserState *analyser, const LetterWeights &weights, unsigned b,
                         uint16_t code_point) {
  if (!is_text(code_point)) return {Reading::NOT_TEXT};
  if (b < FIRST_NON_ASCII_BYTE && code_point == b) return {Reading::ITSELF};
  if (const uint16_t weight = weight_of(weights, code_point); weight != 0)
    return {Reading::NATIVE_LETTER, {}, std::log(static_cast<double>(weight) / analyser->lang->weight_sum)};
  if (in_alphabet(*refined_language(analyser->lang), code_point))
    return {Reading::NATIVE_LETTER, {}, std::log(UNWEIGHTED_LETTER_CHANCE)};
  if (is_map_letter(code_point)) return {Reading::FOREIGN_LETTER, {}, std::log(FOREIGN_LETTER_CHANCE)};
  if (b < FIRST_NON_ASCII_BYTE) return {Reading::ASCII_SIGN, {}, std::log(SYMBOL_CHANCE)};
  return {Reading::NON_LETTER, non_letter_sort(code_point)};
}

struct CharsetReadings {
  int32_t charset = ZUVA_CS_UNKNOWN;
  const ZuvaUnicodeMap *umap = nullptr;
  std::array<ByteReading, 256> bytes{};
};

CharsetReadings charset_readings(const ZuvaAnalyserState *analyser, const LetterWeights &weights, size_t k) {
  const RefinedLanguage &language = *refined_language(analyser->lang);
  CharsetReadings readings;
  readings.charset = language.ids[k];
  readings.umap = find_charset_map(readings.charset);
  zuva_assert(readings.umap != NULL);
  for (unsigned b = 0; b < 256; b++)
    readings.bytes[b] = byte_reading(analyser, weights, b, map_code_point(*readings.umap, b));
  return readings;
}

}  // namespace

// Every charset's reading of every byte value, and the log-chances of the
// non-letters where they stand: what the choice of a charset looks up,
// worked out once per language instead of at each analysis.
struct ZuvaRefinedReadings {
  std::vector<CharsetReadings> charsets;  // in the order of the language's refined charsets
  // The bytes that some charset reads otherwise than as ASCII text: the
  // only ones that the choice looks at.
  std::array<bool, 256> telling{};
  std::array<std::array<double, NEIGHBOURS>, NON_LETTER_SORTS> non_letter_log_chances{};
};

namespace {

// The most that one occurrence of a non-letter can weigh, of the
// log-chances by its neighbours.  The score sums the terms by neighbours,
// rounding a few times, each time by a relative error of 2^-53 at most,
// and so do the ceilings of its occurrences: the margin lifts the ceiling
// above any such error.
double log_chance_ceiling(const std::array<double, NEIGHBOURS> &log_chances) {
  constexpr double ROUNDING_MARGIN = 1.0 - 1e-9;
  return *std::max_element(log_chances.begin(), log_chances.end()) * ROUNDING_MARGIN;
}

const ZuvaRefinedReadings *make_readings(const ZuvaAnalyserState *analyser) {
  auto *made = new ZuvaRefinedReadings;
  for (size_t sort = 0; sort < NON_LETTER_SORTS; sort++) {
    for (unsigned where = ALONE; where < NEIGHBOURS; where++) {
      made->non_letter_log_chances[sort][where] =
          std::log(non_letter_chance(static_cast<NonLetter>(sort), static_cast<Neighbours>(where)));
    }
  }
  const LetterWeights weights = letter_weights(analyser);
  for (size_t k = 0; k < refined_language(analyser->lang)->charsets.size(); k++) {
    CharsetReadings &readings = made->charsets.emplace_back(charset_readings(analyser, weights, k));
    for (ByteReading &reading : readings.bytes) {
      if (reading.reading == Reading::NON_LETTER)
        reading.log_chance =
            log_chance_ceiling(made->non_letter_log_chances[static_cast<size_t>(reading.sort)]);
    }
    for (unsigned b = 0; b < 256; b++)
      made->telling[b] = made->telling[b] || readings.bytes[b].reading != Reading::ITSELF;
  }
  return made;
}

// The readings of the analyser's language, made on its first use in the
// process; of two threads that make them at once, one keeps its own.
const ZuvaRefinedReadings &language_readings(const ZuvaAnalyserState *analyser) {
  std::atomic<const ZuvaRefinedReadings *> &cache = refined_language(analyser->lang)->readings->readings;
  const ZuvaRefinedReadings *readings = cache.load(std::memory_order_acquire);
  if (readings != nullptr) return *readings;
  const ZuvaRefinedReadings *made = make_readings(analyser);
  if (cache.compare_exchange_strong(readings, made, std::memory_order_acq_rel)) return *made;
  delete made;
  return *readings;
}

// The byte values of the sample that some charset reads otherwise than
// as ASCII text, in increasing order.
struct TellingBytes {
  std::array<uint8_t, 256> values{};
  size_t size = 0;
};

TellingBytes telling_bytes(const ZuvaRefinedReadings &readings, const uint32_t *counts) {
  TellingBytes telling;
  for (unsigned b = 0; b < 256; b++) {
    telling.values[telling.size] = static_cast<uint8_t>(b);
    telling.size += counts[b] != 0 && readings.telling[b] ? 1u : 0u;
  }
  return telling;
}

struct Candidate {
  const CharsetReadings *readings = nullptr;
  bool readable = true;  // every byte is text
  uint64_t native = 0;   // letters of the language
  uint64_t foreign = 0;  // other letters
  uint64_t misread = 0;  // marks inside words, symbols touching letters
  // The log-likelihood of the 8-bit bytes; while the candidate reads
  // some as non-letters that are not scored yet, a ceiling of it.
  double score = 0.0;
  // Some 8-bit bytes read as non-letters, whose chance depends on where
  // they stand.
  bool reads_non_letters = false;
};

// Searching the occurrences of a few rare byte values costs less than the
// pass that counts the neighbours of every byte: at most this many values,
// which the sample holds once in this many bytes at most, all together.
constexpr size_t SEARCHED_VALUES_MOST = 8;
constexpr uint64_t SEARCHED_BYTES_PER_OCCURRENCE = 16;

class Reader {
 public:
  Reader(const ZuvaAnalyserState *analysed, const ZuvaRefinedReadings &language_readings)
      : analyser(analysed), readings(language_readings), telling(telling_bytes(readings, analyser->counts)) {}

  const ZuvaAnalyserState *const analyser;
  const ZuvaRefinedReadings &readings;
  const TellingBytes telling;

  // Counts the neighbours of the bytes that the candidate reads as 8-bit
  // non-letters, where they are not counted yet.
  void count_neighbours_for(const Candidate &candidate) {
    if (all_counted) return;
    std::array<uint8_t, 256> values{};
    size_t n = 0;
    uint64_t occurrences = 0;
    for (size_t i = 0; i < telling.size; i++) {
      const uint8_t b = telling.values[i];
      if (candidate.readings->bytes[b].reading != Reading::NON_LETTER || counted[b]) continue;
      values[n++] = b;
      occurrences += analyser->counts[b];
    }
    if (n == 0) return;
    if (n <= SEARCHED_VALUES_MOST && occurrences * SEARCHED_BYTES_PER_OCCURRENCE <= analyser->size) {
      count_neighbours_of(analyser->buffer, analyser->size, std::span(values.data(), n), neighbours);
      for (size_t k = 0; k < n; k++) counted[values[k]] = true;
    } else {
      count_byte_neighbours(analyser->buffer, analyser->size, neighbours);
      all_counted = true;
    }
  }

  // Those of a byte that count_neighbours_for() counted.
  const NeighbourCounts &neighbours_of(uint8_t b) const { return neighbours[b]; }

 private:
  // Counted as a candidate that could win needs them: most candidates
  // read every 8-bit byte of a sample as a letter, or are ruled out
  // before.
  std::array<bool, 256> counted{};
  bool all_counted = false;
  ByteNeighbourCounts neighbours;
};

// Whether the candidate reads every byte as text, how many letters of the
// language and others it reads, and its score, with the ceiling of the
// 8-bit non-letters for their terms: what rules most candidates out
// without looking at where the bytes stand.
void read_letters(const Reader &reader, Candidate &candidate) {
  // Without a branch per byte, whose way the readings would make hard to
  // foresee: a byte read as itself adds 0.0 to the score, which leaves it
  // as it is, and a candidate that reads a byte as no text is given up
  // whatever it read besides.
  const uint32_t *counts = reader.analyser->counts;
  bool not_text = false;
  for (size_t i = 0; i < reader.telling.size; i++) {
    const uint8_t b = reader.telling.values[i];
    const ByteReading &reading = candidate.readings->bytes[b];
    const uint32_t count = counts[b];
    candidate.native += reading.reading == Reading::NATIVE_LETTER ? count : 0;
    candidate.foreign += reading.reading == Reading::FOREIGN_LETTER ? count : 0;
    candidate.score += count * reading.log_chance;
    not_text = not_text | (reading.reading == Reading::NOT_TEXT);
    candidate.reads_non_letters = candidate.reads_non_letters | (reading.reading == Reading::NON_LETTER);
  }
  candidate.readable = !not_text;
}

// The log-likelihood of the occurrences of the non-letter byte `b`, by
// where they stand.
double non_letter_log_chance(const Reader &reader, uint8_t b, NonLetter sort, Candidate &candidate) {
  const NeighbourCounts &contexts = reader.neighbours_of(b);
  const std::array<double, NEIGHBOURS> &log_chances =
      reader.readings.non_letter_log_chances[static_cast<size_t>(sort)];
  double sum = 0.0;
  for (unsigned where = ALONE; where < NEIGHBOURS; where++) {
    const uint32_t n = contexts[where];
    if (n == 0) continue;
    if (non_letter_chance(sort, static_cast<Neighbours>(where)) == INSIDE_WORD_CHANCE) candidate.misread += n;
    sum += n * log_chances[where];
  }
  return sum;
}

// The log-likelihood of all the sample's bytes read through the
// candidate's map, summed in the order of the byte values, and the
// misread bytes among them.
void score_with_non_letters(Reader &reader, Candidate &candidate) {
  const uint32_t *counts = reader.analyser->counts;
  reader.count_neighbours_for(candidate);
  candidate.score = 0.0;
  for (size_t i = 0; i < reader.telling.size; i++) {
    const uint8_t b = reader.telling.values[i];
    const ByteReading &reading = candidate.readings->bytes[b];
    if (reading.reading == Reading::ITSELF) continue;
    if (reading.reading == Reading::NON_LETTER) {
      candidate.score += non_letter_log_chance(reader, b, reading.sort, candidate);
    } else {
      candidate.score += counts[b] * reading.log_chance;
    }
  }
}

bool too_many_foreign(const Candidate &candidate) {
  return candidate.foreign * NATIVE_LETTERS_PER_FOREIGN > candidate.native;
}

bool acceptable(const Candidate &candidate) {
  return candidate.readable && !too_many_foreign(candidate) &&
         candidate.misread * NATIVE_LETTERS_PER_MISREAD <= candidate.native;
}

// Whether two candidates read every byte of the sample alike.
bool read_alike(const ZuvaAnalyserState *analyser, const Candidate &a, const Candidate &b) {
  for (unsigned byte = 0; byte < 256; byte++) {
    if (analyser->counts[byte] != 0 &&
        map_code_point(*a.readings->umap, byte) != map_code_point(*b.readings->umap, byte))
      return false;
  }
  return true;
}

}  // namespace

ZuvaErrno refine_choose_charset(ZuvaAnalyserState *analyser) {
  zuva_assert(refined_language(analyser->lang) != NULL);
  const ZuvaRefinedReadings &readings = language_readings(analyser);
  Reader reader(analyser, readings);

  // The candidates in their order of prevalence; the best one found so far
  // is replaced only by a strictly more likely one that reads the sample
  // differently, so that among charsets that read it alike the most
  // common is named.
  Candidate best;
  for (const CharsetReadings &charset : readings.charsets) {
    Candidate candidate;
    candidate.readings = &charset;
    read_letters(reader, candidate);
    if (!candidate.readable || too_many_foreign(candidate)) continue;
    if (candidate.reads_non_letters) {
      // Each term of the ceiling is at least the score's term, and the sums
      // are taken in the same order: rounding keeps them in that order, and
      // a candidate whose ceiling is no more than the best score cannot
      // replace the best.
      if (best.readings != nullptr && candidate.score <= best.score) continue;
      score_with_non_letters(reader, candidate);
    }
    if (!acceptable(candidate)) continue;
    if (best.readings == nullptr || (candidate.score > best.score && !read_alike(analyser, best, candidate)))
      best = candidate;
  }
  if (best.readings == nullptr) return ZUVA_EGARBAGE;
  analyser->result.charset = best.readings->charset;
  return ZUVA_EOK;
}

// ------------------------------------------------------------------
// Quoted-printable
// ------------------------------------------------------------------

namespace {

// Two escapes that decode to letters are what a short line of real
// quoted-printable shows; one may be "=" before a number.
constexpr uint32_t ESCAPED_LETTERS_NEEDED = 2;

constexpr bool is_upper_hex_digit(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'F');
}

// Whether the character that ends before `next` is followed by an
// upper-case hexadecimal digit.
bool before_hex_digit(const unsigned char *next, const unsigned char *end) {
  return next < end && is_upper_hex_digit(*next);
}

// Whether the escape of byte `b` is written with two decimal digits, as
// "=" before a number of plain text reads ("size=90").
constexpr bool escaped_in_decimal_digits(unsigned char b) { return b >> 4 <= 9 && (b & 15) <= 9; }

// Whether the 8-bit byte at `p` is what "=" before a number decodes to:
// followed by an upper-case hexadecimal digit, or written in two decimal
// digits and followed by no letter.
bool decodes_from_number(const unsigned char *p, const unsigned char *end) {
  if (before_hex_digit(p + 1, end)) return true;
  if (!escaped_in_decimal_digits(*p)) return false;
  return p + 1 == end || !(zuva_isalpha(p[1]) || p[1] >= FIRST_NON_ASCII_BYTE);
}

struct Utf8Character {
  uint32_t code_point;
  uint32_t length;  // 0 where no well-formed sequence starts
};

// The length of the UTF-8 sequence that `lead` starts, 0 for a byte that
// starts none.
uint32_t utf8_sequence_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The well-formed UTF-8 sequence of two to four bytes at `p`.
Utf8Character read_utf8_sequence(const unsigned char *p, const unsigned char *end) {
  constexpr Utf8Character ILL_FORMED = {0, 0};
  constexpr uint32_t LEAD_BITS[] = {0, 0, 0x1F, 0x0F, 0x07};
  constexpr uint32_t SHORTEST_OF_LENGTH[] = {0, 0, 0x80, 0x800, 0x10000};
  const uint32_t length = utf8_sequence_length(*p);
  if (length == 0 || static_cast<size_t>(end - p) < length) return ILL_FORMED;
  uint32_t code_point = *p & LEAD_BITS[length];
  for (uint32_t i = 1; i < length; i++) {
    if (!is_utf8_continuation(p[i])) return ILL_FORMED;
    code_point = code_point << 6 | (p[i] & 0x3Fu);
  }
  const bool surrogate = code_point >= HIGH_SURROGATE && code_point <= LOW_SURROGATE_END;
  if (code_point < SHORTEST_OF_LENGTH[length] || surrogate || code_point > LAST_CODE_POINT) return ILL_FORMED;
  return {code_point, length};
}

// The 8-bit bytes that read as letters of the language in UTF-8, or 0
// when they are not UTF-8 throughout.  Each byte of a letter counts: an
// escape of a UTF-8 lead byte right before one of a continuation byte is
// as unlikely in plain text as two escapes of letters of an 8-bit charset.
uint32_t utf8_letter_bytes(const RefinedLanguage &language, const unsigned char *text, uint32_t size) {
  const unsigned char *end = text + size;
  uint32_t letter_bytes = 0;
  for (const unsigned char *p = text; p < end;) {
    if (*p < FIRST_NON_ASCII_BYTE) {
      p++;
      continue;
    }
    const Utf8Character c = read_utf8_sequence(p, end);
    if (c.length == 0) return 0;
    p += c.length;
    const bool letter =
        c.code_point <= UINT16_MAX && in_alphabet(language, static_cast<uint16_t>(c.code_point));
    if (letter && !before_hex_digit(p, end)) letter_bytes += c.length;
  }
  return letter_bytes;
}

// The letters of the language that the 8-bit bytes read as in a charset,
// or 0 when it reads one of them as no text.
uint32_t charset_letters(const CharsetReadings &charset, const unsigned char *text, uint32_t size) {
  const unsigned char *end = text + size;
  uint32_t letters = 0;
  for (const unsigned char *p = text; p < end; p++) {
    if (*p < FIRST_NON_ASCII_BYTE) continue;
    const Reading reading = charset.bytes[*p].reading;
    if (reading == Reading::NOT_TEXT) return 0;
    if (reading == Reading::NATIVE_LETTER && !decodes_from_number(p, end)) letters++;
  }
  return letters;
}

}  // namespace

bool refine_reads_escapes_as_letters(const ZuvaAnalyserState *analyser, const unsigned char *decoded,
                                     uint32_t size) {
  const RefinedLanguage *language = refined_language(analyser->lang);
  if (language == nullptr || analyser->lang->weights == nullptr) return true;
  if (utf8_letter_bytes(*language, decoded, size) >= ESCAPED_LETTERS_NEEDED) return true;
  for (const CharsetReadings &charset : language_readings(analyser).charsets)
    if (charset_letters(charset, decoded, size) >= ESCAPED_LETTERS_NEEDED) return true;
  return false;
}
