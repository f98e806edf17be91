// The tests of 16- and 32-bit units (module units): UCS-2 and UCS-4, the
// classic twins of the refined reading of units (units_refined).
#ifndef ZUVA_UNITS_H
#define ZUVA_UNITS_H

#include <cstdint>

#include "core/cpu.h"
#include "core/zuva_private.h"
#include "scan/byte_classes.h"

// The UCS-2 and UCS-4 tests of a counted sample that is not empty, as the
// multibyte tests looks_like_ucs2 and looks_like_ucs4 run them.
int32_t recognise_ucs2(ZuvaAnalyserState *analyser);
int32_t recognise_ucs4(ZuvaAnalyserState *analyser);

// What running ZUVA_MULTIBYTE_TESTS_BINARY would do after the count, for a
// sample that has not been counted: NOT_TRIED when the sample holds no
// binary byte (the analysis would not run the list) or does not begin as
// text of 16- or 32-bit units may, TRIED when the tests ran and turned it
// away, RECOGNISED when one of them recognised it.
enum class UnitsOutcome { NOT_TRIED, TRIED, RECOGNISED };
UnitsOutcome recognise_uncounted_units(ZuvaAnalyserState *analyser, LoopKind loop);

// Whether the `size` bytes at `buffer` begin as text of 16- or 32-bit
// units may: where they do not, the tests are not tried.
bool starts_like_units(const unsigned char *buffer, uint32_t size);
// The same as recognise_uncounted_units for a sample that starts like
// units, from `survey`, the UNIT_TEST_CLASSES of the whole sample, made
// once for every analysis that reads it.
UnitsOutcome recognise_uncounted_units(ZuvaAnalyserState *analyser, const ByteClassSurvey &survey);

#endif  // ZUVA_UNITS_H
