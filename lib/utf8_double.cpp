// Detection of text converted to UTF-8 twice.  The per-charset lists and
// the work array are built by the first check and kept for the analyser's
// life.

#include <cstdlib>

#include "zuva_private.h"

extern "C" {

ZUVA_API void zuva_double_utf8_init(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  analyser->utfch = nullptr;
  analyser->utfbuf = nullptr;
}

// The records and the work array are built together, so a null record
// array means there is nothing to release.
ZUVA_API void zuva_double_utf8_destroy(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  if (analyser->utfch == nullptr) return;

  free(analyser->utfbuf);
  analyser->utfbuf = nullptr;
  for (uint32_t j = 0; j < analyser->ncharsets; j++) {
    ZuvaUTFCheckData &record = analyser->utfch[j];
    free(record.ucs2);
    record.ucs2 = nullptr;
    free(record.weights);
    record.weights = nullptr;
  }
  free(analyser->utfch);
  analyser->utfch = nullptr;
}

}  // extern "C"
