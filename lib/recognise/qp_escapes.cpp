// The letters that the escapes of a quoted-printable sample decode to, in
// UTF-8 or in the language's charsets: real quoted-printable escapes
// letters, where "=" in plain text stands before numbers.

#include "recognise/qp_escapes.h"

#include <cstddef>

#include "core/text_characters.h"
#include "statistics/charset_readings.h"

namespace {

using RefinedLanguage = ZuvaRefinedLanguage;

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
