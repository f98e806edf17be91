// The tolerant scan of UTF-8 sequences: a broken sequence is counted and
// read past, where the strict test would give up.

#include "scan/utf8_sequences.h"

#include <cstddef>

#include "core/zuva_private.h"
#include "scan/utf8_form.h"
#include "vector/vector.h"

namespace {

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

}  // namespace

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
