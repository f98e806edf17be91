// The byte models of every language, and the ranking of the languages by
// how likely a sample is in each (module langguess).
#ifndef ZUVA_LANGGUESS_H
#define ZUVA_LANGGUESS_H

#include <array>
#include <cstdint>
#include <span>

#include "core/zuva_private.h"
#include "recognise/likelihood.h"
#include "registry/lang.h"

// Room for the charsets of the language that has the most.
inline constexpr uint32_t MAX_LANGUAGE_CHARSETS = 8;
// The registered languages that have charsets to rate: all but "__".
inline constexpr auto NUMBER_OF_RATED_LANGUAGES = static_cast<uint32_t>(RATED_LANGUAGES.size());

// The models of one language: one per charset for a language with weight
// tables; one for the whole language otherwise (Chinese, whose charsets
// have no Unicode maps), whose charset is then ZUVA_CS_UNKNOWN.
struct LanguageModel {
  const ZuvaLanguageInfo *lang;
  uint32_t ncharsets;
  std::array<int32_t, MAX_LANGUAGE_CHARSETS> charsets;
  std::array<ByteModel, MAX_LANGUAGE_CHARSETS> models;
  // The logarithm of how common text in each charset is, against the
  // language's others: what decides when the sample's bytes hardly do.
  std::array<double, MAX_LANGUAGE_CHARSETS> log_priors;
  // How the language's 8-bit bytes stand in its text (see EightBitLayout):
  // the chance that one stands beside an ASCII letter, and whether its
  // charsets write a letter in one byte, so that no run of 8-bit bytes is
  // much longer than a word.
  double beside_ascii_letter_chance;
  bool single_byte;
};

// The models of the registered languages with 8-bit charsets, in the
// registry's order; made on first use, once for all threads.
std::span<const LanguageModel> language_models();

// The models of `lang`, or null for a language without 8-bit charsets.
const LanguageModel *models_of(const ZuvaLanguageInfo *lang);

// The log-likelihood of the sample in the language's likeliest charset.
double best_log_likelihood(const LanguageModel &language, const UpperCounts &upper);

using EightBitLayout = ZuvaEightBitLayout;

// The layout of the 8-bit bytes in the first 64 KiB of the sample.
EightBitLayout survey_eight_bit_layout(const unsigned char *buffer, uint32_t size);

// The log-likelihood of the layout in the language's text.
double layout_log_likelihood(const LanguageModel &language, const EightBitLayout &layout);

// Positions in language_models(), the language in which the sample is
// likeliest first, from its byte counts (256 counters) and the layout of
// its 8-bit bytes.
using LanguageRanking = std::array<uint32_t, NUMBER_OF_RATED_LANGUAGES>;
LanguageRanking rank_languages(const uint32_t *counts, const EightBitLayout &layout);

// The script of text in 16- or 32-bit units, from the bytes that stand
// where the units' high bytes would: what tells the languages apart in
// UTF-16 and UTF-32 before a byte order is known.
enum class UnitScript { LATIN, CYRILLIC, CHINESE };

// The counts of the byte values at even and at odd positions.
using ParityCounts = std::array<std::array<uint32_t, 256>, 2>;
void count_by_parity(const unsigned char *buffer, uint32_t size, ParityCounts &parity);

UnitScript guess_unit_script(const ParityCounts &parity);

// The languages with weight tables ranked by how likely the letters of the
// sample's first UNIT_RANKING_BYTES read as 16-bit units are in each
// (Chinese, rated otherwise, last).
inline constexpr uint32_t UNIT_RANKING_BYTES = 64 * 1024;
LanguageRanking rank_languages_of_units(const unsigned char *buffer, uint32_t size,
                                        const ParityCounts &parity);

// The languages ranked by the letters of the shifted runs of a 7-bit
// sample read as UTF-7; whether the runs hold more CJK ideographs than
// letters; whether they hold either at all.
struct Utf7Letters {
  LanguageRanking ranking;
  bool chinese;
  bool any;
};
Utf7Letters rank_languages_of_utf7(const unsigned char *buffer, uint32_t size);

// The East Asian language (Chinese, Japanese or Korean) whose characters
// a sample of 8-bit text reads likeliest as, in the best of the
// language's charsets that read it, and that log-likelihood of its bytes
// from 0x80 up, over how many characters; null and minus infinity when no
// such charset reads it.
struct EastAsianGuess {
  const ZuvaLanguageInfo *lang;
  double log_likelihood;
  uint64_t characters;
};
EastAsianGuess guess_east_asian(const unsigned char *buffer, uint32_t size);

// The log-likelihood of the bytes from 0x80 up of `counts` in the
// likeliest language that writes a letter in one byte.
double best_single_byte_log_likelihood(const uint32_t *counts);

#endif  // ZUVA_LANGGUESS_H
