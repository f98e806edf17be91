// The sample of an analysis: its surveys and counts, each made on the
// first request and kept until the sample is bound to other bytes.

#include "sample/sample.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "statistics/statistics.h"

ZuvaSample *new_sample() {
  void *block = zuva_malloc(static_cast<uint32_t>(sizeof(ZuvaSample)));
  return new (block) ZuvaSample{};
}

void free_sample(ZuvaSample *sample) {
  if (sample == nullptr) return;
  sample->~ZuvaSample();
  free(sample);
}

// Each member is reset in place: a fresh record would be written whole,
// counts included, which a short sample's analysis would feel.
void bind_sample(ZuvaSample &sample, const unsigned char *bytes, uint32_t size, bool shared) {
  sample.utf8.reset();
  sample.units.reset();
  sample.eight_bit_text.reset();
  sample.byte_counts.reset();
  sample.parity.reset();
  sample.start_parity.reset();
  sample.pairs_holder = nullptr;
  sample.eight_bit_layout.reset();
  sample.work = SampleWork{};
  sample.bytes = bytes;
  sample.size = size;
  sample.shared = shared;
}

void unbind_sample(ZuvaSample &sample) {
  sample.bytes = nullptr;
  sample.pairs_holder = nullptr;
}

const Utf8Survey &sample_utf8_survey(ZuvaSample &sample) {
  if (!sample.utf8) {
    sample.work.utf8_surveys++;
    sample.utf8 = survey_utf8_after_mark(sample.bytes, sample.size, fastest_loop());
  }
  return *sample.utf8;
}

const ByteClassSurvey &sample_unit_survey(ZuvaSample &sample) {
  if (!sample.units) {
    sample.work.unit_surveys++;
    sample.units =
        survey_byte_classes(sample.bytes, sample.bytes + sample.size, UNIT_TEST_CLASSES, fastest_loop());
  }
  return *sample.units;
}

const ByteClassSurvey &sample_eight_bit_text_survey(ZuvaSample &sample) {
  if (!sample.eight_bit_text) {
    sample.work.eight_bit_text_surveys++;
    sample.eight_bit_text =
        survey_byte_classes(sample.bytes, sample.bytes + sample.size, EIGHT_BIT_TEXT_CLASSES, fastest_loop());
  }
  return *sample.eight_bit_text;
}

namespace {

ByteCounts sum_of_parities(const ParityCounts &parity) {
  ByteCounts counts;
  for (unsigned b = 0; b < NUMBER_OF_BYTE_VALUES; b++) counts[b] = parity[0][b] + parity[1][b];
  return counts;
}

// A sample no longer than the start that the units are ranked by is its
// own start.
bool is_its_own_start(const ZuvaSample &sample) { return sample.size <= UNIT_RANKING_BYTES; }

}  // namespace

// Counted by parity, the sample needs no count of its own: the sum is its
// byte counts.
const ByteCounts &sample_byte_counts(ZuvaSample &sample) {
  if (!sample.byte_counts) {
    if (sample.parity) {
      sample.byte_counts = sum_of_parities(*sample.parity);
    } else {
      sample.work.byte_counts++;
      ByteCounts counts;
      count_bytes(sample.bytes, sample.size, counts.data());
      sample.byte_counts = counts;
    }
  }
  return *sample.byte_counts;
}

// The counts are made on the stack and copied into the sample: made in
// place in the sample's block, those of a megabyte took a sixth longer in
// the benchmark of "auto", for the same instructions and cache misses.
const ParityCounts &sample_parity_counts(ZuvaSample &sample) {
  if (!sample.parity) {
    if (is_its_own_start(sample) && sample.start_parity) {
      sample.parity = sample.start_parity;
    } else {
      sample.work.parity_counts++;
      ParityCounts parity;
      count_by_parity(sample.bytes, sample.size, parity);
      sample.parity = parity;
    }
  }
  return *sample.parity;
}

const ParityCounts &sample_start_parity_counts(ZuvaSample &sample) {
  if (is_its_own_start(sample)) return sample_parity_counts(sample);
  if (!sample.start_parity) {
    sample.work.start_parity_counts++;
    ParityCounts parity;
    count_by_parity(sample.bytes, UNIT_RANKING_BYTES, parity);
    sample.start_parity = parity;
  }
  return *sample.start_parity;
}

const EightBitLayout &sample_eight_bit_layout(ZuvaSample &sample) {
  if (!sample.eight_bit_layout) {
    sample.work.eight_bit_layouts++;
    sample.eight_bit_layout = survey_eight_bit_layout(sample.bytes, sample.size);
  }
  return *sample.eight_bit_layout;
}

namespace {

// The pair counts, and from them the byte counts, as the analyser counts
// them; both are kept for the next analysis of a shared sample.
void count_pairs_for(ZuvaAnalyserState *analyser, ZuvaSample &sample) {
  sample.work.pair_counts++;
  count_characters_by_pairs(analyser, fastest_loop());
  if (!sample.shared) return;
  sample.pairs_holder = analyser;
  if (!sample.byte_counts) {
    sample.byte_counts.emplace();
    std::copy_n(analyser->statistics.counts, NUMBER_OF_BYTE_VALUES, sample.byte_counts->data());
  }
}

}  // namespace

// An analysis of a sample that no other analysis reads counts straight
// into the analyser; a shared sample's counts are made once and copied.
void count_sample(ZuvaAnalyserState *analyser, ZuvaSample &sample, bool by_pairs) {
  zuva_assert(analyser->sample.buffer == sample.bytes && analyser->sample.size == sample.size);
  if (by_pairs) {
    if (sample.pairs_holder == nullptr)
      count_pairs_for(analyser, sample);
    else
      take_pair_counts(analyser, sample.pairs_holder->statistics.pair_counts,
                       sample_byte_counts(sample).data());
  } else if (!sample.shared && !sample.byte_counts) {
    sample.work.byte_counts++;
    count_characters(analyser);
  } else {
    take_counts(analyser, sample_byte_counts(sample).data());
  }
}

void pair_counts_changing(ZuvaSample &sample, const ZuvaAnalyserState *analyser) {
  if (sample.pairs_holder == analyser) sample.pairs_holder = nullptr;
}
