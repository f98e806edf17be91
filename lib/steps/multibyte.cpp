// The multibyte tests as the analysis runs them (UTF-8, UTF-7, UCS-2,
// UCS-4, TeX accents, HZ) and the lists in which it runs them.  Each
// recogniser lives in lib/recognise/, the loops that read the sample in
// lib/scan/.
//
// Every test either recognises the sample, sets the result's charset, ORs
// its surface bits into the result and returns 1, or returns 0 having
// changed nothing: not the result, not the error code, not the sample.
// Each one rejects what it can from the byte counts before it reads the
// sample, and then reads it in one pass without allocating.

#include "steps/multibyte.h"

#include "recognise/hz.h"
#include "recognise/tex.h"
#include "recognise/units.h"
#include "recognise/utf7.h"
#include "recognise/utf8_strict.h"
#include "recognise/utf8_tolerant.h"

namespace {

// Whether the analyser holds a sample to test.  Between analyses it holds
// an empty one, in which no test recognises anything.
bool holds_sample(const ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  return analyser->sample.size > 0;
}

}  // namespace

int32_t is_valid_utf8(ZuvaAnalyserState *analyser) {
  return holds_sample(analyser) ? recognise_strict_utf8(analyser) : 0;
}

int32_t looks_like_utf8(ZuvaAnalyserState *analyser) {
  return holds_sample(analyser) ? recognise_tolerant_utf8(analyser) : 0;
}

int32_t is_valid_utf7(ZuvaAnalyserState *analyser) {
  return holds_sample(analyser) ? recognise_utf7(analyser) : 0;
}

// The walk reads the first pair, so an empty sample is turned away first.
int32_t looks_like_ucs2(ZuvaAnalyserState *analyser) {
  return holds_sample(analyser) ? recognise_ucs2(analyser) : 0;
}

int32_t looks_like_ucs4(ZuvaAnalyserState *analyser) {
  return holds_sample(analyser) ? recognise_ucs4(analyser) : 0;
}

int32_t looks_like_TeX(ZuvaAnalyserState *analyser) {
  return holds_sample(analyser) ? recognise_tex(analyser) : 0;
}

int32_t looks_like_hz(ZuvaAnalyserState *analyser) {
  return holds_sample(analyser) ? recognise_hz(analyser) : 0;
}

// ------------------------------------------------------------------
// The lists
// ------------------------------------------------------------------

extern "C" {

const ZuvaMultibyteTest ZUVA_MULTIBYTE_TESTS_ASCII[] = {is_valid_utf7, looks_like_TeX, looks_like_hz,
                                                        nullptr};
const ZuvaMultibyteTest ZUVA_MULTIBYTE_TESTS_8BIT[] = {is_valid_utf8, nullptr};
const ZuvaMultibyteTest ZUVA_MULTIBYTE_TESTS_BINARY[] = {looks_like_ucs4, looks_like_ucs2, nullptr};
const ZuvaMultibyteTest ZUVA_MULTIBYTE_TESTS_8BIT_TOLERANT[] = {looks_like_utf8, nullptr};

}  // extern "C"
