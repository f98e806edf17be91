// What the UCS-2 and UCS-4 scans take for a plausible unit of text, and
// the line ends of a text of units.
#ifndef ZUVA_UNIT_FORM_H
#define ZUVA_UNIT_FORM_H

#include <cstdint>

#include "core/zuva_private.h"
#include "vector/vector_loops.h"

// Printable ASCII or white space: the low byte of a plausible unit below
// U+0100.
constexpr bool is_printable_or_space(unsigned char c) {
  return zuva_ctype_test(c, ZUVA_CTYPE_PRINT | ZUVA_CTYPE_SPACE);
}

// Is the 16-bit value high, low a plausible character: below U+0500 and,
// below U+0100, printable ASCII or white space?  The unit of either test
// (a UCS-2 unit, the low half of a UCS-4 one) is plausible by this.
constexpr bool is_plausible_value(unsigned char high, unsigned char low) {
  return high == 0 ? is_printable_or_space(low) : high <= HIGHEST_PLAUSIBLE_HIGH_BYTE;
}

// The line-terminator bit of a text of 16- or 32-bit units.
constexpr ZuvaSurface unit_eol_surface(uint64_t cr_units, uint64_t lf_units, bool every_lf_after_cr) {
  if (cr_units == 0) return ZUVA_SURFACE_EOL_LF;
  if (lf_units == 0) return ZUVA_SURFACE_EOL_CR;
  return every_lf_after_cr ? ZUVA_SURFACE_EOL_CRLF : ZUVA_SURFACE_EOL_MIX;
}

#endif  // ZUVA_UNIT_FORM_H
