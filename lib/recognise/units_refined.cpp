// The refined reading of 16- and 32-bit units: the byte order, marked or
// not, in which the units read as text of the language, where the classic
// tests count plausible units.

#include "recognise/units_refined.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <span>
#include <utility>

#include "catalogue/charsets.h"
#include "core/text_characters.h"

namespace {

using RefinedLanguage = ZuvaRefinedLanguage;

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
  const uint32_t end = std::min(analyser->sample.size, UNITS_DECISION_BYTES);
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
    const uint32_t unit = unit_at(analyser->sample.buffer + i, order);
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
  for (uint32_t i = 0; i + order.width <= analyser->sample.size; i += order.width) {
    const uint32_t unit = unit_at(analyser->sample.buffer + i, order);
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
    if (analyser->sample.size < width) continue;
    for (const UnitOrder &order : UNIT_ORDERS)
      if (order.width == width && unit_at(analyser->sample.buffer, order) == BYTE_ORDER_MARK) return &order;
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
  const uint64_t total = std::min(analyser->sample.size, UNITS_DECISION_BYTES) / order.width;
  const auto text_needed = static_cast<uint64_t>(std::ceil(UNITS_TEXT_SHARE * static_cast<double>(total)));
  return (order.width == 4 ? bytes.zeros : bytes.text_high_bytes) >= text_needed;
}

// The byte order in which the sample reads as units of the language's
// text, or null.
const UnitOrder *units_order(const ZuvaAnalyserState *analyser, const UnitBytes &bytes) {
  if (const UnitOrder *order = marked_order(analyser)) return order;
  const RefinedLanguage *language = analyser->lang->refined;
  const UnitOrder *best = nullptr;
  UnitReading best_reading;
  for (size_t k = 0; k < std::size(UNIT_ORDERS); k++) {
    const UnitOrder &order = UNIT_ORDERS[k];
    if (analyser->sample.size % order.width != 0 || !may_read_as_text(analyser, order, bytes)) continue;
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
  const uint32_t *counts = analyser->statistics.counts;
  const UnitBytes bytes{true, counts[0] != 0, counts[0],
                        count_text_high_bytes(counts, analyser->lang->refined)};
  const UnitOrder *order = units_order(analyser, bytes);
  return order != nullptr && recognise_units(analyser, *order);
}
