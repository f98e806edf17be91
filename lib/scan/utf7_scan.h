// The scan of the shifted runs of UTF-7 (module utf7_scan).
#ifndef ZUVA_UTF7_SCAN_H
#define ZUVA_UTF7_SCAN_H

#include <cstdint>

// Whether every "+" of [begin, end) starts "+-" or a run of base64 whose
// bits beyond its last whole 16-bit unit are zero, and how many units the
// complete runs carry.
struct Utf7Scan {
  bool valid;
  bool ends_shifted;  // the sample ends after '+' or inside a base64 run
  uint64_t units;     // 16-bit units in the complete runs
};

Utf7Scan scan_utf7(const unsigned char *begin, const unsigned char *end);

#endif  // ZUVA_UTF7_SCAN_H
