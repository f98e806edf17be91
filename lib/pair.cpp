// Character-pair analysis.  Its workspaces are built on the first analysis
// of a language with pair statistics and kept for the analyser's life.

#include <cstdlib>

#include "zuva_private.h"

extern "C" {

ZUVA_API void zuva_pair_init(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  analyser->pair2bits = nullptr;
  analyser->bitcounts = nullptr;
  analyser->pairratings = nullptr;
}

ZUVA_API void zuva_pair_destroy(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  free(analyser->pair2bits);
  analyser->pair2bits = nullptr;
  free(analyser->bitcounts);
  analyser->bitcounts = nullptr;
  free(analyser->pairratings);
  analyser->pairratings = nullptr;
}

}  // extern "C"
