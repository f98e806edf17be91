// The Unicode maps of the ordinary 8-bit charsets (module unicodemap):
// the record of one map and how to read it.  The maps themselves are in
// unicode_map_tables.h.
#ifndef ZUVA_UNICODEMAP_H
#define ZUVA_UNICODEMAP_H

#include <cstdint>

#include "zuva.h"

// One ordinary 8-bit charset's map to UCS-2: byte b < tstart stands for
// code point b, byte b >= tstart for map[b - tstart].  0xFFFF marks a byte
// that stands for no character.
struct ZuvaUnicodeMap {
  const char *name;  // as the charset records name their maps
  uint32_t tstart;
  const uint16_t *map;
};

inline constexpr uint16_t UNMAPPED = 0xFFFF;

// The code point of `byte` in `umap`, usable at compile time.
constexpr uint16_t map_code_point(const ZuvaUnicodeMap &umap, unsigned byte) {
  return byte < umap.tstart ? static_cast<uint16_t>(byte) : umap.map[byte - umap.tstart];
}

// The UNICODE_MAP row of a charset identifier, or null.
const ZuvaUnicodeMap *find_charset_map(int32_t charset);

#endif  // ZUVA_UNICODEMAP_H
