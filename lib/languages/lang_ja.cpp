// Japanese, in Shift_JIS, its Windows edition CP932 and EUC-JP.  CP932 is
// Shift_JIS with more characters: a sample that reads alike in both is
// named Shift_JIS.
#include <array>
#include <cstdint>
#include <iterator>

#include "catalogue/charsets.h"
#include "core/zuva_private.h"
#include "languages/east_asian_rating.h"
#include "languages/lang_ja.h"

namespace lang_ja {
namespace {

constexpr const char *CHARSET_NAMES[] = {"SHIFT_JIS", "CP932", "EUC-JP"};
constexpr uint32_t NCHARSETS = static_cast<uint32_t>(std::size(CHARSET_NAMES));
constexpr std::array<int32_t, NCHARSETS> CHARSET_IDS = charsets_named(std::to_array(CHARSET_NAMES));
// How each charset reads a character, in the order of CHARSET_NAMES.
constexpr std::array<Converter, NCHARSETS> CONVERTERS = {Converter::SHIFT_JIS, Converter::CP932,
                                                         Converter::EUC_JP};

constexpr bool converters_match_charsets() {
  for (uint32_t j = 0; j < NCHARSETS; j++)
    if (CHARSET_RECORDS[static_cast<size_t>(CHARSET_IDS[j])].converter != CONVERTERS[j]) return false;
  return true;
}
static_assert(converters_match_charsets());

// The standard charset and its Windows superset.
constexpr uint32_t NARROWER = 0;
constexpr uint32_t WIDER = 1;

}  // namespace

const FrequencyIndex &frequency_index() {
  static const FrequencyIndex index =
      make_frequency_index(JAPANESE_CHARACTERS, JAPANESE_UNLISTED_SHARE, JAPANESE_UNLISTED_CHARACTERS);
  return index;
}

int32_t calc_rating(ZuvaAnalyserState *analyser) {
  rate_east_asian(analyser, CONVERTERS, frequency_index());
  return 1;
}

int32_t hook(ZuvaAnalyserState *analyser) { return east_asian_hook(analyser, NARROWER, WIDER); }

ScoreSpread character_score_spread() { return score_spread(JAPANESE_CHARACTERS); }

EastAsianLikelihood log_likelihood(const unsigned char *buffer, uint32_t size) {
  return east_asian_log_likelihood(CONVERTERS, frequency_index(), buffer, size);
}

}  // namespace lang_ja

const ZuvaLanguageInfo ZUVA_LANGUAGE_JA = {
    .name = "ja",
    .humanname = "japanese",
    .ncharsets = lang_ja::NCHARSETS,
    .csnames = lang_ja::CHARSET_NAMES,
    .weights = nullptr,
    .significant = nullptr,
    .letters = nullptr,
    .pairs = nullptr,
    .weight_sum = 0,
    .hook = lang_ja::hook,
    .eolhook = nullptr,
    .ratinghook = lang_ja::calc_rating,
    .charset_ids = lang_ja::CHARSET_IDS.data(),
};
