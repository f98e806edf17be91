// The SSE2 forms of the vector loops, which every x86-64 processor runs.

#include "vector/vector_loops.h"

#if ZUVA_HAVE_SSE2

#include "vector/vector_forms.h"

template struct VectorLoops<Sse2Lanes>;

#endif  // ZUVA_HAVE_SSE2
