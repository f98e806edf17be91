// The walk over the 16-bit units of a sample for the UCS-2 test (module
// ucs2_walk).
#ifndef ZUVA_UCS2_WALK_H
#define ZUVA_UCS2_WALK_H

#include <cstdint>

#include "core/cpu.h"
#include "core/zuva_private.h"

// UCS-2 without a byte-order mark: a first character that reads as
// printable ASCII in little-endian order decides for that order.  `buffer`
// holds at least 2 bytes.
constexpr bool ucs2_starts_little_endian(const unsigned char *buffer) {
  return buffer[1] == 0 && zuva_isprint(buffer[0]);
}

// The walk of the UCS-2 test over the pairs of a sample of `size` bytes
// (even, at least 2): the plausibility count (the first pair's mark
// counting `bonus`), the marks after the first pair, the byte order in
// force at the end and the line terminators, with the loop of kind `loop`
// (or the next narrower one); every kind walks alike.
struct Ucs2Walk {
  uint64_t plausible = 0;
  uint64_t marks = 0;
  bool swapped = false;  // the order at the end is little-endian
  ZuvaSurface eol = 0;
};
Ucs2Walk walk_ucs2(const unsigned char *buffer, uint32_t size, uint32_t bonus, LoopKind loop);

#endif  // ZUVA_UCS2_WALK_H
