// The conversion to UTF-8 beside the C library's iconv(3) on the same
// buffers in one run: 8-bit (windows-1251), UTF-16LE and GBK text of
// bench_inputs.h, 1 MiB each.
//   BM_ConvertZuva   zuva_convert_to_utf8 from the input's encoding, and
//                    the release of its text;
//   BM_ConvertIconv  iconv from the same encoding into a block allocated
//                    for the purpose (three bytes per input byte), and its
//                    release.
// The label says whether the two gave the same text (a leading byte-order
// mark, which zuva drops, aside).  bench/run prints the ratios.

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_inputs.h"
#include "zuva.h"

namespace {

using zuva_bench::BENCH_INPUTS;
using zuva_bench::Bytes;

constexpr size_t CONVERT_SIZE = 1 << 20;

struct ConvertInput {
  const char *label;  // of BENCH_INPUTS
  const char *charset;
  ZuvaSurface surface;
};

constexpr ConvertInput CONVERT_INPUTS[] = {
    {"ru-cp1251", "CP1251", 0},
    {"ru-utf16le", "UCS-2", ZUVA_SURFACE_PERM_21},
    {"zh-gbk", "GBK", 0},
};

const Bytes &convert_sample(size_t which) {
  static Bytes samples[std::size(CONVERT_INPUTS)];
  Bytes &sample = samples[which];
  if (sample.empty()) {
    const zuva_bench::BenchInput &input = BENCH_INPUTS[zuva_bench::input_index(CONVERT_INPUTS[which].label)];
    sample = zuva_bench::bench_sample(ZUVA_SOURCE_DIR, input, CONVERT_SIZE);
  }
  return sample;
}

const char *iconv_name(size_t which) {
  return BENCH_INPUTS[zuva_bench::input_index(CONVERT_INPUTS[which].label)].encoding;
}

std::string convert_with_zuva(size_t which, const Bytes &sample) {
  unsigned char *out = nullptr;
  uint32_t size = 0;
  const ConvertInput &input = CONVERT_INPUTS[which];
  if (zuva_convert_to_utf8(zuva_name_to_charset(input.charset), input.surface, sample.data(),
                           static_cast<uint32_t>(sample.size()), 0, &out, &size, nullptr) != ZUVA_CONVERT_OK)
    return {};
  std::string text(reinterpret_cast<char *>(out), size);
  free(out);
  return text;
}

// The UTF-8 that iconv makes of `sample` with `cd`, into a new block;
// its length, or -1 on a failure.
ptrdiff_t convert_with_iconv(iconv_t cd, const Bytes &sample, char **block) {
  const size_t room = sample.size() * 3;
  *block = static_cast<char *>(malloc(room));
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char *in = reinterpret_cast<char *>(const_cast<unsigned char *>(sample.data()));
  size_t in_left = sample.size();
  char *out = *block;
  size_t out_left = room;
  if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<size_t>(-1)) return -1;
  return static_cast<ptrdiff_t>(room - out_left);
}

// Whether both converters give the same text.
bool same_text(size_t which, const Bytes &sample) {
  iconv_t cd = iconv_open("UTF-8", iconv_name(which));
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char *block = nullptr;
  const ptrdiff_t length = convert_with_iconv(cd, sample, &block);
  std::string theirs = length < 0 ? std::string() : std::string(block, static_cast<size_t>(length));
  free(block);
  iconv_close(cd);
  const std::string mark = "\xEF\xBB\xBF";
  if (theirs.compare(0, mark.size(), mark) == 0) theirs.erase(0, mark.size());
  return theirs == convert_with_zuva(which, sample);
}

void finish(benchmark::State &state, size_t which, const Bytes &sample) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sample.size()));
  state.SetLabel(std::string(CONVERT_INPUTS[which].label) + " -> " +
                 (same_text(which, sample) ? "same text" : "texts differ"));
}

void BM_ConvertZuva(benchmark::State &state) {
  const auto which = static_cast<size_t>(state.range(0));
  const Bytes &sample = convert_sample(which);
  const ConvertInput &input = CONVERT_INPUTS[which];
  const int32_t charset = zuva_name_to_charset(input.charset);
  for (auto _ : state) {
    unsigned char *out = nullptr;
    uint32_t size = 0;
    const ZuvaConvertError error = zuva_convert_to_utf8(
        charset, input.surface, sample.data(), static_cast<uint32_t>(sample.size()), 0, &out, &size, nullptr);
    benchmark::DoNotOptimize(out);
    free(out);
    if (error != ZUVA_CONVERT_OK) {
      state.SkipWithError(zuva_convert_strerror(error));
      return;
    }
  }
  finish(state, which, sample);
}

void BM_ConvertIconv(benchmark::State &state) {
  const auto which = static_cast<size_t>(state.range(0));
  const Bytes &sample = convert_sample(which);
  iconv_t cd = iconv_open("UTF-8", iconv_name(which));
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("iconv lacks the encoding");
    return;
  }
  for (auto _ : state) {
    char *block = nullptr;
    const ptrdiff_t length = convert_with_iconv(cd, sample, &block);
    benchmark::DoNotOptimize(block);
    free(block);
    if (length < 0) {
      state.SkipWithError("iconv failed");
      break;
    }
  }
  iconv_close(cd);
  finish(state, which, sample);
}

void convert_inputs(benchmark::internal::Benchmark *b) {
  for (size_t which = 0; which < std::size(CONVERT_INPUTS); which++)
    b->Args({static_cast<int64_t>(which), static_cast<int64_t>(CONVERT_SIZE)});
}

BENCHMARK(BM_ConvertZuva)->Apply(convert_inputs);
BENCHMARK(BM_ConvertIconv)->Apply(convert_inputs);

}  // namespace
