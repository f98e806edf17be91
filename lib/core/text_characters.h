// What reads as text: the classes of code points that the refined
// decisions ask of what a charset or a Unicode form reads a sample as
// (the punctuation and signs of text, the characters of a language, of
// Chinese), and the bounds of Unicode that they check.
#ifndef ZUVA_TEXT_CHARACTERS_H
#define ZUVA_TEXT_CHARACTERS_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/zuva_private.h"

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

// The control characters of ISO 8859 and Unicode above ASCII, which no
// text holds.
inline constexpr uint16_t C1_FIRST = 0x80;
inline constexpr uint16_t C1_LAST = 0x9F;

constexpr bool is_c1_control(uint32_t code_point) { return code_point >= C1_FIRST && code_point <= C1_LAST; }

inline constexpr uint32_t HIGH_SURROGATE = 0xD800, LOW_SURROGATE_END = 0xDFFF;
inline constexpr uint32_t LAST_CODE_POINT = 0x10FFFF;

// Punctuation and signs that ordinary text uses: quotation marks, dashes,
// the ellipsis, spaces and the like.  Any other non-letter is a symbol
// (box drawing, mathematics), much rarer in text.
inline constexpr char16_t TEXT_PUNCTUATION[] =
    u"\u00A0\u00AB\u00BB\u00A7\u00A9\u00AE\u00B0\u00B7\u00AD\u00D7\u00B1"
    u"\u2013\u2014\u2018\u2019\u201A\u201C\u201D\u201E\u2022\u2026"
    u"\u2039\u203A\u2116\u20AC\u2122";

inline constexpr CharacterSet<first_character(TEXT_PUNCTUATION), last_character(TEXT_PUNCTUATION)>
    TEXT_PUNCTUATION_SET{TEXT_PUNCTUATION};

inline bool is_text_punctuation(uint32_t code_point) { return TEXT_PUNCTUATION_SET.contains(code_point); }

inline constexpr uint32_t CJK_PUNCTUATION = 0x3000, CJK_PUNCTUATION_END = 0x303F;
inline constexpr uint32_t CJK_EXTENSION_A = 0x3400, CJK_UNIFIED_END = 0x9FFF;
inline constexpr uint32_t FULLWIDTH = 0xFF00, FULLWIDTH_END = 0xFFEF;

// The CJK characters and punctuation of Chinese text.
inline bool is_chinese(uint32_t code_point) {
  return (code_point >= CJK_PUNCTUATION && code_point <= CJK_PUNCTUATION_END) ||
         (code_point >= CJK_EXTENSION_A && code_point <= CJK_UNIFIED_END) ||
         (code_point >= FULLWIDTH && code_point <= FULLWIDTH_END);
}

// Whether `code_point`, read from a Unicode form, is a character of the
// text of `language` beyond ASCII (null: of Chinese text).
inline bool is_language_character(const ZuvaRefinedLanguage *language, uint32_t code_point) {
  if (language == nullptr) return is_chinese(code_point) || is_text_punctuation(code_point);
  if (code_point > UINT16_MAX) return false;
  return in_alphabet(*language, static_cast<uint16_t>(code_point)) || is_text_punctuation(code_point);
}

// Signs that text of any language holds beside its letters: Latin-1
// signs, general punctuation, letter-like signs, arrows, mathematical
// operators, box drawing and geometric shapes.  The rare spaces U+2000 to
// U+200F are left out: they are what an ASCII space reads as in 16-bit
// units of the wrong byte order.
inline constexpr std::array<std::array<uint32_t, 2>, 5> COMMON_SIGN_RANGES = {{
    {0x00A0, 0x00FF},
    {0x2010, 0x2027},
    {0x2030, 0x205E},
    {0x2100, 0x22FF},
    {0x2500, 0x25FF},
}};
inline constexpr uint32_t LAST_COMMON_SIGN = COMMON_SIGN_RANGES.back()[1];
static_assert(std::ranges::all_of(COMMON_SIGN_RANGES,
                                  [](const auto &range) { return range[1] <= LAST_COMMON_SIGN; }));

inline bool is_common_sign(uint32_t code_point) {
  for (const auto &range : COMMON_SIGN_RANGES)
    if (code_point >= range[0] && code_point <= range[1]) return true;
  return false;
}

inline bool is_ascii_text(uint32_t code_point) {
  return code_point < 0x80 && (zuva_isprint(static_cast<unsigned char>(code_point)) ||
                               zuva_isspace(static_cast<unsigned char>(code_point)));
}

// The greatest code point that is a common sign, text punctuation or ASCII.
inline constexpr uint32_t LAST_SIGN = std::max<uint32_t>(LAST_COMMON_SIGN, TEXT_PUNCTUATION_SET.last());

#endif  // ZUVA_TEXT_CHARACTERS_H
