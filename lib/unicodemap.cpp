// The Unicode maps of the 23 ordinary 8-bit charsets (the tables are
// generated, see tools/gen_unicode_maps.py) and the questions asked of
// them: has a charset a map, what is its full map, and do two charsets
// agree on the bytes of a sample.

#include <mutex>

#include "unicode_map_tables.h"
#include "unicodemap.h"
#include "zuva_private.h"

namespace {

constexpr size_t NUMBER_OF_MAPS = UNICODE_MAP.size();

static_assert(NUMBER_OF_MAPS == 23);
static_assert(map_code_point(unicode_map_named("koi8r"), 0xC1) == 0x0430);
static_assert(map_code_point(unicode_map_named("cp1250"), 0x80) == UNMAPPED);
static_assert(map_code_point(unicode_map_named("iso88592"), 0x80) == 0x0080);
static_assert(map_code_point(unicode_map_named("cork"), 0x00) == 0x0060);

// The identifier of each UNICODE_MAP row, resolved once on first use and
// only read afterwards; the once flag says whether it has been filled.
int32_t charset_id[NUMBER_OF_MAPS];
std::once_flag charset_id_initialized;

void resolve_charset_ids() {
  for (size_t i = 0; i < NUMBER_OF_MAPS; i++) {
    charset_id[i] = zuva_name_to_charset(UNICODE_MAP[i].name);
    zuva_assert(charset_id[i] != ZUVA_CS_UNKNOWN);
  }
}

}  // namespace

const ZuvaUnicodeMap *find_charset_map(int32_t charset) {
  if (charset < 0) return nullptr;
  std::call_once(charset_id_initialized, resolve_charset_ids);
  for (size_t i = 0; i < NUMBER_OF_MAPS; i++) {
    if (charset_id[i] == charset) return &UNICODE_MAP[i];
  }
  return nullptr;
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
