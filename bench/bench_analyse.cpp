// Both entry points of the analysis, with one analyser reused, on samples
// of 1 KiB, 64 KiB and 1 MiB built from the committed text fixtures.

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zuva_private.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::string read_fixture(const std::string &name) {
  std::ifstream in(std::string(ZUVA_SOURCE_DIR) + "/tests/fixtures/text/" + name + ".txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Bytes iconv_bytes(const std::string &utf8, const char *to) {
  iconv_t cd = iconv_open(to, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  Bytes out(utf8.size() * 4 + 16);
  char *in = const_cast<char *>(utf8.data());
  size_t in_left = utf8.size();
  char *outp = reinterpret_cast<char *>(out.data());
  size_t out_left = out.size();
  iconv(cd, &in, &in_left, &outp, &out_left);
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

Bytes repeated(const Bytes &text, size_t size) {
  Bytes sample(size);
  for (size_t i = 0; i < size; i++) sample[i] = text[i % text.size()];
  return sample;
}

struct Input {
  const char *language;
  const char *fixture;
  const char *encoding;  // for iconv
};

const Input INPUTS[] = {
    {"ru", "ru", "CP1251"},
    {"cs", "cs", "ISO-8859-2"},
    {"ru", "ru", "UTF-8"},
    {"zh", "zh_hans", "GBK"},
};

const Bytes &sample(size_t input, size_t size) {
  static std::map<std::pair<size_t, size_t>, Bytes> cache;
  Bytes &entry = cache[{input, size}];
  if (entry.empty())
    entry = repeated(iconv_bytes(read_fixture(INPUTS[input].fixture), INPUTS[input].encoding), size);
  return entry;
}

template <bool CONST_BUFFER>
void BM_Analyse(benchmark::State &state) {
  const auto input = static_cast<size_t>(state.range(0));
  const auto size = static_cast<size_t>(state.range(1));
  const Bytes &original = sample(input, size);
  Bytes writable = original;
  ZuvaAnalyserState *analyser = zuva_analyser_alloc(INPUTS[input].language);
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
  state.SetLabel(std::string(INPUTS[input].encoding) + " -> " +
                 zuva_charset_name(answer, ZUVA_NAME_STYLE_ZUVA));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
  state.SetItemsProcessed(state.iterations());
}

void sizes(benchmark::internal::Benchmark *b) {
  for (int64_t input = 0; input < static_cast<int64_t>(std::size(INPUTS)); input++)
    for (int64_t size : {1 << 10, 64 << 10, 1 << 20}) b->Args({input, size});
}

BENCHMARK(BM_Analyse<true>)->Name("BM_AnalyseConst")->Apply(sizes);
BENCHMARK(BM_Analyse<false>)->Name("BM_Analyse")->Apply(sizes);

}  // namespace
