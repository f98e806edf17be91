// The candidates of an analysis, "auto" above all.  Three leading bytes
// choose the language (an even first byte "auto", an odd one a language
// of zuva_get_languages()), the options and the tuning, as in the
// analysis target; the rest is the sample.  The list must keep the
// promises of the interface: confidences from 0 to 1 that never rise, the
// answer first after a success and every confidence below one half after
// a failure; the same list whichever entry analysed the sample (the
// constant one that the Python package and the command use, the one that
// may rewrite it, and the one that converts as well); and the same list
// after every option has been changed, or refused, once the analysis is
// over.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "analysis_input.h"
#include "fuzz_support.h"
#include "zuva.h"

namespace {

using zuva_fuzz::Bytes;
using zuva_fuzz::length_of;
using zuva_fuzz::require;
using zuva_fuzz::Setup;

using Candidates = std::vector<ZuvaCandidate>;

Setup read_candidates_setup(zuva_fuzz::InputHeader &header) {
  Setup setup{};
  const uint8_t language = header.next();
  setup.language = (language & 1) == 0 ? "auto" : zuva_fuzz::language_at(language >> 1);
  zuva_fuzz::read_options(header, setup);
  return setup;
}

Candidates candidates_of(const ZuvaAnalyserState *analyser) {
  const uint32_t n = zuva_get_candidates(analyser, nullptr, 0);
  Candidates list(n);
  require(zuva_get_candidates(analyser, list.data(), n) == n,
          "the count is the same when the list is copied");
  return list;
}

bool same_lists(const Candidates &a, const Candidates &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    if (a[i].charset != b[i].charset || a[i].surface != b[i].surface || a[i].confidence != b[i].confidence ||
        strcmp(a[i].language, b[i].language) != 0)
      return false;
  }
  return true;
}

void check_list(const ZuvaAnalyserState *analyser, ZuvaEncoding answer, ZuvaErrno error,
                const Candidates &list) {
  const auto ncharsets = static_cast<int32_t>(zuva_number_of_charsets());
  for (size_t i = 0; i < list.size(); i++) {
    const ZuvaCandidate &c = list[i];
    require(c.charset >= 0 && c.charset < ncharsets, "a candidate names a charset of the catalogue");
    require(c.language != nullptr, "a candidate names the language that rated it");
    require(c.confidence >= 0.0 && c.confidence <= 1.0, "a confidence lies in [0, 1]");
    require(i == 0 || c.confidence <= list[i - 1].confidence, "the candidates are best first");
    require(error == ZUVA_EOK || c.confidence < 0.5, "a failed analysis lists confidences below one half");
  }
  if (error != ZUVA_EOK || answer.charset == ZUVA_CS_UNKNOWN) return;
  require(!list.empty(), "an answer has candidates");
  require(list[0].charset == answer.charset, "the first candidate is the answer's charset");
  require(list[0].surface == answer.surface, "the first candidate has the answer's surface");
  const char *detected = zuva_get_detected_language(analyser);
  require(detected == nullptr || strcmp(list[0].language, detected) == 0,
          "the first candidate is of the language decided on");
}

struct Analysed {
  ZuvaEncoding answer;
  ZuvaErrno error;
  Candidates list;
};

Analysed analyse_const(ZuvaAnalyserState *analyser, const Bytes &sample) {
  const ZuvaEncoding answer = zuva_analyse_const(analyser, sample.data(), length_of(sample));
  return {answer, zuva_errno(analyser), candidates_of(analyser)};
}

Analysed analyse_in_place(ZuvaAnalyserState *analyser, const Bytes &original) {
  Bytes sample = original;
  const ZuvaEncoding answer = zuva_analyse(analyser, sample.data(), length_of(sample));
  return {answer, zuva_errno(analyser), candidates_of(analyser)};
}

// The analysis of the conversion; a conversion error leaves the analysis
// as it was.  The buffer may not be null, even when empty.
Analysed analyse_and_convert(ZuvaAnalyserState *analyser, const Bytes &sample) {
  static const unsigned char nothing = 0;
  const unsigned char *buffer = sample.empty() ? &nothing : sample.data();
  ZuvaEncoding answer{ZUVA_CS_UNKNOWN, 0};
  unsigned char *out = nullptr;
  uint32_t out_size = 0;
  uint32_t offset = 0;
  zuva_analyse_and_convert_to_utf8(analyser, buffer, length_of(sample), ZUVA_CONVERT_REPLACE, &answer, &out,
                                   &out_size, &offset);
  free(out);
  return {answer, zuva_errno(analyser), candidates_of(analyser)};
}

void require_same(const Analysed &a, const Analysed &b, const char *property) {
  require(a.answer.charset == b.answer.charset && a.answer.surface == b.answer.surface && a.error == b.error,
          "the entry points give the same answer");
  require(same_lists(a.list, b.list), property);
}

// Every option changed once the analysis is over, and each numeric one
// refused as well, and an unknown error code asked about.
void change_every_option(ZuvaAnalyserState *analyser) {
  zuva_set_multibyte(analyser, !zuva_get_multibyte(analyser));
  zuva_set_interpreted_surfaces(analyser, !zuva_get_interpreted_surfaces(analyser));
  zuva_set_ambiguity(analyser, !zuva_get_ambiguity(analyser));
  zuva_set_filtering(analyser, !zuva_get_filtering(analyser));
  zuva_set_garbage_test(analyser, !zuva_get_garbage_test(analyser));
  zuva_set_termination_strictness(analyser, !zuva_get_termination_strictness(analyser));
  zuva_set_refined(analyser, !zuva_get_refined(analyser));
  zuva_set_significant(analyser, zuva_get_significant(analyser) + 7);
  zuva_set_threshold(analyser, zuva_get_threshold(analyser) * 2.0);
  zuva_set_significant(analyser, 0);
  zuva_set_threshold(analyser, 0.5);
  zuva_strerror(analyser, -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  zuva_fuzz::InputHeader header(data, size);
  const Setup setup = read_candidates_setup(header);
  const Bytes sample(header.rest(), header.rest() + header.rest_size());

  ZuvaAnalyserState *analyser = zuva_analyser_alloc(setup.language);
  require(analyser != nullptr, "every listed language and auto have an analyser");
  zuva_fuzz::apply_options(analyser, setup);

  const Analysed first = analyse_const(analyser, sample);
  check_list(analyser, first.answer, first.error, first.list);
  require_same(first, analyse_in_place(analyser, sample), "both entry points give the same candidates");
  require_same(first, analyse_and_convert(analyser, sample),
               "the converting entry gives the same candidates");

  change_every_option(analyser);
  require(same_lists(candidates_of(analyser), first.list),
          "options changed after the analysis leave its candidates as they were");

  zuva_analyser_free(analyser);
  return 0;
}
