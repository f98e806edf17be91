// The UTF-7 test (module utf7), the classic twin of the refined reading of
// UTF-7 (utf7_refined).
#ifndef ZUVA_UTF7_H
#define ZUVA_UTF7_H

#include <cstdint>

#include "core/zuva_private.h"

// The UTF-7 test of a counted sample that is not empty, as the multibyte
// test is_valid_utf7 runs it: enough shifted runs, each well formed, with
// enough units in them.
int32_t recognise_utf7(ZuvaAnalyserState *analyser);

#endif  // ZUVA_UTF7_H
