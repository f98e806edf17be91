// What a byte-order mark at the start of a sample is worth to the tests of
// UTF-8, UCS-2 and UCS-4.
#ifndef ZUVA_MARK_BONUS_H
#define ZUVA_MARK_BONUS_H

#include <cmath>
#include <cstdint>

// A byte-order mark vouches for the whole sample: it counts as the integer
// part of sqrt(size) + size / divisor characters, computed in double
// precision (a 3-byte sample with divisor 10 gives 2).
inline constexpr double UTF8_MARK_DIVISOR = 10.0;
inline constexpr double UCS2_MARK_DIVISOR = 10.0;
inline constexpr double UCS4_MARK_DIVISOR = 20.0;

inline uint32_t mark_bonus(uint32_t size, double divisor) {
  return static_cast<uint32_t>(std::sqrt(static_cast<double>(size)) + size / divisor);
}

#endif  // ZUVA_MARK_BONUS_H
