// The TeX test: 7-bit text whose accented letters are written as TeX's
// accent commands.

#include "recognise/tex.h"

#include "catalogue/charsets.h"
#include "recognise/recognition.h"
#include "scan/tex_accents.h"
#include "statistics/statistics.h"

int32_t recognise_tex(ZuvaAnalyserState *analyser) {
  if (analyser->statistics.counts[BACKSLASH] < analyser->options.significant) return 0;
  const int32_t TeX = CS_TEX;

  if (count_tex_accents(analyser->sample.buffer, analyser->sample.size) < analyser->options.significant)
    return 0;
  return recognise(
      analyser, TeX,
      zuva_eol_surface(analyser->sample.buffer, analyser->sample.size, analyser->statistics.counts));
}
