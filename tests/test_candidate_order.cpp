// The order of the candidates and whose they are: best first with the
// answer at the head, whatever the byte models made of the answer, and
// the list of the last analysis whatever is set after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/charsets.h"
#include "fixture_samples.h"
#include "sample_encoders.h"
#include "sample_text.h"

namespace {

using zuva_test::Analyser;
using zuva_test::Bytes;
using zuva_test::candidates_of;
using zuva_test::charset_id;
using zuva_test::make_analyser;

Bytes bytes_of(const std::string &text) { return Bytes(text.begin(), text.end()); }

Bytes read_example(const char *name) {
  std::ifstream in(std::string(ZUVA_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

Analyser make_analyser_in_way(const char *lang, bool refined) {
  Analyser analyser = make_analyser(lang);
  zuva_set_refined(analyser.get(), refined ? 1 : 0);
  return analyser;
}

ZuvaEncoding analyse(ZuvaAnalyserState *analyser, const Bytes &sample) {
  return zuva_analyse_const(analyser, sample.data(), static_cast<uint32_t>(sample.size()));
}

// What every list promises: confidences from 0 to 1 that never rise, and
// after an answer the answer first.  Empty when they all hold, else what
// broke.
std::string broken_promise(const std::vector<ZuvaCandidate> &list, ZuvaErrno error, ZuvaEncoding answer) {
  for (size_t i = 0; i < list.size(); i++) {
    const double confidence = list[i].confidence;
    if (!(confidence >= 0.0 && confidence <= 1.0)) return "confidence out of [0, 1] at " + std::to_string(i);
    if (i > 0 && confidence > list[i - 1].confidence) return "confidence rises at " + std::to_string(i);
  }
  if (error != ZUVA_EOK || answer.charset == ZUVA_CS_UNKNOWN) return "";
  if (list.empty()) return "an answer without candidates";
  if (list[0].charset != answer.charset || list[0].surface != answer.surface)
    return "first is not the answer";
  return "";
}

bool same_lists(const std::vector<ZuvaCandidate> &a, const std::vector<ZuvaCandidate> &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    if (a[i].charset != b[i].charset || a[i].surface != b[i].surface || a[i].confidence != b[i].confidence ||
        std::strcmp(a[i].language, b[i].language) != 0)
      return false;
  }
  return true;
}

// ---- the answer first, best first ----

// Samples whose answer the byte models rate below other charsets: the
// refined decisions, or the language that "auto" chose, answered a
// charset that reads the few 8-bit bytes as letters where the likelihoods
// prefer another.  The charset that reads the sample as the answer does
// shares its confidence and comes right after it.
struct OrderCase {
  const char *name;
  const char *lang;
  std::string sample;
  const char *answer;
  const char *alike;  // null where no charset reads the sample as the answer does
};

const OrderCase ORDER_CASES[] = {
    // The runner-up's chance equalled the answer's by chance, and it took
    // the answer's confidence at the end of the list.
    {"refined_answer_rated_last", "cs", "zuk.\xA4\n", "macce", nullptr},
    // ISO-8859-13, which the language chosen answered, reads the sample as
    // CP1257 does, the more common of the two, which is named; CP1257
    // stood seventh.
    {"auto_answer_below_other_languages", "auto",
     "@\x60"
     "end.\r\xF9",
     "cp1257", "iso885913"},
};

void PrintTo(const OrderCase &c, std::ostream *os) { *os << c.name; }

class AnswerFirst : public testing::TestWithParam<OrderCase> {};

TEST_P(AnswerFirst, ThenTheAlikeThenTheOthersByFallingConfidence) {
  const OrderCase &c = GetParam();
  Analyser analyser = make_analyser_in_way(c.lang, true);
  const ZuvaEncoding answer = analyse(analyser.get(), bytes_of(c.sample));
  ASSERT_EQ(zuva_errno(analyser.get()), ZUVA_EOK);
  ASSERT_EQ(answer.charset, charset_id(c.answer));
  const std::vector<ZuvaCandidate> list = candidates_of(analyser.get());
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(broken_promise(list, ZUVA_EOK, answer), "");
  if (c.alike != nullptr) {
    EXPECT_EQ(list[1].charset, charset_id(c.alike));
    EXPECT_EQ(list[1].confidence, list[0].confidence);
    // The others may be as weak as the answer (the Western charsets read
    // the sample as Italian about as likely), never more.
    EXPECT_LE(list[2].confidence, list[0].confidence);
  } else {
    EXPECT_LT(list[1].confidence, list[0].confidence);
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, AnswerFirst, testing::ValuesIn(ORDER_CASES),
                         [](const testing::TestParamInfo<OrderCase> &param_info) {
                           return std::string(param_info.param.name);
                         });

// Real text in every way of deciding, with and without the language: the
// fixture texts cut into windows of several lengths, in each 8-bit charset
// of their language (GBK and Big5 for Chinese), in UTF-8 and UTF-16, with
// LF and CR LF line ends, and quoted-printable.  Every list keeps its
// promises.
struct Way {
  bool automatic;
  bool refined;
};

constexpr Way WAYS[] = {{false, false}, {false, true}, {true, false}, {true, true}};

// The whole text, and windows of it: three each of 40 and 150
// characters, and forty of 6, short enough that the byte models and the
// decisions often disagree.
std::vector<std::u32string> windows_of(const std::u32string &text) {
  std::vector<std::u32string> windows{text};
  for (const size_t length : {6u, 40u, 150u}) {
    const size_t starts_before = (length == 6 ? 40 : 3) * length;
    for (size_t start = 0; start + length <= text.size() && start < starts_before; start += length)
      windows.push_back(text.substr(start, length));
  }
  return windows;
}

struct RealText {
  const char *lang;
  const char *fixture;
  std::vector<const char *> iconv_charsets;  // beside the library's code pages
};

std::vector<RealText> real_texts() {
  std::vector<RealText> texts;
  for (const zuva_test::LanguageText &language : zuva_test::LANGUAGE_TEXTS)
    texts.push_back({language.code, language.fixture, {}});
  texts.push_back({"zh", "zh_hans", {"GBK"}});
  texts.push_back({"zh", "zh_hant", {"BIG5"}});
  return texts;
}

std::vector<Bytes> encodings_of(const RealText &text, const std::u32string &window) {
  std::vector<Bytes> samples{zuva_test::encode_utf8(window), zuva_test::encode_utf16(window, false)};
  uint32_t n = 0;
  int32_t *charsets = zuva_get_language_charsets(text.lang, &n);
  for (uint32_t i = 0; i < n; i++) {
    if (std::optional<Bytes> sample = zuva_test::encode_code_page(window, charsets[i])) {
      if (samples.size() == 2) samples.push_back(zuva_test::encode_quoted_printable(*sample));
      samples.push_back(std::move(*sample));
    }
  }
  free(charsets);
  for (const char *charset : text.iconv_charsets)
    samples.push_back(zuva_test::iconv_from_utf8(window, charset));
  return samples;
}

TEST(CandidateOrder, RealTextInEveryWayKeepsThePromises) {
  size_t lists = 0;
  for (const RealText &text : real_texts()) {
    std::vector<Analyser> analysers;
    for (const Way &way : WAYS)
      analysers.push_back(make_analyser_in_way(way.automatic ? "auto" : text.lang, way.refined));
    const std::u32string whole = zuva_test::fixture_text(text.fixture);
    for (const char *eol : {"\n", "\r\n"}) {
      const std::u32string lines = zuva_test::with_line_ends(whole, zuva_test::text_of(eol));
      for (const std::u32string &window : windows_of(lines)) {
        for (const Bytes &sample : encodings_of(text, window)) {
          for (size_t w = 0; w < analysers.size(); w++) {
            ZuvaAnalyserState *analyser = analysers[w].get();
            const ZuvaEncoding answer = analyse(analyser, sample);
            const std::string broken = broken_promise(candidates_of(analyser), zuva_errno(analyser), answer);
            ASSERT_EQ(broken, "") << text.fixture << ", " << window.size() << " characters, way " << w
                                  << ", sample of " << sample.size() << " bytes";
            lists++;
          }
        }
      }
    }
  }
  EXPECT_GT(lists, 5000u);
}

// ---- the list of the last analysis ----

// An analysis, then a call that changes an option or the error code: the
// list stays the one that the analysis gave.  The Big5 example is read by
// an analyser of Russian as IBM866, with a low confidence that the refined
// decisions' calibration would have made high; the failed analysis lists
// the closest charsets, which a refused option made vanish.
struct Analysis {
  const char *name;
  const char *lang;
  bool refined;
  const char *example;
  double threshold;
};

const Analysis ANALYSES[] = {
    {"ru_classic_koi8r", "ru", false, "ru.KOI8-R.LF.txt", 1.4142},
    {"ru_classic_big5", "ru", false, "zh.BIG5.LF.txt", 1.4142},
    {"ru_refined_koi8r", "ru", true, "ru.KOI8-R.LF.txt", 1.4142},
    {"ru_classic_no_winner", "ru", false, "ru.KOI8-R.LF.txt", 1000.0},
    {"auto_classic_cp1250", "auto", false, "pl.CP1250.CRLF.txt", 1.4142},
    {"auto_refined_koi8r", "auto", true, "ru.KOI8-R.LF.txt", 1.4142},
};

struct LaterCall {
  const char *name;
  void (*call)(ZuvaAnalyserState *analyser);
};

const LaterCall LATER_CALLS[] = {
    {"refined", [](ZuvaAnalyserState *a) { zuva_set_refined(a, !zuva_get_refined(a)); }},
    {"multibyte", [](ZuvaAnalyserState *a) { zuva_set_multibyte(a, !zuva_get_multibyte(a)); }},
    {"interpreted_surfaces",
     [](ZuvaAnalyserState *a) { zuva_set_interpreted_surfaces(a, !zuva_get_interpreted_surfaces(a)); }},
    {"ambiguity", [](ZuvaAnalyserState *a) { zuva_set_ambiguity(a, !zuva_get_ambiguity(a)); }},
    {"filtering", [](ZuvaAnalyserState *a) { zuva_set_filtering(a, !zuva_get_filtering(a)); }},
    {"garbage_test", [](ZuvaAnalyserState *a) { zuva_set_garbage_test(a, !zuva_get_garbage_test(a)); }},
    {"termination_strictness",
     [](ZuvaAnalyserState *a) { zuva_set_termination_strictness(a, !zuva_get_termination_strictness(a)); }},
    {"significant", [](ZuvaAnalyserState *a) { zuva_set_significant(a, 100000); }},
    {"threshold", [](ZuvaAnalyserState *a) { zuva_set_threshold(a, 1.0); }},
    {"refused_significant", [](ZuvaAnalyserState *a) { zuva_set_significant(a, 0); }},
    {"refused_threshold", [](ZuvaAnalyserState *a) { zuva_set_threshold(a, 0.5); }},
    {"unknown_message", [](ZuvaAnalyserState *a) { zuva_strerror(a, 999); }},
};

TEST(CandidateOwner, LaterOptionsAndErrorsLeaveTheListOfTheAnalysis) {
  for (const Analysis &analysis : ANALYSES) {
    const Bytes sample = read_example(analysis.example);
    for (const LaterCall &later : LATER_CALLS) {
      SCOPED_TRACE(std::string(analysis.name) + ", then " + later.name);
      Analyser analyser = make_analyser_in_way(analysis.lang, analysis.refined);
      ASSERT_EQ(zuva_set_threshold(analyser.get(), analysis.threshold), ZUVA_EOK);
      analyse(analyser.get(), sample);
      const std::vector<ZuvaCandidate> before = candidates_of(analyser.get());
      ASSERT_FALSE(before.empty());
      later.call(analyser.get());
      EXPECT_TRUE(same_lists(candidates_of(analyser.get()), before));
    }
  }
}

// Without a language, a word that code pages of several languages read
// alike is named by the most common of them, whichever language the
// analysis chose: a Russian word in KOI8-R was KOI8-U when it looked
// Ukrainian and ECMA-113 when it looked Bulgarian.  The candidates that
// read it alike follow with the same confidence.
TEST(CandidateOrder, AutoNamesTheMostCommonOfTheCharsetsThatReadTheSampleAlike) {
  struct Case {
    const char *word;
    const char *charset;  // as the word is written
    const char *named;
  };
  const Case cases[] = {
      {"\xF0\xD2\xC9\xD7\xC5\xD4\n", "KOI8-R", "KOI8-R"},      // Привет
      {"\xE1\xD0\xD0\xC5\xD4\xC9\xD4\n", "KOI8-R", "KOI8-R"},  // Аппетит
      {"\xCB\xD5\xDB\xC1\xD4\xD8\n", "KOI8-R", "KOI8-R"},      // кушать
      {"\xCD\xC9\xD2\n", "KOI8-R", "KOI8-R"},                  // мир
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.word);
    Analyser analyser = make_analyser_in_way("auto", true);
    const ZuvaEncoding answer = analyse(analyser.get(), bytes_of(c.word));
    ASSERT_EQ(zuva_errno(analyser.get()), ZUVA_EOK);
    EXPECT_EQ(answer.charset, zuva_name_to_charset(c.named));
    const std::vector<ZuvaCandidate> list = candidates_of(analyser.get());
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(broken_promise(list, ZUVA_EOK, answer), "");
    EXPECT_STREQ(list[0].language, zuva_get_detected_language(analyser.get()));
    EXPECT_EQ(list[1].confidence, list[0].confidence);
  }
  // The classic decisions are left as they are: the charset of the
  // language chosen.
  Analyser classic = make_analyser_in_way("auto", false);
  const Bytes long_word = bytes_of("\xF0\xD2\xC9\xD7\xC5\xD4\xD3\xD4\xD7\xC9\xC5\n");  // Приветствие
  EXPECT_EQ(analyse(classic.get(), long_word).charset, zuva_name_to_charset("KOI8-U"));
}

}  // namespace

namespace {

// The order of the code pages over all the languages holds every code
// page that a language is written in, so that none is passed over when
// charsets of several languages read a sample alike.
TEST(CandidateOrder, ThePrevalenceOrderHoldsTheCodePagesOfEveryLanguage) {
  uint32_t nlanguages = 0;
  const char **languages = zuva_get_languages(&nlanguages);
  for (uint32_t l = 0; l < nlanguages; l++) {
    uint32_t n = 0;
    int32_t *charsets = zuva_get_language_charsets(languages[l], &n);
    for (uint32_t i = 0; i < n; i++) {
      if (zuva_charset_has_ucs2_map(charsets[i]) == 0) continue;
      EXPECT_NE(
          std::find(std::begin(CODE_PAGES_BY_PREVALENCE), std::end(CODE_PAGES_BY_PREVALENCE), charsets[i]),
          std::end(CODE_PAGES_BY_PREVALENCE))
          << languages[l] << " " << zuva_charset_name(charsets[i], ZUVA_NAME_STYLE_ZUVA);
    }
    free(charsets);
  }
  free(languages);
}

}  // namespace
