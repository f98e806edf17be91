// Helpers of the loops that read many bytes at once: words of eight bytes
// for the portable forms, and the SSE2 and AVX2 registers where the build
// has them (cpu.h).
#ifndef ZUVA_VECTOR_H
#define ZUVA_VECTOR_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cpu.h"

#if ZUVA_HAVE_SSE2
#include <emmintrin.h>
#endif
#if ZUVA_HAVE_AVX2
#include <immintrin.h>
#endif

// Eight bytes at a time.  The tests below are exact per byte: no carry or
// borrow crosses from one byte of the word into the next.
using Word = uint64_t;
inline constexpr size_t WORD_BYTES = sizeof(Word);
inline constexpr Word ONES = 0x0101010101010101;
inline constexpr Word HIGH_BITS = 0x8080808080808080;
inline constexpr Word LOW_BITS = 0x7F7F7F7F7F7F7F7F;

// The `n` bytes at `p` (at most eight) as a word, byte 0 lowest on every
// processor; the bytes past `n` are 0.
inline Word load_little_endian(const unsigned char *p, size_t n = WORD_BYTES) {
  Word word = 0;
  memcpy(&word, p, n);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The high bit of every byte of `word` that is 0.
constexpr Word zero_bytes(Word word) { return ~(((word & LOW_BITS) + LOW_BITS) | word) & HIGH_BITS; }

// The high bit of every byte of `word` that is at most `limit`, a 7-bit
// value.
constexpr Word bytes_at_most(Word word, unsigned char limit) {
  return ~(((word & LOW_BITS) + (LOW_BITS - limit * ONES)) | word) & HIGH_BITS;
}

// The high bits of the eight bytes gathered into bit 0 to 7, byte k to
// bit k, as a vector's byte mask has them: each top bit moved to the bottom
// of its byte, then all of them by one multiplication, whose products
// never overlap.
constexpr uint32_t high_bit_mask(Word word) {
  return static_cast<uint32_t>((((word >> 7) & ONES) * 0x0102040810204080) >> 56);
}

static_assert(zero_bytes(0x00FF0100FF7F8000) == 0x8000008000000080);
static_assert(bytes_at_most(0x2021000A0DFFA019, 0x20) == 0x8000808080000080);
static_assert(high_bit_mask(0x8000FF7F80000081) == 0b10101001);

#if ZUVA_HAVE_SSE2
inline __m128i load_vector(const unsigned char *p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}
inline __m128i splat(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
#endif

#if ZUVA_HAVE_AVX2
__attribute__((target("avx2"))) inline __m256i load_wide(const unsigned char *p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}
__attribute__((target("avx2"))) inline __m256i splat_wide(unsigned char byte) {
  return _mm256_set1_epi8(static_cast<char>(byte));
}
#endif

#endif  // ZUVA_VECTOR_H
