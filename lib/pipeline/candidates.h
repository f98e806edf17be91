// The ranked candidates of an analysis with their confidence (module
// candidates), made when asked for from what the analysis kept.
#ifndef ZUVA_CANDIDATES_H
#define ZUVA_CANDIDATES_H

#include <cstdint>
#include <span>

#include "core/zuva_private.h"

// The most confidence that a candidate of a failed analysis has: below
// one half, and still below it when rounded to three decimals.
inline constexpr double FAILED_CEILING = 0.499;
static_assert(FAILED_CEILING < ZUVA_WEAK_CONFIDENCE, "every candidate of a failed analysis is weak");

// A knot of a calibration map: the log-odds of an uncalibrated confidence,
// and the log-odds of the share of such answers that was right on the
// development corpus (tools/gen_calibration.py writes the maps).
struct CalibrationKnot {
  double raw_log_odds;
  double log_odds;
};

// The calibrated confidence of the uncalibrated one, `raw`, through the
// map `knots` (strictly rising in both coordinates): between knots
// interpolated in log-odds, beyond the first and the last nearly level.
double calibrate(double raw, std::span<const CalibrationKnot> knots);

// How typical of the answer the sample's letters are: too few to tell,
// far from, somewhat below or as typical as real text of the answer, or
// holding more letters foreign to its language than real text of it
// does, whatever the rest.  An answer of a multibyte test is TYPICAL: the
// test reads any language.
enum class TypicalityBand { FEW = 0, ATYPICAL = 1, DOUBTFUL = 2, TYPICAL = 3, FOREIGN = 4 };

// What the answer's confidence is calibrated from: the chance that the
// byte models or its test give it; how typical its letters are (standard
// deviations of the log-likelihood from that of real text of the answer,
// below zero where less likely) and how many 8-bit bytes (Chinese: pairs)
// that was read from; how many of them read as letters outside the
// answer's alphabet; the band of these.
struct AnswerEvidence {
  double chance;
  double typicality;
  uint64_t letters;
  uint64_t foreign_letters;
  TypicalityBand band;
};

// The map of the way of deciding (classic, refined, "auto") of the
// analyser's last analysis, for answers that the byte models rate
// (`rated`) or a multibyte test gives, in the band of the answer's
// typicality.
std::span<const CalibrationKnot> calibration_map(const ZuvaAnalyserState *analyser, bool rated,
                                                 TypicalityBand band);

#endif  // ZUVA_CANDIDATES_H
