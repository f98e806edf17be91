// The refined choice of an 8-bit charset (module refine), which the
// analysis takes instead of rating and ranking the language's charsets
// when the analyser's `refined` option is set.
#ifndef ZUVA_REFINE_H
#define ZUVA_REFINE_H

#include "core/zuva_private.h"

// Chooses the 8-bit charset among those that read every byte as text and
// the 8-bit letters as the language's, by the likelihood of what they
// read; ZUVA_EGARBAGE when none does.  For languages with weight tables.
ZuvaErrno refine_choose_charset(ZuvaAnalyserState *analyser);

#endif  // ZUVA_REFINE_H
