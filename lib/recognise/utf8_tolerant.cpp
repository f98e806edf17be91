// The tolerant UTF-8 test: a sample whose broken sequences stay within a
// share of its sequences that the threshold sets.

#include "recognise/utf8_tolerant.h"

#include <cmath>

#include "catalogue/charsets.h"
#include "recognise/recognition.h"
#include "scan/utf8_form.h"
#include "statistics/statistics.h"
#include "vector/vector.h"
#include "vector/vector_loops.h"

namespace {

// ------------------------------------------------------------------
// The scan of the sequences
// ------------------------------------------------------------------

// What the scan of [p, end) found: the broken sequences, whether the last
// one is cut off by the end, and the sequences, those that the caller
// counted before p among them.
struct TolerantScan {
  uint64_t failures;
  bool cut_off;
  uint64_t sequences;
};

// Every sequence holds a continuation byte, so the sequences of a whole
// sample are at most those found so far plus all the continuation bytes
// that the sample holds.  Once the failures outnumber even that many
// sequences times the tolerance, no later byte can change the verdict,
// and the scan stops.  Most samples that meet the tolerant test are 8-bit
// text, which gives up this way within its first few kilobytes.
struct RejectionBound {
  uint64_t continuations;  // continuation bytes in the sample
  double tolerance;        // broken sequences tolerated per sequence
};

// Every sample with 8-bit bytes meets the strict test first, and most
// text is long runs of ASCII: those are skipped 16 bytes at a time.
const unsigned char *skip_ascii(const unsigned char *p, const unsigned char *end) {
  while (end - p >= static_cast<ptrdiff_t>(2 * WORD_BYTES)) {
    if (((load_little_endian(p) | load_little_endian(p + WORD_BYTES)) & HIGH_BITS) != 0) break;
    p += 2 * WORD_BYTES;
  }
  while (p < end && *p < 0x80) p++;
  return p;
}

constexpr ptrdiff_t BOUND_CHECK_INTERVAL = 64;

bool cannot_pass(uint64_t failures, uint64_t sequences, const RejectionBound &bound) {
  return static_cast<double>(failures) >
         static_cast<double>(sequences + bound.continuations) * bound.tolerance;
}

// A byte that breaks a sequence is consumed with it: the scan goes on
// after it, so it is never taken for the lead byte of the next sequence.
TolerantScan scan_tolerant(const unsigned char *p, const unsigned char *end, uint64_t sequences,
                           const RejectionBound &bound) {
  uint64_t failures = 0;
  const unsigned char *next_check = p + BOUND_CHECK_INTERVAL;
  while (p < end) {
    if (p >= next_check) {
      // The failures found so far already decide; the caller's own
      // comparison rejects the partial counts returned.
      if (cannot_pass(failures, sequences, bound)) return {failures, false, sequences};
      next_check = p + BOUND_CHECK_INTERVAL;
    }
    if (*p < 0x80) {
      p = skip_ascii(p + 1, end);
      continue;
    }
    const unsigned expected = UTF8_CONTINUATIONS[*p++];
    if (expected == NOT_A_LEAD) {
      failures++;
      continue;
    }
    sequences++;
    unsigned seen = 0;
    bool broken = false;
    while (seen < expected && p < end) {
      if (!is_utf8_continuation(*p++)) {
        broken = true;
        break;
      }
      seen++;
    }
    if (broken) {
      failures++;
      sequences--;
    } else if (seen < expected) {
      return {failures, true, sequences};
    }
  }
  return {failures, false, sequences};
}

// ------------------------------------------------------------------
// The test
// ------------------------------------------------------------------

// The share of broken sequences tolerated per sequence: about 0.0275 at
// the default threshold, 0.5 at a threshold of 1.
constexpr double TOLERANCE_STEEPNESS = -7.0;
constexpr double TOLERANCE_SCALE = 0.5;
// A sample cut off inside its last sequence weighs as two broken ones.
constexpr uint64_t CUT_OFF_FAILURES = 2;

// The share of broken sequences that the tolerant test tolerates.
double utf8_tolerance(const ZuvaAnalyserState *analyser) {
  return std::exp((analyser->options.threshold - 1.0) * TOLERANCE_STEEPNESS) * TOLERANCE_SCALE;
}

// Whether the analyser holds a sample to test: between analyses it holds
// an empty one, in which no test recognises anything.
bool holds_sample(const ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  return analyser->sample.size > 0;
}

}  // namespace

int32_t recognise_tolerant_utf8(ZuvaAnalyserState *analyser) {
  uint64_t continuations = 0;
  for (unsigned b = 0x80; b < 0xC0; b++) continuations += analyser->statistics.counts[b];
  return looks_like_utf8_with(analyser, continuations, analyser->statistics.counts);
}

int32_t looks_like_utf8_with(ZuvaAnalyserState *analyser, uint64_t continuations,
                             const uint32_t *line_counts) {
  if (!holds_sample(analyser)) return 0;
  const int32_t utf8 = CS_UTF8;

  const double tolerance = utf8_tolerance(analyser);
  const Utf8Range range = utf8_scan_range(analyser);
  TolerantScan scan =
      scan_tolerant(range.begin, sample_end(analyser), range.sequences, {continuations, tolerance});
  if (scan.cut_off && analyser->options.termination_strictness > 0) scan.failures += CUT_OFF_FAILURES;
  if (static_cast<double>(scan.failures) > static_cast<double>(scan.sequences) * tolerance) return 0;

  // Only counts of bytes below 0x20 matter, and the mark has none, so the
  // counts of the whole sample stand for those of the range.
  ZuvaSurface surface =
      zuva_eol_surface(range.begin, static_cast<uint32_t>(sample_end(analyser) - range.begin), line_counts);
  if (scan.failures > 0) surface |= ZUVA_SURFACE_EOL_BIN;
  return recognise(analyser, utf8, surface);
}

uint64_t count_character_leads(const unsigned char *begin, const unsigned char *end) {
  uint64_t characters = 0;
  for (const unsigned char *p = begin; p < end; p++)
    characters += *p >= FIRST_CHARACTER_LEAD && *p <= LAST_CHARACTER_LEAD ? 1u : 0u;
  return characters;
}

// Every continuation byte is read within the sequence of a lead byte or
// breaks one on its own, and a lead byte takes at most the continuation
// bytes that it announces: one below FIRST_LONG_LEAD, at most five from
// it.  So the scan would find at least the continuation bytes beyond those
// taken broken, and at most one sequence per lead byte (a mark's lead
// among them) and the mark's worth.
bool tolerant_utf8_fails_unread(const ZuvaAnalyserState *analyser, const ByteClassSurvey &survey) {
  if (!holds_sample(analyser)) return false;
  const uint64_t taken = survey.leads + 4 * survey.long_leads;
  if (survey.continuations <= taken) return false;
  const uint64_t broken = survey.continuations - taken;
  const uint64_t sequences = survey.leads + utf8_scan_range(analyser).sequences;
  return static_cast<double>(broken) > static_cast<double>(sequences) * utf8_tolerance(analyser);
}
