// The rows of the box-drawing filter, one per charset with box-drawing
// characters, and the two passes of one row (module boxdraw_rows).
#ifndef ZUVA_BOXDRAW_ROWS_H
#define ZUVA_BOXDRAW_ROWS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "core/cpu.h"
#include "core/zuva_private.h"
#include "vector/vector.h"
#include "vector/vector_loops.h"

// One charset with box-drawing characters: the bytes that draw vertical
// lines, corners and junctions, and the two that draw horizontal lines.
struct ZuvaBoxDraw {
  const char *csname;
  const uint8_t *isvbox;  // 256 entries, nonzero for a vertical character
  unsigned char h1;
  unsigned char h2;  // may equal h1
};

using ByteSet = std::array<uint8_t, 256>;

struct ByteRange {
  uint8_t first;
  uint8_t last;
};

// 1 at every byte of the ranges, 0 elsewhere.
constexpr ByteSet byte_set(std::initializer_list<ByteRange> ranges) {
  ByteSet set{};
  for (const ByteRange &range : ranges) {
    if (range.first > range.last) throw "a byte range runs backwards";
    for (unsigned b = range.first; b <= range.last; b++) set[b] = 1;
  }
  return set;
}

inline constexpr ByteSet BOXVERT_KEYBCS2 = byte_set({{0xB3, 0xC3}, {0xC5, 0xCC}, {0xCE, 0xDA}});
inline constexpr ByteSet BOXVERT_IBM852 = byte_set(
    {{0xB3, 0xB4}, {0xB9, 0xBC}, {0xBF, 0xC3}, {0xC5, 0xC5}, {0xC8, 0xCC}, {0xCE, 0xCE}, {0xD9, 0xDA}});
inline constexpr ByteSet BOXVERT_KOI8R = byte_set({{0x81, 0x8A}, {0xA1, 0xA2}, {0xA4, 0xB2}, {0xB4, 0xBE}});
// 0x80, the horizontal line, is marked too: standing alone between blanks
// it goes like a vertical one.
inline constexpr ByteSet BOXVERT_KOI8U = byte_set({{0x80, 0x8A},
                                                   {0xA1, 0xA2},
                                                   {0xA5, 0xA5},
                                                   {0xA8, 0xAC},
                                                   {0xAE, 0xB2},
                                                   {0xB5, 0xB5},
                                                   {0xB8, 0xBC},
                                                   {0xBE, 0xBE}});
inline constexpr ByteSet BOXVERT_KOI8UNI = byte_set({{0x81, 0x8A}});

inline constexpr size_t NUMBER_OF_BOXDRAW_ROWS = 8;

inline constexpr std::array<ZuvaBoxDraw, NUMBER_OF_BOXDRAW_ROWS> BOXDRAW = {{
    {"cp1125", BOXVERT_KEYBCS2.data(), 0xC4, 0xCD},
    {"ibm775", BOXVERT_IBM852.data(), 0xC4, 0xCD},
    {"ibm852", BOXVERT_IBM852.data(), 0xC4, 0xCD},
    {"ibm866", BOXVERT_KEYBCS2.data(), 0xC4, 0xCD},
    {"keybcs2", BOXVERT_KEYBCS2.data(), 0xC4, 0xCD},
    {"koi8r", BOXVERT_KOI8R.data(), 0x80, 0xA0},
    {"koi8u", BOXVERT_KOI8U.data(), 0x80, 0xA0},
    {"koi8uni", BOXVERT_KOI8UNI.data(), 0x80, 0x80},
}};

// The high bit of every byte of `word` that is at most LAST_SPACE, which
// every white-space byte is.
constexpr Word low_bytes(Word word) { return bytes_at_most(word, LAST_SPACE); }
constexpr bool no_white_space_above_last_space() {
  for (unsigned b = LAST_SPACE + 1; b < 256; b++)
    if (zuva_isspace(static_cast<unsigned char>(b))) return false;
  return true;
}
static_assert(no_white_space_above_last_space());

// Bytes up to LAST_SPACE, which every white-space byte is.
template <typename Lanes>
VectorOf<Lanes> low_lanes(VectorOf<Lanes> bytes) {
  return Lanes::equal8(Lanes::min_u8(bytes, Lanes::splat(LAST_SPACE)), bytes);
}

// One row's two passes over `size` (at least 2) bytes: the runs of
// horizontal line bytes, then the lone vertical characters; returns how
// many bytes they blanked.  The passes have portable and SSE2 forms.
uint32_t filter_boxdraw_row(unsigned char *buffer, uint32_t size, const ZuvaBoxDraw &row,
                            unsigned char fill_char, LoopKind loop);

#endif  // ZUVA_BOXDRAW_ROWS_H
