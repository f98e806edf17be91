// The library beside the detectors people use today, on the same buffers
// in one run: every input of bench_inputs.h at every size, analysed by
//   BM_Zuva      zuva_analyse_const with one analyser reused,
//   BM_Floor     one plain 4-way histogram pass, the least work that any
//                detector must do on the buffer,
//   BM_Uchardet  uchardet fed the whole buffer, then asked (when found),
//   BM_Icu       ICU's detector, ucsdet_setText + ucsdet_detect (when found);
// and BM_FreshAnalyser: a new analyser per sample, its first analysis of
// 1 KiB with the tables that it builds lazily, and its release, per
// language.  bench/run turns the output into one table.
//
// Each BM_Zuva run also reports `peak_heap`: the most heap, in bytes, that
// one analysis held beyond what was held before it (see bench_memory.h).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "bench_inputs.h"
#include "bench_memory.h"
#include "zuva.h"

#if ZUVA_HAVE_UCHARDET
#include <uchardet/uchardet.h>
#endif
#if ZUVA_HAVE_ICU
#include <unicode/ucsdet.h>
#endif

namespace {

using zuva_bench::BENCH_INPUTS;
using zuva_bench::BENCH_SIZES;
using zuva_bench::Bytes;

const Bytes &sample(size_t input, size_t size) {
  static std::map<std::pair<size_t, size_t>, Bytes> cache;
  Bytes &entry = cache[{input, size}];
  if (entry.empty()) entry = zuva_bench::bench_sample(ZUVA_SOURCE_DIR, BENCH_INPUTS[input], size);
  return entry;
}

// Sets the throughput and names the input and the detector's answer.
void finish(benchmark::State &state, size_t input, size_t size, const char *answer) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(std::string(BENCH_INPUTS[input].label) + " -> " + (answer != nullptr ? answer : "(none)"));
}

// The sample of a benchmark's arguments, or a skip if iconv lacks the
// encoding.
const Bytes *case_sample(benchmark::State &state, size_t &input, size_t &size) {
  input = static_cast<size_t>(state.range(0));
  size = static_cast<size_t>(state.range(1));
  const Bytes &bytes = sample(input, size);
  if (bytes.size() != size) {
    state.SkipWithError("iconv cannot produce this encoding");
    return nullptr;
  }
  return &bytes;
}

void BM_Zuva(benchmark::State &state) {
  size_t input = 0;
  size_t size = 0;
  const Bytes *bytes = case_sample(state, input, size);
  if (bytes == nullptr) return;
  ZuvaAnalyserState *analyser = zuva_analyser_alloc(BENCH_INPUTS[input].language);
  const auto length = static_cast<uint32_t>(size);

  // The first analysis builds what the analyser keeps; the peak is that of
  // a later one, as in the timed loop.
  ZuvaEncoding e = zuva_analyse_const(analyser, bytes->data(), length);
  const int64_t peak =
      zuva_bench::peak_heap_of([&] { e = zuva_analyse_const(analyser, bytes->data(), length); });
  for (auto _ : state) {
    e = zuva_analyse_const(analyser, bytes->data(), length);
    benchmark::DoNotOptimize(e);
  }
  if (peak >= 0) state.counters["peak_heap"] = static_cast<double>(peak);
  finish(state, input, size,
         e.charset == ZUVA_CS_UNKNOWN ? zuva_strerror(analyser, zuva_errno(analyser))
                                      : zuva_charset_name(e.charset, ZUVA_NAME_STYLE_ZUVA));
  zuva_analyser_free(analyser);
}

// The reference pass: four histograms in turn, so that runs of one byte
// value do not serialise the increments, summed at the end.
void floor_histogram(const unsigned char *p, size_t size, uint32_t *counts) {
  uint32_t partial[4][256] = {};
  size_t i = 0;
  for (; i + 4 <= size; i += 4) {
    partial[0][p[i]]++;
    partial[1][p[i + 1]]++;
    partial[2][p[i + 2]]++;
    partial[3][p[i + 3]]++;
  }
  for (; i < size; i++) partial[0][p[i]]++;
  for (unsigned b = 0; b < 256; b++)
    counts[b] = partial[0][b] + partial[1][b] + partial[2][b] + partial[3][b];
}

void BM_Floor(benchmark::State &state) {
  size_t input = 0;
  size_t size = 0;
  const Bytes *bytes = case_sample(state, input, size);
  if (bytes == nullptr) return;
  uint32_t counts[256];
  for (auto _ : state) {
    floor_histogram(bytes->data(), size, counts);
    benchmark::DoNotOptimize(counts);
    benchmark::ClobberMemory();
  }
  finish(state, input, size, "histogram");
}

#if ZUVA_HAVE_UCHARDET
void BM_Uchardet(benchmark::State &state) {
  size_t input = 0;
  size_t size = 0;
  const Bytes *bytes = case_sample(state, input, size);
  if (bytes == nullptr) return;
  uchardet_t detector = uchardet_new();
  std::string answer;
  const auto run = [&] {
    uchardet_reset(detector);
    uchardet_handle_data(detector, reinterpret_cast<const char *>(bytes->data()), size);
    uchardet_data_end(detector);
    answer = uchardet_get_charset(detector);
  };
  run();
  const int64_t peak = zuva_bench::peak_heap_of(run);
  for (auto _ : state) {
    run();
    benchmark::DoNotOptimize(answer.data());
  }
  if (peak >= 0) state.counters["peak_heap"] = static_cast<double>(peak);
  finish(state, input, size, answer.empty() ? "(none)" : answer.c_str());
  uchardet_delete(detector);
}
#endif

#if ZUVA_HAVE_ICU
void BM_Icu(benchmark::State &state) {
  size_t input = 0;
  size_t size = 0;
  const Bytes *bytes = case_sample(state, input, size);
  if (bytes == nullptr) return;
  UErrorCode status = U_ZERO_ERROR;
  UCharsetDetector *detector = ucsdet_open(&status);
  const char *answer = nullptr;
  const auto run = [&] {
    ucsdet_setText(detector, reinterpret_cast<const char *>(bytes->data()), static_cast<int32_t>(size),
                   &status);
    const UCharsetMatch *match = ucsdet_detect(detector, &status);
    answer = match != nullptr ? ucsdet_getName(match, &status) : nullptr;
  };
  run();
  const int64_t peak = zuva_bench::peak_heap_of(run);
  for (auto _ : state) {
    run();
    benchmark::DoNotOptimize(answer);
  }
  if (U_FAILURE(status)) state.SkipWithError(u_errorName(status));
  if (peak >= 0) state.counters["peak_heap"] = static_cast<double>(peak);
  finish(state, input, size, answer);
  ucsdet_close(detector);
}
#endif

void inputs_and_sizes(benchmark::internal::Benchmark *b) {
  for (size_t input = 0; input < std::size(BENCH_INPUTS); input++)
    for (size_t size : BENCH_SIZES) b->Args({static_cast<int64_t>(input), static_cast<int64_t>(size)});
}

BENCHMARK(BM_Zuva)->Apply(inputs_and_sizes);
BENCHMARK(BM_Floor)->Apply(inputs_and_sizes);
#if ZUVA_HAVE_UCHARDET
BENCHMARK(BM_Uchardet)->Apply(inputs_and_sizes);
#endif
#if ZUVA_HAVE_ICU
BENCHMARK(BM_Icu)->Apply(inputs_and_sizes);
#endif

// ---- a fresh analyser per sample ----

constexpr size_t FRESH_SAMPLE_SIZE = 1 << 10;

// A 1 KiB sample of the language: its test fixture in its first charset
// (through the library's map), Chinese in GBK, and mostly-ASCII UTF-8 for
// the language without 8-bit charsets.
Bytes language_sample(const char *lang) {
  const std::string code = lang;
  if (code == "zh") return sample(zuva_bench::input_index("zh-gbk"), FRESH_SAMPLE_SIZE);
  if (code == "__") return sample(zuva_bench::input_index("en-utf8"), FRESH_SAMPLE_SIZE);
  uint32_t n = 0;
  int32_t *charsets = zuva_get_language_charsets(lang, &n);
  const int32_t charset = n > 0 ? charsets[0] : ZUVA_CS_UNKNOWN;
  free(charsets);
  const char *iconv_name = zuva_charset_name(charset, ZUVA_NAME_STYLE_ICONV);
  const std::string text = zuva_bench::read_fixture(ZUVA_SOURCE_DIR, lang);
  Bytes encoded = zuva_bench::iconv_encode(text, iconv_name != nullptr ? iconv_name : "");
  if (encoded.empty()) return {};
  Bytes out(FRESH_SAMPLE_SIZE);
  for (size_t i = 0; i < out.size(); i++) out[i] = encoded[i % encoded.size()];
  return out;
}

void BM_FreshAnalyser(benchmark::State &state) {
  uint32_t n = 0;
  const char **codes = zuva_get_languages(&n);
  const char *lang = codes[state.range(0)];
  free(codes);
  const Bytes bytes = language_sample(lang);
  if (bytes.empty()) {
    state.SkipWithError("no sample for this language");
    return;
  }
  int32_t charset = ZUVA_CS_UNKNOWN;
  for (auto _ : state) {
    ZuvaAnalyserState *analyser = zuva_analyser_alloc(lang);
    charset = zuva_analyse_const(analyser, bytes.data(), static_cast<uint32_t>(bytes.size())).charset;
    zuva_analyser_free(analyser);
    benchmark::DoNotOptimize(charset);
  }
  state.SetItemsProcessed(state.iterations());
  const char *name = zuva_charset_name(charset, ZUVA_NAME_STYLE_ZUVA);
  state.SetLabel(std::string(lang) + " -> " + (name != nullptr ? name : "unknown"));
}

void languages(benchmark::internal::Benchmark *b) {
  uint32_t n = 0;
  free(zuva_get_languages(&n));
  for (uint32_t i = 0; i < n; i++) b->Arg(i);
}

BENCHMARK(BM_FreshAnalyser)->Apply(languages);

}  // namespace
