// The refined decisions: what the analysis does instead of its classic
// steps when the analyser's `refined` option is set.
//
// The classic steps look at byte statistics alone.  These read the sample
// through the charsets' Unicode maps as well, and ask of each candidate
// what a reader would: does it turn every byte into text, are the letters
// it reads the language's letters, and how likely are they in it.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "encnames.h"
#include "multibyte.h"
#include "refine.h"
#include "unicode_map_tables.h"
#include "unicodemap.h"
#include "zuva_private.h"

namespace {

// A set of UCS-2 characters, sorted while the library compiles, for a
// binary search instead of a scan of the string per character read.
template <size_t CAPACITY>
struct CharacterSet {
  std::array<char16_t, CAPACITY> sorted{};
  size_t size = 0;

  constexpr explicit CharacterSet(std::u16string_view characters) {
    if (characters.size() > CAPACITY) throw "a character set beyond its capacity";
    std::copy(characters.begin(), characters.end(), sorted.begin());
    size = characters.size();
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(size));
  }
  constexpr bool contains(uint32_t code_point) const {
    return code_point <= UINT16_MAX &&
           std::binary_search(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(size),
                              static_cast<char16_t>(code_point));
  }
};

using RefinedLanguage = ZuvaRefinedLanguage;

// The refined data of a language, or null (Chinese and the pseudo-language
// have none: their charsets have no Unicode maps).
const RefinedLanguage *refined_language(const ZuvaLanguageInfo *lang) { return lang->refined; }

}  // namespace

std::span<const char *const> refined_charsets(const ZuvaLanguageInfo *lang) {
  return lang->refined != nullptr ? lang->refined->charsets : std::span<const char *const>();
}

namespace {

bool in_alphabet(const RefinedLanguage &language, uint16_t code_point) {
  return std::binary_search(language.alphabet.begin(), language.alphabet.end(),
                            static_cast<char16_t>(code_point));
}

// ------------------------------------------------------------------
// Characters
// ------------------------------------------------------------------

// Punctuation and signs that ordinary text uses: quotation marks, dashes,
// the ellipsis, spaces and the like.  Any other non-letter is a symbol
// (box drawing, mathematics), much rarer in text.
constexpr char16_t TEXT_PUNCTUATION[] =
    u"\u00A0\u00AB\u00BB\u00A7\u00A9\u00AE\u00B0\u00B7\u00AD\u00D7\u00B1"
    u"\u2013\u2014\u2018\u2019\u201A\u201C\u201D\u201E\u2022\u2026"
    u"\u2039\u203A\u2116\u20AC\u2122";

// Whether a character of the maps is a letter (of a letter category in
// Unicode).
bool is_letter(uint16_t code_point) {
  return std::binary_search(std::begin(UNICODE_LETTERS), std::end(UNICODE_LETTERS), code_point);
}

constexpr CharacterSet<std::size(TEXT_PUNCTUATION) - 1> TEXT_PUNCTUATION_SET{TEXT_PUNCTUATION};

bool is_text_punctuation(uint32_t code_point) { return TEXT_PUNCTUATION_SET.contains(code_point); }

constexpr uint16_t C1_FIRST = 0x80;
constexpr uint16_t C1_LAST = 0x9F;
constexpr uint16_t DEL = 0x7F;

// A code point that text holds: no control character but the white space,
// no unmapped byte.
bool is_text(uint16_t code_point) {
  if (code_point == UNMAPPED || code_point == DEL) return false;
  if (code_point >= C1_FIRST && code_point <= C1_LAST) return false;
  if (code_point < 0x20) return zuva_isspace(static_cast<unsigned char>(code_point));
  return true;
}

// The CJK characters and punctuation of Chinese text.
bool is_chinese(uint32_t code_point) {
  constexpr uint32_t CJK_PUNCTUATION = 0x3000, CJK_PUNCTUATION_END = 0x303F;
  constexpr uint32_t CJK_EXTENSION_A = 0x3400, CJK_UNIFIED_END = 0x9FFF;
  constexpr uint32_t FULLWIDTH = 0xFF00, FULLWIDTH_END = 0xFFEF;
  return (code_point >= CJK_PUNCTUATION && code_point <= CJK_PUNCTUATION_END) ||
         (code_point >= CJK_EXTENSION_A && code_point <= CJK_UNIFIED_END) ||
         (code_point >= FULLWIDTH && code_point <= FULLWIDTH_END);
}

// Whether `code_point`, read from a Unicode form, is a character of the
// text of `language` beyond ASCII (null: of Chinese text).
bool is_language_character(const RefinedLanguage *language, uint32_t code_point) {
  if (language == nullptr) return is_chinese(code_point) || is_text_punctuation(code_point);
  if (code_point > UINT16_MAX) return false;
  return in_alphabet(*language, static_cast<uint16_t>(code_point)) || is_text_punctuation(code_point);
}

// Signs that text of any language holds beside its letters: Latin-1
// signs, general punctuation, letter-like signs, arrows, mathematical
// operators, box drawing and geometric shapes.  The rare spaces U+2000 to
// U+200F are left out: they are what an ASCII space reads as in 16-bit
// units of the wrong byte order.
bool is_common_sign(uint32_t code_point) {
  constexpr std::array<std::array<uint32_t, 2>, 5> RANGES = {{
      {0x00A0, 0x00FF},
      {0x2010, 0x2027},
      {0x2030, 0x205E},
      {0x2100, 0x22FF},
      {0x2500, 0x25FF},
  }};
  for (const auto &range : RANGES)
    if (code_point >= range[0] && code_point <= range[1]) return true;
  return false;
}

bool is_ascii_text(uint32_t code_point) {
  return code_point < 0x80 && (zuva_isprint(static_cast<unsigned char>(code_point)) ||
                               zuva_isspace(static_cast<unsigned char>(code_point)));
}

std::atomic<int32_t> ucs2_id{ZUVA_CS_UNKNOWN};
std::atomic<int32_t> ucs4_id{ZUVA_CS_UNKNOWN};
std::atomic<int32_t> utf7_id{ZUVA_CS_UNKNOWN};

// ------------------------------------------------------------------
// UTF-16 and UTF-32
// ------------------------------------------------------------------

// A byte order of 16- or 32-bit units: the position in the unit of each
// byte, most significant first, and the surface that names it.
struct UnitOrder {
  uint32_t width;
  std::array<uint8_t, 4> significance;
  ZuvaSurface surface;
};

constexpr UnitOrder UNIT_ORDERS[] = {
    {2, {0, 1}, 0},
    {2, {1, 0}, ZUVA_SURFACE_PERM_21},
    {4, {0, 1, 2, 3}, 0},
    {4, {3, 2, 1, 0}, ZUVA_SURFACE_PERM_4321},
    {4, {2, 3, 0, 1}, ZUVA_SURFACE_PERM_4321 | ZUVA_SURFACE_PERM_21},
    {4, {1, 0, 3, 2}, ZUVA_SURFACE_PERM_21},
};

constexpr uint32_t BYTE_ORDER_MARK = 0xFEFF;
constexpr uint32_t HIGH_SURROGATE = 0xD800, LOW_SURROGATE_END = 0xDFFF;
constexpr uint32_t LAST_CODE_POINT = 0x10FFFF;

uint32_t unit_at(const unsigned char *p, const UnitOrder &order) {
  uint32_t value = 0;
  for (uint32_t k = 0; k < order.width; k++) value = value << 8 | p[order.significance[k]];
  return value;
}

// What the units of one byte order read as.
struct UnitReading {
  uint64_t units = 0;
  uint64_t text = 0;     // ASCII text, or characters of the language
  uint64_t letters = 0;  // characters of the language beyond ASCII
  uint64_t signs = 0;    // common signs beyond ASCII
};

// A byte order shows in the first units as well as in all of them: the
// decision reads at most this many bytes, however long the sample.
constexpr uint32_t UNITS_DECISION_BYTES = 65536;

// Without a mark, a byte order is taken when nearly all its units are
// text and some of them are beyond ASCII: a sample in an 8-bit charset or
// in another order reads as unassigned and private-use code points, far
// from that.
constexpr double UNITS_TEXT_SHARE = 0.95;

// The units of the first UNITS_DECISION_BYTES read in `order`.  The
// reading stops, its text short of UNITS_TEXT_SHARE, as soon as the units
// left could no longer bring the text up to that share: a wrong order
// shows within its first units.
UnitReading read_units(const ZuvaAnalyserState *analyser, const RefinedLanguage *language,
                       const UnitOrder &order) {
  const uint32_t end = std::min(analyser->size, UNITS_DECISION_BYTES);
  const uint64_t total = end / order.width;
  const double text_needed = UNITS_TEXT_SHARE * static_cast<double>(total);
  UnitReading reading;
  reading.units = total;
  uint64_t not_text = 0;
  for (uint32_t i = 0; i + order.width <= end; i += order.width) {
    const uint32_t unit = unit_at(analyser->buffer + i, order);
    const bool surrogate = order.width == 2 && unit >= HIGH_SURROGATE && unit <= LOW_SURROGATE_END;
    if (unit <= LAST_CODE_POINT && (surrogate || is_language_character(language, unit))) {
      reading.text++;
      reading.letters++;
    } else if (is_common_sign(unit)) {
      reading.text++;
      reading.signs++;
    } else if (is_ascii_text(unit)) {
      reading.text++;
    } else if (static_cast<double>(total - ++not_text) < text_needed) {
      break;
    }
  }
  return reading;
}

// The line ends of the whole sample read in `order`, by the rules of
// zuva_eol_surface.
ZuvaSurface unit_line_ends(const ZuvaAnalyserState *analyser, const UnitOrder &order) {
  uint64_t cr = 0, lf = 0;
  bool lf_without_cr = false;
  uint32_t previous = 0;
  for (uint32_t i = 0; i + order.width <= analyser->size; i += order.width) {
    const uint32_t unit = unit_at(analyser->buffer + i, order);
    if (unit == '\r') cr++;
    if (unit == '\n') {
      lf++;
      lf_without_cr = lf_without_cr || previous != '\r';
    }
    previous = unit;
  }
  if (cr == 0) return ZUVA_SURFACE_EOL_LF;
  if (lf == 0) return ZUVA_SURFACE_EOL_CR;
  if (cr != lf || lf_without_cr) return ZUVA_SURFACE_EOL_MIX;
  return ZUVA_SURFACE_EOL_CRLF;
}

bool recognise_units(ZuvaAnalyserState *analyser, const UnitOrder &order) {
  analyser->result.charset =
      order.width == 2 ? cached_charset(ucs2_id, "ucs-2") : cached_charset(ucs4_id, "ucs-4");
  analyser->result.surface |= order.surface | unit_line_ends(analyser, order);
  return true;
}

// The byte order whose first unit is a byte-order mark; the wider units
// first, since a UTF-32 little-endian mark begins with the UTF-16 one.
const UnitOrder *marked_order(const ZuvaAnalyserState *analyser) {
  for (uint32_t width : {4u, 2u}) {
    if (analyser->size < width || analyser->size % width != 0) continue;
    for (const UnitOrder &order : UNIT_ORDERS)
      if (order.width == width && unit_at(analyser->buffer, order) == BYTE_ORDER_MARK) return &order;
  }
  return nullptr;
}

// Of two orders that both read as text (ASCII letters swapped read as CJK
// characters), the one with more text wins, then the one with more of the
// language's characters.
bool reads_as_text(const UnitReading &reading) {
  return reading.units > 0 && reading.letters + reading.signs > 0 &&
         static_cast<double>(reading.text) >= UNITS_TEXT_SHARE * static_cast<double>(reading.units);
}

bool reads_better(const UnitReading &a, const UnitReading &b) {
  return a.text != b.text ? a.text > b.text : a.letters > b.letters;
}

}  // namespace

bool refine_unicode_units(ZuvaAnalyserState *analyser) {
  if (const UnitOrder *order = marked_order(analyser)) return recognise_units(analyser, *order);
  const RefinedLanguage *language = refined_language(analyser->lang);
  const UnitOrder *best = nullptr;
  UnitReading best_reading;
  for (const UnitOrder &order : UNIT_ORDERS) {
    if (analyser->size % order.width != 0) continue;
    const UnitReading reading = read_units(analyser, language, order);
    if (reads_as_text(reading) && (best == nullptr || reads_better(reading, best_reading))) {
      best = &order;
      best_reading = reading;
    }
  }
  return best != nullptr && recognise_units(analyser, *best);
}

// ------------------------------------------------------------------
// UTF-7
// ------------------------------------------------------------------

namespace {

// What the shifted runs of a 7-bit sample read as.
struct Utf7Reading {
  bool valid = true;
  uint64_t characters = 0;  // of the language or common signs, beyond ASCII
};

// One shifted run from `p` (after its "+"): valid when its bits make
// whole UTF-16 units, with at most five zero bits left over, and each unit
// is text of the language.  Returns where the run ends.
const unsigned char *read_shifted_run(const RefinedLanguage *language, const unsigned char *p,
                                      const unsigned char *end, Utf7Reading &reading) {
  uint32_t bits = 0;
  unsigned nbits = 0;
  for (; p < end && BASE64[*p] != 0; p++) {
    bits = (bits << BASE64_BITS | static_cast<uint32_t>(BASE64[*p] - 1)) & 0x3FFFFF;
    nbits += BASE64_BITS;
    if (nbits < UTF7_UNIT_BITS) continue;
    nbits -= UTF7_UNIT_BITS;
    const uint32_t unit = bits >> nbits & 0xFFFF;
    const bool surrogate = unit >= HIGH_SURROGATE && unit <= LOW_SURROGATE_END;
    if (surrogate || is_language_character(language, unit) || is_common_sign(unit)) {
      reading.characters++;
    } else if (!is_ascii_text(unit)) {
      reading.valid = false;
    }
  }
  if (nbits >= BASE64_BITS || (bits & ((1u << nbits) - 1)) != 0) reading.valid = false;
  return p < end && *p == UTF7_SHIFT_OUT ? p + 1 : p;
}

}  // namespace

bool refine_utf7(ZuvaAnalyserState *analyser) {
  if (analyser->counts[UTF7_SHIFT_IN] == 0) return false;
  const unsigned char *p = analyser->buffer;
  const unsigned char *end = p + analyser->size;
  const RefinedLanguage *language = refined_language(analyser->lang);
  Utf7Reading reading;
  while (reading.valid) {
    p = static_cast<const unsigned char *>(memchr(p, UTF7_SHIFT_IN, static_cast<size_t>(end - p)));
    if (p == nullptr) break;
    p++;
    // "+-" is a plus sign; a plus before anything but base64 is one too.
    if (p < end && BASE64[*p] != 0) p = read_shifted_run(language, p, end, reading);
  }
  if (!reading.valid || reading.characters == 0) return false;
  analyser->result.charset = cached_charset(utf7_id, "utf-7");
  analyser->result.surface |= zuva_eol_surface(analyser->buffer, analyser->size, analyser->counts);
  return true;
}

// ------------------------------------------------------------------
// Quoted-printable
// ------------------------------------------------------------------

bool refine_accepts_quoted_printable(uint32_t eight_bit_escapes) {
  // An escape of a byte above 0x7F is what an encoder writes for text
  // beyond ASCII; plain text has "=" before two upper-case hex digits of
  // such a value hardly ever, and every other "=" of the sample has already
  // been found to be an escape or a soft line break.
  return eight_bit_escapes > 0;
}

// ------------------------------------------------------------------
// 8-bit charsets
// ------------------------------------------------------------------

namespace {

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
// letter on one side is unusual, and any mark inside a word (between two
// letters) is what a wrong charset makes of a letter.
constexpr double ATTACHED_PUNCTUATION_CHANCE = 0.001;
constexpr double INSIDE_WORD_CHANCE = 0.00001;
// A charset is dropped when it reads more than one foreign letter per this
// many letters of the language (names, loan words and damaged text bring
// some, but not that many), or when it makes more than one byte in this
// many of those it reads as letters into a mark inside a word or a symbol
// touching one: that is what a charset does that the text is not in.
constexpr uint64_t NATIVE_LETTERS_PER_FOREIGN = 3;
constexpr uint64_t NATIVE_LETTERS_PER_MISREAD = 10;

// Where the occurrences of one 8-bit byte value stand: whether a letter
// (an ASCII letter or a byte above 0x7F, which text in the language's
// charsets holds only as letters, mostly) is before it, after it, both.
enum Neighbours { ALONE, LETTER_AFTER, LETTER_BEFORE, INSIDE_WORD, NEIGHBOURS };
using ByteContexts = std::array<std::array<uint32_t, NEIGHBOURS>, 256>;

constexpr bool is_letter_byte(unsigned char b) { return b >= FIRST_NON_ASCII_BYTE || zuva_isalpha(b); }

// Of each byte value: LETTER_BEFORE where it is a letter byte, for the
// byte after it; LETTER_AFTER, for the byte before it.
constexpr std::array<uint8_t, 256> letter_byte_table(uint8_t neighbour) {
  std::array<uint8_t, 256> table{};
  for (unsigned b = 0; b < 256; b++) table[b] = is_letter_byte(static_cast<unsigned char>(b)) ? neighbour : 0;
  return table;
}
constexpr std::array<uint8_t, 256> LETTER_BEFORE_OF = letter_byte_table(LETTER_BEFORE);
constexpr std::array<uint8_t, 256> LETTER_AFTER_OF = letter_byte_table(LETTER_AFTER);

// The rows of the bytes below 0x80 are counted too, without a test per
// byte, and left unread.
ByteContexts byte_contexts(const unsigned char *buffer, uint32_t size) {
  ByteContexts contexts{};
  if (size == 0) return contexts;
  // The first and the last byte have no neighbour on one side.
  uint8_t before = 0;
  for (uint32_t i = 0; i + 1 < size; i++) {
    const unsigned char b = buffer[i];
    contexts[b][before | LETTER_AFTER_OF[buffer[i + 1]]]++;
    before = LETTER_BEFORE_OF[b];
  }
  contexts[buffer[size - 1]][before]++;
  return contexts;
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

// The chance of a non-letter where it stands.
double non_letter_chance(uint16_t code_point, Neighbours where) {
  const bool punctuation = is_text_punctuation(code_point);
  if (where == ALONE) return punctuation ? PUNCTUATION_CHANCE : SYMBOL_CHANCE;
  if (punctuation && is_one_of(WORD_INNER_PUNCTUATION, code_point)) return PUNCTUATION_CHANCE;
  if (where == INSIDE_WORD || !punctuation) return INSIDE_WORD_CHANCE;
  return is_one_of(CLINGING_PUNCTUATION, code_point) ? PUNCTUATION_CHANCE : ATTACHED_PUNCTUATION_CHANCE;
}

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

struct Candidate {
  int32_t charset = ZUVA_CS_UNKNOWN;
  const ZuvaUnicodeMap *umap = nullptr;
  bool readable = true;  // every byte is text
  uint64_t native = 0;   // letters of the language
  uint64_t foreign = 0;  // other letters
  uint64_t misread = 0;  // marks inside words, symbols touching letters
  double score = 0.0;    // log-likelihood of the 8-bit bytes
};

struct Reader {
  const ZuvaAnalyserState *analyser;
  const RefinedLanguage &language;
  LetterWeights weights;
  // Counted on the first 8-bit non-letter that a candidate reads: most
  // candidates read every 8-bit byte of a sample as a letter.
  bool contexts_counted = false;
  ByteContexts contexts{};

  const std::array<uint32_t, NEIGHBOURS> &contexts_of(unsigned char b) {
    if (!contexts_counted) {
      contexts = byte_contexts(analyser->buffer, analyser->size);
      contexts_counted = true;
    }
    return contexts[b];
  }
};

// The log-likelihood of the occurrences of byte `b`, read as `code_point`.
double log_chance(Reader &reader, unsigned b, uint16_t code_point, Candidate &candidate) {
  const uint32_t count = reader.analyser->counts[b];
  if (const uint16_t weight = weight_of(reader.weights, code_point); weight != 0) {
    candidate.native += count;
    return count * std::log(static_cast<double>(weight) / reader.analyser->lang->weight_sum);
  }
  if (in_alphabet(reader.language, code_point)) {
    candidate.native += count;
    return count * std::log(UNWEIGHTED_LETTER_CHANCE);
  }
  if (is_letter(code_point)) {
    candidate.foreign += count;
    return count * std::log(FOREIGN_LETTER_CHANCE);
  }
  if (b < FIRST_NON_ASCII_BYTE) return count * std::log(SYMBOL_CHANCE);
  const std::array<uint32_t, NEIGHBOURS> &contexts = reader.contexts_of(static_cast<unsigned char>(b));
  double sum = 0.0;
  for (unsigned where = ALONE; where < NEIGHBOURS; where++) {
    const uint32_t n = contexts[where];
    if (n == 0) continue;
    const double chance = non_letter_chance(code_point, static_cast<Neighbours>(where));
    if (chance == INSIDE_WORD_CHANCE) candidate.misread += n;
    sum += n * std::log(chance);
  }
  return sum;
}

// Reads the sample's bytes through the candidate's map.  Bytes below 0x80
// count only where the map makes them something else than ASCII text.
void read_sample(Reader &reader, Candidate &candidate) {
  const uint32_t *counts = reader.analyser->counts;
  for (unsigned b = 0; b < 256; b++) {
    if (counts[b] == 0) continue;
    const uint16_t code_point = map_code_point(*candidate.umap, b);
    if (!is_text(code_point)) {
      candidate.readable = false;
      return;
    }
    if (b < FIRST_NON_ASCII_BYTE && code_point == b) continue;
    candidate.score += log_chance(reader, b, code_point, candidate);
  }
}

bool acceptable(const Candidate &candidate) {
  return candidate.readable && candidate.foreign * NATIVE_LETTERS_PER_FOREIGN <= candidate.native &&
         candidate.misread * NATIVE_LETTERS_PER_MISREAD <= candidate.native;
}

// Whether two candidates read every byte of the sample alike.
bool read_alike(const ZuvaAnalyserState *analyser, const Candidate &a, const Candidate &b) {
  for (unsigned byte = 0; byte < 256; byte++) {
    if (analyser->counts[byte] != 0 && map_code_point(*a.umap, byte) != map_code_point(*b.umap, byte))
      return false;
  }
  return true;
}

}  // namespace

ZuvaErrno refine_choose_charset(ZuvaAnalyserState *analyser) {
  const RefinedLanguage *language = refined_language(analyser->lang);
  zuva_assert(language != NULL);
  Reader reader{analyser, *language, letter_weights(analyser)};

  // The candidates in their order of prevalence; the best one found so far
  // is replaced only by a strictly more likely one that reads the sample
  // differently, so that among charsets that read it alike the most
  // common is named.
  Candidate best;
  for (size_t k = 0; k < language->charsets.size(); k++) {
    Candidate candidate;
    candidate.charset = cached_charset(language->ids[k].id, language->charsets[k]);
    candidate.umap = find_charset_map(candidate.charset);
    zuva_assert(candidate.umap != NULL);
    read_sample(reader, candidate);
    if (!acceptable(candidate)) continue;
    if (best.umap == nullptr || (candidate.score > best.score && !read_alike(analyser, best, candidate)))
      best = candidate;
  }
  if (best.umap == nullptr) return ZUVA_EGARBAGE;
  analyser->result.charset = best.charset;
  return ZUVA_EOK;
}
