// The language registry: binds an analyser to its language and the
// identifiers of the language's charsets, and answers the questions
// callers ask about languages.  The registry itself is constant.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "catalogue/encnames.h"
#include "core/zuva_private.h"
#include "registry/lang.h"

namespace {

// A language with no 8-bit charsets, statistics or hooks of its own.
constexpr ZuvaLanguageInfo language_without_charsets(const char *code, const char *english_name) {
  ZuvaLanguageInfo info{};
  info.name = code;
  info.humanname = english_name;
  return info;
}

// The pseudo-language: an analyser for it still recognises the multibyte
// encodings but has no 8-bit charset to rate.
constexpr ZuvaLanguageInfo ZUVA_LANGUAGE___ = language_without_charsets("__", "none");

constexpr std::array<const ZuvaLanguageInfo *, NUMBER_OF_LANGUAGES> make_language_list() {
  std::array<const ZuvaLanguageInfo *, NUMBER_OF_LANGUAGES> list{};
  std::copy(RATED_LANGUAGES.begin(), RATED_LANGUAGES.end(), list.begin());
  list.back() = &ZUVA_LANGUAGE___;
  return list;
}

constexpr std::array<const ZuvaLanguageInfo *, NUMBER_OF_LANGUAGES> LANGUAGE_LIST = make_language_list();

}  // namespace

// Bound to "auto", an analyser has no charsets of its own: it runs the
// analysers of the registered languages.
const ZuvaLanguageInfo AUTO_LANGUAGE = language_without_charsets("auto", "automatic");

std::span<const ZuvaLanguageInfo *const> registered_languages() { return LANGUAGE_LIST; }

namespace {

// The language whose code is exactly `code` (no case folding, no aliases,
// no English names), or null.
const ZuvaLanguageInfo *find_language(const char *code) {
  for (const ZuvaLanguageInfo *lang : LANGUAGE_LIST)
    if (strcmp(lang->name, code) == 0) return lang;
  return nullptr;
}

// The rating that the weight table of charset `rated` gives a sample whose
// byte counts equal the weight table of charset `sample`.  It is symmetric
// in the two charsets.
double cross_rating(const ZuvaLanguageInfo *lang, uint32_t sample, uint32_t rated) {
  const uint16_t *counts = lang->weights[sample];
  const uint16_t *weights = lang->weights[rated];
  double sum = 0.0;
  for (size_t b = 0; b < 256; b++)
    sum += counts[b] * static_cast<double>(weights[b]) / (lang->significant[b] + MARGIN);
  return sum;
}

}  // namespace

int32_t *language_charsets_ids(const ZuvaLanguageInfo *lang) {
  zuva_assert(lang != NULL);
  if (lang->ncharsets == 0) return nullptr;

  // The library's languages carry their identifiers, derived while it
  // compiles; only a record made at run time (the tests make some) names
  // its charsets alone.
  int32_t *charsets = zuva_new_array<int32_t>(lang->ncharsets);
  for (uint32_t i = 0; i < lang->ncharsets; i++) {
    charsets[i] =
        lang->charset_ids != nullptr ? lang->charset_ids[i] : zuva_name_to_charset(lang->csnames[i]);
    zuva_assert(charsets[i] != ZUVA_CS_UNKNOWN);
  }
  return charsets;
}

extern "C" {

ZUVA_API int32_t zuva_language_init(ZuvaAnalyserState *analyser, const char *langname) {
  zuva_assert(analyser != NULL);
  zuva_assert(langname != NULL);

  // The record is fresh: its fields hold no allocation to release.
  analyser->lang = nullptr;
  analyser->ncharsets = 0;
  analyser->charsets = nullptr;

  const ZuvaLanguageInfo *lang =
      strcmp(langname, AUTO_LANGUAGE.name) == 0 ? &AUTO_LANGUAGE : find_language(langname);
  if (lang == nullptr) return 0;

  analyser->lang = lang;
  if (lang->ncharsets > 0) {
    analyser->ncharsets = lang->ncharsets;
    analyser->charsets = language_charsets_ids(lang);
  }
  return 1;
}

ZUVA_API void zuva_language_destroy(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  free(analyser->charsets);
  analyser->charsets = nullptr;
  analyser->ncharsets = 0;
  analyser->lang = nullptr;
}

ZUVA_API const char **zuva_get_languages(uint32_t *n) {
  zuva_assert(n != NULL);
  const auto count = static_cast<uint32_t>(LANGUAGE_LIST.size());
  const char **codes = zuva_new_array<const char *>(count);
  for (uint32_t i = 0; i < count; i++) codes[i] = LANGUAGE_LIST[i]->name;
  *n = count;
  return codes;
}

ZUVA_API const char *zuva_analyser_language(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  return analyser->lang->name;
}

ZUVA_API const char *zuva_language_english_name(const char *lang) {
  if (lang == nullptr) return nullptr;
  const ZuvaLanguageInfo *info = find_language(lang);
  return info == nullptr ? nullptr : info->humanname;
}

ZUVA_API int32_t *zuva_get_language_charsets(const char *langname, uint32_t *n) {
  zuva_assert(langname != NULL);
  zuva_assert(n != NULL);
  const ZuvaLanguageInfo *lang = find_language(langname);
  if (lang == nullptr) {
    *n = 0;
    return nullptr;
  }
  *n = lang->ncharsets;
  return language_charsets_ids(lang);
}

// The matrix is defined through the weight tables, so a language without
// them (Chinese rates its charsets by other means) has none either.
ZUVA_API double *zuva_get_charset_similarity_matrix(const ZuvaLanguageInfo *lang) {
  zuva_assert(lang != NULL);
  if (lang->ncharsets == 0 || lang->weights == nullptr) return nullptr;

  const uint32_t n = lang->ncharsets;
  double *matrix = zuva_new_array<double>(n * n);
  for (uint32_t i = 0; i < n; i++) {
    for (uint32_t j = 0; j <= i; j++) {
      const double rating = cross_rating(lang, i, j);
      matrix[i * n + j] = rating;
      matrix[j * n + i] = rating;
    }
  }

  // Each row is scaled by its own diagonal, the rating of a charset on its
  // own statistics; the result is therefore not symmetric.
  for (uint32_t i = 0; i < n; i++) {
    const double self_rating = matrix[i * n + i];
    for (uint32_t j = 0; j < n; j++) matrix[i * n + j] /= self_rating;
  }
  return matrix;
}

}  // extern "C"
