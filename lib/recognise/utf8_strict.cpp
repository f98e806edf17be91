// The strict UTF-8 test: a structurally valid sample whose last sequence
// is cut off only where the strictness allows it, with enough sequences.

#include "recognise/utf8_strict.h"

#include "catalogue/charsets.h"
#include "recognise/recognition.h"
#include "scan/utf8_structure.h"
#include "scan/utf8_survey.h"
#include "statistics/statistics.h"

namespace {

// Lead bytes from 0xC0 to 0xFD, each of which starts one sequence of a
// structurally valid range.
uint64_t count_lead_bytes(const uint32_t *counts) {
  uint64_t leads = 0;
  for (unsigned b = 0xC0; b < 0xFE; b++) leads += counts[b];
  return leads;
}

ZuvaSurface range_eol_surface(const ZuvaAnalyserState *analyser, const unsigned char *begin) {
  // Only counts of bytes below 0x20 matter, and the mark has none, so the
  // counts of the whole sample stand for those of the range.
  return zuva_eol_surface(begin, static_cast<uint32_t>(sample_end(analyser) - begin),
                          analyser->statistics.counts);
}

// The rest of the strict test on a structurally valid range with `leads`
// lead bytes: the last sequence may be cut off only under a strictness of
// 0, and the sequences must reach the significance minimum.  In a valid
// range every lead byte starts a sequence, the cut-off one too.
bool strict_utf8_accepts(const ZuvaAnalyserState *analyser, const Utf8Range &range, uint64_t leads) {
  if (analyser->options.termination_strictness > 0 &&
      last_sequence_cut_off(range.begin, sample_end(analyser)))
    return false;
  return range.sequences + leads >= analyser->options.significant;
}

bool has_utf8_mark(const ZuvaAnalyserState *analyser, const Utf8Range &range) {
  return range.begin != analyser->sample.buffer;
}

}  // namespace

int32_t recognise_strict_utf8(ZuvaAnalyserState *analyser) {
  if (analyser->statistics.counts[0xFE] != 0 || analyser->statistics.counts[0xFF] != 0) return 0;
  const int32_t utf8 = CS_UTF8;
  const Utf8Range range = utf8_scan_range(analyser);
  if (!utf8_structure_valid(range.begin, sample_end(analyser))) return 0;
  // The lead byte of a byte-order mark lies before the range.
  const uint64_t leads =
      count_lead_bytes(analyser->statistics.counts) - (has_utf8_mark(analyser, range) ? 1 : 0);
  if (!strict_utf8_accepts(analyser, range, leads)) return 0;
  return recognise(analyser, utf8, range_eol_surface(analyser, range.begin));
}

int32_t recognise_uncounted_utf8(ZuvaAnalyserState *analyser, LoopKind loop) {
  zuva_assert(analyser != NULL);
  if (analyser->sample.size == 0) return 0;
  return recognise_uncounted_utf8(
      analyser, survey_utf8_after_mark(analyser->sample.buffer, analyser->sample.size, loop));
}

int32_t recognise_uncounted_utf8(ZuvaAnalyserState *analyser, const Utf8Survey &survey) {
  zuva_assert(analyser != NULL);
  if (analyser->sample.size == 0) return 0;
  const Utf8Range range = utf8_scan_range(analyser);
  // In a clean range every 8-bit byte is a lead byte or follows one; the
  // bytes of a mark are 8-bit and none of them binary.
  if (!survey.clean || (survey.leads == 0 && !has_utf8_mark(analyser, range))) return 0;
  const int32_t utf8 = CS_UTF8;
  if (!strict_utf8_accepts(analyser, range, survey.leads)) return 0;
  // A mark is a character too, before the range.
  static_assert(UTF8_MARK[0] >= FIRST_CHARACTER_LEAD && UTF8_MARK[0] <= LAST_CHARACTER_LEAD);
  analyser->statistics.sample_counted = false;
  analyser->statistics.uncounted_utf8_characters =
      survey.characters + (has_utf8_mark(analyser, range) ? 1 : 0);
  return recognise(analyser, utf8, line_end_surface(survey.cr, survey.lf, survey.every_lf_after_cr));
}
