// The rating of a language written in Japanese or Korean multibyte
// charsets, which its module (lang_ja, lang_ko) builds from its table of
// character frequencies.  The sample is read as each charset reads it: a
// charset drops out at the first sequence that it cannot decode, and each
// remaining charset scores the summed frequencies of the characters that
// it reads the sample as.  The same reading gives the sample's
// log-likelihood as text of the language, by which "auto" weighs the
// East Asian languages against each other.
#ifndef ZUVA_EAST_ASIAN_RATING_H
#define ZUVA_EAST_ASIAN_RATING_H

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "catalogue/charsets.h"
#include "core/zuva_private.h"
#include "decode/convert_tables.h"
#include "generated/east_asian_tables.h"

// The rating of a charset that the sample holds an invalid sequence for.
inline constexpr double IMPOSSIBLE_EAST_ASIAN_RATING = -1.0;

// Unlisted characters make at least this share of the text of a language:
// the training text of one kind of document lists fewer characters than
// the language has, and a sample of other writing holds the rest.
inline constexpr double LEAST_UNLISTED_SHARE = 0.02;
// And they are spread over at least as many characters as a charset of
// the language writes beyond its listed ones.
inline constexpr unsigned LEAST_UNLISTED_CHARACTERS = 6000;

// A language's frequencies by code point, for one lookup per character.
struct FrequencyIndex {
  std::array<float, 65536> freq{};
  // The log of each character's chance, that of an unlisted one where the
  // table lists none, so that the likelihood takes no logarithm per
  // character.
  std::array<float, 65536> log_chance{};
  double unlisted_log_chance = 0.0;
};

inline FrequencyIndex make_frequency_index(std::span<const EastAsianCharacter> characters,
                                           double unlisted_share, unsigned unlisted_characters) {
  FrequencyIndex index;
  for (const EastAsianCharacter &c : characters) index.freq[c.code_point] = static_cast<float>(c.freq);
  const double share = unlisted_share > LEAST_UNLISTED_SHARE ? unlisted_share : LEAST_UNLISTED_SHARE;
  const unsigned spread =
      unlisted_characters > LEAST_UNLISTED_CHARACTERS ? unlisted_characters : LEAST_UNLISTED_CHARACTERS;
  index.unlisted_log_chance = std::log(share / spread);
  for (size_t c = 0; c < index.freq.size(); c++)
    index.log_chance[c] = static_cast<float>(
        index.freq[c] > 0.0f ? std::log(static_cast<double>(index.freq[c])) : index.unlisted_log_chance);
  return index;
}

// The mean and the variance of the score that one character of the
// language's text adds to its charset's rating: the character of frequency
// f comes with chance f.
struct ScoreSpread {
  double mean;
  double variance;
};

inline ScoreSpread score_spread(std::span<const EastAsianCharacter> characters) {
  double mean = 0.0;
  double square = 0.0;
  for (const EastAsianCharacter &c : characters) {
    mean += c.freq * c.freq;
    square += c.freq * c.freq * c.freq;
  }
  return {mean, square - mean * mean};
}

// What one charset reads of a sample.
struct EastAsianReading {
  bool valid = true;
  bool dangling = false;  // ends inside a character
  uint64_t characters = 0;
  double score = 0.0;           // summed frequencies of the listed characters
  double log_likelihood = 0.0;  // of the characters beyond ASCII
};

inline EastAsianReading read_as(Converter converter, const FrequencyIndex &index, const unsigned char *buffer,
                                uint32_t size) {
  EastAsianReading reading;
  const unsigned char *p = buffer;
  const unsigned char *end = buffer + size;
  while (p < end) {
    if (*p < 0x80) {
      p++;
      continue;
    }
    const EastAsianRead read = read_east_asian(converter, p, end);
    if (read.error == ZUVA_CONVERT_ETRUNCATED) {
      reading.dangling = true;
      break;
    }
    if (read.error != ZUVA_CONVERT_OK) {
      reading.valid = false;
      break;
    }
    const double freq = index.freq[read.code_point];
    reading.characters++;
    reading.score += freq;
    reading.log_likelihood += index.log_chance[read.code_point];
    p += read.length;
  }
  return reading;
}

// The ratings of the analyser's charsets, in the order of `converters`.
template <size_t N>
void rate_east_asian(ZuvaAnalyserState *analyser, const std::array<Converter, N> &converters,
                     const FrequencyIndex &index) {
  zuva_assert(analyser->ncharsets == N);
  static_assert(N <= std::size(ZuvaStatistics{}.pair_scores));
  bool dangling = false;
  for (size_t j = 0; j < N; j++) {
    const EastAsianReading reading =
        read_as(converters[j], index, analyser->sample.buffer, analyser->sample.size);
    analyser->statistics.ratings[j] = reading.valid ? reading.score : IMPOSSIBLE_EAST_ASIAN_RATING;
    analyser->statistics.pair_scores[j] = reading.score;
    if (reading.valid) analyser->statistics.rated_pairs = reading.characters;
    dangling = dangling || reading.dangling;
  }
  // A sample cut inside its last character proves nothing for any charset.
  if (dangling && analyser->options.termination_strictness != 0)
    for (size_t j = 0; j < N; j++) analyser->statistics.ratings[j] = 0.0;
}

// The log-likelihood of the sample as text of the language in the best of
// its charsets that read it, and the characters it read; minus infinity
// when none does.
struct EastAsianLikelihood {
  double log_likelihood = -INFINITY;
  uint64_t characters = 0;
};

template <size_t N>
EastAsianLikelihood east_asian_log_likelihood(const std::array<Converter, N> &converters,
                                              const FrequencyIndex &index, const unsigned char *buffer,
                                              uint32_t size) {
  EastAsianLikelihood best;
  for (const Converter converter : converters) {
    const EastAsianReading reading = read_as(converter, index, buffer, size);
    if (reading.valid && reading.log_likelihood > best.log_likelihood)
      best = {reading.log_likelihood, reading.characters};
  }
  return best;
}

// After the ratings are sorted: a charset that is a superset of another
// (`wider` of `narrower`) and reads the sample as well as it is dropped, so
// that the narrower, standard one is named; then, when the second best
// charset holds an invalid sequence, the best one is the only candidate
// left: it gets 1 against 0 if it is possible, so that it wins even
// without a listed character, and 0 against 0 if it is not.
inline int32_t east_asian_hook(ZuvaAnalyserState *analyser, uint32_t narrower, uint32_t wider) {
  double *ratings = analyser->statistics.ratings;
  bool changed = false;
  if (ratings[narrower] >= 0.0 && ratings[wider] <= ratings[narrower]) {
    ratings[wider] = IMPOSSIBLE_EAST_ASIAN_RATING;
    zuva_find_max_sec(analyser);
    changed = true;
  }
  const uint32_t *order = analyser->statistics.order;
  if (ratings[order[1]] >= 0.0) return changed ? 1 : 0;
  const bool best_possible = ratings[order[0]] >= 0.0;
  for (uint32_t j = 0; j < analyser->ncharsets; j++)
    if (ratings[j] < 0.0) ratings[j] = 0.0;
  ratings[order[0]] = best_possible ? 1.0 : 0.0;
  return 1;
}

#endif  // ZUVA_EAST_ASIAN_RATING_H
