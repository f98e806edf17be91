// The ranked candidates of an analysis with their confidence (module
// candidates), made when asked for from what the analysis kept.
#ifndef ZUVA_CANDIDATES_H
#define ZUVA_CANDIDATES_H

#include <cstdint>
#include <span>

#include "zuva_private.h"

// The most confidence that a candidate of a failed analysis has: below
// one half, and still below it when rounded to three decimals.
inline constexpr double FAILED_CEILING = 0.499;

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

// The map of the way of deciding (classic, refined, "auto") of the
// analyser's last analysis, for answers that the byte models rate
// (`rated`) or a multibyte test gives.
std::span<const CalibrationKnot> calibration_map(const ZuvaAnalyserState *analyser, bool rated);

#endif  // ZUVA_CANDIDATES_H
