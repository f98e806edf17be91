// The strict UTF-8 test (module utf8_strict): on a counted sample, and on
// one that has not been counted, from its survey.
#ifndef ZUVA_UTF8_STRICT_H
#define ZUVA_UTF8_STRICT_H

#include <cstdint>

#include "core/cpu.h"
#include "core/zuva_private.h"
#include "scan/utf8_survey.h"

// The strict UTF-8 test of a counted sample that is not empty, as the
// multibyte test is_valid_utf8 runs it.
int32_t recognise_strict_utf8(ZuvaAnalyserState *analyser);

// What running ZUVA_MULTIBYTE_TESTS_8BIT would do after the count, for a
// sample that has not been counted: recognises the sample as the strict
// UTF-8 test would if it holds 8-bit bytes and no binary byte, the only
// samples that the analysis gives that list.  0 says nothing about the
// sample: the analysis counts it and goes on as usual.
int32_t recognise_uncounted_utf8(ZuvaAnalyserState *analyser, LoopKind loop);
// The same from `survey`, survey_utf8_after_mark of the analyser's sample,
// made once for every analysis that reads the sample.
int32_t recognise_uncounted_utf8(ZuvaAnalyserState *analyser, const Utf8Survey &survey);

#endif  // ZUVA_UTF8_STRICT_H
