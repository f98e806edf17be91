// The ranked candidates of an analysis with their confidence (module
// candidates), made when asked for from what the analysis kept.
#ifndef ZUVA_CANDIDATES_H
#define ZUVA_CANDIDATES_H

#include <cstdint>

#include "zuva_private.h"

// The most confidence that a candidate of a failed analysis has: below
// one half, and still below it when rounded to three decimals.
inline constexpr double FAILED_CEILING = 0.499;

#endif  // ZUVA_CANDIDATES_H
