// The double-UTF-8 check on 1 MiB of Russian text that went through
// windows-1251 twice, and the one-time building of the lists.

#include <benchmark/benchmark.h>

#include <string>

#include "core/zuva_private.h"
#include "encoders.h"

namespace {

// The UTF-8 form of the text read as windows-1251 and encoded again.
std::string doubly_encoded_russian() {
  const char16_t text[] =
      u"Съешь же ещё этих мягких французских булок, да выпей чаю. В чащах юга жил бы цитрус? "
      u"Да, но фальшивый экземпляр!\r\n";
  std::string utf8;
  for (char16_t ch : text) {
    if (ch != u'\0') zuva_test::append_utf8(utf8, ch);
  }
  uint32_t map[256];
  zuva_charset_ucs2_map(zuva_name_to_charset("cp1251"), map);
  std::string doubled;
  for (char c : utf8) zuva_test::append_utf8(doubled, map[static_cast<unsigned char>(c)]);
  return doubled;
}

const std::string &sample() {
  static const std::string data = [] {
    const std::string unit = doubly_encoded_russian();
    std::string text;
    while (text.size() < (1u << 20)) text += unit;
    text.resize(1u << 20);
    return text;
  }();
  return data;
}

const unsigned char *bytes_of(const std::string &text) {
  return reinterpret_cast<const unsigned char *>(text.data());
}

void BM_DoubleUtf8Check(benchmark::State &state) {
  const std::string &data = sample();
  const auto size = static_cast<uint32_t>(data.size());
  ZuvaAnalyserState *analyser = zuva_analyser_alloc("ru");
  // The first check builds the lists, which later checks only read.
  if (zuva_double_utf8_check(analyser, bytes_of(data), size) != 1) state.SkipWithError("not detected");
  for (auto _ : state) benchmark::DoNotOptimize(zuva_double_utf8_check(analyser, bytes_of(data), size));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
  zuva_analyser_free(analyser);
}
BENCHMARK(BM_DoubleUtf8Check);

// A fresh analyser each time: the cost that the first check adds.
void BM_DoubleUtf8FirstCheck(benchmark::State &state) {
  const std::string word = "\xD0\xBE";
  for (auto _ : state) {
    ZuvaAnalyserState *analyser = zuva_analyser_alloc("ru");
    benchmark::DoNotOptimize(zuva_double_utf8_check(analyser, bytes_of(word), 2));
    zuva_analyser_free(analyser);
  }
}
BENCHMARK(BM_DoubleUtf8FirstCheck);

}  // namespace
