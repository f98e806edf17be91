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

namespace {

// The high bytes of the code points of two scripts: U+0400 to U+04FF for
// Cyrillic, the common CJK ideographs U+4E00 to U+9FFF for Chinese; the
// rest is taken for Latin (ASCII and the Latin letters, U+0000 to U+017F).
constexpr unsigned char CYRILLIC_HIGH_BYTE = 0x04;
constexpr unsigned char FIRST_CJK_HIGH_BYTE = 0x4E;
constexpr unsigned char LAST_CJK_HIGH_BYTE = 0x9F;
// Cyrillic text in 16-bit units has a Cyrillic high byte in nearly every
// other byte, in 32-bit units in every fifth or so, with the spaces and
// punctuation; other text has next to none.
constexpr uint64_t CYRILLIC_BYTE_SHARE_DIVISOR = 20;
// Chinese text has an ideograph's high byte in nearly every unit: at one
// parity of the bytes nearly all those that are not zero (the zeros being
// the upper half of 32-bit units), and they are at least a quarter.
constexpr double CJK_SHARE_OF_NONZERO = 0.9;
constexpr uint64_t NONZERO_SHARE_DIVISOR = 4;

struct ParityBytes {
  uint64_t all = 0;
  uint64_t nonzero = 0;
  uint64_t chinese = 0;
};

bool reads_as_chinese_high_bytes(const ParityBytes &bytes) {
  return bytes.nonzero * NONZERO_SHARE_DIVISOR >= bytes.all && bytes.nonzero > 0 &&
         static_cast<double>(bytes.chinese) >= CJK_SHARE_OF_NONZERO * static_cast<double>(bytes.nonzero);
}

constexpr const char *LATIN_LANGUAGES[] = {"cs", "pl", "hu", "sk", "hr", "sl", "lt", "lv", "et"};
constexpr const char *CYRILLIC_LANGUAGES[] = {"ru", "uk", "bg", "be"};
constexpr const char *CHINESE_LANGUAGES[] = {"zh"};

}  // namespace

UnitScript guess_unit_script(const unsigned char *buffer, uint32_t size) {
  // The high bytes of 16-bit units stand at one parity, whichever the
  // byte order; those of 32-bit units too, beside zero bytes.
  std::array<ParityBytes, 2> parity{};
  uint64_t cyrillic = 0;
  for (uint32_t i = 0; i < size; i++) {
    const unsigned char b = buffer[i];
    ParityBytes &bytes = parity[i & 1];
    bytes.all++;
    bytes.nonzero += b != 0;
    bytes.chinese += b >= FIRST_CJK_HIGH_BYTE && b <= LAST_CJK_HIGH_BYTE;
    cyrillic += b == CYRILLIC_HIGH_BYTE;
  }
  if (cyrillic * CYRILLIC_BYTE_SHARE_DIVISOR >= size) return UnitScript::CYRILLIC;
  if (reads_as_chinese_high_bytes(parity[0]) || reads_as_chinese_high_bytes(parity[1]))
    return UnitScript::CHINESE;
  return UnitScript::LATIN;
}

std::span<const char *const> unit_script_languages(UnitScript script) {
  switch (script) {
    case UnitScript::CYRILLIC:
      return CYRILLIC_LANGUAGES;
    case UnitScript::CHINESE:
      return CHINESE_LANGUAGES;
    default:
      return LATIN_LANGUAGES;
  }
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
