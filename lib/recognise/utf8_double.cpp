// Detection of text converted to UTF-8 twice.
//
// Text in an 8-bit charset that was converted to UTF-8, read again as if
// it were still in that charset and converted once more, shows each of
// its non-ASCII letters as two or three characters, the first being what
// the charset has at the lead byte of the letter's UTF-8 form.  Each
// charset of the language gets a list of code points: its letters, with
// their weights, and the characters that stand in for the letters' lead
// bytes, with the weights of the letters taken away.  Properly encoded
// text rates high on such a list, doubly encoded text strongly negative.
//
// The per-charset lists and the work array are built by the first check
// and kept for the analyser's life.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "core/zuva_private.h"
#include "maps/unicodemap.h"
#include "recognise/utf8_double.h"

namespace {

// One work cell for every UCS-2 code point.
constexpr uint32_t UCS2_CELLS = 0x10000;
// ASCII characters are the same in every charset and in UTF-8, so they
// tell nothing and are never listed.
// The mark of a listed character that the sample has not shown yet; it
// makes a missing letter count against its charset.
constexpr int32_t UNSEEN = -1;

// The sample looks doubly encoded only when the most negative rating
// outweighs this share of the most positive one.
constexpr double DOMINANCE_SHARE = 0.5;
// The candidates are the charsets whose rating is below the lowest one
// scaled by 1 - LIMIT_SCALE * exp(-LIMIT_DECAY * threshold): 0.5 at the
// smallest threshold 1.0, near 1 for large ones, so a higher threshold
// admits fewer charsets beside the lowest.
constexpr double LIMIT_SCALE = 45.0;
constexpr double LIMIT_DECAY = 4.5;

// The first byte of the UTF-8 form of a non-ASCII UCS-2 code point.
constexpr uint32_t utf8_lead_byte(uint32_t code_point) {
  return code_point <= 0x7FF ? (0xC0 | (code_point >> 6)) : (0xE0 | (code_point >> 12));
}
static_assert(utf8_lead_byte(0x0080) == 0xC2 && utf8_lead_byte(0x043E) == 0xD0);
static_assert(utf8_lead_byte(0x0800) == 0xE0 && utf8_lead_byte(0xFFFE) == 0xEF);

using CharsetMap = std::array<uint32_t, 256>;

// The code point of `byte`; the work array has cells for UCS-2 alone.
uint32_t code_point_of(const CharsetMap &map, uint32_t byte) {
  const uint32_t ucs2c = map[byte];
  zuva_assert(ucs2c < 0x10000);
  return ucs2c;
}

bool is_listable(uint32_t code_point) { return code_point >= FIRST_NON_ASCII_BYTE && code_point != UNMAPPED; }

// Adds `delta` to the cell of `code_point`; true when the cell joins the
// list.  A sum of exactly 0 is kept as 1, so that a character once listed
// stays listed and no stored weight is 0.
bool add_to_cell(int32_t *cells, uint32_t code_point, int32_t delta) {
  int32_t &cell = cells[code_point];
  const bool joins = cell == 0;
  cell += delta;
  if (cell == 0) cell = 1;
  return joins;
}

// Moves the non-zero cells, ascending, into the record's list and clears
// them, so that the work array is all zeros again for the next charset.
void store_list(ZuvaUTFCheckData &record, int32_t *cells, uint32_t size) {
  record.rating = 0.0;
  record.result = 0;
  record.size = size;
  record.ucs2 = zuva_new_array<int32_t>(size);
  record.weights = zuva_new_array<int32_t>(size);
  uint32_t i = 0;
  for (uint32_t code_point = 0; code_point < UCS2_CELLS; code_point++) {
    if (cells[code_point] == 0) continue;
    zuva_assert(i < size);
    record.ucs2[i] = static_cast<int32_t>(code_point);
    record.weights[i] = cells[code_point];
    cells[code_point] = 0;
    i++;
  }
  zuva_assert(i == size);
}

void build_charset_list(ZuvaAnalyserState *analyser, uint32_t j) {
  zuva_assert(zuva_charset_has_ucs2_map(analyser->charsets[j]));
  CharsetMap map;
  zuva_charset_ucs2_map(analyser->charsets[j], map.data());
  const uint16_t *letter_weights = analyser->lang->weights[j];
  int32_t *cells = analyser->statistics.double_utf8_buffer;

  uint32_t size = 0;
  for (uint32_t byte = 0; byte < 256; byte++) {
    const uint32_t letter = code_point_of(map, byte);
    const int32_t weight = letter_weights[byte];
    if (weight == 0 || !is_listable(letter)) continue;
    if (add_to_cell(cells, letter, weight)) size++;

    const uint32_t stand_in = code_point_of(map, utf8_lead_byte(letter));
    if (!is_listable(stand_in)) continue;
    if (add_to_cell(cells, stand_in, -weight)) size++;
  }
  store_list(analyser->statistics.double_utf8[j], cells, size);
}

void mark_listed_characters(ZuvaAnalyserState *analyser) {
  int32_t *cells = analyser->statistics.double_utf8_buffer;
  for (uint32_t j = 0; j < analyser->ncharsets; j++) {
    const ZuvaUTFCheckData &record = analyser->statistics.double_utf8[j];
    for (uint32_t i = 0; i < record.size; i++) cells[static_cast<uint32_t>(record.ucs2[i])] = UNSEEN;
  }
}

// One more occurrence of `code_point`, if it is listed.  A cell cannot
// overflow: every counted character takes at least two of the sample's
// fewer than 2^32 bytes.
void count_character(int32_t *cells, uint32_t code_point) {
  if (code_point >= UCS2_CELLS) return;
  // Listed cells hold UNSEEN or a count, the others 0: UNSEEN steps by 2
  // to 1, a count by 1, and 0 stays.  Without branches, since listed and
  // unlisted characters alternate unpredictably in doubly encoded text.
  static_assert(UNSEEN + 2 == 1);
  int32_t &cell = cells[code_point];
  cell += static_cast<int32_t>(cell > 0) + 2 * static_cast<int32_t>(cell < 0);
}

// Reads the sample as UTF-8, in the old wide form of up to six bytes, and
// counts the listed characters.  A sequence cut short by a byte that is
// no continuation is dropped together with that byte; overlong forms
// count as their value.
void count_listed_characters(int32_t *cells, const unsigned char *buffer, uint32_t size) {
  uint32_t i = 0;
  while (i < size) {
    const unsigned char lead = buffer[i++];
    // 110xxxxx to 1111110x lead a sequence; ASCII, stray continuation
    // bytes, 0xFE and 0xFF are passed over.
    const int leading_ones = std::countl_one(lead);
    if (leading_ones < 2 || leading_ones > 6) continue;

    uint32_t pending = static_cast<uint32_t>(leading_ones - 1);
    uint32_t value = lead & (0x7Fu >> leading_ones);
    while (pending > 0 && i < size) {
      const unsigned char byte = buffer[i++];
      if (!is_utf8_continuation(byte)) break;
      value = (value << 6) | (byte & 0x3Fu);
      pending--;
    }
    if (pending == 0) count_character(cells, value);
  }
}

// Each listed character's count times its weight; one that never occurred
// counts -1 times.  The products are formed in 64 bits, where two 32-bit
// factors cannot overflow.  Returns whether any listed character occurred.
bool rate_charsets(ZuvaAnalyserState *analyser) {
  const int32_t *cells = analyser->statistics.double_utf8_buffer;
  bool any_seen = false;
  for (uint32_t j = 0; j < analyser->ncharsets; j++) {
    ZuvaUTFCheckData &record = analyser->statistics.double_utf8[j];
    double rating = 0.0;
    for (uint32_t i = 0; i < record.size; i++) {
      const int64_t count = cells[static_cast<uint32_t>(record.ucs2[i])];
      if (count > 0) any_seen = true;
      rating += static_cast<double>(count * record.weights[i]);
    }
    record.rating = rating;
    record.result = 0;
  }
  return any_seen;
}

// Marks the candidates and returns their number.  The charset with the
// lowest rating is always one: for large thresholds the scale factor
// rounds to 1.0, and a plain "below the limit" would then leave no
// candidate at all.
int32_t choose_candidates(ZuvaAnalyserState *analyser) {
  ZuvaUTFCheckData *records = analyser->statistics.double_utf8;
  const uint32_t n = analyser->ncharsets;
  double lowest = records[0].rating;
  double highest = records[0].rating;
  for (uint32_t j = 1; j < n; j++) {
    lowest = std::min(lowest, records[j].rating);
    highest = std::max(highest, records[j].rating);
  }
  if (!(lowest < 0.0)) return 0;
  if (-lowest <= DOMINANCE_SHARE * highest) return 0;

  const double factor = 1.0 - LIMIT_SCALE * std::exp(-LIMIT_DECAY * analyser->options.threshold);
  const double limit = lowest * factor;
  int32_t candidates = 0;
  for (uint32_t j = 0; j < n; j++) {
    if (records[j].rating < limit || records[j].rating == lowest) {
      records[j].result = 1;
      candidates++;
    }
  }
  return candidates;
}

}  // namespace

void compute_double_utf8_weights(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  zuva_assert(analyser->lang != NULL);
  zuva_assert(analyser->statistics.double_utf8 == NULL);
  zuva_assert(analyser->statistics.double_utf8_buffer == NULL);
  if (analyser->ncharsets == 0) return;

  analyser->statistics.double_utf8 = zuva_new_array<ZuvaUTFCheckData>(analyser->ncharsets);
  analyser->statistics.double_utf8_buffer = zuva_new_array<int32_t>(UCS2_CELLS);
  std::fill_n(analyser->statistics.double_utf8_buffer, UCS2_CELLS, 0);
  for (uint32_t j = 0; j < analyser->ncharsets; j++) build_charset_list(analyser, j);
}

extern "C" {

ZUVA_API void zuva_double_utf8_init(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  analyser->statistics.double_utf8 = nullptr;
  analyser->statistics.double_utf8_buffer = nullptr;
}

// The records and the work array are built together, so a null record
// array means there is nothing to release.
ZUVA_API void zuva_double_utf8_destroy(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  if (analyser->statistics.double_utf8 == nullptr) return;

  free(analyser->statistics.double_utf8_buffer);
  analyser->statistics.double_utf8_buffer = nullptr;
  for (uint32_t j = 0; j < analyser->ncharsets; j++) {
    ZuvaUTFCheckData &record = analyser->statistics.double_utf8[j];
    free(record.ucs2);
    record.ucs2 = nullptr;
    free(record.weights);
    record.weights = nullptr;
  }
  free(analyser->statistics.double_utf8);
  analyser->statistics.double_utf8 = nullptr;
}

// A language without weights (Chinese) has nothing to list, and its
// records are never built.  Each check marks the listed cells afresh, so
// the counts of the previous sample do not carry over.
ZUVA_API int32_t zuva_double_utf8_check(ZuvaAnalyserState *analyser, const unsigned char *buffer,
                                        uint32_t size) {
  zuva_assert(analyser != NULL);
  if (size > 0) zuva_assert(buffer != NULL);
  if (analyser->ncharsets == 0 || analyser->lang->weights == nullptr) return 0;

  if (analyser->statistics.double_utf8 == nullptr) compute_double_utf8_weights(analyser);
  mark_listed_characters(analyser);
  count_listed_characters(analyser->statistics.double_utf8_buffer, buffer, size);
  // Without a single listed character the sample shows no stand-in of any
  // letter, so it cannot be doubly encoded.  The ratings alone would not
  // always say so: a list with a cell kept at 1 instead of 0 sums to more
  // than 0, so that even an empty sample rates it below 0 (Russian in
  // ISO-8859-5, which has а at 0xD0, the lead byte of а itself).
  if (!rate_charsets(analyser)) return 0;
  return choose_candidates(analyser);
}

ZUVA_API int32_t *zuva_double_utf8_get_candidates(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  if (analyser->statistics.double_utf8 == nullptr || analyser->ncharsets == 0) return nullptr;

  uint32_t count = 0;
  for (uint32_t j = 0; j < analyser->ncharsets; j++) {
    if (analyser->statistics.double_utf8[j].result != 0) count++;
  }
  if (count == 0) return nullptr;

  int32_t *candidates = zuva_new_array<int32_t>(count);
  uint32_t next = 0;
  for (uint32_t j = 0; j < analyser->ncharsets; j++) {
    if (analyser->statistics.double_utf8[j].result != 0) candidates[next++] = analyser->charsets[j];
  }
  return candidates;
}

}  // extern "C"
