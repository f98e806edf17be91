// The Unicode maps of the ordinary 8-bit charsets, one for each charset
// record that names a map (the tables are generated, see
// tools/gen_unicode_maps.py), and the questions asked of them: has a
// charset a map, what is its full map, and do two charsets agree on the
// bytes of a sample.

#include <array>
#include <cstddef>

#include "catalogue/charsets.h"
#include "core/zuva_private.h"
#include "maps/unicodemap.h"
#include "maps/unicodemap_tables.h"

namespace {

static_assert(map_code_point(unicode_map_named("koi8r"), 0xC1) == 0x0430);
static_assert(map_code_point(unicode_map_named("cp1250"), 0x80) == UNMAPPED);
static_assert(map_code_point(unicode_map_named("iso88592"), 0x80) == 0x0080);
static_assert(map_code_point(unicode_map_named("cork"), 0x00) == 0x0060);

// The map of each charset, the row that its record names; null for a
// charset without one.
using CharsetMaps = std::array<const ZuvaUnicodeMap *, NUMBER_OF_CHARSETS>;

constexpr CharsetMaps derive_charset_maps() {
  CharsetMaps maps{};
  for (size_t id = 0; id < maps.size(); id++)
    if (CHARSET_RECORDS[id].map != nullptr) maps[id] = &unicode_map_named(CHARSET_RECORDS[id].map);
  return maps;
}

constexpr CharsetMaps CHARSET_MAPS = derive_charset_maps();

// The generator writes the rows in the order of the records that name
// them, one row for each: no map is left without its charset.
constexpr bool rows_follow_the_records() {
  size_t row = 0;
  for (const ZuvaUnicodeMap *umap : CHARSET_MAPS) {
    if (umap == nullptr) continue;
    if (row >= UNICODE_MAP.size() || umap != &UNICODE_MAP[row]) return false;
    row++;
  }
  return row == UNICODE_MAP.size();
}
static_assert(rows_follow_the_records(), "rerun tools/gen_unicode_maps.py after changing the records' maps");

}  // namespace

const ZuvaUnicodeMap *find_charset_map(int32_t charset) {
  if (charset < 0 || charset >= NUMBER_OF_CHARSETS) return nullptr;
  return CHARSET_MAPS[static_cast<size_t>(charset)];
}

int32_t zuva_charset_has_ucs2_map(int32_t charset) { return find_charset_map(charset) != nullptr ? 1 : 0; }

int32_t zuva_charset_ucs2_map(int32_t charset, uint32_t *buffer) {
  zuva_assert(buffer != NULL);
  const ZuvaUnicodeMap *umap = find_charset_map(charset);
  if (umap == nullptr) return 0;
  for (unsigned b = 0; b < 256; b++) buffer[b] = map_code_point(*umap, b);
  return 1;
}

int32_t zuva_charsets_subset_identical(int32_t charset1, int32_t charset2, const uint32_t *counts) {
  zuva_assert(counts != NULL);
  const ZuvaUnicodeMap *umap1 = find_charset_map(charset1);
  const ZuvaUnicodeMap *umap2 = find_charset_map(charset2);
  zuva_assert(umap1 != NULL);
  zuva_assert(umap2 != NULL);
  for (unsigned b = 0; b < 256; b++) {
    if (counts[b] == 0) continue;
    const uint16_t u1 = map_code_point(*umap1, b);
    const uint16_t u2 = map_code_point(*umap2, b);
    if (u1 != u2 && u1 != UNMAPPED && u2 != UNMAPPED) return 0;
  }
  return 1;
}
