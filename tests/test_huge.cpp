// Samples of 256 MiB.  At that length a byte count is 2^28, so any count
// multiplied by 16 or more, or by another count, in 32 bits would wrap;
// the answers must be those of a short sample of the same text.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "encoders.h"
#include "fixture_samples.h"

namespace {

using zuva_test::Bytes;

constexpr size_t HUGE_SIZE = size_t{256} << 20;

// `unit` repeated, then line feeds up to exactly HUGE_SIZE bytes, so that
// no character is cut at the end.
Bytes repeated_to_huge_size(const Bytes &unit) {
  Bytes sample;
  sample.reserve(HUGE_SIZE);
  while (sample.size() + unit.size() <= HUGE_SIZE) sample.insert(sample.end(), unit.begin(), unit.end());
  sample.resize(HUGE_SIZE, '\n');
  return sample;
}

Bytes encoded_fixture(const char *fixture, const char *charset) {
  const Bytes utf8 = zuva_test::read_fixture(fixture);
  const int32_t id = zuva_name_to_charset(charset);
  if (id == zuva_name_to_charset("UTF-8")) return utf8;
  return zuva_test::encode_code_page(zuva_test::decode_utf8(utf8), id).value_or(Bytes{});
}

std::string name_of(int32_t charset) {
  const char *name = zuva_charset_name(charset, ZUVA_NAME_STYLE_ZUVA);
  return name != nullptr ? name : "unknown";
}

// Russian is decided by the pair analysis, Czech by the letter weights and
// the hooks, UTF-8 by the multibyte tests.
struct HugeCase {
  const char *language;
  const char *fixture;
  const char *charset;
};
const HugeCase HUGE_CASES[] = {
    {"ru", "ru", "KOI8-R"},
    {"cs", "cs", "ISO-8859-2"},
    {"cs", "cs", "UTF-8"},
};

TEST(HugeSample, AnalysisGivesTheAnswerOfAShortSample) {
  for (const HugeCase &c : HUGE_CASES) {
    const Bytes unit = encoded_fixture(c.fixture, c.charset);
    ASSERT_FALSE(unit.empty()) << c.fixture << " has no text in " << c.charset;
    ZuvaAnalyserState *analyser = zuva_analyser_alloc(c.language);
    const ZuvaEncoding short_answer =
        zuva_analyse_const(analyser, unit.data(), static_cast<uint32_t>(unit.size()));
    ASSERT_EQ(name_of(short_answer.charset), c.charset) << "the short sample already misses";

    const Bytes sample = repeated_to_huge_size(unit);
    const ZuvaEncoding e = zuva_analyse_const(analyser, sample.data(), static_cast<uint32_t>(sample.size()));
    EXPECT_EQ(name_of(e.charset), c.charset)
        << c.language << ": " << zuva_strerror(nullptr, zuva_errno(analyser));
    EXPECT_EQ(e.surface, short_answer.surface) << c.language << " in " << c.charset;
    zuva_analyser_free(analyser);
  }
}

// The candidates of the last check, in order.
std::vector<int32_t> candidates_of(ZuvaAnalyserState *analyser, const Bytes &sample) {
  const int32_t n = zuva_double_utf8_check(analyser, sample.data(), static_cast<uint32_t>(sample.size()));
  int32_t *candidates = zuva_double_utf8_get_candidates(analyser);
  std::vector<int32_t> list(candidates, candidates + (candidates != nullptr ? n : 0));
  free(candidates);
  return list;
}

// Russian UTF-8, and the same read as KOI8-R and encoded once more: at
// 256 MiB each listed character occurs millions of times, and its count
// times its weight must not wrap.
TEST(HugeSample, DoubleUtf8CheckGivesTheCandidatesOfAShortSample) {
  const Bytes utf8 = zuva_test::read_fixture("ru");
  const int32_t koi8r = zuva_name_to_charset("KOI8-R");
  uint32_t map[256];
  ASSERT_EQ(zuva_charset_ucs2_map(koi8r, map), 1);
  std::u32string misread;
  for (const unsigned char b : utf8) misread.push_back(map[b]);

  ZuvaAnalyserState *analyser = zuva_analyser_alloc("ru");
  const Bytes twice = zuva_test::encode_utf8(misread);
  ASSERT_TRUE(candidates_of(analyser, utf8).empty());
  const std::vector<int32_t> short_candidates = candidates_of(analyser, twice);
  ASSERT_NE(std::find(short_candidates.begin(), short_candidates.end(), koi8r), short_candidates.end());

  EXPECT_TRUE(candidates_of(analyser, repeated_to_huge_size(utf8)).empty());
  EXPECT_EQ(candidates_of(analyser, repeated_to_huge_size(twice)), short_candidates);
  zuva_analyser_free(analyser);
}

}  // namespace
