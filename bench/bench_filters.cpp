// The box-drawing filter and the pair analysis, the two steps that every
// 8-bit Russian sample goes through: 1 MiB of Russian text in windows-1251
// and in KOI8-R (and, for the filter, of Czech text in ISO-8859-2).  A
// Russian analyser filters twice (the KOI8-R and the IBM866 rows); in
// KOI8-R text most lower-case letters are IBM866 line characters, which is
// the harder case for the vertical pass.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "core/zuva_private.h"
#include "recognise/boxdraw.h"
#include "statistics/statistics.h"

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
  // In place, as under zuva_analyse.
  analyser->options.const_buffer = 0;
  analyser->sample.buffer = sample.data();
  analyser->sample.size = static_cast<uint32_t>(sample.size());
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

// The filter as the analysis runs it on a constant sample: one sweep for
// all of the language's rows, and the private copy that the first blank
// takes (released after each pass, as the analysis releases it), with
// each loop of the sweep.
struct FilterInput {
  const char *language;
  const char *label;
};
const FilterInput FILTER_INPUTS[] = {{"ru", "ru-cp1251"}, {"ru", "ru-koi8r"}, {"cs", "cs-latin2"}};

void BM_FilterStage(benchmark::State &state) {
  const FilterInput &input = FILTER_INPUTS[state.range(0)];
  const LoopKind loop = ALL_LOOP_KINDS[state.range(1)];
  if (!is_runnable(loop)) {
    state.SkipWithError("this build or processor lacks the loop");
    return;
  }
  const std::vector<unsigned char> sample = zuva_bench::bench_sample(
      ZUVA_SOURCE_DIR, zuva_bench::BENCH_INPUTS[zuva_bench::input_index(input.label)], SAMPLE_SIZE);
  Analyser analyser(zuva_analyser_alloc(input.language));
  uint32_t blanked = 0;
  for (auto _ : state) {
    analyser->sample.buffer = const_cast<unsigned char *>(sample.data());
    analyser->sample.size = static_cast<uint32_t>(sample.size());
    analyser->sample.caller_buffer = nullptr;
    CountChanges changes{};
    blanked = filter_boxdraw_counted(analyser.get(), ' ', SampleWrites::COPY_ON_WRITE, loop, changes);
    benchmark::DoNotOptimize(changes);
    if (analyser->sample.caller_buffer != nullptr) {
      free(analyser->sample.buffer);
      analyser->sample.buffer = analyser->sample.caller_buffer;
      analyser->sample.caller_buffer = nullptr;
    }
  }
  state.SetLabel(std::string(input.label) + " " + loop_kind_name(loop) + " blanked " +
                 std::to_string(blanked));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sample.size()));
}
BENCHMARK(BM_FilterStage)->ArgsProduct({{0, 1, 2}, {0, 1, 2}});

// The pair table is built on the first call; the loop times the analysis
// of a sample with the table in place, as every later sample finds it.
void BM_PairAnalyse(benchmark::State &state) {
  std::vector<unsigned char> sample = russian_text(CHARSETS[state.range(0)], SAMPLE_SIZE);
  Analyser analyser(zuva_analyser_alloc("ru"));
  analyser->sample.buffer = sample.data();
  analyser->sample.size = static_cast<uint32_t>(sample.size());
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
    analyser->sample.buffer = sample.data();
    analyser->sample.size = static_cast<uint32_t>(sample.size());
    benchmark::DoNotOptimize(zuva_pair_analyse(analyser.get()));
  }
}
BENCHMARK(BM_PairTableBuild);

}  // namespace
