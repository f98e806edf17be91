// The multibyte tests on 1 MiB samples.  The strict UTF-8 test is what
// every 8-bit sample meets first, so it is timed beside a plain byte loop
// that applies the same rule one byte at a time.

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/zuva_private.h"
#include "statistics/statistics.h"
#include "steps/multibyte.h"

namespace {

constexpr size_t SAMPLE_SIZE = 1 << 20;

using Bytes = std::vector<unsigned char>;

Bytes fill(std::string_view paragraph) {
  Bytes out;
  out.reserve(SAMPLE_SIZE + paragraph.size());
  while (out.size() < SAMPLE_SIZE) out.insert(out.end(), paragraph.begin(), paragraph.end());
  return out;
}

// Nearly every letter is a two-byte sequence.
const Bytes &russian_utf8() {
  static const Bytes sample = fill(
      "Съешь же ещё этих мягких французских булок, да выпей чаю. "
      "В чащах юга жил бы цитрус? Да, но фальшивый экземпляр!\n");
  return sample;
}

// One accented letter in a line of ASCII.
const Bytes &mostly_ascii_utf8() {
  static const Bytes sample = fill(
      "The quick brown fox jumps over the lazy dog; the caf\xC3\xA9 on the corner "
      "serves coffee to anyone who asks for it politely.\n");
  return sample;
}

// The strict rule, one byte at a time: the verdict that the library must
// reach faster.
int32_t plain_byte_loop(const Bytes &sample, uint32_t significant) {
  unsigned expected = 0;
  uint64_t sequences = 0;
  for (const unsigned char b : sample) {
    const int ones = std::countl_one(b);
    if (expected > 0) {
      if (ones != 1) return 0;
      expected--;
    } else if (ones == 1 || ones > 6) {
      return 0;
    } else if (ones > 1) {
      expected = static_cast<unsigned>(ones - 1);
      sequences++;
    }
  }
  return expected == 0 && sequences >= significant ? 1 : 0;
}

struct AnalyserFree {
  void operator()(ZuvaAnalyserState *analyser) const { zuva_analyser_free(analyser); }
};

// An analyser with `sample` loaded as the analysis loads it.
std::unique_ptr<ZuvaAnalyserState, AnalyserFree> loaded(const Bytes &sample) {
  std::unique_ptr<ZuvaAnalyserState, AnalyserFree> analyser(zuva_analyser_alloc("ru"));
  analyser->sample.buffer = const_cast<unsigned char *>(sample.data());
  analyser->sample.size = static_cast<uint32_t>(sample.size());
  count_characters(analyser.get());
  return analyser;
}

void run_test(benchmark::State &state, const Bytes &sample, ZuvaMultibyteTest test) {
  auto analyser = loaded(sample);
  // The sample must be recognised, or the timing is of an early exit.
  if (test(analyser.get()) != 1) state.SkipWithError("sample not recognised");
  for (auto _ : state) {
    analyser->result = {ZUVA_CS_UNKNOWN, 0};
    benchmark::DoNotOptimize(test(analyser.get()));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sample.size()));
}

void BM_IsValidUtf8_Russian(benchmark::State &state) { run_test(state, russian_utf8(), is_valid_utf8); }
void BM_IsValidUtf8_MostlyAscii(benchmark::State &state) {
  run_test(state, mostly_ascii_utf8(), is_valid_utf8);
}
void BM_LooksLikeUtf8_Russian(benchmark::State &state) { run_test(state, russian_utf8(), looks_like_utf8); }

void run_plain_loop(benchmark::State &state, const Bytes &sample) {
  if (plain_byte_loop(sample, 10) != 1) state.SkipWithError("sample not recognised");
  for (auto _ : state) benchmark::DoNotOptimize(plain_byte_loop(sample, 10));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sample.size()));
}

void BM_PlainByteLoop_Russian(benchmark::State &state) { run_plain_loop(state, russian_utf8()); }
void BM_PlainByteLoop_MostlyAscii(benchmark::State &state) { run_plain_loop(state, mostly_ascii_utf8()); }

// Fixed-width forms of the Russian text, big-endian.
Bytes widen(const Bytes &utf8_text, size_t width) {
  Bytes out;
  out.reserve(SAMPLE_SIZE * width);
  for (size_t i = 0; i < utf8_text.size();) {
    uint32_t code = utf8_text[i];
    size_t length = 1;
    if (code >= 0xC0) {
      length = 2;
      code = ((code & 0x1F) << 6) | (utf8_text[i + 1] & 0x3Fu);
    }
    if (i + length > utf8_text.size()) break;
    for (size_t k = width; k-- > 0;) out.push_back(static_cast<unsigned char>(code >> (8 * k)));
    i += length;
  }
  return out;
}

void BM_LooksLikeUcs2_Russian(benchmark::State &state) {
  static const Bytes sample = widen(russian_utf8(), 2);
  run_test(state, sample, looks_like_ucs2);
}

void BM_LooksLikeUcs4_Russian(benchmark::State &state) {
  static const Bytes sample = widen(russian_utf8(), 4);
  run_test(state, sample, looks_like_ucs4);
}

}  // namespace

BENCHMARK(BM_IsValidUtf8_Russian);
BENCHMARK(BM_PlainByteLoop_Russian);
BENCHMARK(BM_IsValidUtf8_MostlyAscii);
BENCHMARK(BM_PlainByteLoop_MostlyAscii);
BENCHMARK(BM_LooksLikeUtf8_Russian);
BENCHMARK(BM_LooksLikeUcs2_Russian);
BENCHMARK(BM_LooksLikeUcs4_Russian);
