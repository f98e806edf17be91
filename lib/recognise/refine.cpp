// The refined choice of an 8-bit charset.
//
// The classic steps rate the charsets by byte statistics alone.  This
// reads the sample through each candidate's Unicode map as well, and asks
// what a reader would: does it turn every byte into text, are the letters
// it reads the language's letters, and how likely are they in it.

#include "recognise/refine.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "maps/unicodemap.h"
#include "scan/byte_neighbours.h"
#include "statistics/charset_readings.h"

namespace {

// A charset is dropped when it reads more than one foreign letter per this
// many letters of the language (names, loan words and damaged text bring
// some, but not that many), or when it makes more than one byte in this
// many of those it reads as letters into a mark inside a word or a symbol
// touching one: that is what a charset does that the text is not in.
constexpr uint64_t NATIVE_LETTERS_PER_FOREIGN = 3;
constexpr uint64_t NATIVE_LETTERS_PER_MISREAD = 10;

// The byte values of the sample that some charset reads otherwise than
// as ASCII text, in increasing order.
struct TellingBytes {
  std::array<uint8_t, 256> values{};
  size_t size = 0;
};

TellingBytes telling_bytes(const ZuvaRefinedReadings &readings, const uint32_t *counts) {
  TellingBytes telling;
  for (unsigned b = 0; b < 256; b++) {
    telling.values[telling.size] = static_cast<uint8_t>(b);
    telling.size += counts[b] != 0 && readings.telling[b] ? 1u : 0u;
  }
  return telling;
}

struct Candidate {
  const CharsetReadings *readings = nullptr;
  bool readable = true;  // every byte is text
  uint64_t native = 0;   // letters of the language
  uint64_t foreign = 0;  // other letters
  uint64_t misread = 0;  // marks inside words, symbols touching letters
  // The log-likelihood of the 8-bit bytes; while the candidate reads
  // some as non-letters that are not scored yet, a ceiling of it.
  double score = 0.0;
  // Some 8-bit bytes read as non-letters, whose chance depends on where
  // they stand.
  bool reads_non_letters = false;
};

// Searching the occurrences of a few rare byte values costs less than the
// pass that counts the neighbours of every byte: at most this many values,
// which the sample holds once in this many bytes at most, all together.
constexpr size_t SEARCHED_VALUES_MOST = 8;
constexpr uint64_t SEARCHED_BYTES_PER_OCCURRENCE = 16;

class Reader {
 public:
  Reader(const ZuvaAnalyserState *analysed, const ZuvaRefinedReadings &language_readings)
      : analyser(analysed),
        readings(language_readings),
        telling(telling_bytes(readings, analyser->statistics.counts)) {}

  const ZuvaAnalyserState *const analyser;
  const ZuvaRefinedReadings &readings;
  const TellingBytes telling;

  // Counts the neighbours of the bytes that the candidate reads as 8-bit
  // non-letters, where they are not counted yet.
  void count_neighbours_for(const Candidate &candidate) {
    if (all_counted) return;
    std::array<uint8_t, 256> values{};
    size_t n = 0;
    uint64_t occurrences = 0;
    for (size_t i = 0; i < telling.size; i++) {
      const uint8_t b = telling.values[i];
      if (candidate.readings->bytes[b].reading != Reading::NON_LETTER || counted[b]) continue;
      values[n++] = b;
      occurrences += analyser->statistics.counts[b];
    }
    if (n == 0) return;
    if (n <= SEARCHED_VALUES_MOST && occurrences * SEARCHED_BYTES_PER_OCCURRENCE <= analyser->sample.size) {
      count_neighbours_of(analyser->sample.buffer, analyser->sample.size, std::span(values.data(), n),
                          neighbours);
      for (size_t k = 0; k < n; k++) counted[values[k]] = true;
    } else {
      count_byte_neighbours(analyser->sample.buffer, analyser->sample.size, neighbours);
      all_counted = true;
    }
  }

  // Those of a byte that count_neighbours_for() counted.
  const NeighbourCounts &neighbours_of(uint8_t b) const { return neighbours[b]; }

 private:
  // Counted as a candidate that could win needs them: most candidates
  // read every 8-bit byte of a sample as a letter, or are ruled out
  // before.
  std::array<bool, 256> counted{};
  bool all_counted = false;
  ByteNeighbourCounts neighbours;
};

// Whether the candidate reads every byte as text, how many letters of the
// language and others it reads, and its score, with the ceiling of the
// 8-bit non-letters for their terms: what rules most candidates out
// without looking at where the bytes stand.
void read_letters(const Reader &reader, Candidate &candidate) {
  // Without a branch per byte, whose way the readings would make hard to
  // foresee: a byte read as itself adds 0.0 to the score, which leaves it
  // as it is, and a candidate that reads a byte as no text is given up
  // whatever it read besides.
  const uint32_t *counts = reader.analyser->statistics.counts;
  bool not_text = false;
  for (size_t i = 0; i < reader.telling.size; i++) {
    const uint8_t b = reader.telling.values[i];
    const ByteReading &reading = candidate.readings->bytes[b];
    const uint32_t count = counts[b];
    candidate.native += reading.reading == Reading::NATIVE_LETTER ? count : 0;
    candidate.foreign += reading.reading == Reading::FOREIGN_LETTER ? count : 0;
    candidate.score += count * reading.log_chance;
    not_text = not_text | (reading.reading == Reading::NOT_TEXT);
    candidate.reads_non_letters = candidate.reads_non_letters | (reading.reading == Reading::NON_LETTER);
  }
  candidate.readable = !not_text;
}

// The log-likelihood of the occurrences of the non-letter byte `b`, by
// where they stand.
double non_letter_log_chance(const Reader &reader, uint8_t b, NonLetter sort, Candidate &candidate) {
  const NeighbourCounts &contexts = reader.neighbours_of(b);
  const std::array<double, NEIGHBOURS> &log_chances =
      reader.readings.non_letter_log_chances[static_cast<size_t>(sort)];
  double sum = 0.0;
  for (unsigned where = ALONE; where < NEIGHBOURS; where++) {
    const uint32_t n = contexts[where];
    if (n == 0) continue;
    if (non_letter_chance(sort, static_cast<Neighbours>(where)) == INSIDE_WORD_CHANCE) candidate.misread += n;
    sum += n * log_chances[where];
  }
  return sum;
}

// The log-likelihood of all the sample's bytes read through the
// candidate's map, summed in the order of the byte values, and the
// misread bytes among them.
void score_with_non_letters(Reader &reader, Candidate &candidate) {
  const uint32_t *counts = reader.analyser->statistics.counts;
  reader.count_neighbours_for(candidate);
  candidate.score = 0.0;
  for (size_t i = 0; i < reader.telling.size; i++) {
    const uint8_t b = reader.telling.values[i];
    const ByteReading &reading = candidate.readings->bytes[b];
    if (reading.reading == Reading::ITSELF) continue;
    if (reading.reading == Reading::NON_LETTER) {
      candidate.score += non_letter_log_chance(reader, b, reading.sort, candidate);
    } else {
      candidate.score += counts[b] * reading.log_chance;
    }
  }
}

bool too_many_foreign(const Candidate &candidate) {
  return candidate.foreign * NATIVE_LETTERS_PER_FOREIGN > candidate.native;
}

bool acceptable(const Candidate &candidate) {
  return candidate.readable && !too_many_foreign(candidate) &&
         candidate.misread * NATIVE_LETTERS_PER_MISREAD <= candidate.native;
}

// Whether two candidates read every byte of the sample alike.
bool read_alike(const ZuvaAnalyserState *analyser, const Candidate &a, const Candidate &b) {
  for (unsigned byte = 0; byte < 256; byte++) {
    if (analyser->statistics.counts[byte] != 0 &&
        map_code_point(*a.readings->umap, byte) != map_code_point(*b.readings->umap, byte))
      return false;
  }
  return true;
}

}  // namespace

ZuvaErrno refine_choose_charset(ZuvaAnalyserState *analyser) {
  zuva_assert(refined_language(analyser->lang) != NULL);
  const ZuvaRefinedReadings &readings = language_readings(analyser);
  Reader reader(analyser, readings);

  // The candidates in their order of prevalence; the best one found so far
  // is replaced only by a strictly more likely one that reads the sample
  // differently, so that among charsets that read it alike the most
  // common is named.
  Candidate best;
  for (const CharsetReadings &charset : readings.charsets) {
    Candidate candidate;
    candidate.readings = &charset;
    read_letters(reader, candidate);
    if (!candidate.readable || too_many_foreign(candidate)) continue;
    if (candidate.reads_non_letters) {
      // Each term of the ceiling is at least the score's term, and the sums
      // are taken in the same order: rounding keeps them in that order, and
      // a candidate whose ceiling is no more than the best score cannot
      // replace the best.
      if (best.readings != nullptr && candidate.score <= best.score) continue;
      score_with_non_letters(reader, candidate);
    }
    if (!acceptable(candidate)) continue;
    if (best.readings == nullptr || (candidate.score > best.score && !read_alike(analyser, best, candidate)))
      best = candidate;
  }
  if (best.readings == nullptr) return ZUVA_EGARBAGE;
  analyser->result.charset = best.readings->charset;
  return ZUVA_EOK;
}
