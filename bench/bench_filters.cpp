// The box-drawing filter and the pair analysis, the two steps that every
// 8-bit Russian sample goes through: 1 MiB of Russian text in windows-1251
// and in KOI8-R.  A Russian analyser filters twice (the KOI8-R and the
// IBM866 rows); in KOI8-R text most lower-case letters are IBM866 line
// characters, which is the harder case for the vertical pass.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench_inputs.h"
#include "zuva_private.h"

namespace {

constexpr size_t SAMPLE_SIZE = 1 << 20;

// The benchmarks' Russian text (bench/data) in the encoding of input
// `label`, repeated to `size` bytes.
std::vector<unsigned char> russian_text(const char *label, size_t size) {
  return zuva_bench::bench_sample(ZUVA_SOURCE_DIR, zuva_bench::BENCH_INPUTS[zuva_bench::input_index(label)],
                                  size);
}

struct AnalyserFree {
  void operator()(ZuvaAnalyserState *analyser) const { zuva_analyser_free(analyser); }
};
using Analyser = std::unique_ptr<ZuvaAnalyserState, AnalyserFree>;

const char *const CHARSETS[] = {"ru-cp1251", "ru-koi8r"};

void BM_FilterBoxdraw(benchmark::State &state) {
  const std::vector<unsigned char> original = russian_text(CHARSETS[state.range(0)], SAMPLE_SIZE);
  std::vector<unsigned char> sample = original;
  Analyser analyser(zuva_analyser_alloc("ru"));
  analyser->buffer = sample.data();
  analyser->size = static_cast<uint32_t>(sample.size());
  for (auto _ : state) {
    // Every pass starts from the unfiltered text.
    state.PauseTiming();
    memcpy(sample.data(), original.data(), sample.size());
    state.ResumeTiming();
    benchmark::DoNotOptimize(zuva_filter_boxdraw(analyser.get(), ' '));
    benchmark::ClobberMemory();
  }
  state.SetLabel(CHARSETS[state.range(0)]);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sample.size()));
}
BENCHMARK(BM_FilterBoxdraw)->Arg(0)->Arg(1);

// The pair table is built on the first call; the loop times the analysis
// of a sample with the table in place, as every later sample finds it.
void BM_PairAnalyse(benchmark::State &state) {
  std::vector<unsigned char> sample = russian_text(CHARSETS[state.range(0)], SAMPLE_SIZE);
  Analyser analyser(zuva_analyser_alloc("ru"));
  analyser->buffer = sample.data();
  analyser->size = static_cast<uint32_t>(sample.size());
  if (zuva_pair_analyse(analyser.get()) != 1) state.SkipWithError("the text was not decided");
  for (auto _ : state) benchmark::DoNotOptimize(zuva_pair_analyse(analyser.get()));
  state.SetLabel(CHARSETS[state.range(0)]);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sample.size()));
}
BENCHMARK(BM_PairAnalyse)->Arg(0)->Arg(1);

// The first analysis of an analyser, which builds the 64 KiB pair table.
void BM_PairTableBuild(benchmark::State &state) {
  std::vector<unsigned char> sample = russian_text("ru-koi8r", 64);
  for (auto _ : state) {
    Analyser analyser(zuva_analyser_alloc("ru"));
    analyser->buffer = sample.data();
    analyser->size = static_cast<uint32_t>(sample.size());
    benchmark::DoNotOptimize(zuva_pair_analyse(analyser.get()));
  }
}
BENCHMARK(BM_PairTableBuild);

}  // namespace
