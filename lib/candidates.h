// The ranked candidates of an analysis with their confidence (module
// candidates), made when asked for from what the analysis kept.
#ifndef ZUVA_CANDIDATES_H
#define ZUVA_CANDIDATES_H

#include <cstdint>

#include "zuva_private.h"

// The confidence of a candidate of a failed analysis stays below this.
inline constexpr double FAILED_CEILING = 0.5;

#endif  // ZUVA_CANDIDATES_H
