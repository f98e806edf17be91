// The rows of one sweep of the box-drawing filter (a second header of
// module boxdraw): the rows of the analyser's charsets, joined into the
// sets of bytes that the sweep compares with, each row's made while the
// library compiles.
#ifndef ZUVA_BOXDRAW_ROW_SETS_H
#define ZUVA_BOXDRAW_ROW_SETS_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "catalogue/charsets.h"
#include "scan/boxdraw_rows.h"

using RowIdentifiers = std::array<int32_t, std::size(BOXDRAW)>;

constexpr RowIdentifiers derive_row_identifiers() {
  RowIdentifiers charset_id{};
  for (size_t i = 0; i < charset_id.size(); i++) charset_id[i] = charset_named(BOXDRAW[i].csname);
  return charset_id;
}

// The identifiers of the BOXDRAW rows, from the charset records.
inline constexpr RowIdentifiers ROW_IDENTIFIERS = derive_row_identifiers();

// The row of charset `charset`, or null.
inline const ZuvaBoxDraw *boxdraw_row(int32_t charset) {
  for (size_t i = 0; i < ROW_IDENTIFIERS.size(); i++)
    if (ROW_IDENTIFIERS[i] == charset) return &BOXDRAW[i];
  return nullptr;
}

// Every row's horizontal bytes fit the slots that the sweep compares with.
inline constexpr size_t HORIZONTAL_SLOTS = 4;

consteval size_t distinct_horizontal_bytes() {
  ByteSet seen{};
  size_t distinct = 0;
  for (const ZuvaBoxDraw &row : BOXDRAW) {
    for (const unsigned char h : {row.h1, row.h2}) {
      if (seen[h] != 0) continue;
      seen[h] = 1;
      distinct++;
    }
  }
  return distinct;
}
static_assert(distinct_horizontal_bytes() <= HORIZONTAL_SLOTS);

// A horizontal byte never stands in a stretch's 7-bit border.
consteval bool every_horizontal_is_8bit() {
  for (const ZuvaBoxDraw &row : BOXDRAW)
    if (row.h1 < FIRST_NON_ASCII_BYTE || row.h2 < FIRST_NON_ASCII_BYTE) return false;
  return true;
}
static_assert(every_horizontal_is_8bit());

// The 8-bit bytes of a set, one bit each, for a test without a branch
// on a table of 256 entries.
struct UpperByteBits {
  std::array<uint64_t, 2> words{};

  // Bytes 0x80 to 0xBF are in the first word, 0xC0 to 0xFF in the second.
  static constexpr size_t word_of(unsigned char b) { return (b >> 6) & 1U; }
  constexpr void add(unsigned char b) { words[word_of(b)] |= uint64_t{1} << (b % 64); }
  constexpr bool has(unsigned char b) const {
    return b >= FIRST_NON_ASCII_BYTE && (words[word_of(b)] >> (b % 64) & 1U) != 0;
  }
};

// The rows of one sweep, in the order of the analyser's charsets, and what
// the sweep needs of them.
struct RowSet {
  std::array<const ZuvaBoxDraw *, NUMBER_OF_BOXDRAW_ROWS> rows{};
  size_t count = 0;
  // The rows' distinct horizontal bytes, the first repeated into the slots
  // that are left over.
  std::array<unsigned char, HORIZONTAL_SLOTS> horizontals{};
  size_t distinct_horizontals = 0;
  UpperByteBits vertical;  // the vertical characters of any row
  // The horizontal and the vertical bytes, all 8-bit, for a nibble lookup:
  // bit h - 8 of entry l stands for byte 0xhl.
  std::array<uint8_t, 16> horizontal_by_low_nibble{};
  std::array<uint8_t, 16> vertical_by_low_nibble{};
};

constexpr void add_to_nibble_table(std::array<uint8_t, 16> &table, unsigned b) {
  table[b & 0x0F] |= static_cast<uint8_t>(1u << ((b >> 4) - 8));
}

constexpr void add_horizontal(RowSet &set, unsigned char h) {
  for (size_t k = 0; k < set.distinct_horizontals; k++)
    if (set.horizontals[k] == h) return;
  set.horizontals[set.distinct_horizontals++] = h;
  for (size_t k = set.distinct_horizontals; k < HORIZONTAL_SLOTS; k++)
    set.horizontals[k] = set.horizontals[0];
}

// The set of one row alone.
constexpr RowSet single_row_set(const ZuvaBoxDraw &row) {
  RowSet set;
  set.rows[set.count++] = &row;
  for (const unsigned char h : {row.h1, row.h2}) {
    add_horizontal(set, h);
    add_to_nibble_table(set.horizontal_by_low_nibble, h);
  }
  for (unsigned b = FIRST_NON_ASCII_BYTE; b < 256; b++) {
    if (row.isvbox[b] == 0) continue;
    set.vertical.add(static_cast<unsigned char>(b));
    add_to_nibble_table(set.vertical_by_low_nibble, b);
  }
  return set;
}

// Each row's set, made while the library compiles: a language's sweep
// joins those of its rows.
inline constexpr std::array<RowSet, NUMBER_OF_BOXDRAW_ROWS> SINGLE_ROW_SETS = [] {
  std::array<RowSet, NUMBER_OF_BOXDRAW_ROWS> sets{};
  for (size_t i = 0; i < BOXDRAW.size(); i++) sets[i] = single_row_set(BOXDRAW[i]);
  return sets;
}();

// Adds the row BOXDRAW[index] to `set`.
inline void add_row(RowSet &set, size_t index) {
  const RowSet &row = SINGLE_ROW_SETS[index];
  set.rows[set.count++] = row.rows[0];
  for (size_t k = 0; k < row.distinct_horizontals; k++) add_horizontal(set, row.horizontals[k]);
  for (size_t w = 0; w < set.vertical.words.size(); w++) set.vertical.words[w] |= row.vertical.words[w];
  for (size_t l = 0; l < 16; l++) {
    set.horizontal_by_low_nibble[l] |= row.horizontal_by_low_nibble[l];
    set.vertical_by_low_nibble[l] |= row.vertical_by_low_nibble[l];
  }
}

inline bool is_listed_horizontal(const RowSet &set, unsigned char b) {
  return std::find(set.horizontals.begin(), set.horizontals.end(), b) != set.horizontals.end();
}

// Where the blanks of one filtering go: into the analyser's sample, which

#endif  // ZUVA_BOXDRAW_ROW_SETS_H
