// The box-drawing filter's rules, a byte at a time, for the tests that
// hold the filter's loops to them.
#ifndef ZUVA_TESTS_BOXDRAW_RULES_H
#define ZUVA_TESTS_BOXDRAW_RULES_H

#include <cstddef>

#include "core/zuva_private.h"
#include "scan/boxdraw_rows.h"

namespace zuva_test {

// The box-drawing passes of one row as their rules say, a byte at a time:
// runs of two or more equal horizontal bytes are filled, then every
// vertical character between white space (or an end of the sample).  The
// filter's loops, which skip ahead a word or a vector at a time, must not
// change a single result by it.
template <typename Text>
Text boxdraw_by_bytes(const ZuvaBoxDraw &row, Text s, unsigned char fill) {
  const auto at = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  if (s.size() < 2) return s;
  for (size_t j = 0; j + 1 < s.size();) {
    size_t end = j + 1;
    while (end < s.size() && at(end) == at(j)) end++;
    const bool run = (at(j) == row.h1 || at(j) == row.h2) && end - j >= 2;
    if (run)
      for (size_t k = j; k < end; k++) s[k] = static_cast<typename Text::value_type>(fill);
    j = run ? end : j + 1;
  }
  const Text after_runs = s;
  for (size_t p = 0; p < s.size(); p++) {
    const auto b = static_cast<unsigned char>(after_runs[p]);
    const bool space_before = p == 0 || zuva_isspace(static_cast<unsigned char>(after_runs[p - 1]));
    const bool space_after = p + 1 == s.size() || zuva_isspace(static_cast<unsigned char>(after_runs[p + 1]));
    if (row.isvbox[b] != 0 && space_before && space_after)
      s[p] = static_cast<typename Text::value_type>(fill);
  }
  return s;
}

}  // namespace zuva_test

#endif  // ZUVA_TESTS_BOXDRAW_RULES_H
