// The AVX2 forms of the vector loops, run only where the processor reports
// AVX2 (has_avx2).  Every function of vector_forms.h is defined here in a
// region compiled for that target, which the loops need to inline the
// AVX2 operations of Avx2Lanes; what the file includes before the region
// stays compiled for every processor.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/zuva_private.h"
#include "vector/vector.h"

#if ZUVA_HAVE_AVX2

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "vector/vector_forms.h"

template struct VectorLoops<Avx2Lanes>;
template struct NibbleSweepLoops<Avx2Lanes>;

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif  // ZUVA_HAVE_AVX2
