// The exported character-class table.  Every byte classification in the
// library is a lookup in it, never the runtime's locale-dependent ctype, so
// an analysis gives the same answer under every locale.

#include <utility>

#include "core/zuva_private.h"

namespace {

// Anchors of the class rules that other modules rely on.
static_assert(CTYPE_TABLE[0x20] == 0x0140, "space is exactly white space and printable");
static_assert(CTYPE_TABLE[0x0B] == 0x1004, "vertical tab is control and binary, not white space");
static_assert(CTYPE_TABLE[0x09] == 0x0104, "tab is control and white space, not binary");
static_assert(CTYPE_TABLE[0x7F] == 0x1004, "DEL is control and binary");
static_assert(CTYPE_TABLE['a'] == 0x2c73 && CTYPE_TABLE['Z'] == 0x2a53);

constexpr bool high_bytes_are_text_only() {
  for (unsigned c = FIRST_NON_ASCII_BYTE; c < 256; c++)
    if (CTYPE_TABLE[c] != ZUVA_CTYPE_TEXT) return false;
  return true;
}
static_assert(high_bytes_are_text_only());

constexpr bool binary_is_control_minus_space() {
  for (unsigned c = 0; c < 256; c++) {
    const uint16_t w = CTYPE_TABLE[c];
    const bool expected = (w & ZUVA_CTYPE_CNTRL) != 0 && (w & ZUVA_CTYPE_SPACE) == 0;
    if (((w & ZUVA_CTYPE_BINARY) != 0) != expected || (w & 0xC000) != 0) return false;
  }
  return true;
}
static_assert(binary_is_control_minus_space());

template <size_t... I>
constexpr std::array<uint16_t, sizeof...(I)> expand(std::index_sequence<I...>) {
  return {CTYPE_TABLE[I]...};
}

}  // namespace

extern "C" {
// A plain C array for C callers, element for element the compile-time table.
const uint16_t zuva_ctype_data[256] = {
#define ZUVA_ROW(n)                                                                                   \
  CTYPE_TABLE[n + 0], CTYPE_TABLE[n + 1], CTYPE_TABLE[n + 2], CTYPE_TABLE[n + 3], CTYPE_TABLE[n + 4], \
      CTYPE_TABLE[n + 5], CTYPE_TABLE[n + 6], CTYPE_TABLE[n + 7]
    ZUVA_ROW(0),   ZUVA_ROW(8),   ZUVA_ROW(16),  ZUVA_ROW(24),  ZUVA_ROW(32),  ZUVA_ROW(40),  ZUVA_ROW(48),
    ZUVA_ROW(56),  ZUVA_ROW(64),  ZUVA_ROW(72),  ZUVA_ROW(80),  ZUVA_ROW(88),  ZUVA_ROW(96),  ZUVA_ROW(104),
    ZUVA_ROW(112), ZUVA_ROW(120), ZUVA_ROW(128), ZUVA_ROW(136), ZUVA_ROW(144), ZUVA_ROW(152), ZUVA_ROW(160),
    ZUVA_ROW(168), ZUVA_ROW(176), ZUVA_ROW(184), ZUVA_ROW(192), ZUVA_ROW(200), ZUVA_ROW(208), ZUVA_ROW(216),
    ZUVA_ROW(224), ZUVA_ROW(232), ZUVA_ROW(240), ZUVA_ROW(248)
#undef ZUVA_ROW
};
}
