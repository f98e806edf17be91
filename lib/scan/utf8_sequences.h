// The scan of UTF-8 sequences that counts the broken ones, for the
// tolerant UTF-8 test (module utf8_sequences).
#ifndef ZUVA_UTF8_SEQUENCES_H
#define ZUVA_UTF8_SEQUENCES_H

#include <cstdint>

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

// Reads the sequences of [p, end) after the `sequences` counted before p;
// a scan that stops at the bound returns partial counts, which fail the
// caller's own comparison.
TolerantScan scan_tolerant(const unsigned char *p, const unsigned char *end, uint64_t sequences,
                           const RejectionBound &bound);

#endif  // ZUVA_UTF8_SEQUENCES_H
