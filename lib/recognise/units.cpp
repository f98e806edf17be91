// The UCS-2 and UCS-4 tests: a sample whose 16- or 32-bit units are in a
// large enough share plausible characters, by the byte counts first and
// then by a walk over the units.

#include "recognise/units.h"

#include <algorithm>
#include <cmath>

#include "catalogue/charsets.h"
#include "recognise/recognition.h"
#include "scan/byte_classes.h"
#include "scan/mark_bonus.h"
#include "scan/ucs2_walk.h"
#include "scan/ucs4_units.h"
#include "vector/vector_loops.h"

namespace {

uint64_t count_low_bytes(const uint32_t *counts) {
  uint64_t low = 0;
  for (unsigned b = 0; b <= HIGHEST_PLAUSIBLE_HIGH_BYTE; b++) low += counts[b];
  return low;
}

// The share of plausible units that the UCS tests require: ln(threshold),
// above 0 since the threshold is at least 1.
double acceptance_level(const ZuvaAnalyserState *analyser) {
  return std::log(analyser->options.threshold + MARGIN);
}

// The UCS-2 test with `low_bytes`, the number of bytes 0x00 to 0x04.
int32_t ucs2_test(ZuvaAnalyserState *analyser, uint64_t low_bytes) {
  const uint32_t size = analyser->sample.size;
  if (size % 2 != 0) return 0;
  const double level = acceptance_level(analyser);
  const uint32_t bonus = mark_bonus(size, UCS2_MARK_DIVISOR);
  const auto low = static_cast<double>(low_bytes);
  if (level > (2.0 * low + bonus) / size) return 0;
  const int32_t ucs2 = CS_UCS2;

  const Ucs2Walk walk = walk_ucs2(analyser->sample.buffer, size, bonus, fastest_loop());
  if (level > static_cast<double>(walk.plausible) / size) return 0;
  if (walk.plausible / 2 < analyser->options.significant) return 0;
  ZuvaSurface surface = walk.eol;
  if (walk.marks > 0)
    surface |= ZUVA_SURFACE_PERM_MIX;
  else if (walk.swapped)
    surface |= ZUVA_SURFACE_PERM_21;
  return recognise(analyser, ucs2, surface);
}

// The UCS-4 test with `low_bytes`, the number of bytes 0x00 to 0x04.
int32_t ucs4_test(ZuvaAnalyserState *analyser, uint64_t low_bytes) {
  const uint32_t size = analyser->sample.size;
  if (size % UCS4_UNIT != 0) return 0;
  const double level = acceptance_level(analyser);
  const auto low = static_cast<double>(low_bytes);
  if (level > (low * 4 / 3) / size) return 0;
  const int32_t ucs4 = CS_UCS4;

  const Ucs4Verdict verdict =
      evaluate_ucs4_orders(analyser->sample.buffer, size, analyser->options.significant, fastest_loop());

  if (level > static_cast<double>(verdict.net) / size) return 0;
  if (verdict.net / static_cast<int64_t>(UCS4_PLAUSIBLE) <
      static_cast<int64_t>(analyser->options.significant))
    return 0;
  return recognise(analyser, ucs4, ORDER_SURFACES[verdict.best_order] | verdict.eol);
}

// Text of 16- or 32-bit units of the supported languages has a byte 0x00
// to 0x04 in nearly every unit; a sample with none among its first bytes
// is not surveyed for the tests, which the count will then take to it.
constexpr uint32_t UNIT_START_BYTES = 64;

}  // namespace

bool starts_like_units(const unsigned char *buffer, uint32_t size) {
  const uint32_t n = std::min(size, UNIT_START_BYTES);
  for (uint32_t i = 0; i < n; i++)
    if (buffer[i] <= HIGHEST_PLAUSIBLE_HIGH_BYTE) return true;
  return false;
}

int32_t recognise_ucs2(ZuvaAnalyserState *analyser) {
  return ucs2_test(analyser, count_low_bytes(analyser->statistics.counts));
}

int32_t recognise_ucs4(ZuvaAnalyserState *analyser) {
  return ucs4_test(analyser, count_low_bytes(analyser->statistics.counts));
}

// ZUVA_MULTIBYTE_TESTS_BINARY in its order, UCS-4 first, with what the
// tests read of the counts taken from the survey.
UnitsOutcome recognise_uncounted_units(ZuvaAnalyserState *analyser, LoopKind loop) {
  zuva_assert(analyser != NULL);
  if (analyser->sample.size == 0 || !starts_like_units(analyser->sample.buffer, analyser->sample.size))
    return UnitsOutcome::NOT_TRIED;
  return recognise_uncounted_units(
      analyser, survey_byte_classes(analyser->sample.buffer, sample_end(analyser), UNIT_TEST_CLASSES, loop));
}

UnitsOutcome recognise_uncounted_units(ZuvaAnalyserState *analyser, const ByteClassSurvey &survey) {
  zuva_assert(analyser != NULL);
  if (!survey.binary) return UnitsOutcome::NOT_TRIED;
  if (ucs4_test(analyser, survey.low) == 0 && ucs2_test(analyser, survey.low) == 0)
    return UnitsOutcome::TRIED;
  analyser->statistics.sample_counted = false;
  return UnitsOutcome::RECOGNISED;
}
