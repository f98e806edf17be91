// The box-drawing rows checked against the charsets' maps, and the two
// passes of one row: the runs of horizontal line bytes, then the lone
// vertical characters.

#include "scan/boxdraw_rows.h"

#include <bit>
#include <cstring>

#include "maps/unicodemap_tables.h"

namespace {

constexpr uint16_t FIRST_BOX_DRAWING = 0x2500;
constexpr uint16_t LAST_BOX_DRAWING = 0x257F;

constexpr bool is_box_drawing(const ZuvaUnicodeMap &umap, unsigned byte) {
  const uint16_t code_point = map_code_point(umap, byte);
  return code_point >= FIRST_BOX_DRAWING && code_point <= LAST_BOX_DRAWING;
}

// Every byte that a row blanks is a box-drawing character of the row's
// charset: a slip in the ranges would blank letters instead.
consteval bool every_row_blanks_only_box_drawing() {
  for (const ZuvaBoxDraw &row : BOXDRAW) {
    const ZuvaUnicodeMap &umap = unicode_map_named(row.csname);
    if (!is_box_drawing(umap, row.h1) || !is_box_drawing(umap, row.h2)) return false;
    for (unsigned b = 0; b < 256; b++)
      if (row.isvbox[b] != 0 && !is_box_drawing(umap, b)) return false;
  }
  return true;
}
static_assert(every_row_blanks_only_box_drawing());

// Both passes skip eight positions at a time where a word-wide test shows
// that none of them can be touched, and test single bytes only where one
// might.  Bit positions in the word are positions in the sample.

// The vertical pass only looks closer at 8-bit bytes between low bytes.
constexpr bool every_vertical_is_8bit() {
  for (const ZuvaBoxDraw &row : BOXDRAW)
    for (unsigned b = 0; b < 0x80; b++)
      if (row.isvbox[b] != 0) return false;
  return true;
}
static_assert(every_vertical_is_8bit());

bool is_horizontal(const ZuvaBoxDraw &row, unsigned char b) { return b == row.h1 || b == row.h2; }

// The positions of the eight from `p` on where a run may start: a
// horizontal line byte equal to the byte after it.  Reads p + 8.
uint32_t run_start_bytes(const unsigned char *p, Word h1, Word h2) {
  const Word here = load_little_endian(p);
  const Word equal_next = zero_bytes(here ^ load_little_endian(p + 1));
  return high_bit_mask(equal_next & (zero_bytes(here ^ h1) | zero_bytes(here ^ h2)));
}

// Blanks the run of equal horizontal line bytes that starts at `j`, if one
// does; returns where the scan goes on and adds the blanked bytes.
uint32_t blank_run_at(unsigned char *buffer, uint32_t size, const ZuvaBoxDraw &row, unsigned char fill_char,
                      uint32_t j, uint32_t &blanked) {
  const unsigned char b = buffer[j];
  if (buffer[j + 1] != b || !is_horizontal(row, b)) return j + 1;
  uint32_t end = j + 2;
  while (end < size && buffer[end] == b) end++;
  memset(buffer + j, fill_char, end - j);
  blanked += end - j;
  return end;
}

// The positions of the eight from `p` on that hold an 8-bit byte between
// two low bytes, the only ones where a vertical character can stand
// alone.  Reads p - 1 to p + 8.
uint32_t lone_candidate_bytes(const unsigned char *p) {
  return high_bit_mask(low_bytes(load_little_endian(p - 1)) & low_bytes(load_little_endian(p + 1)) &
                       load_little_endian(p) & HIGH_BITS);
}

// Is the byte at `p` a vertical character between white space?  The
// neighbours are read from the buffer as the pass has left it so far.
bool is_lone_vertical(const unsigned char *p, const uint8_t *isvbox) {
  return isvbox[p[0]] != 0 && zuva_isspace(p[-1]) && zuva_isspace(p[1]);
}

// The positions of the vector from `p` on where a run may start.  Reads
// one byte past the vector.
template <typename Lanes>
uint32_t run_start_lanes(const unsigned char *p, VectorOf<Lanes> h1, VectorOf<Lanes> h2) {
  using L = Lanes;
  const auto here = L::load(p);
  const auto equal_next = L::equal8(here, L::load(p + 1));
  const auto horizontal = L::bit_or(L::equal8(here, h1), L::equal8(here, h2));
  return L::byte_mask(L::bit_and(equal_next, horizontal));
}

// The lone candidates among the positions of the vector from `p` on.
// Reads one byte before and one past the vector.
template <typename Lanes>
uint32_t lone_candidate_lanes(const unsigned char *p) {
  using L = Lanes;
  const auto between = L::bit_and(low_lanes<L>(L::load(p - 1)), low_lanes<L>(L::load(p + 1)));
  return L::byte_mask(L::bit_and(between, L::load(p)));
}

// Each pass reads blocks of positions, as wide as its loop form takes
// them, and both forms differ only in how they find the positions of a
// block that need a closer look: `find(p)` gives them for the block at p,
// position p + k at bit k.  The pass goes on from `j` while a block and
// the byte after it are left, and returns where it stopped.

// Blanks the runs that start in the blocks from `j` on.  A run may reach
// past its block; the next block starts after it.
template <typename FindRunStarts>
uint32_t blank_runs_in_blocks(unsigned char *buffer, uint32_t size, const ZuvaBoxDraw &row,
                              unsigned char fill_char, uint32_t j, uint32_t block_bytes,
                              const FindRunStarts &find, uint32_t &blanked) {
  while (size - j > block_bytes) {
    const uint32_t starts = find(buffer + j);
    if (starts == 0) {
      j += block_bytes;
      continue;
    }
    j = blank_run_at(buffer, size, row, fill_char, j + static_cast<uint32_t>(std::countr_zero(starts)),
                     blanked);
  }
  return j;
}

// Blanks the lone vertical characters in the blocks from `p` on.
template <typename FindCandidates, typename Blank>
uint32_t blank_verticals_in_blocks(const unsigned char *buffer, uint32_t size, const uint8_t *isvbox,
                                   uint32_t p, uint32_t block_bytes, const FindCandidates &find,
                                   const Blank &blank) {
  for (; size - p > block_bytes; p += block_bytes) {
    for (uint32_t candidates = find(buffer + p); candidates != 0; candidates &= candidates - 1) {
      const uint32_t q = p + static_cast<uint32_t>(std::countr_zero(candidates));
      if (is_lone_vertical(buffer + q, isvbox)) blank(q);
    }
  }
  return p;
}

// Blanks every run of two or more equal horizontal line bytes; a lone one
// may be a letter and stays.
uint32_t blank_horizontal_runs(unsigned char *buffer, uint32_t size, const ZuvaBoxDraw &row,
                               unsigned char fill_char, LoopKind loop) {
  uint32_t blanked = 0;
  uint32_t j = 0;
  // The vector blocks are inlined here, so they stop at SSE2.
  j = with_vector_width<LoopKind::SSE2>(loop, [&](auto lanes) {
    using L = decltype(lanes);
    if constexpr (IS_PORTABLE<L>) {
      return j;
    } else {
      const auto h1 = L::splat(row.h1);
      const auto h2 = L::splat(row.h2);
      const auto find = [&](const unsigned char *p) { return run_start_lanes<L>(p, h1, h2); };
      return blank_runs_in_blocks(buffer, size, row, fill_char, j, L::BYTES, find, blanked);
    }
  });
  const Word h1 = row.h1 * ONES;
  const Word h2 = row.h2 * ONES;
  const auto find = [&](const unsigned char *p) { return run_start_bytes(p, h1, h2); };
  j = blank_runs_in_blocks(buffer, size, row, fill_char, j, WORD_BYTES, find, blanked);
  while (j + 1 < size) j = blank_run_at(buffer, size, row, fill_char, j, blanked);
  return blanked;
}

// Blanks every vertical character that stands between white space (or
// between white space and an end of the sample).  A blanked byte has white
// space after it, which is never a vertical character, so testing each
// byte against the already changed buffer gives the same result as
// testing it against the buffer before the pass, and the candidates of a
// block may be found before any of them is blanked.
uint32_t blank_lone_verticals(unsigned char *buffer, uint32_t size, const uint8_t *isvbox,
                              unsigned char fill_char, LoopKind loop) {
  uint32_t blanked = 0;
  const auto blank = [&](uint32_t p) {
    buffer[p] = fill_char;
    blanked++;
  };
  if (isvbox[buffer[0]] != 0 && zuva_isspace(buffer[1])) blank(0);
  uint32_t p = 1;
  p = with_vector_width<LoopKind::SSE2>(loop, [&](auto lanes) {
    using L = decltype(lanes);
    if constexpr (IS_PORTABLE<L>)
      return p;
    else
      return blank_verticals_in_blocks(buffer, size, isvbox, p, L::BYTES, lone_candidate_lanes<L>, blank);
  });
  p = blank_verticals_in_blocks(buffer, size, isvbox, p, WORD_BYTES, lone_candidate_bytes, blank);
  for (; p + 1 < size; p++)
    if (is_lone_vertical(buffer + p, isvbox)) blank(p);
  if (isvbox[buffer[size - 1]] != 0 && zuva_isspace(buffer[size - 2])) blank(size - 1);
  return blanked;
}

}  // namespace

uint32_t filter_boxdraw_row(unsigned char *buffer, uint32_t size, const ZuvaBoxDraw &row,
                            unsigned char fill_char, LoopKind loop) {
  zuva_assert(size >= 2);
  const uint32_t horizontal = blank_horizontal_runs(buffer, size, row, fill_char, loop);
  return horizontal + blank_lone_verticals(buffer, size, row.isvbox, fill_char, loop);
}
