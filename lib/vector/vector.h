// Helpers of the loops that read many bytes at once: words of eight bytes
// for the portable forms, and the SSE2 and AVX2 registers where the build
// has them (cpu.h).
#ifndef ZUVA_VECTOR_H
#define ZUVA_VECTOR_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/cpu.h"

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

// The vector widths as the loops see them: a struct per width whose
// functions name the operations the loops use, so that each loop is
// written once over the width (vector_forms.h) and instantiated for each
// one.  The functions are inlined into the loops; the AVX2 ones are
// compiled for that target, and so must be the loops that call them.
#if ZUVA_HAVE_SSE2
struct Sse2Lanes {
  using Vector = __m128i;
  static constexpr size_t BYTES = sizeof(Vector);
  // Whether a byte shuffle looks bytes up in a table of 16 (SSE2 has none).
  static constexpr bool HAS_BYTE_SHUFFLE = false;

  [[gnu::always_inline]] static inline Vector load(const void *p) {
    return _mm_loadu_si128(static_cast<const Vector *>(p));
  }
  [[gnu::always_inline]] static inline void store(void *p, Vector v) {
    _mm_storeu_si128(static_cast<Vector *>(p), v);
  }
  [[gnu::always_inline]] static inline Vector zero() { return _mm_setzero_si128(); }
  [[gnu::always_inline]] static inline Vector splat(unsigned char byte) {
    return _mm_set1_epi8(static_cast<char>(byte));
  }
  [[gnu::always_inline]] static inline Vector splat16(uint16_t unit) {
    return _mm_set1_epi16(static_cast<int16_t>(unit));
  }
  [[gnu::always_inline]] static inline Vector splat32(uint32_t value) {
    return _mm_set1_epi32(static_cast<int>(value));
  }
  [[gnu::always_inline]] static inline Vector bit_or(Vector a, Vector b) { return _mm_or_si128(a, b); }
  [[gnu::always_inline]] static inline Vector bit_and(Vector a, Vector b) { return _mm_and_si128(a, b); }
  // ~a & b.
  [[gnu::always_inline]] static inline Vector and_not(Vector a, Vector b) { return _mm_andnot_si128(a, b); }

  // Byte lanes.
  [[gnu::always_inline]] static inline Vector equal8(Vector a, Vector b) { return _mm_cmpeq_epi8(a, b); }
  [[gnu::always_inline]] static inline Vector greater8(Vector a, Vector b) { return _mm_cmpgt_epi8(a, b); }
  [[gnu::always_inline]] static inline Vector sub8(Vector a, Vector b) { return _mm_sub_epi8(a, b); }
  [[gnu::always_inline]] static inline Vector sub_saturated_u8(Vector a, Vector b) {
    return _mm_subs_epu8(a, b);
  }
  [[gnu::always_inline]] static inline Vector max_u8(Vector a, Vector b) { return _mm_max_epu8(a, b); }
  [[gnu::always_inline]] static inline Vector min_u8(Vector a, Vector b) { return _mm_min_epu8(a, b); }
  // The top bit of byte lane k at bit k.
  [[gnu::always_inline]] static inline uint32_t byte_mask(Vector v) {
    return static_cast<uint32_t>(_mm_movemask_epi8(v));
  }
  // Whether a lane of `v` is not 0.
  [[gnu::always_inline]] static inline bool any(Vector v) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, zero())) != 0xFFFF;
  }
  // The same for a mask, whose lanes are 0 or all ones.
  [[gnu::always_inline]] static inline bool any_of_mask(Vector mask) { return _mm_movemask_epi8(mask) != 0; }
  // The sum of the byte lanes.
  [[gnu::always_inline]] static inline uint64_t sum8(Vector v) {
    const Vector sums = _mm_sad_epu8(v, zero());
    return static_cast<uint64_t>(_mm_cvtsi128_si64(sums)) +
           static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }

  // 16-bit lanes.
  [[gnu::always_inline]] static inline Vector equal16(Vector a, Vector b) { return _mm_cmpeq_epi16(a, b); }
  [[gnu::always_inline]] static inline Vector greater16(Vector a, Vector b) { return _mm_cmpgt_epi16(a, b); }
  [[gnu::always_inline]] static inline Vector sub16(Vector a, Vector b) { return _mm_sub_epi16(a, b); }
  // The two bytes of every 16-bit lane swapped.
  [[gnu::always_inline]] static inline Vector swap_bytes16(Vector v) {
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
  }
  // Each 16-bit lane holds the lane before it, the first `first`.
  [[gnu::always_inline]] static inline Vector lanes16_before(Vector v, bool first) {
    return _mm_or_si128(_mm_slli_si128(v, 2), _mm_cvtsi32_si128(first ? 0xFFFF : 0));
  }
  [[gnu::always_inline]] static inline uint64_t sum16(Vector v) {
    const Vector sums = _mm_madd_epi16(v, _mm_set1_epi16(1));
    alignas(16) uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<Vector *>(lanes), sums);
    return uint64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
  }

  // 32-bit lanes.
  [[gnu::always_inline]] static inline Vector equal32(Vector a, Vector b) { return _mm_cmpeq_epi32(a, b); }
  [[gnu::always_inline]] static inline Vector add32(Vector a, Vector b) { return _mm_add_epi32(a, b); }
  // The bytes at `p`, one to each 32-bit lane.
  [[gnu::always_inline]] static inline Vector widen8to32(const unsigned char *p) {
    uint32_t four;
    memcpy(&four, p, sizeof four);
    const Vector z = zero();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), z), z);
  }
  [[gnu::always_inline]] static inline uint32_t sum32(Vector v) {
    alignas(16) uint32_t values[4];
    _mm_store_si128(reinterpret_cast<Vector *>(values), v);
    return values[0] + values[1] + values[2] + values[3];
  }
};
#endif

#if ZUVA_HAVE_AVX2
struct Avx2Lanes {
  using Vector = __m256i;
  static constexpr size_t BYTES = sizeof(Vector);
  static constexpr bool HAS_BYTE_SHUFFLE = true;

  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector load(const void *p) {
    return _mm256_loadu_si256(static_cast<const Vector *>(p));
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline void store(void *p, Vector v) {
    _mm256_storeu_si256(static_cast<Vector *>(p), v);
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector zero() { return _mm256_setzero_si256(); }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector splat(unsigned char byte) {
    return _mm256_set1_epi8(static_cast<char>(byte));
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector splat16(uint16_t unit) {
    return _mm256_set1_epi16(static_cast<int16_t>(unit));
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector splat32(uint32_t value) {
    return _mm256_set1_epi32(static_cast<int>(value));
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector bit_or(Vector a, Vector b) {
    return _mm256_or_si256(a, b);
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector bit_and(Vector a, Vector b) {
    return _mm256_and_si256(a, b);
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector and_not(Vector a, Vector b) {
    return _mm256_andnot_si256(a, b);
  }

  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector equal8(Vector a, Vector b) {
    return _mm256_cmpeq_epi8(a, b);
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector greater8(Vector a, Vector b) {
    return _mm256_cmpgt_epi8(a, b);
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector sub8(Vector a, Vector b) {
    return _mm256_sub_epi8(a, b);
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector sub_saturated_u8(Vector a, Vector b) {
    return _mm256_subs_epu8(a, b);
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector max_u8(Vector a, Vector b) {
    return _mm256_max_epu8(a, b);
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector min_u8(Vector a, Vector b) {
    return _mm256_min_epu8(a, b);
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline uint32_t byte_mask(Vector v) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(v));
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline bool any(Vector v) {
    return _mm256_testz_si256(v, v) == 0;
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline bool any_of_mask(Vector mask) {
    return any(mask);
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline uint64_t sum8(Vector v) {
    const Vector sums = _mm256_sad_epu8(v, zero());
    return static_cast<uint64_t>(_mm256_extract_epi64(sums, 0)) +
           static_cast<uint64_t>(_mm256_extract_epi64(sums, 1)) +
           static_cast<uint64_t>(_mm256_extract_epi64(sums, 2)) +
           static_cast<uint64_t>(_mm256_extract_epi64(sums, 3));
  }
  // The entry of `table`, the same 16 bytes in both halves, at the low
  // nibble of each byte lane of `indices`; 0 where the lane's top bit is
  // set.
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector lookup16(Vector table, Vector indices) {
    return _mm256_shuffle_epi8(table, indices);
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector table16(const uint8_t *table) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(table)));
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector high_nibbles(Vector v) {
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), splat(0x0F));
  }

  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector equal16(Vector a, Vector b) {
    return _mm256_cmpeq_epi16(a, b);
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector greater16(Vector a, Vector b) {
    return _mm256_cmpgt_epi16(a, b);
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector sub16(Vector a, Vector b) {
    return _mm256_sub_epi16(a, b);
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector swap_bytes16(Vector v) {
    return _mm256_or_si256(_mm256_slli_epi16(v, 8), _mm256_srli_epi16(v, 8));
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector lanes16_before(Vector v, bool first) {
    const Vector low_half_up = _mm256_permute2x128_si256(v, v, 0x08);
    const Vector shifted = _mm256_alignr_epi8(v, low_half_up, 14);
    return _mm256_or_si256(shifted,
                           _mm256_setr_epi16(first ? -1 : 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline uint64_t sum16(Vector v) {
    const Vector sums = _mm256_madd_epi16(v, _mm256_set1_epi16(1));
    alignas(32) uint32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<Vector *>(lanes), sums);
    uint64_t total = 0;
    for (const uint32_t lane : lanes) total += lane;
    return total;
  }

  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector equal32(Vector a, Vector b) {
    return _mm256_cmpeq_epi32(a, b);
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector add32(Vector a, Vector b) {
    return _mm256_add_epi32(a, b);
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline Vector widen8to32(const unsigned char *p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)));
  }
  [[gnu::always_inline, gnu::target("avx2")]] static inline uint32_t sum32(Vector v) {
    return Sse2Lanes::sum32(_mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
  }
};
#endif

template <typename Lanes>
using VectorOf = typename Lanes::Vector;

// The portable forms: words of eight bytes.
struct PortableWords {
  static constexpr size_t BYTES = WORD_BYTES;
  static constexpr bool HAS_BYTE_SHUFFLE = false;
};
template <typename Lanes>
inline constexpr bool IS_PORTABLE = std::is_same_v<Lanes, PortableWords>;

// The one choice of width: calls body(Lanes{}) for the widest width that
// the build compiled and the processor runs, no wider than `requested`
// nor than STEP_WIDEST, the widest form that the step has
// (loop_for_step); PortableWords where no vector width is left.  The
// widths above STEP_WIDEST are not instantiated: a step whose loops are
// inlined into a module compiled for every processor stops at SSE2.
template <LoopKind STEP_WIDEST = LoopKind::AVX2, typename Body>
auto with_vector_width(LoopKind requested, Body &&body) {
  [[maybe_unused]] const LoopKind kind = loop_for_step(requested, STEP_WIDEST);
#if ZUVA_HAVE_AVX2
  if constexpr (STEP_WIDEST >= LoopKind::AVX2)
    if (kind == LoopKind::AVX2) return body(Avx2Lanes{});
#endif
#if ZUVA_HAVE_SSE2
  if constexpr (STEP_WIDEST >= LoopKind::SSE2)
    if (kind == LoopKind::SSE2) return body(Sse2Lanes{});
#endif
  return body(PortableWords{});
}

#endif  // ZUVA_VECTOR_H
