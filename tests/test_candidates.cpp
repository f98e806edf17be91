// The candidates of an analysis with their confidence, and the analysis
// without a language ("auto").

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "encoders.h"
#include "fixture_samples.h"
#include "models/langguess.h"
#include "pipeline/candidates.h"
#include "recognise/likelihood.h"
#include "sample_text.h"

namespace {

using zuva_test::Analyser;
using zuva_test::Bytes;
using zuva_test::candidates_of;
using zuva_test::charset_id;
using zuva_test::encode;
using zuva_test::make_analyser;

ZuvaEncoding analyse(ZuvaAnalyserState *analyser, const std::string &bytes) {
  return zuva_analyse_const(analyser, reinterpret_cast<const unsigned char *>(bytes.data()),
                            static_cast<uint32_t>(bytes.size()));
}

ZuvaEncoding analyse(ZuvaAnalyserState *analyser, const Bytes &bytes) {
  return zuva_analyse_const(analyser, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

Analyser make_refined_analyser(const char *lang) {
  Analyser analyser = make_analyser(lang);
  zuva_set_refined(analyser.get(), 1);
  return analyser;
}

// ---- candidates of an answer ----

// Text whose letters two charsets encode at the same bytes: the runner-up
// reads the sample exactly as the answer does, so it is just as right.
struct AlikeCase {
  const char *lang;
  const char *charset;
  const char *runner_up;
  std::u16string text;
};

const AlikeCase ALIKE_CASES[] = {
    {"hu", "iso88592", "cp1250",
     u"A kérdés az, hogy ő és a gyerekek együtt mennek-e át a hídon, vagy külön. "
     u"Fölötte a régi város házai állnak, és a téren szép fák nőnek.\n"},
    {"cs", "iso88592", "cp1250",
     u"Přečetl jsem celou knihu během jediného večera a pořád na ni myslím. "
     u"Kdyby měl čas, přijel by dřív, ale cesta je dlouhá a večer přichází brzy.\n"},
    {"lt", "cp1257", "iso885913",
     u"Vakar mes ėjome į mišką ir radome daug grybų. Šiandien lyja, todėl "
     u"liksime namuose ir skaitysime knygas, kurias gavome dovanų. Rytoj "
     u"važiuosime į sodybą prie ežero, kur žuvys šokinėja, o vaikai žaidžia.\n"},
};

void PrintTo(const AlikeCase &c, std::ostream *os) { *os << c.lang << " " << c.charset; }

class AlikeRunnerUp : public testing::TestWithParam<AlikeCase> {};

TEST_P(AlikeRunnerUp, SharesTheAnswersConfidence) {
  const AlikeCase &c = GetParam();
  Analyser analyser = make_analyser(c.lang);
  zuva_set_ambiguity(analyser.get(), 1);
  const ZuvaEncoding answer = analyse(analyser.get(), encode(c.charset, c.text));
  ASSERT_EQ(zuva_errno(analyser.get()), ZUVA_EOK);
  const std::vector<ZuvaCandidate> list = candidates_of(analyser.get());
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0].charset, answer.charset);
  EXPECT_EQ(list[0].surface, answer.surface);
  EXPECT_STREQ(list[0].language, c.lang);
  const int32_t other =
      answer.charset == charset_id(c.charset) ? charset_id(c.runner_up) : charset_id(c.charset);
  EXPECT_EQ(list[1].charset, other);
  EXPECT_DOUBLE_EQ(list[1].confidence, list[0].confidence);
  EXPECT_GE(list[0].confidence, 0.9);
  for (size_t i = 2; i < list.size(); i++) EXPECT_LT(list[i].confidence, list[0].confidence) << i;
}

INSTANTIATE_TEST_SUITE_P(Languages, AlikeRunnerUp, testing::ValuesIn(ALIKE_CASES),
                         [](const testing::TestParamInfo<AlikeCase> &param_info) {
                           return std::string(param_info.param.lang);
                         });

// Text that only one charset reads as the language: the answer is sure,
// the runners-up are not.
struct ClearCase {
  const char *lang;
  const char *charset;
};

const ClearCase CLEAR_CASES[] = {
    {"ru", "koi8r"},  {"ru", "cp1251"},   {"uk", "koi8u"},  {"bg", "iso88595"},
    {"pl", "cp1250"}, {"pl", "iso88592"}, {"cs", "ibm852"}, {"lv", "ibm775"},
};

void PrintTo(const ClearCase &c, std::ostream *os) { *os << c.lang << " " << c.charset; }

class ClearAnswer : public testing::TestWithParam<ClearCase> {};

TEST_P(ClearAnswer, IsSureAndTheOthersAreNot) {
  const ClearCase &c = GetParam();
  const std::optional<Bytes> sample = zuva_test::encode_code_page(
      zuva_test::decode_utf8(zuva_test::read_fixture(c.lang)), charset_id(c.charset));
  ASSERT_TRUE(sample.has_value());
  Analyser analyser = make_analyser(c.lang);
  const ZuvaEncoding answer = analyse(analyser.get(), *sample);
  ASSERT_EQ(answer.charset, charset_id(c.charset));
  const std::vector<ZuvaCandidate> list = candidates_of(analyser.get());
  ASSERT_EQ(list.size(), analyser->ncharsets);
  EXPECT_EQ(list[0].charset, answer.charset);
  EXPECT_GE(list[0].confidence, 0.9);
  for (size_t i = 1; i < list.size(); i++) {
    EXPECT_LT(list[i].confidence, 0.1) << i;
    EXPECT_LE(list[i].confidence, list[i - 1].confidence) << i;
    EXPECT_EQ(list[i].surface, answer.surface) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Charsets, ClearAnswer, testing::ValuesIn(CLEAR_CASES),
                         [](const testing::TestParamInfo<ClearCase> &param_info) {
                           return std::string(param_info.param.lang) + "_" + param_info.param.charset;
                         });

TEST(Candidates, MultibyteAnswerStandsAlone) {
  Analyser analyser = make_analyser("ru");
  const Bytes text = zuva_test::read_fixture("ru");
  const ZuvaEncoding answer = analyse(analyser.get(), text);
  ASSERT_EQ(answer.charset, charset_id("utf-8"));
  const std::vector<ZuvaCandidate> list = candidates_of(analyser.get());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].charset, answer.charset);
  EXPECT_EQ(list[0].surface, answer.surface);
  EXPECT_GE(list[0].confidence, 0.99);
}

TEST(Candidates, FewUtf8CharactersAreLessSure) {
  Analyser analyser = make_analyser("cs");
  ASSERT_EQ(analyse(analyser.get(), std::string("Tak\xC3\xA1 slova.\n")).charset, charset_id("utf-8"));
  const double one = candidates_of(analyser.get()).at(0).confidence;
  ASSERT_EQ(analyse(analyser.get(), std::string("Tak\xC3\xA1 dlouh\xC3\xA1 slova \xC5\xBE\x65ny.\n")).charset,
            charset_id("utf-8"));
  const double three = candidates_of(analyser.get()).at(0).confidence;
  EXPECT_GT(three, one);
  // A longer text is surer still.
  ASSERT_EQ(analyse(analyser.get(), zuva_test::read_fixture("cs")).charset, charset_id("utf-8"));
  EXPECT_GT(candidates_of(analyser.get()).at(0).confidence, three);
}

// ---- calibration ----

struct CalibrationCase {
  const char *lang;
  bool refined;
  bool rated;
};

// The map is that of the way the last analysis decided: an analyser that
// has analysed a sample in the given way.
Analyser analysed_in_way(const char *lang, bool refined) {
  Analyser analyser = make_analyser(lang);
  zuva_set_refined(analyser.get(), refined ? 1 : 0);
  analyse(analyser.get(), std::string("plain text\n"));
  return analyser;
}

constexpr TypicalityBand BANDS[] = {TypicalityBand::FEW, TypicalityBand::ATYPICAL, TypicalityBand::DOUBTFUL,
                                    TypicalityBand::TYPICAL};

// Every map rises strictly from nearly 0 to nearly 1 over the whole range
// of confidences, so that it keeps the order of the answers.
TEST(Calibration, EveryMapRisesStrictly) {
  const CalibrationCase cases[] = {{"cs", false, true}, {"cs", false, false}, {"cs", true, true},
                                   {"cs", true, false}, {"auto", true, true}, {"auto", true, false}};
  for (const CalibrationCase &c : cases) {
    Analyser analyser = analysed_in_way(c.lang, c.refined);
    for (const TypicalityBand band : BANDS) {
      const std::span<const CalibrationKnot> knots = calibration_map(analyser.get(), c.rated, band);
      double previous = 0.0;
      for (int step = -3000; step <= 3000; step++) {
        const double raw = 1.0 / (1.0 + std::exp(-step / 100.0));
        const double confidence = calibrate(raw, knots);
        ASSERT_GT(confidence, previous)
            << c.lang << " " << c.refined << " " << c.rated << " " << static_cast<int>(band) << " at " << raw;
        ASSERT_LT(confidence, 1.0);
        previous = confidence;
      }
    }
  }
}

// Each way of deciding has its maps, and the rated answers one for each
// band of typicality; a multibyte answer, whose test reads any language,
// has the same map in every band.
TEST(Calibration, EachWayOfDecidingAndBandHasItsMap) {
  Analyser classic = analysed_in_way("cs", false);
  Analyser refined = analysed_in_way("cs", true);
  Analyser automatic = analysed_in_way("auto", true);
  const TypicalityBand typical = TypicalityBand::TYPICAL;
  for (const bool rated : {true, false}) {
    EXPECT_NE(calibration_map(classic.get(), rated, typical).data(),
              calibration_map(refined.get(), rated, typical).data());
    EXPECT_NE(calibration_map(refined.get(), rated, typical).data(),
              calibration_map(automatic.get(), rated, typical).data());
  }
  EXPECT_NE(calibration_map(classic.get(), true, typical).data(),
            calibration_map(classic.get(), false, typical).data());
  for (const TypicalityBand band : BANDS) {
    if (band != typical) {
      EXPECT_NE(calibration_map(automatic.get(), true, band).data(),
                calibration_map(automatic.get(), true, typical).data());
    }
    EXPECT_EQ(calibration_map(automatic.get(), false, band).data(),
              calibration_map(automatic.get(), false, typical).data());
  }
}

// The runners-up of an answer keep their chances in the room that the
// answer's calibrated confidence leaves: together with it, at most one.
TEST(Calibration, RunnersUpFitInTheRoomLeft) {
  Analyser analyser = make_refined_analyser("ru");
  const std::optional<Bytes> sample =
      zuva_test::encode_code_page(zuva_test::decode_utf8(zuva_test::read_fixture("ru")), charset_id("koi8r"));
  ASSERT_TRUE(sample.has_value());
  const Bytes short_sample(sample->begin(), sample->begin() + 40);
  ASSERT_EQ(analyse(analyser.get(), short_sample).charset, charset_id("koi8r"));
  const std::vector<ZuvaCandidate> list = candidates_of(analyser.get());
  ASSERT_GE(list.size(), 2u);
  double others = 0.0;
  for (const ZuvaCandidate &candidate : list) {
    EXPECT_LE(candidate.confidence, list[0].confidence);
    if (candidate.confidence != list[0].confidence) others += candidate.confidence;
  }
  EXPECT_LE(list[0].confidence + others, 1.0 + 1e-9);
}

TEST(Candidates, CountWithoutRoomAndPartialCopy) {
  Analyser analyser = make_analyser("ru");
  const std::optional<Bytes> sample =
      zuva_test::encode_code_page(zuva_test::decode_utf8(zuva_test::read_fixture("ru")), charset_id("koi8r"));
  ASSERT_TRUE(sample.has_value());
  analyse(analyser.get(), *sample);
  const uint32_t n = zuva_get_candidates(analyser.get(), nullptr, 0);
  ASSERT_EQ(n, 5u);
  std::array<ZuvaCandidate, 3> some{};
  some[2].charset = 12345;
  EXPECT_EQ(zuva_get_candidates(analyser.get(), some.data(), 2), n);
  EXPECT_EQ(some[0].charset, charset_id("koi8r"));
  EXPECT_EQ(some[2].charset, 12345);
}

TEST(Candidates, NoneBeforeAnyAnalysisAndAfterAnEmptySample) {
  Analyser analyser = make_analyser("ru");
  EXPECT_EQ(zuva_get_candidates(analyser.get(), nullptr, 0), 0u);
  analyse(analyser.get(), std::string("\xE1\xE2\xE3 \xC1\xC2\xC3 \xD0\xD1\xD2\xD3"));
  EXPECT_EQ(zuva_analyse_const(analyser.get(), nullptr, 0).charset, ZUVA_CS_UNKNOWN);
  EXPECT_EQ(zuva_get_candidates(analyser.get(), nullptr, 0), 0u);
}

// ---- candidates of a failed analysis ----

struct FailedCase {
  const char *name;
  const char *lang;
  const char *charset;
  double threshold;
  uint32_t significant;
  ZuvaErrno error;
};

// The garbage test is off: a high threshold would make it fail first.
const FailedCase FAILED_CASES[] = {
    {"NoClearWinner", "ru", "koi8r", 1000.0, 10, ZUVA_EWINNER},
    {"TooFewSignificant", "pl", "cp1250", 1.4142, 100000, ZUVA_ESIGNIF},
};

void PrintTo(const FailedCase &c, std::ostream *os) { *os << c.name; }

class FailedAnalysis : public testing::TestWithParam<FailedCase> {};

TEST_P(FailedAnalysis, ListsTheClosestBelowHalf) {
  const FailedCase &c = GetParam();
  const std::optional<Bytes> sample = zuva_test::encode_code_page(
      zuva_test::decode_utf8(zuva_test::read_fixture(c.lang)), charset_id(c.charset));
  ASSERT_TRUE(sample.has_value());
  Analyser analyser = make_analyser(c.lang);
  ASSERT_EQ(zuva_set_threshold(analyser.get(), c.threshold), ZUVA_EOK);
  ASSERT_EQ(zuva_set_significant(analyser.get(), c.significant), ZUVA_EOK);
  zuva_set_garbage_test(analyser.get(), 0);
  ASSERT_EQ(analyse(analyser.get(), *sample).charset, ZUVA_CS_UNKNOWN);
  ASSERT_EQ(zuva_errno(analyser.get()), c.error);
  const std::vector<ZuvaCandidate> list = candidates_of(analyser.get());
  ASSERT_EQ(list.size(), analyser->ncharsets);
  EXPECT_EQ(list[0].charset, charset_id(c.charset));
  EXPECT_EQ(list[0].surface & ZUVA_SURFACE_MASK_EOL, static_cast<ZuvaSurface>(ZUVA_SURFACE_EOL_LF));
  for (const ZuvaCandidate &candidate : list) EXPECT_LE(candidate.confidence, FAILED_CEILING);
}

INSTANTIATE_TEST_SUITE_P(Errors, FailedAnalysis, testing::ValuesIn(FAILED_CASES),
                         [](const testing::TestParamInfo<FailedCase> &param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(FailedAnalysis, WithoutRatingsListsNothing) {
  Analyser analyser = make_analyser("__");
  analyse(analyser.get(), std::string("\xE1\xE2\xE3 \xC1\xC2\xC3 \xD0\xD1\xD2\xD3"));
  ASSERT_EQ(zuva_errno(analyser.get()), ZUVA_ENOCS8);
  EXPECT_EQ(zuva_get_candidates(analyser.get(), nullptr, 0), 0u);
}

// ---- without a language ----

// A sample per language in one of its charsets: "auto" answers as an
// analyser of the language does, and names a language of its group.
struct AutoCase {
  const char *lang;
  const char *charset;
  std::vector<std::string> group;
};

const AutoCase AUTO_CASES[] = {
    {"ru", "koi8r", {"ru", "uk", "be", "bg"}},
    {"ru", "cp1251", {"ru", "uk", "be", "bg"}},
    {"uk", "koi8u", {"ru", "uk", "be", "bg"}},
    {"be", "cp1251", {"ru", "uk", "be", "bg"}},
    {"bg", "iso88595", {"ru", "uk", "be", "bg"}},
    {"cs", "ibm852", {"cs", "sk"}},
    {"sk", "cp1250", {"cs", "sk"}},
    {"hr", "cp1250", {"hr", "sl"}},
    {"sl", "iso88592", {"hr", "sl"}},
    {"hu", "ibm852", {"hu"}},
    {"pl", "iso88592", {"pl"}},
    {"et", "iso88594", {"et"}},
    {"lt", "cp1257", {"lt"}},
    {"lv", "ibm775", {"lv"}},
};

void PrintTo(const AutoCase &c, std::ostream *os) { *os << c.lang << " " << c.charset; }

class Auto : public testing::TestWithParam<AutoCase> {};

TEST_P(Auto, AnswersAsTheLanguageDoes) {
  const AutoCase &c = GetParam();
  const std::optional<Bytes> sample = zuva_test::encode_code_page(
      zuva_test::decode_utf8(zuva_test::read_fixture(c.lang)), charset_id(c.charset));
  ASSERT_TRUE(sample.has_value());
  Analyser given = make_analyser(c.lang);
  const ZuvaEncoding expected = analyse(given.get(), *sample);
  std::array<uint32_t, NUMBER_OF_BYTE_VALUES> counts{};
  count_bytes(sample->data(), static_cast<uint32_t>(sample->size()), counts.data());
  ASSERT_TRUE(read_alike(expected.charset, charset_id(c.charset), counts.data())) << expected.charset;

  // Another language of the group may name another charset that reads
  // the sample alike.
  Analyser automatic = make_analyser("auto");
  const ZuvaEncoding answer = analyse(automatic.get(), *sample);
  EXPECT_TRUE(read_alike(answer.charset, expected.charset, counts.data())) << answer.charset;
  EXPECT_EQ(answer.surface, expected.surface);
  const char *language = zuva_get_detected_language(automatic.get());
  ASSERT_NE(language, nullptr);
  EXPECT_NE(std::find(c.group.begin(), c.group.end(), language), c.group.end()) << language;
  const std::vector<ZuvaCandidate> list = candidates_of(automatic.get());
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0].charset, answer.charset);
  EXPECT_STREQ(list[0].language, language);
}

INSTANTIATE_TEST_SUITE_P(Languages, Auto, testing::ValuesIn(AUTO_CASES),
                         [](const testing::TestParamInfo<AutoCase> &param_info) {
                           return std::string(param_info.param.lang) + "_" + param_info.param.charset;
                         });

TEST(Auto, MultibyteTextHasNoLanguage) {
  Analyser analyser = make_analyser("auto");
  const ZuvaEncoding answer = analyse(analyser.get(), zuva_test::read_fixture("uk"));
  EXPECT_EQ(answer.charset, charset_id("utf-8"));
  EXPECT_STREQ(zuva_get_detected_language(analyser.get()), "__");
  const std::vector<ZuvaCandidate> list = candidates_of(analyser.get());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_STREQ(list[0].language, "__");
}

TEST(Auto, SixteenBitUnitsAreRecognisedAsWithTheLanguage) {
  std::ifstream in(std::string(ZUVA_SOURCE_DIR) + "/examples/be.UCS-2.LF.21.txt", std::ios::binary);
  const Bytes units((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(units.empty());
  Analyser given = make_analyser("be");
  const ZuvaEncoding expected = analyse(given.get(), units);
  ASSERT_EQ(expected.charset, charset_id("ucs-2"));
  Analyser analyser = make_analyser("auto");
  const ZuvaEncoding answer = analyse(analyser.get(), units);
  EXPECT_EQ(answer.charset, expected.charset);
  EXPECT_EQ(answer.surface, expected.surface);
  EXPECT_STREQ(zuva_get_detected_language(analyser.get()), "__");
}

// Text in 16- or 32-bit units is recognised before it is counted, the
// language ranked from its start: a sample longer than that start answers
// as the analysis of its language does, in each width and byte order, and
// the same "auto" analyser then answers an 8-bit sample as a fresh one.
// (The classic tests turn some of these away, with the language as without.)
struct LongUnitsCase {
  const char *fixture;
  const char *lang;
};

Bytes units_of(const std::u32string &text, unsigned width, bool big_endian) {
  Bytes units;
  for (const char32_t code_point : text) {
    for (unsigned k = 0; k < width; k++) {
      const unsigned shift = 8 * (big_endian ? width - 1 - k : k);
      units.push_back(static_cast<unsigned char>(code_point >> shift));
    }
  }
  return units;
}

TEST(Auto, LongUnitsAnswerAsTheLanguageAndLeaveNothingBehind) {
  const LongUnitsCase cases[] = {{"ru", "ru"}, {"cs", "cs"}, {"zh_hans", "zh"}};
  const Bytes eight_bit = *zuva_test::encode_code_page(zuva_test::decode_utf8(zuva_test::read_fixture("ru")),
                                                       charset_id("cp1251"));
  Analyser fresh = make_analyser("auto");
  const ZuvaEncoding fresh_answer = analyse(fresh.get(), eight_bit);
  for (const LongUnitsCase &c : cases) {
    const std::u32string piece = zuva_test::decode_utf8(zuva_test::read_fixture(c.fixture));
    std::u32string text;
    while (text.size() < UNIT_RANKING_BYTES) text += piece;
    for (const bool big_endian : {false, true}) {
      for (const unsigned width : {2u, 4u}) {
        const Bytes units = units_of(text, width, big_endian);
        const std::string where = std::string(c.fixture) + (big_endian ? " big" : " little") + "-endian, " +
                                  std::to_string(width) + " bytes";
        Analyser given = make_analyser(c.lang);
        const ZuvaEncoding expected = analyse(given.get(), units);
        Analyser automatic = make_analyser("auto");
        const ZuvaEncoding answer = analyse(automatic.get(), units);
        if (zuva_errno(given.get()) != ZUVA_EOK && zuva_errno(automatic.get()) == ZUVA_EOK) {
          // Where the language names no winner, another language's DOS code
          // page may read the units as 8-bit text with binary bytes, but
          // never with confidence.
          EXPECT_LT(candidates_of(automatic.get())[0].confidence, ZUVA_WEAK_CONFIDENCE) << where;
        } else {
          EXPECT_EQ(zuva_errno(automatic.get()), zuva_errno(given.get())) << where;
          EXPECT_EQ(answer.charset, expected.charset) << where;
          EXPECT_EQ(answer.surface, expected.surface) << where;
        }
        if (zuva_errno(given.get()) == ZUVA_EOK) {
          EXPECT_STREQ(zuva_get_detected_language(automatic.get()), "__") << where;
        }
        const ZuvaEncoding next = analyse(automatic.get(), eight_bit);
        EXPECT_EQ(next.charset, fresh_answer.charset) << where;
        EXPECT_EQ(next.surface, fresh_answer.surface) << where;
        EXPECT_STREQ(zuva_get_detected_language(automatic.get()), zuva_get_detected_language(fresh.get()))
            << where;
      }
    }
  }
}

struct ScriptCase {
  const char *lang;
  UnitScript script;
};

TEST(Auto, TheScriptOfUnitsComesFromTheirHighBytes) {
  const ScriptCase cases[] = {
      {"ru", UnitScript::CYRILLIC}, {"uk", UnitScript::CYRILLIC},     {"cs", UnitScript::LATIN},
      {"pl", UnitScript::LATIN},    {"zh_hans", UnitScript::CHINESE},
  };
  for (const ScriptCase &c : cases) {
    const std::u32string text = zuva_test::decode_utf8(zuva_test::read_fixture(c.lang));
    for (const bool big_endian : {false, true}) {
      for (const unsigned width : {2u, 4u}) {
        Bytes units;
        for (const char32_t code_point : text) {
          for (unsigned k = 0; k < width; k++) {
            const unsigned shift = 8 * (big_endian ? width - 1 - k : k);
            units.push_back(static_cast<unsigned char>(code_point >> shift));
          }
        }
        ParityCounts parity;
        count_by_parity(units.data(), static_cast<uint32_t>(units.size()), parity);
        EXPECT_EQ(guess_unit_script(parity), c.script)
            << c.lang << (big_endian ? " big" : " little") << "-endian, " << width << " bytes";
      }
    }
  }
}

// The counts by parity, whatever their tables inside, are those of a walk
// byte by byte: at every length and start, so that each tail and each
// table is met, on units whose high bytes repeat and on random bytes.
TEST(Auto, ParityCountsAreThoseOfAByteWalk) {
  Bytes units;
  for (const char32_t code_point : zuva_test::decode_utf8(zuva_test::read_fixture("ru"))) {
    units.push_back(static_cast<unsigned char>(code_point));
    units.push_back(static_cast<unsigned char>(code_point >> 8));
  }
  uint32_t state = 12345;
  for (int i = 0; i < 64; i++) {
    state = state * 1103515245u + 12345u;
    units.push_back(static_cast<unsigned char>(state >> 16));
  }
  for (uint32_t start = 0; start < 3; start++) {
    for (uint32_t size = 0; start + size <= units.size(); size += size < 40 ? 1 : 97) {
      const unsigned char *begin = units.data() + start;
      ParityCounts expected{};
      for (uint32_t i = 0; i < size; i++) expected[i % 2][begin[i]]++;
      ParityCounts counted;
      count_by_parity(begin, size, counted);
      ASSERT_EQ(counted, expected) << "start " << start << ", size " << size;
    }
  }
}
// Where the 8-bit bytes of a sample stand: beside ASCII letters or not,
// and how far into a run of them.
struct LayoutCase {
  const char *name;
  std::string sample;
  EightBitLayout expected;
};

std::string repeated(const std::string &piece, int times) {
  std::string out;
  for (int i = 0; i < times; i++) out += piece;
  return out;
}

TEST(Auto, LayoutOfTheEightBitBytes) {
  const LayoutCase cases[] = {
      {"ascii", "plain text", {0, 0, 0, 0}},
      // A letter after an odd run of 8-bit bytes would be the second byte
      // of a double-byte character: beside it, a byte is not apart from
      // letters as a Chinese character is.
      {"inside a word", "k\xE9t \xE9s h\xE1z", {3, 3, 0, 2}},
      {"two inside a word", "n\xE9\xE8k", {2, 2, 0, 2}},
      {"words of their own", "\xC1\xC2 \xC3, \xC4", {4, 0, 0, 0}},
      {"at both ends", "\xE9t", {1, 1, 0, 0}},
      // Big5 "\xB1N" and "\xC0\xC9": the N is the first character's second byte.
      {"letters as second bytes", "\xB1N\xC0\xC9", {3, 2, 0, 0}},
      {"a run past the longest word", repeated("\xA9\xA4", 20) + " " + repeated("\xE0", 33), {73, 0, 9, 0}},
  };
  for (const LayoutCase &c : cases) {
    const EightBitLayout layout = survey_eight_bit_layout(
        reinterpret_cast<const unsigned char *>(c.sample.data()), static_cast<uint32_t>(c.sample.size()));
    EXPECT_EQ(layout.bytes, c.expected.bytes) << c.name;
    EXPECT_EQ(layout.beside_ascii_letter, c.expected.beside_ascii_letter) << c.name;
    EXPECT_EQ(layout.beyond_longest_word, c.expected.beyond_longest_word) << c.name;
    EXPECT_EQ(layout.beside_ascii_letter_outside_pairs, c.expected.beside_ascii_letter_outside_pairs)
        << c.name;
  }
}

Bytes utf16_little_endian(const std::u16string &text) {
  Bytes units;
  for (const char16_t unit : text) {
    units.push_back(static_cast<unsigned char>(unit & 0xFF));
    units.push_back(static_cast<unsigned char>(unit >> 8));
  }
  return units;
}

// Samples whose bytes alone mislead: "auto" answers as the language does,
// in the refined decisions.
struct AsGivenCase {
  const char *name;
  const char *lang;
  Bytes sample;
  const char *charset;
};

// A table drawn in GB2312: "名称 | 说明" over "读取的文件 | 程序", its lines of
// "─" (A9 A4) in long runs of 8-bit bytes that a single-byte charset
// would read as one endless word.
std::string gbk_table() {
  const std::string rule =
      "\xA9\xC0" + repeated("\xA9\xA4", 14) + "\xA9\xE0" + repeated("\xA9\xA4", 18) + "\xA9\xC8\n";
  const std::string bar = "\xA9\xA6";
  return rule + bar + " \xC3\xFB\xB3\xC6 " + bar + " \xCB\xB5\xC3\xF7 " + bar + "\n" + rule + bar +
         " \xB6\xC1\xC8\xA1\xB5\xC4\xCE\xC4\xBC\xFE " + bar + " \xB3\xCC\xD0\xF2 " + bar + "\n" + rule;
}

Bytes bytes_of(const std::string &text) { return Bytes(text.begin(), text.end()); }

const AsGivenCase AS_GIVEN_CASES[] = {
    {"gbk_table", "zh", bytes_of(gbk_table()), "gbk"},
    // Chinese in UTF-16 without a byte-order mark: the units of its
    // ideographs and punctuation hold ASCII letters beside 8-bit bytes.
    {"chinese_utf16", "zh",
     utf16_little_endian(
         u"这个程序从命令行读取选项，并把结果写到标准输出。每个文件占一行，出错时写到标准错误。"),
     "ucs-2"},
    // A Hungarian heading among English: "LEÍRÁS", its accented letters
    // inside a word of ASCII letters, which no Cyrillic charset's reading
    // of them explains.
    {"heading_among_english", "hu",
     bytes_of("Report any bugs to the team of the project.\n\nLE\xCDR\xC1S\n\nThe program reads its options "
              "from the command line and writes the result to the standard output.\n"),
     "cp1250"},
    // UTF-7 whose shifts hold a letter of one language ("Ő") and a sign
    // that the first charset of that language lacks ("©").
    {"hungarian_utf7", "hu", bytes_of("SZERZ+AVA-I JOG\n\nCopyright +AKk 2024 the authors of the program.\n"),
     "utf-7"},
    // Latin text in 16-bit units, nearly all its letters lower case ASCII,
    // which pass for the high bytes of ideographs in the other byte order.
    {"latin_utf16", "sl", utf16_little_endian(u"osemintridesetletnic Duisbur\u017Eank"), "ucs-2"},
    // A Chinese table in 16-bit units: more box drawing than ideographs.
    {"chinese_utf16_table", "zh",
     utf16_little_endian(u"┌──────────┬──────────────────┐\n│ 文件     │ 读取的文件       │\n"
                         u"└──────────┴──────────────────┘\n"),
     "ucs-2"},
};

void PrintTo(const AsGivenCase &c, std::ostream *os) { *os << c.name; }

class AsGiven : public testing::TestWithParam<AsGivenCase> {};

TEST_P(AsGiven, AutoAnswersAsTheLanguageDoes) {
  const AsGivenCase &c = GetParam();
  Analyser given = make_refined_analyser(c.lang);
  const ZuvaEncoding expected = analyse(given.get(), c.sample);
  ASSERT_EQ(expected.charset, charset_id(c.charset));
  Analyser automatic = make_refined_analyser("auto");
  const ZuvaEncoding answer = analyse(automatic.get(), c.sample);
  // Another language's charset that reads every byte of the sample alike
  // is as right: "LEÍRÁS" is the same text in windows-1252.
  uint32_t counts[256] = {};
  for (const unsigned char b : c.sample) counts[b]++;
  const bool alike = answer.charset != ZUVA_CS_UNKNOWN && zuva_charset_has_ucs2_map(answer.charset) != 0 &&
                     zuva_charset_has_ucs2_map(expected.charset) != 0 &&
                     zuva_charsets_subset_identical(answer.charset, expected.charset, counts) != 0;
  EXPECT_TRUE(answer.charset == expected.charset || alike) << zuva_charset_name(answer.charset, 0);
  EXPECT_EQ(answer.surface, expected.surface);
}

INSTANTIATE_TEST_SUITE_P(Samples, AsGiven, testing::ValuesIn(AS_GIVEN_CASES),
                         [](const testing::TestParamInfo<AsGivenCase> &param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(Auto, PlainAsciiAndFailuresDecideNoLanguage) {
  Analyser analyser = make_analyser("auto");
  EXPECT_EQ(analyse(analyser.get(), std::string("plain text\n")).charset, charset_id("ascii"));
  EXPECT_EQ(zuva_get_detected_language(analyser.get()), nullptr);
  EXPECT_EQ(zuva_analyse_const(analyser.get(), nullptr, 0).charset, ZUVA_CS_UNKNOWN);
  EXPECT_EQ(zuva_errno(analyser.get()), ZUVA_EEMPTY);
  EXPECT_EQ(zuva_get_detected_language(analyser.get()), nullptr);
  EXPECT_EQ(zuva_get_candidates(analyser.get(), nullptr, 0), 0u);
}

TEST(Auto, ChineseInGbkAndHz) {
  Analyser analyser = make_analyser("auto");
  Analyser chinese = make_analyser("zh");
  // "中文" in GB2312, many times over, and the same in HZ.
  std::string gb;
  for (int i = 0; i < 40; i++) gb += "\xD6\xD0\xCE\xC4\xB5\xC4\xCA\xC7\xD2\xBB\xB8\xF6\xA1\xA3";
  const ZuvaEncoding expected = analyse(chinese.get(), gb);
  ASSERT_EQ(expected.charset, charset_id("gbk"));
  EXPECT_EQ(analyse(analyser.get(), gb).charset, expected.charset);
  EXPECT_STREQ(zuva_get_detected_language(analyser.get()), "zh");
  const Bytes hz = zuva_test::encode_hz(Bytes(gb.begin(), gb.end()));
  EXPECT_EQ(analyse(analyser.get(), hz).charset, charset_id("hz"));
  EXPECT_STREQ(zuva_get_detected_language(analyser.get()), "zh");
}

// The analysis of Chinese 8-bit text rates it without counting its bytes
// when the multibyte tests run, and counts it otherwise; the candidates,
// which "auto" weighs with the counts against the other languages, must
// not tell the two apart, even after another sample was counted.
TEST(Auto, ChineseCandidatesAsIfTheSampleWereCounted) {
  std::string gb;
  std::string big5;
  for (int i = 0; i < 40; i++) {
    gb += "\xD6\xD0\xCE\xC4\xB5\xC4\xCA\xC7\xD2\xBB\xB8\xF6\xA1\xA3 ";
    big5 += "\xA4\xA4\xA4\xE5\xAA\xBA\xAC\x4F\xA4\x40\xAD\xD3\xA1\x43\r\n";
  }
  const std::string before = "\xCF\xF0\xE2\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xCA\xE0\xEA \xE4\xE5\xEB\xE0?\n";
  for (const char *lang : {"auto", "zh"}) {
    for (const std::string &sample : {gb, big5}) {
      SCOPED_TRACE(lang);
      Analyser counted = make_analyser(lang);
      zuva_set_multibyte(counted.get(), 0);
      Analyser uncounted = make_analyser(lang);
      analyse(uncounted.get(), before);
      const ZuvaEncoding expected = analyse(counted.get(), sample);
      ASSERT_NE(expected.charset, ZUVA_CS_UNKNOWN);
      EXPECT_EQ(analyse(uncounted.get(), sample).charset, expected.charset);
      const std::vector<ZuvaCandidate> want = candidates_of(counted.get());
      const std::vector<ZuvaCandidate> got = candidates_of(uncounted.get());
      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(got[i].charset, want[i].charset);
        EXPECT_EQ(got[i].surface, want[i].surface);
        EXPECT_EQ(got[i].confidence, want[i].confidence);
      }
    }
  }
}

// Chinese UTF-8 with a broken byte is UTF-8 to the tolerant test (at the
// threshold 1, which tolerates one broken sequence in two), whose answer is
// as sure as its characters are many: the analysis of Chinese, which reads
// the sample uncounted, finds as many as one that counts it.
TEST(Auto, TolerantUtf8OfChineseAsSureAsCounted) {
  const std::string text = "abc \xE4\xB8\xAD\xE6\x96\x87\xE7\x9A\x84 \xFF xyz\n";
  Analyser chinese = make_analyser("zh");
  Analyser russian = make_analyser("ru");
  for (ZuvaAnalyserState *analyser : {chinese.get(), russian.get()}) {
    ASSERT_EQ(zuva_set_threshold(analyser, 1.0), ZUVA_EOK);
    ASSERT_EQ(analyse(analyser, text).charset, charset_id("utf-8"));
  }
  const std::vector<ZuvaCandidate> counted = candidates_of(russian.get());
  const std::vector<ZuvaCandidate> uncounted = candidates_of(chinese.get());
  ASSERT_FALSE(counted.empty());
  ASSERT_FALSE(uncounted.empty());
  EXPECT_EQ(uncounted[0].confidence, counted[0].confidence);
  EXPECT_LT(uncounted[0].confidence, 1.0);
}

TEST(Auto, NeverRewritesTheSample) {
  Analyser analyser = make_analyser("auto");
  std::string qp = "Tak=E9 slova =E8=E9=E8=E9=E8=E9=E8=E9=E8=E9=E8=E9 konec.\n";
  const std::string before = qp;
  zuva_analyse(analyser.get(), reinterpret_cast<unsigned char *>(qp.data()),
               static_cast<uint32_t>(qp.size()));
  EXPECT_EQ(qp, before);
}

TEST(Auto, IsAnAnalyserOfNoListedLanguage) {
  Analyser analyser = make_analyser("auto");
  EXPECT_STREQ(zuva_analyser_language(analyser.get()), "auto");
  uint32_t n = 0;
  EXPECT_EQ(zuva_get_language_charsets("auto", &n), nullptr);
  EXPECT_EQ(n, 0u);
  Analyser given = make_analyser("ru");
  EXPECT_EQ(zuva_get_detected_language(given.get()), nullptr);
}

// ---- weak answers ----

// The bytes of an encoded fixture (tests/fixtures/encoded): text in the
// charset it is written in, most of it in languages the library does not
// know.
Bytes read_encoded_fixture(const std::string &name) {
  std::ifstream in(std::string(ZUVA_SOURCE_DIR) + "/tests/fixtures/encoded/" + name + ".txt",
                   std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Below this an answer is weak; the development corpus has answers at or
// above it right at least 97 % of the time, over every kind of text.
constexpr double SURE_CONFIDENCE = 0.9;

struct WeakCase {
  const char *name;
  const char *fixture;
};

void PrintTo(const WeakCase &c, std::ostream *os) { *os << c.name; }

// Text in a language that no model describes is often read as one that a
// model does: Thai in TIS-620 as Cyrillic in ISO-8859-5.  Whatever
// "auto" answers for it, it does not answer with confidence.
const WeakCase WEAK_CASES[] = {
    {"ThaiTis620", "th.tis_620"},
    {"TurkishLatin5", "tr.iso8859_9"},
};

class UnknownLanguage : public testing::TestWithParam<WeakCase> {};

TEST_P(UnknownLanguage, IsRefusedOrWeak) {
  const Bytes sample = read_encoded_fixture(GetParam().fixture);
  ASSERT_FALSE(sample.empty());
  Analyser analyser = make_refined_analyser("auto");
  if (analyse(analyser.get(), sample).charset == ZUVA_CS_UNKNOWN) return;
  const std::vector<ZuvaCandidate> list = candidates_of(analyser.get());
  ASSERT_FALSE(list.empty());
  EXPECT_LT(list[0].confidence, SURE_CONFIDENCE) << zuva_charset_name(list[0].charset, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnknownLanguage, testing::ValuesIn(WEAK_CASES),
                         [](const testing::TestParamInfo<WeakCase> &param_info) {
                           return std::string(param_info.param.name);
                         });

// What the confidence is calibrated from tells such text from text of the
// library's languages: the letters of the fixtures, read in the charset
// that "auto" answers, are far from what that language's text shows.
struct EvidenceCase {
  const char *name;
  const char *lang;     // of a fixture in tests/fixtures/text, or null
  const char *charset;  // its encoding, or the encoded fixture's name
  size_t characters;    // of the fixture's start taken, 0 for all
  TypicalityBand band;
  int32_t rated;
};

void PrintTo(const EvidenceCase &c, std::ostream *os) { *os << c.name; }

const EvidenceCase EVIDENCE_CASES[] = {
    {"RussianKoi8r", "ru", "koi8r", 0, TypicalityBand::TYPICAL, 1},
    {"CzechLatin2", "cs", "iso88592", 0, TypicalityBand::TYPICAL, 1},
    {"ChineseGbk", nullptr, "zh.gbk", 0, TypicalityBand::TYPICAL, 1},
    {"FewLetters", "cs", "iso88592", 40, TypicalityBand::FEW, 1},
    {"Utf8", "ru", "utf-8", 0, TypicalityBand::TYPICAL, 0},
    // Greek and Hebrew, read as Cyrillic before the library had them, read
    // as themselves.
    {"Greek", nullptr, "el.cp1253", 0, TypicalityBand::TYPICAL, 1},
    {"Hebrew", nullptr, "he.cp1255", 0, TypicalityBand::TYPICAL, 1},
    // Korean, once read as Chinese with few of its common characters, is
    // now read as Korean.
    {"Korean", nullptr, "ko.euc_kr", 0, TypicalityBand::TYPICAL, 1},
    // French, which was read as Slovak before the library had French (è à ê
    // as č ŕ ę, ę no Slovak letter), reads as French.
    {"French", nullptr, "fr-accents.cp1252", 0, TypicalityBand::TYPICAL, 1},
    {"ThaiAsCyrillic", nullptr, "th.tis_620", 0, TypicalityBand::FOREIGN, 1},
};

Bytes evidence_sample(const EvidenceCase &c) {
  if (c.lang == nullptr) return read_encoded_fixture(c.charset);
  std::u32string text = zuva_test::decode_utf8(zuva_test::read_fixture(c.lang));
  if (c.characters != 0) text.resize(c.characters);
  if (std::string(c.charset) == "utf-8") return zuva_test::encode_utf8(text);
  return *zuva_test::encode_code_page(text, charset_id(c.charset));
}

class AnswerEvidence : public testing::TestWithParam<EvidenceCase> {};

TEST_P(AnswerEvidence, TellsHowTypicalTheLettersAre) {
  const EvidenceCase &c = GetParam();
  Analyser analyser = make_refined_analyser("auto");
  ASSERT_NE(analyse(analyser.get(), evidence_sample(c)).charset, ZUVA_CS_UNKNOWN);
  ZuvaAnswerEvidence evidence{};
  ASSERT_EQ(zuva_get_answer_evidence(analyser.get(), &evidence), 1);
  EXPECT_EQ(evidence.band, static_cast<int32_t>(c.band))
      << evidence.typicality << " over " << evidence.letters;
  EXPECT_EQ(evidence.rated, c.rated);
  EXPECT_GT(evidence.chance, 0.0);
  EXPECT_LE(evidence.chance, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnswerEvidence, testing::ValuesIn(EVIDENCE_CASES),
                         [](const testing::TestParamInfo<EvidenceCase> &param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(AnswerEvidence, NoneAfterARefusal) {
  Analyser analyser = make_refined_analyser("auto");
  ZuvaAnswerEvidence evidence{};
  EXPECT_EQ(zuva_get_answer_evidence(analyser.get(), &evidence), 0);
  ASSERT_EQ(analyse(analyser.get(), std::string("\x01\x02\x03")).charset, ZUVA_CS_UNKNOWN);
  EXPECT_EQ(zuva_get_answer_evidence(analyser.get(), &evidence), 0);
}

}  // namespace
