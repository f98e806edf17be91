// The double-UTF-8 check on arbitrary samples.  The first byte chooses the
// language, the second the threshold; the rest is the sample.  The count
// must match the candidates, the candidates must be distinct charsets of
// the language in its order, and a second check of the same sample, which
// finds the counts of the first in the work array, must answer the same.
//
// Building a language's lists costs far more than a check, so each
// language keeps one analyser for the whole run, as a caller that checks
// many samples would.

#include <vector>

#include "fuzz_support.h"
#include "zuva.h"

namespace {

using zuva_fuzz::require;
using Bytes = std::vector<unsigned char>;

constexpr double THRESHOLDS[] = {1.0, 1.1, 1.25, 1.4142, 1.7, 2.0, 3.0, 10.0};
constexpr size_t NUMBER_OF_THRESHOLDS = sizeof THRESHOLDS / sizeof THRESHOLDS[0];

struct Verdict {
  int32_t count;
  std::vector<int32_t> candidates;

  bool operator==(const Verdict &) const = default;
};

Verdict check(ZuvaAnalyserState *analyser, const Bytes &original) {
  // The sample in a block of its own, exactly as long as the sample.
  const Bytes sample = original;
  Verdict verdict;
  verdict.count = zuva_double_utf8_check(analyser, sample.data(), static_cast<uint32_t>(sample.size()));
  require(sample == original, "the check leaves the sample as it was");
  int32_t *candidates = zuva_double_utf8_get_candidates(analyser);
  require((candidates == nullptr) == (verdict.count == 0), "candidates exactly when the count is not 0");
  if (candidates != nullptr) verdict.candidates.assign(candidates, candidates + verdict.count);
  free(candidates);
  return verdict;
}

// Each candidate is a charset of the language, the list in the language's
// order, so no charset appears twice.
void check_candidates(const char *language, const Verdict &verdict) {
  uint32_t n = 0;
  int32_t *charsets = zuva_get_language_charsets(language, &n);
  require(verdict.count >= 0 && static_cast<uint32_t>(verdict.count) <= n,
          "at most every charset is a candidate");
  uint32_t next = 0;
  for (const int32_t candidate : verdict.candidates) {
    while (next < n && charsets[next] != candidate) next++;
    require(next < n, "the candidates are the language's charsets, in its order, each once");
    next++;
  }
  free(charsets);
}

// One analyser per language, each allocated on its language's first input
// and released when the program ends.
class Analysers {
 public:
  ~Analysers() {
    for (ZuvaAnalyserState *analyser : analysers_)
      if (analyser != nullptr) zuva_analyser_free(analyser);
  }

  ZuvaAnalyserState *of(const char *language, size_t index) {
    if (analysers_.size() <= index) analysers_.resize(index + 1, nullptr);
    if (analysers_[index] == nullptr) analysers_[index] = zuva_analyser_alloc(language);
    require(analysers_[index] != nullptr, "every listed language has an analyser");
    return analysers_[index];
  }

 private:
  std::vector<ZuvaAnalyserState *> analysers_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  zuva_fuzz::InputHeader header(data, size);
  uint32_t nlanguages = 0;
  const char **languages = zuva_get_languages(&nlanguages);
  const size_t index = header.next() % nlanguages;
  const char *language = languages[index];
  free(languages);
  const double threshold = THRESHOLDS[header.next() % NUMBER_OF_THRESHOLDS];
  const Bytes sample(header.rest(), header.rest() + header.rest_size());

  static Analysers analysers;
  ZuvaAnalyserState *analyser = analysers.of(language, index);
  require(zuva_set_threshold(analyser, threshold) == ZUVA_EOK, "a threshold of at least 1 is taken");

  const Verdict first = check(analyser, sample);
  check_candidates(language, first);
  require(check(analyser, sample) == first, "the same sample checked twice gives the same candidates");
  return 0;
}
