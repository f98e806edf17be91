// Both entry points of the analysis, with one analyser reused, on samples
// of 1 KiB, 64 KiB and 1 MiB built from the committed text fixtures; the
// constant one also with the refined decisions, and without a language
// ("auto"), whose cost is read beside the same sample's with its language
// given.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "core/zuva_private.h"

namespace {

using zuva_bench::Bytes;

struct Input {
  const char *language;
  const char *label;  // of the shared benchmark inputs
};

const Input INPUTS[] = {
    {"ru", "ru-cp1251"}, {"cs", "cs-latin2"}, {"ru", "ru-utf8"}, {"zh", "zh-gbk"}, {"ru", "ru-utf16le"},
};

const Bytes &sample(size_t input, size_t size) {
  static std::map<std::pair<size_t, size_t>, Bytes> cache;
  Bytes &entry = cache[{input, size}];
  if (entry.empty())
    entry = zuva_bench::bench_sample(
        ZUVA_SOURCE_DIR, zuva_bench::BENCH_INPUTS[zuva_bench::input_index(INPUTS[input].label)], size);
  return entry;
}

// REFINED: with the refined decisions, which the command takes by default;
// AUTO: the language left to the analysis.
template <bool CONST_BUFFER, bool REFINED = false, bool AUTO = false>
void BM_Analyse(benchmark::State &state) {
  const auto input = static_cast<size_t>(state.range(0));
  const auto size = static_cast<size_t>(state.range(1));
  const Bytes &original = sample(input, size);
  Bytes writable = original;
  ZuvaAnalyserState *analyser = zuva_analyser_alloc(AUTO ? "auto" : INPUTS[input].language);
  if constexpr (REFINED) zuva_set_refined(analyser, 1);
  int32_t answer = ZUVA_CS_UNKNOWN;
  for (auto _ : state) {
    ZuvaEncoding e;
    if constexpr (CONST_BUFFER) {
      e = zuva_analyse_const(analyser, original.data(), static_cast<uint32_t>(size));
    } else {
      // These samples hold no quoted-printable, binary or box-drawing bytes,
      // so the in-place analysis leaves them as they are.
      e = zuva_analyse(analyser, writable.data(), static_cast<uint32_t>(size));
    }
    answer = e.charset;
    benchmark::DoNotOptimize(e);
  }
  zuva_analyser_free(analyser);
  if (writable != original) state.SkipWithError("the in-place analysis changed the sample");
  state.SetLabel(std::string(INPUTS[input].label) + " -> " + zuva_charset_name(answer, ZUVA_NAME_STYLE_ZUVA));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
  state.SetItemsProcessed(state.iterations());
}

void sizes(benchmark::internal::Benchmark *b) {
  for (int64_t input = 0; input < static_cast<int64_t>(std::size(INPUTS)); input++)
    for (int64_t size : {1 << 10, 64 << 10, 1 << 20}) b->Args({input, size});
}

BENCHMARK(BM_Analyse<true>)->Name("BM_AnalyseConst")->Apply(sizes);
BENCHMARK(BM_Analyse<false>)->Name("BM_Analyse")->Apply(sizes);
BENCHMARK(BM_Analyse<true, true>)->Name("BM_AnalyseConstRefined")->Apply(sizes);
BENCHMARK(BM_Analyse<true, false, true>)->Name("BM_AnalyseConstAuto")->Apply(sizes);
BENCHMARK(BM_Analyse<true, true, true>)->Name("BM_AnalyseConstAutoRefined")->Apply(sizes);

}  // namespace
