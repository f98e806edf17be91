// The multibyte tests (module multibyte) as the ZUVA_MULTIBYTE_TESTS_*
// lists run them, for the tests and benchmarks that run one of them.
#ifndef ZUVA_MULTIBYTE_H
#define ZUVA_MULTIBYTE_H

#include <cstdint>

#include "core/zuva_private.h"

// The members of the ZUVA_MULTIBYTE_TESTS_* lists, each a ZuvaMultibyteTest:
// strict and tolerant UTF-8, UTF-7, UCS-2, UCS-4, TeX accents and HZ.
int32_t is_valid_utf8(ZuvaAnalyserState *analyser);
int32_t looks_like_utf8(ZuvaAnalyserState *analyser);
int32_t is_valid_utf7(ZuvaAnalyserState *analyser);
int32_t looks_like_ucs2(ZuvaAnalyserState *analyser);
int32_t looks_like_ucs4(ZuvaAnalyserState *analyser);
int32_t looks_like_TeX(ZuvaAnalyserState *analyser);
int32_t looks_like_hz(ZuvaAnalyserState *analyser);

#endif  // ZUVA_MULTIBYTE_H
