// The double-UTF-8 detector (module utf8_double), for its tests.
#ifndef ZUVA_UTF8_DOUBLE_H
#define ZUVA_UTF8_DOUBLE_H

#include "core/zuva_private.h"

// Builds double_utf8 and double_utf8_buffer, which must both be null, from the language's
// weights and the charsets' Unicode maps.
void compute_double_utf8_weights(ZuvaAnalyserState *analyser);

#endif  // ZUVA_UTF8_DOUBLE_H
