// What each charset of a language's refined decisions reads every byte
// value as, and how likely that is in text of the language (module
// charset_readings): worked out once per language, for the refined choice
// of an 8-bit charset and the reading of quoted-printable escapes.
#ifndef ZUVA_CHARSET_READINGS_H
#define ZUVA_CHARSET_READINGS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/zuva_private.h"
#include "maps/unicodemap.h"
#include "scan/byte_neighbours.h"

// The refined data of a language, or null (Chinese and the pseudo-language
// have none: their charsets have no Unicode maps).
inline const ZuvaRefinedLanguage *refined_language(const ZuvaLanguageInfo *lang) { return lang->refined; }

// The names of the charsets that the refined decisions consider for the
// language `lang`, the most common first (empty for a language
// without refined data: Chinese, the pseudo-language).
std::span<const char *const> refined_charsets(const ZuvaLanguageInfo *lang);

// The chance of a mark inside a word (between two letters), which is what
// a wrong charset makes of a letter.
inline constexpr double INSIDE_WORD_CHANCE = 0.00001;

// The sorts of non-letters beyond ASCII, by how their chance depends on
// where they stand.
enum class NonLetter : uint8_t { SYMBOL, WORD_INNER, CLINGING, OTHER_PUNCTUATION };
inline constexpr size_t NON_LETTER_SORTS = 4;

// The chance of a non-letter where it stands.
double non_letter_chance(NonLetter sort, Neighbours where);

// What a charset makes of one byte value.  A byte read as itself is
// ASCII text, which weighs nothing.
enum class Reading : uint8_t { NOT_TEXT, ITSELF, NATIVE_LETTER, FOREIGN_LETTER, ASCII_SIGN, NON_LETTER };

struct ByteReading {
  Reading reading = Reading::NOT_TEXT;
  NonLetter sort = NonLetter::SYMBOL;  // of a NON_LETTER
  // Of one occurrence of a letter or an ASCII sign; of a NON_LETTER, the
  // most that one occurrence can weigh, whatever its neighbours.
  double log_chance = 0.0;
};

struct CharsetReadings {
  int32_t charset = ZUVA_CS_UNKNOWN;
  const ZuvaUnicodeMap *umap = nullptr;
  std::array<ByteReading, 256> bytes{};
};

// Every charset's reading of every byte value, and the log-chances of the
// non-letters where they stand: what the choice of a charset looks up,
// worked out once per language instead of at each analysis.
struct ZuvaRefinedReadings {
  std::vector<CharsetReadings> charsets;  // in the order of the language's refined charsets
  // The bytes that some charset reads otherwise than as ASCII text: the
  // only ones that the choice looks at.
  std::array<bool, 256> telling{};
  std::array<std::array<double, NEIGHBOURS>, NON_LETTER_SORTS> non_letter_log_chances{};
};

// The readings of the analyser's language, which has refined data, made
// on its first use in the process.
const ZuvaRefinedReadings &language_readings(const ZuvaAnalyserState *analyser);

#endif  // ZUVA_CHARSET_READINGS_H
