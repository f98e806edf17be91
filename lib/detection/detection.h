// Detection without a language, the analysis of an "auto" analyser
// (module detection).
#ifndef ZUVA_DETECTION_H
#define ZUVA_DETECTION_H

#include <cstdint>

#include "core/zuva_private.h"
#include "sample/sample.h"

// Analyses the sample, which the analyses of every language read, with the analysers of the languages that
// its bytes point to; the answer, the language decided on and the analysis that gave the answer are left in
// the "auto" analyser.  The caller's buffer is never written.
ZuvaEncoding analyse_without_language(ZuvaAnalyserState *analyser, ZuvaSample &sample);

#endif  // ZUVA_DETECTION_H
