// The HZ test: 7-bit text with GB2312 sections between HZ's escapes.

#include "recognise/hz.h"

#include <algorithm>

#include "catalogue/charsets.h"
#include "recognise/recognition.h"
#include "scan/hz_scan.h"
#include "statistics/statistics.h"

namespace {

bool language_has_charset(const ZuvaAnalyserState *analyser, int32_t charset) {
  const int32_t *begin = analyser->charsets;
  const int32_t *end = begin + analyser->ncharsets;
  // A language that lists no charsets gives false here, so recognise_hz stops before it reads any
  // counts.
  return analyser->ncharsets > 0 && std::find(begin, end, charset) != end;
}

}  // namespace

int32_t recognise_hz(ZuvaAnalyserState *analyser) {
  const int32_t hz = CS_HZ;
  // Only a language written in HZ can have HZ text.
  if (!language_has_charset(analyser, hz)) return 0;
  const uint32_t *counts = analyser->statistics.counts;
  // The counts must already describe the sample: one zero among these three rejects it without a
  // pass over the buffer.
  if (counts[HZ_SECTION_START] == 0 || counts[HZ_SECTION_END] == 0 || counts[HZ_ESCAPE] == 0) return 0;

  const HzStart start = find_hz_start(analyser->sample.buffer, analyser->sample.size);
  if (!start.found) return 0;
  // The scan begins at the position just found, so that position may be used only after the found
  // check.
  const HzScan scan = scan_hz(analyser->sample.buffer, analyser->sample.size, start.position);
  if (!scan.valid) return 0;
  // Exactly `significant` bytes is enough; one fewer fails.
  if (scan.bytes < analyser->options.significant) return 0;
  // A section left open at the sample's end passes only when the strictness is zero or negative.
  if (scan.open && analyser->options.termination_strictness > 0) return 0;
  return recognise(
      analyser, hz,
      zuva_eol_surface(analyser->sample.buffer, analyser->sample.size, analyser->statistics.counts));
}
