// Helpers of the tests that run single steps of an analysis on a real
// analyser: text written as UTF-16 literals and encoded at test time
// through the library's own Unicode maps, and the sample put in place the
// way the analysis does it before its steps.
#ifndef ZUVA_TESTS_SAMPLE_TEXT_H
#define ZUVA_TESTS_SAMPLE_TEXT_H

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/zuva_private.h"
#include "statistics/statistics.h"

namespace zuva_test {

struct AnalyserFree {
  void operator()(ZuvaAnalyserState *analyser) const { zuva_analyser_free(analyser); }
};
using Analyser = std::unique_ptr<ZuvaAnalyserState, AnalyserFree>;

inline Analyser make_analyser(const char *lang) {
  Analyser analyser(zuva_analyser_alloc(lang));
  EXPECT_NE(analyser, nullptr) << lang;
  return analyser;
}

// The whole candidate list of the analyser's last analysis.
inline std::vector<ZuvaCandidate> candidates_of(const ZuvaAnalyserState *analyser) {
  const uint32_t n = zuva_get_candidates(analyser, nullptr, 0);
  std::vector<ZuvaCandidate> list(n);
  EXPECT_EQ(zuva_get_candidates(analyser, list.data(), n), n);
  return list;
}

inline int32_t charset_id(const char *name) {
  const int32_t id = zuva_name_to_charset(name);
  EXPECT_NE(id, ZUVA_CS_UNKNOWN) << name;
  return id;
}

// `text` in the bytes of charset `name`.  A character that the charset
// cannot encode fails the test and becomes '?'.
inline std::string encode(const char *name, std::u16string_view text) {
  std::array<uint32_t, 256> map{};
  EXPECT_EQ(zuva_charset_ucs2_map(charset_id(name), map.data()), 1) << name;
  std::string bytes;
  for (char16_t ch : text) {
    unsigned byte = 0;
    while (byte < 256 && map[byte] != ch) byte++;
    if (byte == 256) {
      ADD_FAILURE() << name << " has no code for U+" << std::hex << static_cast<unsigned>(ch);
      byte = '?';
    }
    bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

// The index of charset `name` among the analyser's charsets, or
// ncharsets (and a failure) when the language lacks it.
inline uint32_t charset_index(const ZuvaAnalyserState *analyser, const char *name) {
  const int32_t id = charset_id(name);
  for (uint32_t i = 0; i < analyser->ncharsets; i++)
    if (analyser->charsets[i] == id) return i;
  ADD_FAILURE() << analyser->lang->name << " has no charset " << name;
  return analyser->ncharsets;
}

// Makes `bytes`, which must outlive the use, the sample under analysis:
// buffer, size and byte statistics.
inline void load_sample(ZuvaAnalyserState *analyser, std::string &bytes) {
  analyser->sample.buffer = reinterpret_cast<unsigned char *>(bytes.data());
  analyser->sample.size = static_cast<uint32_t>(bytes.size());
  count_characters(analyser);
}

// What turning `before` into `after` did to the byte counts: the count of
// each byte value in `after` less its count in `before`, which is what a
// filter must report.
template <typename Text>
CountChanges count_changes_between(const Text &before, const Text &after) {
  CountChanges changes{};
  for (const auto c : before) changes[static_cast<unsigned char>(c)]--;
  for (const auto c : after) changes[static_cast<unsigned char>(c)]++;
  return changes;
}

}  // namespace zuva_test

#endif  // ZUVA_TESTS_SAMPLE_TEXT_H
