// In "auto" the languages tried on a sample read the one sample object of
// the detection: each survey and count of the sample's bytes runs once,
// however many languages' analyses ask for it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/zuva_private.h"
#include "encoders.h"
#include "fixture_samples.h"
#include "sample/sample.h"
#include "sample_encoders.h"
#include "sample_text.h"
#include "statistics/statistics.h"

namespace {

using zuva_test::Bytes;

struct SampleCase {
  std::string name;
  Bytes bytes;
};

Bytes in_charset(const char *fixture, const char *charset) {
  const std::optional<Bytes> bytes =
      zuva_test::encode_code_page(zuva_test::fixture_text(fixture), zuva_test::charset_id(charset));
  EXPECT_TRUE(bytes.has_value()) << fixture << " " << charset;
  return bytes.value_or(Bytes{});
}

Bytes repeated_to(const Bytes &text, size_t size) {
  Bytes out;
  while (out.size() < size) out.insert(out.end(), text.begin(), text.end());
  return out;
}

// Binary bytes among the text, which the filters blank.
Bytes with_noise(Bytes text) {
  for (size_t i = 40; i < text.size(); i += 97) text[i] = 0x01;
  return text;
}

Bytes with_utf8_mark(const Bytes &text) {
  Bytes out{0xEF, 0xBB, 0xBF};
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

Bytes with_utf16_mark(const Bytes &little_endian) {
  Bytes out{0xFF, 0xFE};
  out.insert(out.end(), little_endian.begin(), little_endian.end());
  return out;
}

// The roads through the detection: UTF-8 before any count, units before
// and after it, 8-bit text that several languages are asked about, a long
// sample counted by pairs, noise, quoted-printable, HZ and plain ASCII.
std::vector<SampleCase> sample_cases() {
  const std::u32string russian = zuva_test::fixture_text("ru");
  const Bytes czech = in_charset("cs", "iso88592");
  return {
      {"Russian UTF-8", zuva_test::encode_utf8(russian)},
      {"Russian UTF-8 with a byte-order mark", with_utf8_mark(zuva_test::encode_utf8(russian))},
      {"Russian UTF-16LE", zuva_test::encode_utf16(russian, false)},
      {"Russian UTF-16LE with a mark", with_utf16_mark(zuva_test::encode_utf16(russian, false))},
      {"Russian UCS-4", zuva_test::encode_units(russian, 4, true)},
      {"Russian CP1251", in_charset("ru", "cp1251")},
      {"Russian KOI8-R with noise", with_noise(in_charset("ru", "koi8r"))},
      {"Czech ISO-8859-2", czech},
      {"Slovak ISO-8859-2", in_charset("sk", "iso88592")},
      {"Czech ISO-8859-2, counted by pairs", repeated_to(czech, PAIR_COUNTED_SAMPLE + 1000)},
      {"Czech ISO-8859-2 with noise, counted by pairs",
       with_noise(repeated_to(czech, PAIR_COUNTED_SAMPLE + 1000))},
      {"Polish CP1250", in_charset("pl", "cp1250")},
      {"Chinese GBK", zuva_test::iconv_from_utf8(zuva_test::fixture_text("zh_hans"), "GBK")},
      {"Chinese BIG5", zuva_test::iconv_from_utf8(zuva_test::fixture_text("zh_hant"), "BIG5")},
      {"Chinese HZ",
       zuva_test::encode_hz(zuva_test::iconv_from_utf8(zuva_test::fixture_text("zh_hans"), "GB2312"))},
      {"Czech quoted-printable", zuva_test::encode_quoted_printable(czech)},
      {"Czech UTF-7", zuva_test::iconv_from_utf8(zuva_test::fixture_text("cs"), "UTF-7")},
      {"ASCII", Bytes{'p', 'l', 'a', 'i', 'n', ' ', 't', 'e', 'x', 't', '\n'}},
  };
}

void expect_each_once(const SampleWork &work, const std::string &name) {
  EXPECT_LE(work.utf8_surveys, 1u) << name;
  EXPECT_LE(work.unit_surveys, 1u) << name;
  EXPECT_LE(work.eight_bit_text_surveys, 1u) << name;
  EXPECT_LE(work.byte_counts, 1u) << name;
  EXPECT_LE(work.parity_counts, 1u) << name;
  EXPECT_LE(work.start_parity_counts, 1u) << name;
  EXPECT_LE(work.pair_counts, 1u) << name;
  EXPECT_LE(work.eight_bit_layouts, 1u) << name;
}

TEST(AutoSample, EverySurveyAndCountRunsOncePerSample) {
  for (const int32_t refined : {0, 1}) {
    const zuva_test::Analyser analyser = zuva_test::make_analyser("auto");
    zuva_set_refined(analyser.get(), refined);
    for (const SampleCase &c : sample_cases()) {
      const std::string name = c.name + (refined != 0 ? ", refined" : "");
      zuva_analyse_const(analyser.get(), c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
      expect_each_once(analyser->sample.surveys->work, name);
    }
  }
}

// The languages that 8-bit text is tried as take their counts from the
// counts by parity that routed it: the bytes are counted once in all.
TEST(AutoSample, EightBitTextIsCountedOnceForEveryLanguage) {
  const zuva_test::Analyser analyser = zuva_test::make_analyser("auto");
  const Bytes sample = in_charset("ru", "cp1251");
  const ZuvaEncoding answer =
      zuva_analyse_const(analyser.get(), sample.data(), static_cast<uint32_t>(sample.size()));
  EXPECT_EQ(answer.charset, zuva_test::charset_id("cp1251"));
  const SampleWork &work = analyser->sample.surveys->work;
  EXPECT_EQ(work.parity_counts, 1u);
  EXPECT_EQ(work.byte_counts, 0u);
}

// The detection surveys UTF-8 before any count, and the analysis of no
// language that it hands the sample to reads the same survey; text in
// 16-bit units is surveyed once for the tests that the analyser of no
// language tries and for the analysis of the language that it is read as.
TEST(AutoSample, UncountedSurveysAreHandedToTheLanguages) {
  const std::u32string russian = zuva_test::fixture_text("ru");
  const struct {
    const char *name;
    Bytes bytes;
    uint32_t SampleWork::*survey;
    const char *answer;
  } cases[] = {
      {"UTF-8", zuva_test::encode_utf8(russian), &SampleWork::utf8_surveys, "utf-8"},
      {"UTF-8 with a mark", with_utf8_mark(zuva_test::encode_utf8(russian)), &SampleWork::utf8_surveys,
       "utf-8"},
      {"UTF-16LE with a mark", with_utf16_mark(zuva_test::encode_utf16(russian, false)),
       &SampleWork::unit_surveys, "UCS-2"},
  };
  for (const auto &c : cases) {
    const zuva_test::Analyser analyser = zuva_test::make_analyser("auto");
    const ZuvaEncoding answer =
        zuva_analyse_const(analyser.get(), c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    EXPECT_EQ(answer.charset, zuva_test::charset_id(c.answer)) << c.name;
    EXPECT_EQ(analyser->sample.surveys->work.*c.survey, 1u) << c.name;
  }
}

}  // namespace
