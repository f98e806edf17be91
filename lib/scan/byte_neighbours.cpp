// The counts of where the occurrences of each byte value stand, by the
// letter bytes beside them: in one pass over the sample, or by a search
// for each of a few values.

#include "scan/byte_neighbours.h"

#include <cstddef>
#include <cstring>

#include "core/zuva_private.h"

namespace {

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
