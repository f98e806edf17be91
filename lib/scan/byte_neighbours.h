// The neighbours of each byte value's occurrences: whether a letter byte
// stands before or after them (module byte_neighbours).
#ifndef ZUVA_BYTE_NEIGHBOURS_H
#define ZUVA_BYTE_NEIGHBOURS_H

#include <array>
#include <cstdint>
#include <span>
#include <tuple>

// How many occurrences of a byte value stand alone, with a letter byte
// (an ASCII letter or a byte above 0x7F) after them, before them, and on
// both sides; the first byte of a sample has nothing before it, the last
// nothing after.
using NeighbourCounts = std::array<uint32_t, 4>;
using ByteNeighbourCounts = std::array<NeighbourCounts, 256>;

// The counts of every byte value, in one pass over the sample.
void count_byte_neighbours(const unsigned char *buffer, uint32_t size, ByteNeighbourCounts &rows);

// The counts of `values` alone, the other rows left as they were, from a
// search for each: faster than the pass where the values are rare.
void count_neighbours_of(const unsigned char *buffer, uint32_t size, std::span<const uint8_t> values,
                         ByteNeighbourCounts &rows);

// Where the occurrences of one 8-bit byte value stand: whether a letter
// (an ASCII letter or a byte above 0x7F, which text in the language's
// charsets holds only as letters, mostly) is before it, after it, both.
enum Neighbours { ALONE, LETTER_AFTER, LETTER_BEFORE, INSIDE_WORD, NEIGHBOURS };
static_assert(std::tuple_size_v<NeighbourCounts> == NEIGHBOURS);

#endif  // ZUVA_BYTE_NEIGHBOURS_H
