// Japanese and Korean: the rating of their charsets by the characters that
// each reads a sample as, the hook that names the standard charset where
// its Windows edition reads the sample alike, and "auto", which once read
// Shift_JIS as GB2312 and EUC-KR as GBK or ISO-8859-5.  Samples are the
// fixture texts encoded with the C library's iconv(3).

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixture_samples.h"
#include "sample_encoders.h"
#include "zuva.h"

namespace {

using zuva_test::Bytes;

struct Analysed {
  int32_t charset;
  std::string language;
};

Analysed analyse(const char *lang, const Bytes &bytes) {
  ZuvaAnalyserState *analyser = zuva_analyser_alloc(lang);
  EXPECT_NE(analyser, nullptr) << lang;
  const ZuvaEncoding answer = zuva_analyse_const(analyser, bytes.data(), static_cast<uint32_t>(bytes.size()));
  const char *detected = zuva_get_detected_language(analyser);
  Analysed result{answer.charset, detected != nullptr ? detected : ""};
  zuva_analyser_free(analyser);
  return result;
}

struct Case {
  const char *name;
  const char *fixture;
  const char32_t *extra;  // appended to the fixture's text
  const char *iconv;      // the encoder
  const char *answer;     // the charset named, told the language or not
};

// The fixtures and a character that only the Windows edition writes: the
// circled one of CP932's NEC row, a syllable beyond KS X 1001 in CP949.
const Case CASES[] = {
    {"ShiftJis", "ja", U"", "CP932", "SHIFT_JIS"}, {"Cp932", "ja", U"①", "CP932", "CP932"},
    {"EucJp", "ja", U"", "EUC-JP", "EUC-JP"},      {"EucKr", "ko", U"", "EUC-KR", "EUC-KR"},
    {"Cp949", "ko", U"똠", "CP949", "CP949"},
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class EastAsian : public testing::TestWithParam<Case> {
 protected:
  Bytes sample() const {
    const Case &c = GetParam();
    return zuva_test::iconv_from_utf8(zuva_test::fixture_text(c.fixture) + c.extra, c.iconv);
  }
};

TEST_P(EastAsian, TheLanguageNamesTheCharset) {
  const Case &c = GetParam();
  EXPECT_EQ(analyse(c.fixture, sample()).charset, zuva_name_to_charset(c.answer));
}

TEST_P(EastAsian, AutoNamesTheCharsetAndTheLanguage) {
  const Case &c = GetParam();
  const Analysed analysed = analyse("auto", sample());
  EXPECT_EQ(analysed.charset, zuva_name_to_charset(c.answer));
  EXPECT_EQ(analysed.language, c.fixture);
}

// The other East Asian languages find no charset of theirs that reads the
// sample as their text.
TEST_P(EastAsian, TheOtherLanguagesDoNotNameItsCharset) {
  const Case &c = GetParam();
  for (const char *other : {"ja", "ko"}) {
    if (strcmp(other, c.fixture) == 0) continue;
    EXPECT_NE(analyse(other, sample()).charset, zuva_name_to_charset(c.answer)) << other;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EastAsian, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case> &param) {
                           return std::string(param.param.name);
                         });

// A sequence that a charset cannot decode rules it out; one that none of
// the language's charsets decodes leaves no answer.
TEST(EastAsianRating, AnInvalidSequenceRulesACharsetOut) {
  // Hiragana in EUC-JP, then a Shift_JIS lead byte before a space, which
  // no Japanese charset has.
  const Bytes eucjp = {0xA4, 0xB3, 0xA4, 0xF3, 0xA4, 0xCB, 0xA4, 0xC1, 0xA4, 0xCF, '\n'};
  EXPECT_EQ(analyse("ja", eucjp).charset, zuva_name_to_charset("EUC-JP"));
  Bytes broken = eucjp;
  broken.insert(broken.end(), {0x82, ' ', '\n'});
  EXPECT_EQ(analyse("ja", broken).charset, ZUVA_CS_UNKNOWN);
}

}  // namespace
