// What the recognisers of the multibyte encodings share: the end of the
// sample, the record of a recognised sample, and the range that the UTF-8
// tests scan.
#ifndef ZUVA_RECOGNITION_H
#define ZUVA_RECOGNITION_H

#include <cstdint>
#include <cstring>

#include "core/zuva_private.h"
#include "scan/mark_bonus.h"
#include "scan/utf8_form.h"

inline const unsigned char *sample_end(const ZuvaAnalyserState *analyser) {
  return analyser->sample.buffer + analyser->sample.size;
}

// Records a recognised sample: bits are only ever added to the surface.
inline int32_t recognise(ZuvaAnalyserState *analyser, int32_t charset, ZuvaSurface surface) {
  analyser->result.charset = charset;
  analyser->result.surface |= surface;
  return 1;
}

// The range that the UTF-8 tests scan, after a byte-order mark if there is
// one, and the sequence count that the mark is worth.
struct Utf8Range {
  const unsigned char *begin;
  uint64_t sequences;
};

inline Utf8Range utf8_scan_range(const ZuvaAnalyserState *analyser) {
  const uint32_t size = analyser->sample.size;
  if (size >= sizeof UTF8_MARK && memcmp(analyser->sample.buffer, UTF8_MARK, sizeof UTF8_MARK) == 0)
    return {analyser->sample.buffer + sizeof UTF8_MARK, mark_bonus(size, UTF8_MARK_DIVISOR)};
  return {analyser->sample.buffer, 0};
}

#endif  // ZUVA_RECOGNITION_H
