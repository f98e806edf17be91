// The refined reading of UTF-7 (module utf7_refined), which the analysis
// takes instead of the UTF-7 test (utf7) when the analyser's `refined`
// option is set.
#ifndef ZUVA_UTF7_REFINED_H
#define ZUVA_UTF7_REFINED_H

#include "core/zuva_private.h"

// A 7-bit sample whose shifted runs all read as the language's text, one
// at least: recognises it as UTF-7.
bool refine_utf7(ZuvaAnalyserState *analyser);

#endif  // ZUVA_UTF7_REFINED_H
