// The language registry (module lang).
#ifndef ZUVA_LANG_H
#define ZUVA_LANG_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "zuva_private.h"

// Number of languages in LANGUAGE_LIST, the pseudo-language "__" last.
inline constexpr size_t NUMBER_OF_LANGUAGES = 15;

// The identifiers of lang's charsets (zuva_malloc'ed), or null if it has
// none.
int32_t *language_charsets_ids(const ZuvaLanguageInfo *lang);

// Every language of the registry, in its order, "__" last.
std::span<const ZuvaLanguageInfo *const> registered_languages();

// The pseudo-language "auto", which zuva_language_init() accepts but the
// registry does not list: an analyser bound to it decides the language of
// each sample.
extern const ZuvaLanguageInfo AUTO_LANGUAGE;

#endif  // ZUVA_LANG_H
