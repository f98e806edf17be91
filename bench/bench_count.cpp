// The byte count, the hottest loop of an analysis, beside the plainest
// possible histogram loop over the same 1 MiB of 8-bit text.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_inputs.h"
#include "core/zuva_private.h"
#include "statistics/statistics.h"

namespace {

// Russian text in windows-1251, repeated to 1 MiB: the byte mix of a real
// 8-bit sample (many runs of one value are what defeats a plain loop).
const std::vector<unsigned char> &sample() {
  static const std::vector<unsigned char> data = zuva_bench::bench_sample(
      ZUVA_SOURCE_DIR, zuva_bench::BENCH_INPUTS[zuva_bench::input_index("ru-cp1251")], 1 << 20);
  return data;
}

// The count of the first range(0) bytes: a short sample takes another
// path than a long one.
void BM_CountBytes(benchmark::State &state) {
  const auto &data = sample();
  const auto size = static_cast<uint32_t>(state.range(0));
  uint32_t counts[256];
  for (auto _ : state) {
    count_bytes(data.data(), size, counts);
    benchmark::DoNotOptimize(counts);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_CountBytes)->Arg(1 << 10)->Arg(1 << 20);

void BM_PlainOneCounterLoop(benchmark::State &state) {
  const auto &data = sample();
  uint32_t counts[256];
  for (auto _ : state) {
    memset(counts, 0, sizeof counts);
    for (unsigned char b : data) counts[b]++;
    benchmark::DoNotOptimize(counts);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_PlainOneCounterLoop);

}  // namespace
