// The generated Unicode maps and their lookup by name while the library
// compiles, for the modules whose tables are derived from the maps.
#ifndef ZUVA_UNICODEMAP_TABLES_H
#define ZUVA_UNICODEMAP_TABLES_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "catalogue/charsets.h"
#include "maps/unicodemap.h"

// The generated maps: unicode_map_<name> tables, UNICODE_MAP (a row for
// each charset record that names a map, in their order) and
// UNICODE_LETTERS (the code points of the maps that are letters).
#include "generated/unicode_maps.h"

// The UNICODE_MAP row named exactly `name` (as the language tables name
// their charsets), for compile-time derivations: in a constant expression,
// a name without a map fails the build.
constexpr const ZuvaUnicodeMap &unicode_map_named(const char *name) {
  for (const ZuvaUnicodeMap &row : UNICODE_MAP) {
    if (same_name(row.name, name)) return row;
  }
  throw "no Unicode map of that name";
}

// Whether a character of the maps is a letter (of a letter category in
// Unicode).
constexpr bool is_map_letter(uint16_t code_point) {
  return std::binary_search(std::begin(UNICODE_LETTERS), std::end(UNICODE_LETTERS), code_point);
}

#endif  // ZUVA_UNICODEMAP_TABLES_H
