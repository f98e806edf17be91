// The byte models of the languages' charsets and the log-likelihood of a
// sample under them: the evidence from which the analysis tells how sure
// an 8-bit answer is, and in which language a sample is written.

#include "recognise/likelihood.h"

#include <cmath>

#include "core/text_characters.h"
#include "core/zuva_private.h"
#include "maps/unicodemap.h"

namespace {

// The share of the 8-bit bytes of a language's text that are its weighted
// letters; the rest (punctuation, unweighted capitals, foreign letters)
// is spread over the other byte values, so that a byte that the weights
// leave out costs a wrong charset more than a right one, not infinitely.
constexpr double LETTER_SHARE = 0.95;
// A control character or an unmapped position is what a wrong charset
// makes of a byte: text has next to none of them.
constexpr double UNREADABLE_CHANCE = 1e-6;

// Two-byte Chinese text: nearly all its 8-bit bytes are between 0xA1 and
// 0xFE, the lead and trail bytes of the common characters in GBK and Big5.
constexpr unsigned FIRST_DOUBLE_BYTE = 0xA1;
constexpr unsigned LAST_DOUBLE_BYTE = 0xFE;
constexpr double DOUBLE_BYTE_SHARE = 0.97;

bool is_readable(uint16_t code_point) { return code_point != UNMAPPED && !is_c1_control(code_point); }

double other_byte_chance() { return (1.0 - LETTER_SHARE) / UPPER_BYTE_VALUES; }

// The chance of an upper byte that carries `weight` and reads as
// `code_point`.
double byte_chance(const ZuvaLanguageInfo *lang, uint16_t weight, uint16_t code_point) {
  if (weight != 0) return LETTER_SHARE * weight / lang->weight_sum;
  return is_readable(code_point) ? other_byte_chance() : UNREADABLE_CHANCE;
}

const ZuvaUnicodeMap &map_of(int32_t charset) {
  const ZuvaUnicodeMap *umap = find_charset_map(charset);
  zuva_assert(umap != NULL);
  return *umap;
}

}  // namespace

ByteModel charset_model(const ZuvaLanguageInfo *lang, uint32_t charset_index, int32_t charset) {
  zuva_assert(lang->weights != NULL);
  const ZuvaUnicodeMap &umap = map_of(charset);
  const uint16_t *weights = lang->weights[charset_index];
  ByteModel model;
  for (unsigned i = 0; i < UPPER_BYTE_VALUES; i++) {
    const unsigned b = FIRST_NON_ASCII_BYTE + i;
    model[i] = std::log(byte_chance(lang, weights[b], map_code_point(umap, b)));
  }
  return model;
}

ByteModel mapped_charset_model(const ZuvaLanguageInfo *lang, int32_t first_charset, int32_t charset) {
  zuva_assert(lang->weights != NULL);
  const ZuvaUnicodeMap &first_map = map_of(first_charset);
  const ZuvaUnicodeMap &umap = map_of(charset);
  const uint16_t *first_weights = lang->weights[0];
  ByteModel model;
  for (unsigned i = 0; i < UPPER_BYTE_VALUES; i++) {
    const uint16_t code_point = map_code_point(umap, FIRST_NON_ASCII_BYTE + i);
    uint16_t weight = 0;
    for (unsigned b = FIRST_NON_ASCII_BYTE; b < 256 && weight == 0; b++)
      if (map_code_point(first_map, b) == code_point) weight = first_weights[b];
    model[i] = std::log(byte_chance(lang, weight, code_point));
  }
  return model;
}

ByteModel double_byte_model() {
  constexpr unsigned double_bytes = LAST_DOUBLE_BYTE - FIRST_DOUBLE_BYTE + 1;
  const double inside = std::log(DOUBLE_BYTE_SHARE / double_bytes);
  const double outside = std::log((1.0 - DOUBLE_BYTE_SHARE) / (UPPER_BYTE_VALUES - double_bytes));
  ByteModel model;
  for (unsigned i = 0; i < UPPER_BYTE_VALUES; i++) {
    const unsigned b = FIRST_NON_ASCII_BYTE + i;
    model[i] = b >= FIRST_DOUBLE_BYTE && b <= LAST_DOUBLE_BYTE ? inside : outside;
  }
  return model;
}

double log_likelihood(const ByteModel &model, const uint32_t *counts) {
  double sum = 0.0;
  for (unsigned i = 0; i < UPPER_BYTE_VALUES; i++) sum += counts[FIRST_NON_ASCII_BYTE + i] * model[i];
  return sum;
}

UpperCounts upper_counts(const uint32_t *counts) {
  UpperCounts upper;
  for (unsigned i = 0; i < UPPER_BYTE_VALUES; i++) {
    if (counts[FIRST_NON_ASCII_BYTE + i] == 0) continue;
    upper.positions[upper.size] = static_cast<uint8_t>(i);
    upper.counts[upper.size++] = counts[FIRST_NON_ASCII_BYTE + i];
  }
  return upper;
}

double log_likelihood(const ByteModel &model, const UpperCounts &upper) {
  double sum = 0.0;
  for (unsigned k = 0; k < upper.size; k++) sum += upper.counts[k] * model[upper.positions[k]];
  return sum;
}

PresentBytes present_bytes(const uint32_t *counts) {
  PresentBytes present;
  for (unsigned b = 0; b < 256; b++)
    if (counts[b] != 0) present.values[present.size++] = static_cast<uint8_t>(b);
  return present;
}

bool read_alike(int32_t first, int32_t second, const PresentBytes &present) {
  if (first == second) return true;
  const ZuvaUnicodeMap *first_map = find_charset_map(first);
  const ZuvaUnicodeMap *second_map = find_charset_map(second);
  if (first_map == nullptr || second_map == nullptr) return false;
  for (unsigned i = 0; i < present.size; i++) {
    const uint8_t b = present.values[i];
    if (map_code_point(*first_map, b) != map_code_point(*second_map, b)) return false;
  }
  return true;
}

bool read_alike(int32_t first, int32_t second, const uint32_t *counts) {
  return read_alike(first, second, present_bytes(counts));
}
