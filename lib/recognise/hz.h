// The HZ test (module hz).
#ifndef ZUVA_HZ_H
#define ZUVA_HZ_H

#include <cstdint>

#include "core/zuva_private.h"

// The HZ test of a counted sample that is not empty, as the multibyte
// test looks_like_hz runs it: for a language written in HZ, well-formed
// GB sections with enough bytes in them.
int32_t recognise_hz(ZuvaAnalyserState *analyser);

#endif  // ZUVA_HZ_H
