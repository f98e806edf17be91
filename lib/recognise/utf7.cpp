// The UTF-7 test: a 7-bit sample whose shifted runs are well-formed base64
// and carry enough 16-bit units.

#include "recognise/utf7.h"

#include "catalogue/charsets.h"
#include "recognise/recognition.h"
#include "scan/utf7_form.h"
#include "scan/utf7_scan.h"
#include "statistics/statistics.h"

int32_t recognise_utf7(ZuvaAnalyserState *analyser) {
  if (analyser->statistics.counts[UTF7_SHIFT_IN] < analyser->options.significant) return 0;
  const int32_t utf7 = CS_UTF7;

  const Utf7Scan scan = scan_utf7(analyser->sample.buffer, sample_end(analyser));
  if (!scan.valid) return 0;
  if (scan.ends_shifted && analyser->options.termination_strictness > 0) return 0;
  if (scan.units < analyser->options.significant) return 0;
  return recognise(
      analyser, utf7,
      zuva_eol_surface(analyser->sample.buffer, analyser->sample.size, analyser->statistics.counts));
}
