// Which language a sample of 8-bit text is written in: every language's
// charsets rated on the same byte counts, so that the sample is read once
// whatever the number of languages.

#include "models/langguess.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <numeric>

#include "catalogue/charsets.h"
#include "decode/convert_tables.h"
#include "languages/east_asian_rating.h"
#include "languages/lang_ja.h"
#include "languages/lang_ko.h"
#include "languages/lang_zh.h"
#include "maps/unicodemap.h"
#include "maps/unicodemap_tables.h"
#include "registry/lang.h"
#include "scan/utf7_form.h"

namespace {

// Charsets that few files of any language are written in today: the Mac
// code pages, the TeX font encoding, the Czech and Slovak DOS and KOI8
// variants, ISO-IR-179, ECMA-113 and KOI8-Unified.
constexpr int32_t RARE_CHARSETS[] = {CS_MACCE,    CS_MACCYR,  CS_MACROMAN, CS_MACGREEK, CS_CORK,
                                     CS_KOI8_CS2, CS_KEYBCS2, CS_BALTIC,   CS_ECMA113,  CS_KOI8_UNI};
// How much less often than another charset of the language text is found
// in a rare one.
constexpr double RARE_CHARSET_PRIOR = 0.3;

// The chance that an 8-bit byte of a language's text stands next to an
// ASCII letter: most accented letters of a Latin alphabet stand inside
// words of ASCII letters; Cyrillic words (and Greek and Hebrew ones) are
// of 8-bit bytes alone, and meet ASCII letters only where a Latin name or
// command touches them;
// Chinese characters, of two 8-bit bytes, meet them a little more often
// in text that mixes commands and names with Chinese (counting not the
// second bytes that are ASCII letters, as Big5 has them).
constexpr double LATIN_BESIDE_ASCII_LETTER_CHANCE = 0.7;
constexpr double CYRILLIC_BESIDE_ASCII_LETTER_CHANCE = 0.02;
constexpr double CHINESE_BESIDE_ASCII_LETTER_CHANCE = 0.05;
// The chance of each 8-bit byte of a run beyond the longest word, in a
// charset that writes a letter in one byte: once in a hundred, for the
// compounds and the words that a no-break space or a dash binds.
constexpr double BEYOND_LONGEST_WORD_CHANCE = 0.01;

// Whether the language writes whole words of 8-bit letters, as Cyrillic,
// Greek and Hebrew do, rather than a few accented letters among ASCII
// ones: its likeliest 8-bit letter, in its first charset, is of a script
// other than Latin (from Greek, U+0370, up to the Latin Extended
// Additional block, U+1E00).
bool writes_whole_words(const ZuvaLanguageInfo *lang) {
  constexpr uint16_t FIRST_NON_LATIN = 0x0370, LATIN_EXTENDED_ADDITIONAL = 0x1E00;
  const ZuvaUnicodeMap *umap = find_charset_map(lang->charset_ids[0]);
  zuva_assert(umap != NULL);
  unsigned likeliest = FIRST_NON_ASCII_BYTE;
  for (unsigned b = FIRST_NON_ASCII_BYTE; b < 256; b++)
    if (lang->weights[0][b] > lang->weights[0][likeliest]) likeliest = b;
  const uint16_t code_point = map_code_point(*umap, likeliest);
  return code_point >= FIRST_NON_LATIN && code_point < LATIN_EXTENDED_ADDITIONAL;
}

double charset_log_prior(int32_t charset) {
  for (const int32_t rare : RARE_CHARSETS)
    if (rare == charset) return std::log(RARE_CHARSET_PRIOR);
  return 0.0;
}

LanguageModel make_language_model(const ZuvaLanguageInfo *lang) {
  LanguageModel language{};
  language.lang = lang;
  if (lang->weights == nullptr) {
    language.ncharsets = 1;
    language.charsets[0] = ZUVA_CS_UNKNOWN;
    language.models[0] = double_byte_model();
    language.beside_ascii_letter_chance = CHINESE_BESIDE_ASCII_LETTER_CHANCE;
    language.single_byte = false;
    return language;
  }
  language.beside_ascii_letter_chance =
      writes_whole_words(lang) ? CYRILLIC_BESIDE_ASCII_LETTER_CHANCE : LATIN_BESIDE_ASCII_LETTER_CHANCE;
  language.single_byte = true;
  zuva_assert(lang->ncharsets <= MAX_LANGUAGE_CHARSETS);
  language.ncharsets = lang->ncharsets;
  for (uint32_t c = 0; c < lang->ncharsets; c++) {
    language.charsets[c] = lang->charset_ids[c];
    language.models[c] = charset_model(lang, c, language.charsets[c]);
    language.log_priors[c] = charset_log_prior(language.charsets[c]);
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

double best_log_likelihood(const LanguageModel &language, const UpperCounts &upper) {
  double best = -std::numeric_limits<double>::infinity();
  for (uint32_t c = 0; c < language.ncharsets; c++)
    best = std::max(best, log_likelihood(language.models[c], upper) + language.log_priors[c]);
  return best;
}

namespace {

// The high bytes of the code points of two scripts: U+0400 to U+04FF for
// Cyrillic, the common CJK ideographs U+4E00 to U+9FFF for Chinese; the
// rest is taken for Latin (ASCII and the Latin letters, U+0000 to U+017F).
constexpr unsigned char CYRILLIC_HIGH_BYTE = 0x04;
constexpr unsigned char FIRST_CJK_HIGH_BYTE = 0x4E;
constexpr unsigned char LAST_CJK_HIGH_BYTE = 0x9F;
// Chinese text also holds the box drawing of its tables (U+2500 to
// U+257F), its own punctuation (U+3000 to U+303F) and the fullwidth forms
// (U+FF00 to U+FFEF) among its ideographs.
constexpr unsigned char BOX_DRAWING_HIGH_BYTE = 0x25;
constexpr unsigned char CJK_PUNCTUATION_HIGH_BYTE = 0x30;
constexpr unsigned char FULLWIDTH_HIGH_BYTE = 0xFF;

constexpr bool is_chinese_text_high_byte(unsigned b) {
  return (b >= FIRST_CJK_HIGH_BYTE && b <= LAST_CJK_HIGH_BYTE) || b == BOX_DRAWING_HIGH_BYTE ||
         b == CJK_PUNCTUATION_HIGH_BYTE || b == FULLWIDTH_HIGH_BYTE;
}
// Cyrillic text in 16-bit units has a Cyrillic high byte in nearly every
// other byte, in 32-bit units in every fifth or so, with the spaces and
// punctuation; other text has next to none.
constexpr uint64_t CYRILLIC_BYTE_SHARE_DIVISOR = 20;
// Chinese text has an ideograph's high byte in nearly every unit: at one
// parity of the bytes nearly all those that are not zero (the zeros being
// the upper half of 32-bit units), and they are at least a quarter.
constexpr double CJK_SHARE_OF_NONZERO = 0.9;
constexpr uint64_t NONZERO_SHARE_DIVISOR = 4;
// The low bytes of Chinese units, at the other parity, are zero only in
// the upper half of 32-bit units: at most half of them, and some more.
// Latin text in 16-bit units, whose letters would pass for ideographs'
// high bytes, has zero high bytes at the other parity nearly throughout.
constexpr uint64_t ZERO_SHARE_NUMERATOR = 3;
constexpr uint64_t ZERO_SHARE_DENOMINATOR = 4;

struct ParityBytes {
  uint64_t all = 0;
  uint64_t nonzero = 0;
  uint64_t chinese = 0;
};

bool reads_as_chinese_units(const ParityBytes &bytes, const ParityBytes &other) {
  const uint64_t other_zeros = other.all - other.nonzero;
  return bytes.nonzero * NONZERO_SHARE_DIVISOR >= bytes.all && bytes.nonzero > 0 &&
         static_cast<double>(bytes.chinese) >= CJK_SHARE_OF_NONZERO * static_cast<double>(bytes.nonzero) &&
         other_zeros * ZERO_SHARE_DENOMINATOR < other.all * ZERO_SHARE_NUMERATOR;
}

// The code points that the letters of the languages with weight tables
// stand at: Latin-1, Latin Extended-A and B, Cyrillic.
constexpr uint32_t UNIT_HISTOGRAM_SIZE = 0x500;
// Bytes that stand where the high byte of a unit of such text would: zero
// (ASCII and Latin-1), 0x01 (Latin Extended-A) and 0x04 (Cyrillic).
constexpr bool is_letter_high_byte(unsigned char b) {
  return b == 0x00 || b == 0x01 || b == CYRILLIC_HIGH_BYTE;
}

using UnitHistogram = std::array<uint32_t, UNIT_HISTOGRAM_SIZE>;

// The code points of the sample read as 16-bit units in the byte order
// that puts the letters' high bytes high.  Text in 32-bit units reads the
// same way, every other unit being zero.
void count_units(const unsigned char *buffer, uint32_t size, const ParityCounts &parity,
                 UnitHistogram &histogram) {
  std::array<uint64_t, 2> high_like{};
  for (uint32_t k = 0; k < 2; k++)
    for (unsigned b = 0; b < 256; b++)
      if (is_letter_high_byte(static_cast<unsigned char>(b))) high_like[k] += parity[k][b];
  const uint32_t high = high_like[1] >= high_like[0] ? 1 : 0;
  for (uint32_t i = 0; i + 1 < size; i += 2) {
    const uint32_t unit = static_cast<uint32_t>(buffer[i + high]) << 8 | buffer[i + 1 - high];
    if (unit >= FIRST_NON_ASCII_BYTE && unit < UNIT_HISTOGRAM_SIZE) histogram[unit]++;
  }
}

// A letter that is not of the language's alphabet is about as unlikely
// in its text as a byte that a wrong charset reads as a control character.
constexpr double FOREIGN_LETTER_CHANCE = 1e-6;

// The language's first charset, which encodes all its letters, rated on
// the byte counts that the units would have in it; the letters that are
// not the language's count against it.  Signs and punctuation, which the
// text of any language may hold, count for none.
// The letters beyond ASCII that the units hold, in rising order: found
// once for every language's look at them.
struct UnitLetters {
  std::array<uint16_t, UNIT_HISTOGRAM_SIZE> letters;
  unsigned size = 0;
};

UnitLetters unit_letters(const UnitHistogram &histogram) {
  UnitLetters found;
  for (uint32_t unit = FIRST_NON_ASCII_BYTE; unit < UNIT_HISTOGRAM_SIZE; unit++) {
    if (histogram[unit] != 0 && is_map_letter(static_cast<uint16_t>(unit)))
      found.letters[found.size++] = static_cast<uint16_t>(unit);
  }
  return found;
}

double units_log_likelihood(const LanguageModel &language, const UnitHistogram &histogram,
                            const UnitLetters &letters) {
  const ZuvaUnicodeMap *umap = find_charset_map(language.charsets[0]);
  zuva_assert(umap != NULL);
  zuva_assert(language.lang->refined != NULL);
  std::array<uint32_t, 256> counts{};
  for (unsigned b = FIRST_NON_ASCII_BYTE; b < 256; b++) {
    const uint16_t code_point = map_code_point(*umap, b);
    if (code_point < UNIT_HISTOGRAM_SIZE) counts[b] = histogram[code_point];
  }
  uint64_t foreign = 0;
  for (unsigned k = 0; k < letters.size; k++) {
    if (!in_alphabet(*language.lang->refined, letters.letters[k])) foreign += histogram[letters.letters[k]];
  }
  return log_likelihood(language.models[0], counts.data()) +
         static_cast<double>(foreign) * std::log(FOREIGN_LETTER_CHANCE);
}

LanguageRanking ranking_by(const std::array<double, NUMBER_OF_RATED_LANGUAGES> &likelihoods) {
  LanguageRanking ranking{};
  std::iota(ranking.begin(), ranking.end(), 0u);
  // Stable, so that equally likely languages keep the registry's order.
  std::stable_sort(ranking.begin(), ranking.end(),
                   [&](uint32_t a, uint32_t b) { return likelihoods[a] > likelihoods[b]; });
  return ranking;
}

}  // namespace

void count_by_parity(const unsigned char *buffer, uint32_t size, ParityCounts &parity) {
  // Text in 16- or 32-bit units repeats its high bytes (zero, 0x04 for
  // Cyrillic) at every other position: counted into one table per parity,
  // every increment would wait for the one before.  Four tables per parity
  // break that chain; their sums are the same counts.
  constexpr uint32_t TABLES_PER_PARITY = 4;
  constexpr uint32_t STRIDE = 2 * TABLES_PER_PARITY;
  std::array<std::array<uint32_t, 256>, STRIDE> tables{};
  uint32_t i = 0;
  for (; i + STRIDE <= size; i += STRIDE)
    for (uint32_t k = 0; k < STRIDE; k++) tables[k][buffer[i + k]]++;
  for (uint32_t k = 0; i + k < size; k++) tables[k][buffer[i + k]]++;
  parity = ParityCounts{};
  for (uint32_t k = 0; k < STRIDE; k++)
    for (unsigned b = 0; b < 256; b++) parity[k % 2][b] += tables[k][b];
}

UnitScript guess_unit_script(const ParityCounts &parity) {
  // The high bytes of 16-bit units stand at one parity, whichever the
  // byte order; those of 32-bit units too, beside zero bytes.
  std::array<ParityBytes, 2> bytes{};
  uint64_t cyrillic = 0;
  uint64_t size = 0;
  for (uint32_t k = 0; k < 2; k++) {
    for (unsigned b = 0; b < 256; b++) {
      bytes[k].all += parity[k][b];
      if (b != 0) bytes[k].nonzero += parity[k][b];
      if (is_chinese_text_high_byte(b)) bytes[k].chinese += parity[k][b];
    }
    cyrillic += parity[k][CYRILLIC_HIGH_BYTE];
    size += bytes[k].all;
  }
  if (cyrillic * CYRILLIC_BYTE_SHARE_DIVISOR >= size) return UnitScript::CYRILLIC;
  if (reads_as_chinese_units(bytes[0], bytes[1]) || reads_as_chinese_units(bytes[1], bytes[0]))
    return UnitScript::CHINESE;
  return UnitScript::LATIN;
}

namespace {

LanguageRanking rank_languages_of_histogram(const UnitHistogram &histogram) {
  const std::span<const LanguageModel> languages = language_models();
  std::array<double, NUMBER_OF_RATED_LANGUAGES> likelihoods{};
  const UnitLetters letters = unit_letters(histogram);
  for (uint32_t i = 0; i < NUMBER_OF_RATED_LANGUAGES; i++) {
    likelihoods[i] = languages[i].lang->weights != nullptr
                         ? units_log_likelihood(languages[i], histogram, letters)
                         : -std::numeric_limits<double>::infinity();
  }
  return ranking_by(likelihoods);
}

constexpr uint32_t FIRST_CJK_IDEOGRAPH = 0x4E00;
constexpr uint32_t LAST_CJK_IDEOGRAPH = 0x9FFF;

// The 16-bit units of one shifted run, from `p` (after its "+"); returns
// where the run ends.
const unsigned char *count_shifted_run(const unsigned char *p, const unsigned char *end,
                                       UnitHistogram &histogram, uint64_t &ideographs) {
  uint32_t bits = 0;
  unsigned nbits = 0;
  for (; p < end && BASE64[*p] != 0; p++) {
    bits = bits << BASE64_BITS | static_cast<uint32_t>(BASE64[*p] - 1);
    nbits += BASE64_BITS;
    if (nbits < UTF7_UNIT_BITS) continue;
    nbits -= UTF7_UNIT_BITS;
    const uint32_t unit = bits >> nbits & 0xFFFF;
    if (unit >= FIRST_NON_ASCII_BYTE && unit < UNIT_HISTOGRAM_SIZE) histogram[unit]++;
    ideographs += unit >= FIRST_CJK_IDEOGRAPH && unit <= LAST_CJK_IDEOGRAPH;
  }
  return p;
}

}  // namespace

// The letters of a language show in its first units as well as in all of
// them: the ranking reads at most UNIT_RANKING_BYTES, however long the
// sample, so that it costs little beside the analysis that follows.
LanguageRanking rank_languages_of_units(const unsigned char *buffer, uint32_t size,
                                        const ParityCounts &parity) {
  UnitHistogram histogram{};
  count_units(buffer, std::min(size, UNIT_RANKING_BYTES), parity, histogram);
  return rank_languages_of_histogram(histogram);
}

Utf7Letters rank_languages_of_utf7(const unsigned char *buffer, uint32_t size) {
  UnitHistogram histogram{};
  uint64_t ideographs = 0;
  const unsigned char *p = buffer;
  const unsigned char *end = buffer + size;
  while (p < end) {
    p = static_cast<const unsigned char *>(memchr(p, UTF7_SHIFT_IN, static_cast<size_t>(end - p)));
    if (p == nullptr) break;
    p = count_shifted_run(p + 1, end, histogram, ideographs);
  }
  uint64_t letters = 0;
  for (uint32_t unit : histogram) letters += unit;
  return {rank_languages_of_histogram(histogram), ideographs > letters, letters + ideographs > 0};
}

namespace {

// The longest word of the alphabetic languages, in bytes of one run: the
// word lists hold compounds of up to thirty letters.
constexpr uint32_t LONGEST_WORD_BYTES = 32;

// The layout is read from the start of the sample: past this, the byte
// counts decide by far.
constexpr uint32_t LAYOUT_SURVEY_BYTES = 64 * 1024;

constexpr bool is_ascii_letter(unsigned char b) { return b < FIRST_NON_ASCII_BYTE && zuva_isalpha(b); }

}  // namespace

EightBitLayout survey_eight_bit_layout(const unsigned char *buffer, uint32_t size) {
  EightBitLayout layout;
  const uint32_t surveyed = std::min(size, LAYOUT_SURVEY_BYTES);
  uint32_t run = 0;
  bool letter_before = false;
  bool letter_before_outside_pairs = false;
  for (uint32_t i = 0; i < surveyed; i++) {
    const bool eight_bit = buffer[i] >= FIRST_NON_ASCII_BYTE;
    const bool letter_after = i + 1 < surveyed && is_ascii_letter(buffer[i + 1]);
    // A byte after an odd run of 8-bit bytes would end a double-byte
    // character.
    const bool second_byte = !eight_bit && run % 2 == 1;
    run = eight_bit ? run + 1 : 0;
    layout.bytes += eight_bit;
    layout.beyond_longest_word += run > LONGEST_WORD_BYTES;
    layout.beside_ascii_letter += eight_bit && (letter_before || letter_after);
    layout.beside_ascii_letter_outside_pairs +=
        eight_bit && (letter_before_outside_pairs || (letter_after && run % 2 == 0));
    letter_before = is_ascii_letter(buffer[i]);
    letter_before_outside_pairs = letter_before && !second_byte;
  }
  return layout;
}

double layout_log_likelihood(const LanguageModel &language, const EightBitLayout &layout) {
  const double beside = language.beside_ascii_letter_chance;
  const uint64_t beside_bytes =
      language.single_byte ? layout.beside_ascii_letter : layout.beside_ascii_letter_outside_pairs;
  const auto apart = static_cast<double>(layout.bytes - beside_bytes);
  double sum = static_cast<double>(beside_bytes) * std::log(beside) + apart * std::log1p(-beside);
  if (language.single_byte)
    sum += static_cast<double>(layout.beyond_longest_word) * std::log(BEYOND_LONGEST_WORD_CHANCE);
  return sum;
}

LanguageRanking rank_languages(const uint32_t *counts, const EightBitLayout &layout) {
  const UpperCounts upper = upper_counts(counts);
  const std::span<const LanguageModel> languages = language_models();
  std::array<double, NUMBER_OF_RATED_LANGUAGES> likelihoods{};
  for (uint32_t i = 0; i < NUMBER_OF_RATED_LANGUAGES; i++)
    likelihoods[i] = best_log_likelihood(languages[i], upper) + layout_log_likelihood(languages[i], layout);
  return ranking_by(likelihoods);
}

namespace {

// Chinese characters by code point: the common characters of the Chinese
// module, their GBK codes read as GBK reads them, the traditional forms as
// Big5 does.  The module's frequencies are shares of the Chinese
// characters of a text, not of its punctuation, which counts as unlisted.
constexpr size_t CHINESE_CHARACTER_ROWS = 2 * lang_zh::WORDLIST_SIZE;

FrequencyIndex make_chinese_index() {
  std::array<EastAsianCharacter, CHINESE_CHARACTER_ROWS> rows{};
  double listed = 0.0;
  size_t n = 0;
  const std::pair<Converter, const std::array<lang_zh::zh_weight, lang_zh::WORDLIST_SIZE> *> tables[] = {
      {Converter::GBK, &lang_zh::GBK_WORDLIST}, {Converter::BIG5, &lang_zh::BIG5_WORDLIST}};
  for (const auto &[converter, wordlist] : tables) {
    for (const lang_zh::zh_weight &entry : *wordlist) {
      const EastAsianRead read = read_east_asian(converter, entry.name, entry.name + 2);
      zuva_assert(read.error == ZUVA_CONVERT_OK);
      rows[n++] = {read.code_point, entry.freq};
      if (converter == Converter::GBK) listed += entry.freq;
    }
  }
  return make_frequency_index(rows, 1.0 - listed, 0);
}

constexpr std::array<Converter, 2> CHINESE_CONVERTERS = {Converter::GBK, Converter::BIG5};

}  // namespace

// The language of a sample shows in its start: the guess reads no more.
constexpr uint32_t EAST_ASIAN_GUESS_BYTES = 64 * 1024;

EastAsianGuess guess_east_asian(const unsigned char *buffer, uint32_t size) {
  static const FrequencyIndex chinese = make_chinese_index();
  size = std::min(size, EAST_ASIAN_GUESS_BYTES);
  const std::pair<const ZuvaLanguageInfo *, EastAsianLikelihood> readings[] = {
      {&ZUVA_LANGUAGE_ZH, east_asian_log_likelihood(CHINESE_CONVERTERS, chinese, buffer, size)},
      {&ZUVA_LANGUAGE_JA, lang_ja::log_likelihood(buffer, size)},
      {&ZUVA_LANGUAGE_KO, lang_ko::log_likelihood(buffer, size)},
  };
  EastAsianGuess best = {nullptr, -std::numeric_limits<double>::infinity(), 0};
  for (const auto &[lang, reading] : readings)
    if (reading.log_likelihood > best.log_likelihood)
      best = {lang, reading.log_likelihood, reading.characters};
  return best;
}

double best_single_byte_log_likelihood(const uint32_t *counts) {
  const UpperCounts upper = upper_counts(counts);
  double best = -std::numeric_limits<double>::infinity();
  for (const LanguageModel &language : language_models())
    if (language.single_byte) best = std::max(best, best_log_likelihood(language, upper));
  return best;
}
