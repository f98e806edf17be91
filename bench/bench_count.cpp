// The byte count, the hottest loop of an analysis, beside the plainest
// possible histogram loop over the same 1 MiB of 8-bit text.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "zuva_private.h"

namespace {

// Russian text in windows-1251, repeated to 1 MiB: the byte mix of a real
// 8-bit sample (many runs of one value are what defeats a plain loop).
std::vector<unsigned char> russian_cp1251(size_t size) {
  const char16_t text[] =
      u"Съешь же ещё этих мягких французских булок, да выпей чаю. В чащах юга жил бы цитрус? "
      u"Да, но фальшивый экземпляр!\r\n";
  uint32_t map[256];
  zuva_charset_ucs2_map(zuva_name_to_charset("cp1251"), map);
  std::vector<unsigned char> encoded;
  for (char16_t ch : text) {
    if (ch == 0) break;
    for (unsigned b = 0; b < 256; b++)
      if (map[b] == ch) {
        encoded.push_back(static_cast<unsigned char>(b));
        break;
      }
  }
  std::vector<unsigned char> sample(size);
  for (size_t i = 0; i < size; i++) sample[i] = encoded[i % encoded.size()];
  return sample;
}

const std::vector<unsigned char> &sample() {
  static const std::vector<unsigned char> data = russian_cp1251(1 << 20);
  return data;
}

void BM_CountBytes(benchmark::State &state) {
  const auto &data = sample();
  uint32_t counts[256];
  for (auto _ : state) {
    count_bytes(data.data(), static_cast<uint32_t>(data.size()), counts);
    benchmark::DoNotOptimize(counts);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_CountBytes);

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
