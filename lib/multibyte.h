// The multibyte tests (module multibyte) and the loops inside them, for
// their tests and benchmarks.
#ifndef ZUVA_MULTIBYTE_H
#define ZUVA_MULTIBYTE_H

#include <cstdint>

#include "zuva_private.h"

// The members of the ZUVA_MULTIBYTE_TESTS_* lists, each a ZuvaMultibyteTest:
// strict and tolerant UTF-8, UTF-7, UCS-2, UCS-4, TeX accents and HZ.
int32_t is_valid_utf8(ZuvaAnalyserState *analyser);
int32_t looks_like_utf8(ZuvaAnalyserState *analyser);
int32_t is_valid_utf7(ZuvaAnalyserState *analyser);
int32_t looks_like_ucs2(ZuvaAnalyserState *analyser);
int32_t looks_like_ucs4(ZuvaAnalyserState *analyser);
int32_t looks_like_TeX(ZuvaAnalyserState *analyser);
int32_t looks_like_hz(ZuvaAnalyserState *analyser);

// The walk of the UCS-2 test over the pairs of a sample of `size` bytes
// (even, at least 2): the plausibility count (the first pair's mark
// counting `bonus`), the marks after the first pair, the byte order in
// force at the end and the line terminators.
struct Ucs2Walk {
  uint64_t plausible = 0;
  uint64_t marks = 0;
  bool swapped = false;  // the order at the end is little-endian
  ZuvaSurface eol = 0;
};
Ucs2Walk walk_ucs2(const unsigned char *buffer, uint32_t size, uint32_t bonus);

// The structure check of the strict UTF-8 test: whether every continuation
// byte of [begin, end) follows a lead byte that announces it and every
// lead byte that is not cut off by `end` has all that it announces, with
// no 0xFE or 0xFF byte.  The portable loop examines the positions from
// `from` on, reading the bytes from `context` to `from` only as the lead
// bytes before them; the SSE2 loop is used where the compiler targets it,
// the AVX2 loop where the processor also has AVX2.
bool utf8_structure_valid(const unsigned char *begin, const unsigned char *end);
bool utf8_structure_valid_portable(const unsigned char *context, const unsigned char *from,
                                   const unsigned char *end);
#if ZUVA_HAVE_SSE2
bool utf8_structure_valid_sse2(const unsigned char *begin, const unsigned char *end);
#endif
#if ZUVA_HAVE_AVX2
// Only where has_avx2().
bool utf8_structure_valid_avx2(const unsigned char *begin, const unsigned char *end);
#endif

#endif  // ZUVA_MULTIBYTE_H
