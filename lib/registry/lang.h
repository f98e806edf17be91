// The language registry (module lang).
#ifndef ZUVA_LANG_H
#define ZUVA_LANG_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/zuva_private.h"

// The languages with charsets to rate, in the registry's order: a new
// language joins the list here.
inline constexpr auto RATED_LANGUAGES = std::to_array<const ZuvaLanguageInfo *>({
    &ZUVA_LANGUAGE_BE,
    &ZUVA_LANGUAGE_BG,
    &ZUVA_LANGUAGE_CS,
    &ZUVA_LANGUAGE_ET,
    &ZUVA_LANGUAGE_HR,
    &ZUVA_LANGUAGE_HU,
    &ZUVA_LANGUAGE_LT,
    &ZUVA_LANGUAGE_LV,
    &ZUVA_LANGUAGE_PL,
    &ZUVA_LANGUAGE_RU,
    &ZUVA_LANGUAGE_SK,
    &ZUVA_LANGUAGE_SL,
    &ZUVA_LANGUAGE_UK,
    &ZUVA_LANGUAGE_ZH,
    // The languages trained on text (lib/generated/trained_languages.h),
    // after the others, so that where a sample is equally likely in one of
    // those and in a trained one the older answer stands.
    &ZUVA_LANGUAGE_RO,
    &ZUVA_LANGUAGE_SR,
    &ZUVA_LANGUAGE_FR,
    &ZUVA_LANGUAGE_DE,
    &ZUVA_LANGUAGE_ES,
    &ZUVA_LANGUAGE_IT,
    &ZUVA_LANGUAGE_PT,
    &ZUVA_LANGUAGE_NL,
    &ZUVA_LANGUAGE_SV,
    &ZUVA_LANGUAGE_DA,
    &ZUVA_LANGUAGE_NB,
    &ZUVA_LANGUAGE_EL,
    &ZUVA_LANGUAGE_HE,
    // Japanese and Korean, rated as Chinese is by their characters'
    // frequencies.
    &ZUVA_LANGUAGE_JA,
    &ZUVA_LANGUAGE_KO,
});

// Number of languages in the registry: the rated ones, then the
// pseudo-language "__".
inline constexpr size_t NUMBER_OF_LANGUAGES = RATED_LANGUAGES.size() + 1;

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
