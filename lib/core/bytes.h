// What the byte counts of every module speak of: the byte values, the
// pairs of neighbouring bytes and the bytes of the line terminators.
#ifndef ZUVA_BYTES_H
#define ZUVA_BYTES_H

#include <cstdint>

// The number of entries of a byte-count table.
inline constexpr uint32_t NUMBER_OF_BYTE_VALUES = 256;

// The bytes of the line terminators.
inline constexpr unsigned char CR = 0x0D;
inline constexpr unsigned char LF = 0x0A;

// Where the count of a byte pair stands among the pair counts (and its
// mask in a pair table, module pair): the second byte high, so that the
// pairs inside a little-endian word are its 16-bit windows, taken without
// a swap.
constexpr uint32_t pair_index(unsigned char first, unsigned char second) {
  return first | static_cast<uint32_t>(second) << 8;
}
inline constexpr uint32_t NUMBER_OF_BYTE_PAIRS = 256 * 256;

#endif  // ZUVA_BYTES_H
