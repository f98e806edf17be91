// The Chinese rating over 1 MiB of text.  Text made of the listed
// characters is the costly case: each of their codes is valid in both GBK
// and Big5, so no charset drops out and every pair takes two checks and
// two lookups.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/zuva_private.h"
#include "languages/lang_zh.h"

namespace {

constexpr size_t SAMPLE_SIZE = 1 << 20;
// An ASCII space after every so many characters, as between words and
// sentences of mixed text.
constexpr size_t CHARACTERS_PER_SPACE = 12;

// The wordlist's characters in turn; every third one is moved to the next
// code, which mostly is a character that the table lacks.  0x7E and 0xFE
// stay, their next codes being invalid.
std::vector<unsigned char> text_from(const std::array<lang_zh::zh_weight, lang_zh::WORDLIST_SIZE> &wordlist) {
  std::vector<unsigned char> sample;
  sample.reserve(SAMPLE_SIZE);
  for (size_t i = 0; sample.size() + 3 <= SAMPLE_SIZE; i++) {
    const lang_zh::zh_weight &entry = wordlist[i % wordlist.size()];
    sample.push_back(entry.name[0]);
    const bool shift = i % 3 == 2 && entry.name[1] != 0x7E && entry.name[1] != 0xFE;
    sample.push_back(shift ? static_cast<unsigned char>(entry.name[1] + 1) : entry.name[1]);
    if (i % CHARACTERS_PER_SPACE == CHARACTERS_PER_SPACE - 1) sample.push_back(' ');
  }
  return sample;
}

struct AnalyserFree {
  void operator()(ZuvaAnalyserState *analyser) const { zuva_analyser_free(analyser); }
};

void rate_sample(benchmark::State &state, std::vector<unsigned char> sample) {
  std::unique_ptr<ZuvaAnalyserState, AnalyserFree> analyser(zuva_analyser_alloc("zh"));
  analyser->sample.buffer = sample.data();
  analyser->sample.size = static_cast<uint32_t>(sample.size());
  for (auto _ : state) {
    lang_zh::calc_rating(analyser.get());
    benchmark::DoNotOptimize(analyser->statistics.ratings[0]);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sample.size()));
}

void BM_ChineseRatingGbk(benchmark::State &state) { rate_sample(state, text_from(lang_zh::GBK_WORDLIST)); }
BENCHMARK(BM_ChineseRatingGbk);

void BM_ChineseRatingBig5(benchmark::State &state) { rate_sample(state, text_from(lang_zh::BIG5_WORDLIST)); }
BENCHMARK(BM_ChineseRatingBig5);

}  // namespace
