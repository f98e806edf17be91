// How likely a sample's 8-bit bytes are as text of a language in one of
// its charsets (module likelihood).  A model gives the chance of each byte
// value from 0x80 up in such text; a sample's byte counts then have a
// log-likelihood under each model, and the models compare by it.
#ifndef ZUVA_LIKELIHOOD_H
#define ZUVA_LIKELIHOOD_H

#include <array>
#include <cstdint>

#include "core/zuva_private.h"

inline constexpr unsigned UPPER_BYTE_VALUES = 128;

// The natural logarithm of the chance of each byte value 0x80 + i.
using ByteModel = std::array<double, UPPER_BYTE_VALUES>;

// The model of the charset at index `charset_index` of `lang`, a language
// with weight tables, whose identifier is `charset`.
ByteModel charset_model(const ZuvaLanguageInfo *lang, uint32_t charset_index, int32_t charset);

// The model of `charset`, which has a Unicode map but is not one of the
// language's charsets: each byte carries the weight of the letter that it
// reads as in the language's first charset, `first_charset`.
ByteModel mapped_charset_model(const ZuvaLanguageInfo *lang, int32_t first_charset, int32_t charset);

// The model of Chinese text in a two-byte charset: its 8-bit bytes fill
// the range 0xA1 to 0xFE about evenly.
ByteModel double_byte_model();

// The log-likelihood of the 8-bit bytes that `counts` (256 counters) holds.
double log_likelihood(const ByteModel &model, const uint32_t *counts);

// The 8-bit byte values that a sample holds, as positions in a ByteModel,
// with their counts, in rising order: what a log-likelihood sums over.  A
// short sample holds few of them, and "auto" sums over every charset of
// every language.
struct UpperCounts {
  std::array<uint8_t, UPPER_BYTE_VALUES> positions;
  std::array<uint32_t, UPPER_BYTE_VALUES> counts;
  unsigned size = 0;
};

UpperCounts upper_counts(const uint32_t *counts);

// The same log-likelihood as of the 256 counters, to the last bit: the
// byte values left out would each add nothing.
double log_likelihood(const ByteModel &model, const UpperCounts &upper);

// The byte values that a sample holds, in rising order: what comparing
// two charsets' readings of it looks at.
struct PresentBytes {
  std::array<uint8_t, 256> values;
  unsigned size = 0;
};

// The byte values whose count in `counts` (256 counters) is not zero.
PresentBytes present_bytes(const uint32_t *counts);

// Whether two charsets read every byte value of `present` as the same
// character, so that either decodes the sample to the same text.  A
// charset without a Unicode map reads alike only with itself.
bool read_alike(int32_t first, int32_t second, const PresentBytes &present);

// The same for the byte values that `counts` holds.
bool read_alike(int32_t first, int32_t second, const uint32_t *counts);

#endif  // ZUVA_LIKELIHOOD_H
