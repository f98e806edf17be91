// The readings of the bytes through each refined charset of a language:
// what the refined choice of an 8-bit charset looks up for every byte of
// a sample, made once per language.

#include "statistics/charset_readings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string_view>

#include "core/text_characters.h"
#include "maps/unicodemap_tables.h"

std::span<const char *const> refined_charsets(const ZuvaLanguageInfo *lang) {
  return lang->refined != nullptr ? lang->refined->charsets : std::span<const char *const>();
}

namespace {

using RefinedLanguage = ZuvaRefinedLanguage;

// How likely each kind of character is, per 8-bit byte of text in the
// language.  A weighted letter has the share that its weight gives it;
// the language's other letters (most capitals, rare letters) are each
// about as common as a rare weighted letter; the punctuation of text
// comes next; symbols and foreign letters are what a wrong charset reads.
constexpr double UNWEIGHTED_LETTER_CHANCE = 0.004;
constexpr double PUNCTUATION_CHANCE = 0.01;
constexpr double SYMBOL_CHANCE = 0.0003;
constexpr double FOREIGN_LETTER_CHANCE = 0.0001;
// Punctuation is written between words: a dash or a sign that touches a
// letter on one side is unusual (INSIDE_WORD_CHANCE is that of a mark
// between two letters).
constexpr double ATTACHED_PUNCTUATION_CHANCE = 0.001;

constexpr uint16_t DEL_CODE_POINT = 0x7F;

// A code point that text holds: no control character but the white space,
// no unmapped byte.
bool is_text(uint16_t code_point) {
  if (code_point == UNMAPPED || code_point == DEL_CODE_POINT) return false;
  if (is_c1_control(code_point)) return false;
  if (code_point < 0x20) return zuva_isspace(static_cast<unsigned char>(code_point));
  return true;
}

// Quotation marks and the ellipsis cling to the word they open or close.
constexpr char16_t CLINGING_PUNCTUATION[] =
    u"\u00AB\u00BB\u2018\u2019\u201A\u201C\u201D\u201E\u2039\u203A\u2026";
// The apostrophe, the no-break space, the soft hyphen and the middle dot
// stand inside words, or between words that they bind.
constexpr char16_t WORD_INNER_PUNCTUATION[] = u"\u2019\u00A0\u00AD\u00B7";

bool is_one_of(const char16_t *set, uint16_t code_point) {
  return std::u16string_view(set).find(static_cast<char16_t>(code_point)) != std::u16string_view::npos;
}

// The sorts of non-letters beyond ASCII, by how their chance depends on

NonLetter non_letter_sort(uint16_t code_point) {
  if (!is_text_punctuation(code_point)) return NonLetter::SYMBOL;
  if (is_one_of(WORD_INNER_PUNCTUATION, code_point)) return NonLetter::WORD_INNER;
  if (is_one_of(CLINGING_PUNCTUATION, code_point)) return NonLetter::CLINGING;
  return NonLetter::OTHER_PUNCTUATION;
}

}  // namespace

double non_letter_chance(NonLetter sort, Neighbours where) {
  const bool punctuation = sort != NonLetter::SYMBOL;
  if (where == ALONE) return punctuation ? PUNCTUATION_CHANCE : SYMBOL_CHANCE;
  if (sort == NonLetter::WORD_INNER) return PUNCTUATION_CHANCE;
  if (where == INSIDE_WORD || !punctuation) return INSIDE_WORD_CHANCE;
  return sort == NonLetter::CLINGING ? PUNCTUATION_CHANCE : ATTACHED_PUNCTUATION_CHANCE;
}

namespace {

// The language's weighted letters, sorted by code point for a binary
// search.
struct LetterWeight {
  char16_t letter;
  uint16_t weight;
  constexpr bool operator<(const LetterWeight &other) const { return letter < other.letter; }
};

struct LetterWeights {
  std::array<LetterWeight, 256> sorted{};
  size_t size = 0;
};

// The language's weighted letters, read from its first charset's table.
LetterWeights letter_weights(const ZuvaAnalyserState *analyser) {
  LetterWeights weights;
  const ZuvaUnicodeMap *umap = find_charset_map(analyser->charsets[0]);
  zuva_assert(umap != NULL);
  const uint16_t *table = analyser->lang->weights[0];
  for (unsigned b = FIRST_NON_ASCII_BYTE; b < 256; b++) {
    if (table[b] != 0) weights.sorted[weights.size++] = {map_code_point(*umap, b), table[b]};
  }
  std::sort(weights.sorted.begin(), weights.sorted.begin() + static_cast<std::ptrdiff_t>(weights.size));
  return weights;
}

uint16_t weight_of(const LetterWeights &weights, uint16_t code_point) {
  const auto end = weights.sorted.begin() + static_cast<std::ptrdiff_t>(weights.size);
  const auto found = std::lower_bound(weights.sorted.begin(), end, LetterWeight{code_point, 0});
  return found != end && found->letter == code_point ? found->weight : 0;
}

// The reading of byte `b` as `code_point`, how likely that is in text of
// the language.
ByteReading byte_reading(const ZuvaAnalyserState *analyser, const LetterWeights &weights, unsigned b,
                         uint16_t code_point) {
  if (!is_text(code_point)) return {Reading::NOT_TEXT};
  if (b < FIRST_NON_ASCII_BYTE && code_point == b) return {Reading::ITSELF};
  if (const uint16_t weight = weight_of(weights, code_point); weight != 0)
    return {Reading::NATIVE_LETTER, {}, std::log(static_cast<double>(weight) / analyser->lang->weight_sum)};
  if (in_alphabet(*refined_language(analyser->lang), code_point))
    return {Reading::NATIVE_LETTER, {}, std::log(UNWEIGHTED_LETTER_CHANCE)};
  if (is_map_letter(code_point)) return {Reading::FOREIGN_LETTER, {}, std::log(FOREIGN_LETTER_CHANCE)};
  if (b < FIRST_NON_ASCII_BYTE) return {Reading::ASCII_SIGN, {}, std::log(SYMBOL_CHANCE)};
  return {Reading::NON_LETTER, non_letter_sort(code_point)};
}

CharsetReadings charset_readings(const ZuvaAnalyserState *analyser, const LetterWeights &weights, size_t k) {
  const RefinedLanguage &language = *refined_language(analyser->lang);
  CharsetReadings readings;
  readings.charset = language.ids[k];
  readings.umap = find_charset_map(readings.charset);
  zuva_assert(readings.umap != NULL);
  for (unsigned b = 0; b < 256; b++)
    readings.bytes[b] = byte_reading(analyser, weights, b, map_code_point(*readings.umap, b));
  return readings;
}

// The most that one occurrence of a non-letter can weigh, of the
// log-chances by its neighbours.  The score sums the terms by neighbours,
// rounding a few times, each time by a relative error of 2^-53 at most,
// and so do the ceilings of its occurrences: the margin lifts the ceiling
// above any such error.
double log_chance_ceiling(const std::array<double, NEIGHBOURS> &log_chances) {
  constexpr double ROUNDING_MARGIN = 1.0 - 1e-9;
  return *std::max_element(log_chances.begin(), log_chances.end()) * ROUNDING_MARGIN;
}

const ZuvaRefinedReadings *make_readings(const ZuvaAnalyserState *analyser) {
  auto *made = new ZuvaRefinedReadings;
  for (size_t sort = 0; sort < NON_LETTER_SORTS; sort++) {
    for (unsigned where = ALONE; where < NEIGHBOURS; where++) {
      made->non_letter_log_chances[sort][where] =
          std::log(non_letter_chance(static_cast<NonLetter>(sort), static_cast<Neighbours>(where)));
    }
  }
  const LetterWeights weights = letter_weights(analyser);
  for (size_t k = 0; k < refined_language(analyser->lang)->charsets.size(); k++) {
    CharsetReadings &readings = made->charsets.emplace_back(charset_readings(analyser, weights, k));
    for (ByteReading &reading : readings.bytes) {
      if (reading.reading == Reading::NON_LETTER)
        reading.log_chance =
            log_chance_ceiling(made->non_letter_log_chances[static_cast<size_t>(reading.sort)]);
    }
    for (unsigned b = 0; b < 256; b++)
      made->telling[b] = made->telling[b] || readings.bytes[b].reading != Reading::ITSELF;
  }
  return made;
}

}  // namespace

// Of two threads that make the readings at once, one keeps its own.
const ZuvaRefinedReadings &language_readings(const ZuvaAnalyserState *analyser) {
  std::atomic<const ZuvaRefinedReadings *> &cache = refined_language(analyser->lang)->readings->readings;
  const ZuvaRefinedReadings *readings = cache.load(std::memory_order_acquire);
  if (readings != nullptr) return *readings;
  const ZuvaRefinedReadings *made = make_readings(analyser);
  if (cache.compare_exchange_strong(readings, made, std::memory_order_acq_rel)) return *made;
  delete made;
  return *readings;
}
