// Whether an input that no encoding explains is binary data (a program, an
// image, compressed data) rather than text that the analysis could not
// decide on.
//
// Text in an 8-bit charset or in UTF-8 holds no NUL byte and few control
// characters: tabs, line and page ends, the backspaces of overstruck
// manual pages, the escapes of terminal colours and the SUB that ends old
// DOS files.  Any other control byte, NUL above all, is what binary data
// holds and text does not.  UTF-16 and UTF-32 are the exception: their
// units hold NUL and control bytes as halves of characters, so bytes that
// read as such text in either byte order are never binary.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "cli.h"

namespace zuva_cli {

namespace {

// The control characters that text holds: BEL, BS, TAB, LF, VT, FF, CR,
// SUB and ESC.
bool is_text_control(uint32_t code) { return (code >= 0x07 && code <= 0x0D) || code == 0x1A || code == 0x1B; }

// A C0 or C1 control character or DEL that text does not hold.
bool is_foreign_control(uint32_t code) {
  if (code < 0x20) return !is_text_control(code);
  return code >= 0x7F && code <= 0x9F;
}

// A byte that text in an 8-bit charset or UTF-8 does not hold: 0x80 to
// 0x9F are letters in many code pages, so only the C0 controls and DEL
// count.
bool is_foreign_byte(unsigned char byte) { return byte == 0x7F || (byte < 0x20 && !is_text_control(byte)); }

bool is_surrogate(uint32_t code) { return code >= 0xD800 && code <= 0xDFFF; }
bool is_high_surrogate(uint32_t code) { return code >= 0xD800 && code <= 0xDBFF; }
bool is_low_surrogate(uint32_t code) { return code >= 0xDC00 && code <= 0xDFFF; }

// U+FFFE, and U+FFFF, which no text holds (the first is a byte-order mark
// read in the wrong order).
bool is_noncharacter(uint32_t code) { return code == 0xFFFE || code == 0xFFFF; }

// The unit of `width` bytes at `at`, big-endian or little-endian.
uint32_t unit_at(std::string_view bytes, size_t at, size_t width, bool big_endian) {
  uint32_t unit = 0;
  for (size_t i = 0; i < width; i++) {
    const auto byte = static_cast<unsigned char>(bytes[at + (big_endian ? i : width - 1 - i)]);
    unit = unit << 8 | byte;
  }
  return unit;
}

bool is_text_character(uint32_t code) {
  return code <= 0x10FFFF && !is_foreign_control(code) && !is_surrogate(code) && !is_noncharacter(code);
}

// Whether the bytes read as UTF-16 text in the byte order: no control
// character that text does not hold, no surrogate without its other half.
// A last byte cut off from its unit, as by a read limit, is let pass.
bool reads_as_utf16(std::string_view bytes, bool big_endian) {
  const size_t units = bytes.size() / 2;
  for (size_t i = 0; i < units; i++) {
    const uint32_t unit = unit_at(bytes, 2 * i, 2, big_endian);
    if (is_high_surrogate(unit) && i + 1 < units &&
        is_low_surrogate(unit_at(bytes, 2 * i + 2, 2, big_endian))) {
      i++;
      continue;
    }
    if (!is_text_character(unit)) return false;
  }
  return units > 0;
}

bool reads_as_utf32(std::string_view bytes, bool big_endian) {
  const size_t units = bytes.size() / 4;
  for (size_t i = 0; i < units; i++)
    if (!is_text_character(unit_at(bytes, 4 * i, 4, big_endian))) return false;
  return units > 0;
}

bool reads_as_wide_text(std::string_view bytes) {
  for (const bool big_endian : {false, true})
    if (reads_as_utf16(bytes, big_endian) || reads_as_utf32(bytes, big_endian)) return true;
  return false;
}

inline constexpr uint64_t EVERY_BYTE = 0x0101010101010101u;
inline constexpr uint64_t HIGH_BITS = 0x8080808080808080u;

// Whether one of the eight bytes of `word` is below 0x20 or is 0x7F; the
// test of a byte below n or of a zero byte that costs a few operations
// for all eight.  Text has a line end in about one word in ten, whose
// bytes are then looked at one by one.
bool may_hold_foreign_byte(uint64_t word) {
  const uint64_t below_space = (word - EVERY_BYTE * 0x20) & ~word & HIGH_BITS;
  const uint64_t del = word ^ (EVERY_BYTE * 0x7F);
  const uint64_t is_del = (del - EVERY_BYTE) & ~del & HIGH_BITS;
  return (below_space | is_del) != 0;
}

bool holds_foreign_byte(std::string_view bytes) {
  size_t at = 0;
  // Every input is read, binary or not: eight bytes at a time, so that
  // text costs little beside the analysis.
  for (; at + 8 <= bytes.size(); at += 8) {
    uint64_t word = 0;
    memcpy(&word, bytes.data() + at, 8);
    if (!may_hold_foreign_byte(word)) continue;
    for (size_t i = at; i < at + 8; i++)
      if (is_foreign_byte(static_cast<unsigned char>(bytes[i]))) return true;
  }
  for (; at < bytes.size(); at++)
    if (is_foreign_byte(static_cast<unsigned char>(bytes[at]))) return true;
  return false;
}

}  // namespace

bool is_binary(std::string_view bytes) { return holds_foreign_byte(bytes) && !reads_as_wide_text(bytes); }

}  // namespace zuva_cli
