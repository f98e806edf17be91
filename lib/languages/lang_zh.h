// The Chinese language module's internals (module lang_zh), for its tests
// and benchmarks.
#ifndef ZUVA_LANG_ZH_H
#define ZUVA_LANG_ZH_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/cpu.h"
#include "core/zuva_private.h"

// The module's internals, in a namespace of their own so that its `hook`
// does not collide with the hooks of the other languages.
namespace lang_zh {

// One character of a frequency table: its two-byte code in the table's
// charset, first byte first, and its relative frequency in Chinese text.
struct zh_weight {
  unsigned char name[2];
  double freq;
};

inline constexpr size_t WORDLIST_SIZE = 500;

// The same characters with the same frequencies, in GBK codes (simplified
// forms) and in Big5 codes (traditional forms), the most frequent first.
extern const std::array<zh_weight, WORDLIST_SIZE> GBK_WORDLIST;
extern const std::array<zh_weight, WORDLIST_SIZE> BIG5_WORDLIST;

// Whether the two bytes at `pair` are a valid character of the charset.
int32_t is_gbk(const unsigned char *pair);
int32_t is_big5(const unsigned char *pair);
int32_t is_hz(const unsigned char *pair);

// The frequency-table entry of the character at `pair`, or null when the
// table does not list it.
const zh_weight *in_gbk(const unsigned char *pair);
const zh_weight *in_big5(const unsigned char *pair);

// The mean and the variance of the score that one pair of Chinese text
// adds to its charset's rating: how far a sample's rating is from that of
// Chinese text tells how much the sample looks like Chinese.
struct PairScoreSpread {
  double mean;
  double variance;
};
PairScoreSpread pair_score_spread();

// The language's rating hook and its hook (always 1; 1 when it changed
// the ratings).
int32_t calc_rating(ZuvaAnalyserState *analyser);
int32_t hook(ZuvaAnalyserState *analyser);

// calc_rating with the loop that finds the pairs chosen (it has portable
// and SSE2 forms); every form rates alike.
int32_t calc_rating_with(ZuvaAnalyserState *analyser, LoopKind loop);

}  // namespace lang_zh

#endif  // ZUVA_LANG_ZH_H
