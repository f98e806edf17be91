// The analysis of a sample as text of one language (module analysis).
#ifndef ZUVA_ANALYSIS_H
#define ZUVA_ANALYSIS_H

#include <cstdint>

#include "core/zuva_private.h"
#include "sample/sample.h"

// Analyses the sample as text of the analyser's language, with its
// options; `const_buffer` tells whether the caller's buffer must stay as
// it is.  The answer is also left in the analyser, with the error code of
// a failure.
ZuvaEncoding analyse_one_language(ZuvaAnalyserState *analyser, ZuvaSample &sample, int32_t const_buffer);

// Whether the classic tests of 16- and 32-bit units, with `options`,
// recognise the sample before it is counted, as the analysis tries them
// first; the answer is left in the analyser.  They read no table of the
// language, so that the analysis of every language would answer the
// sample as they do.
bool units_recognised_uncounted(ZuvaAnalyserState *analyser, ZuvaSample &sample,
                                const ZuvaAnalyserOptions &options);

// Keeps what the candidates read of the analysis just made, apart from the
// error code and the options that later calls may change; returns its
// answer.
ZuvaEncoding record_analysis(ZuvaAnalyserState *analyser);

// Whether the language rates its charsets by a procedure of its own
// (Chinese): one that reads the sample's pairs, not its counts.
inline bool rates_by_own_procedure(const ZuvaLanguageInfo *lang) {
  return lang->weights == nullptr && lang->ratinghook != nullptr;
}

#endif  // ZUVA_ANALYSIS_H
