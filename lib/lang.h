// The language registry (module lang).
#ifndef ZUVA_LANG_H
#define ZUVA_LANG_H

#include <cstddef>
#include <cstdint>

#include "zuva_private.h"

// Number of languages in LANGUAGE_LIST, the pseudo-language "__" last.
inline constexpr size_t NUMBER_OF_LANGUAGES = 15;

// The identifiers of lang's charsets (zuva_malloc'ed), or null if it has
// none.
int32_t *language_charsets_ids(const ZuvaLanguageInfo *lang);

#endif  // ZUVA_LANG_H
