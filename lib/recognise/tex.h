// The TeX test (module tex).
#ifndef ZUVA_TEX_H
#define ZUVA_TEX_H

#include <cstdint>

#include "core/zuva_private.h"

// The TeX test of a counted sample that is not empty, as the multibyte
// test looks_like_TeX runs it: enough letters written with accent
// commands.
int32_t recognise_tex(ZuvaAnalyserState *analyser);

#endif  // ZUVA_TEX_H
