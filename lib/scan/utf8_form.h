// The UTF-8 form as the scans read it: how many continuation bytes each
// lead byte announces, and the byte-order mark.
#ifndef ZUVA_UTF8_FORM_H
#define ZUVA_UTF8_FORM_H

#include <array>
#include <bit>
#include <cstdint>

#include "vector/vector_loops.h"

// The number of continuation bytes that lead byte `b` announces is its
// number of leading one bits less one; a continuation byte (one leading
// one) and 0xFE, 0xFF (seven or eight) lead nothing.
inline constexpr uint8_t NOT_A_LEAD = 0xFF;
inline constexpr int LONGEST_SEQUENCE = 6;

constexpr std::array<uint8_t, 256> make_utf8_continuations() {
  std::array<uint8_t, 256> table{};
  for (unsigned b = 0; b < 256; b++) {
    const int ones = std::countl_one(static_cast<uint8_t>(b));
    if (ones == 0)
      table[b] = 0;
    else if (ones == 1 || ones > LONGEST_SEQUENCE)
      table[b] = NOT_A_LEAD;
    else
      table[b] = static_cast<uint8_t>(ones - 1);
  }
  return table;
}

inline constexpr std::array<uint8_t, 256> UTF8_CONTINUATIONS = make_utf8_continuations();

static_assert(UTF8_CONTINUATIONS[0x7F] == 0 && UTF8_CONTINUATIONS[0x80] == NOT_A_LEAD);
static_assert(UTF8_CONTINUATIONS[0xBF] == NOT_A_LEAD && UTF8_CONTINUATIONS[0xC0] == 1);
static_assert(UTF8_CONTINUATIONS[0xE0] == 2 && UTF8_CONTINUATIONS[0xF7] == 3);
static_assert(UTF8_CONTINUATIONS[0xFB] == 4 && UTF8_CONTINUATIONS[0xFD] == 5);
static_assert(UTF8_CONTINUATIONS[0xFE] == NOT_A_LEAD && UTF8_CONTINUATIONS[0xFF] == NOT_A_LEAD);
static_assert(LONGEST_ANNOUNCEMENT == LONGEST_SEQUENCE - 1);

inline constexpr unsigned char UTF8_MARK[] = {0xEF, 0xBB, 0xBF};

#endif  // ZUVA_UTF8_FORM_H
