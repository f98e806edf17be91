// The Japanese language module's internals (module lang_ja), for "auto" and
// the tests.
#ifndef ZUVA_LANG_JA_H
#define ZUVA_LANG_JA_H

#include <cstdint>

#include "core/zuva_private.h"
#include "languages/east_asian_rating.h"

namespace lang_ja {

// The language's character frequencies by code point.
const FrequencyIndex &frequency_index();

// The language's rating hook (always 1) and its hook (1 when it changed
// the ratings).
int32_t calc_rating(ZuvaAnalyserState *analyser);
int32_t hook(ZuvaAnalyserState *analyser);

// The mean and variance of the score of one character of the language's
// text, by which the candidates tell how typical a sample's score is.
ScoreSpread character_score_spread();

// The sample's log-likelihood as text of the language, in the best of its
// charsets that read it, and its characters; minus infinity when none
// does.
EastAsianLikelihood log_likelihood(const unsigned char *buffer, uint32_t size);

}  // namespace lang_ja

#endif  // ZUVA_LANG_JA_H
