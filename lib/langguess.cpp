// Which language a sample of 8-bit text is written in: every language's
// charsets rated on the same byte counts, so that the sample is read once
// whatever the number of languages.

#include "langguess.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "lang.h"

namespace {

LanguageModel make_language_model(const ZuvaLanguageInfo *lang) {
  LanguageModel language{};
  language.lang = lang;
  if (lang->weights == nullptr) {
    language.ncharsets = 1;
    language.charsets[0] = ZUVA_CS_UNKNOWN;
    language.models[0] = double_byte_model();
    return language;
  }
  zuva_assert(lang->ncharsets <= MAX_LANGUAGE_CHARSETS);
  language.ncharsets = lang->ncharsets;
  for (uint32_t c = 0; c < lang->ncharsets; c++) {
    language.charsets[c] = zuva_name_to_charset(lang->csnames[c]);
    zuva_assert(language.charsets[c] != ZUVA_CS_UNKNOWN);
    language.models[c] = charset_model(lang, c, language.charsets[c]);
  }
  return language;
}

using AllModels = std::array<LanguageModel, NUMBER_OF_RATED_LANGUAGES>;

AllModels make_all_models() {
  AllModels all{};
  uint32_t n = 0;
  for (const ZuvaLanguageInfo *lang : registered_languages()) {
    if (lang->ncharsets == 0) continue;
    zuva_assert(n < NUMBER_OF_RATED_LANGUAGES);
    all[n++] = make_language_model(lang);
  }
  zuva_assert(n == NUMBER_OF_RATED_LANGUAGES);
  return all;
}

}  // namespace

std::span<const LanguageModel> language_models() {
  // A function-local static is made once, safely, whichever thread asks
  // first.
  static const AllModels all = make_all_models();
  return all;
}

const LanguageModel *models_of(const ZuvaLanguageInfo *lang) {
  for (const LanguageModel &language : language_models())
    if (language.lang == lang) return &language;
  return nullptr;
}

double best_log_likelihood(const LanguageModel &language, const uint32_t *counts) {
  double best = -std::numeric_limits<double>::infinity();
  for (uint32_t c = 0; c < language.ncharsets; c++)
    best = std::max(best, log_likelihood(language.models[c], counts));
  return best;
}

LanguageRanking rank_languages(const uint32_t *counts) {
  const std::span<const LanguageModel> languages = language_models();
  std::array<double, NUMBER_OF_RATED_LANGUAGES> likelihoods{};
  for (uint32_t i = 0; i < NUMBER_OF_RATED_LANGUAGES; i++)
    likelihoods[i] = best_log_likelihood(languages[i], counts);
  LanguageRanking ranking{};
  std::iota(ranking.begin(), ranking.end(), 0u);
  // Stable, so that equally likely languages keep the registry's order.
  std::stable_sort(ranking.begin(), ranking.end(),
                   [&](uint32_t a, uint32_t b) { return likelihoods[a] > likelihoods[b]; });
  return ranking;
}
