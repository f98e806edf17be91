// The box-drawing filter on frames drawn in the DOS and KOI8 code pages,
// written with the real line characters and encoded at test time.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "boxdraw_rules.h"
#include "core/zuva_private.h"
#include "sample_text.h"
#include "scan/boxdraw_rows.h"

namespace {

using zuva_test::Analyser;
using zuva_test::charset_id;
using zuva_test::encode;
using zuva_test::make_analyser;

struct Filtered {
  std::string bytes;
  uint32_t replaced;
};

// Runs the filter of `analyser` on a copy of `sample`, in place as under
// zuva_analyse.  Every test checks that the count it returns is the number
// of bytes it changed.
Filtered filter(ZuvaAnalyserState *analyser, std::string sample, unsigned char fill = ' ') {
  const std::string before = sample;
  analyser->options.const_buffer = 0;
  analyser->sample.buffer = reinterpret_cast<unsigned char *>(sample.data());
  analyser->sample.size = static_cast<uint32_t>(sample.size());
  const uint32_t replaced = zuva_filter_boxdraw(analyser, fill);
  EXPECT_EQ(analyser->sample.size, before.size());
  uint32_t changed = 0;
  for (size_t i = 0; i < before.size(); i++)
    if (before[i] != sample[i]) changed++;
  EXPECT_EQ(replaced, changed) << "the count must equal the bytes changed";
  return {sample, replaced};
}

struct Case {
  const char *what;
  std::u16string text;
  std::u16string expected;
};

// Filters every case in `charset` for an analyser of `lang`.
void check_cases(const char *lang, const char *charset, std::initializer_list<Case> cases) {
  Analyser analyser = make_analyser(lang);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Filtered result = filter(analyser.get(), encode(charset, c.text));
    EXPECT_EQ(result.bytes, encode(charset, c.expected));
  }
}

TEST(BoxDraw, RussianIbm866Frames) {
  check_cases("ru", "ibm866",
              {
                  {"rule with a junction", u"────┼────", u"         "},
                  {"junction between two rules", u"──┬──\r\n", u"     \r\n"},
                  {"single rule character between letters", u"да─нет", u"да─нет"},
                  {"double rule", u"═══", u"   "},
                  {"a run ends the sample", u"итог══", u"итог  "},
                  {"frame around a word", u"┌──────┐\r\n│ Привет │\r\n└──────┘",
                   u"        \r\n  Привет  \r\n        "},
                  {"vertical at the start, then a blank", u"│ текст", u"  текст"},
                  {"vertical at the start, then a letter", u"│текст", u"│текст"},
                  {"vertical at the end", u"текст │", u"текст  "},
                  {"vertical between a blank and a letter", u"а │б", u"а │б"},
                  // ─ next to ═ is two runs of one byte each
                  {"two different rule characters", u"─═", u"─═"},
                  {"letters only", u"Съешь же ещё этих мягких французских булок",
                   u"Съешь же ещё этих мягких французских булок"},
              });
}

TEST(BoxDraw, RussianKoi8rFrames) {
  check_cases("ru", "koi8r",
              {
                  {"frame around a word", u"╔════╗\n║ да ║\n╚════╝", u"      \n  да  \n      "},
                  {"single rule line", u"─", u"─"},
                  {"rule", u"так ──── вот", u"так      вот"},
                  // a lone ─ is no vertical character in KOI8-R
                  {"lone rule between blanks", u"a ─ b", u"a ─ b"},
              });
}

// Each pass blanks what draws boxes in its own charset, whatever the real
// one: in Russian text in IBM866 the KOI8-R pass blanks the lone и (0xA8,
// a double vertical line there), and in KOI8-R text the IBM866 pass blanks
// the lone в (0xD7, a junction there).
TEST(BoxDraw, RussianPassesBlankEachOthersCharacters) {
  check_cases("ru", "ibm866", {{"lone letter", u"кот и пёс", u"кот   пёс"}});
  check_cases("ru", "koi8r", {{"lone letter", u"жил в доме", u"жил   доме"}});
}

// The return value sums the passes: the KOI8-R frame and the IBM866 frame
// in one sample are both blanked.
TEST(BoxDraw, RussianCountsAddUp) {
  Analyser analyser = make_analyser("ru");
  const std::string koi8r_frame = encode("koi8r", u"║ ─── ║");
  const std::string ibm866_frame = encode("ibm866", u"║ ─── ║");
  const Filtered koi8r_only = filter(analyser.get(), koi8r_frame);
  const Filtered ibm866_only = filter(analyser.get(), ibm866_frame);
  EXPECT_EQ(koi8r_only.replaced, 5u);
  EXPECT_EQ(ibm866_only.replaced, 5u);
  const Filtered both = filter(analyser.get(), koi8r_frame + "\n" + ibm866_frame);
  EXPECT_EQ(both.replaced, 10u);
  EXPECT_EQ(both.bytes, std::string(15, ' ').replace(7, 1, "\n"));
}

// KOI8-U marks its horizontal line 0x80 as vertical too, so that a lone one
// between blanks goes; KOI8-UNI has 0x80 as its only horizontal character.
TEST(BoxDraw, Koi8Variants) {
  struct Row {
    const char *charset;
    std::string sample;
    std::string expected;
  };
  const Row rows[] = {
      {"koi8u", "a \x80 b", "a   b"},
      {"koi8r", "a \x80 b", "a \x80 b"},
      {"koi8u", "\xA0\xA0\xA0", "   "},
      {"koi8uni", "\x80\x80\x80", "   "},
      {"koi8uni", "\xA0\xA0\xA0", "\xA0\xA0\xA0"},
      {"koi8uni", "a \x81 b \xA4 c", "a   b \xA4 c"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.charset);
    // An analyser of a language with just this charset.
    int32_t charset = charset_id(row.charset);
    ZuvaAnalyserState state{};
    state.ncharsets = 1;
    state.charsets = &charset;
    EXPECT_EQ(filter(&state, row.sample).bytes, row.expected);
  }
}

TEST(BoxDraw, SamplesThatAreLeftAlone) {
  // No charset of Bulgarian or Chinese draws boxes.
  for (const char *lang : {"bg", "zh", "__"}) {
    SCOPED_TRACE(lang);
    Analyser analyser = make_analyser(lang);
    EXPECT_EQ(filter(analyser.get(), "\xC4\xC4\xC4 \xB3 \x80\x80").replaced, 0u);
  }
  // A single byte has neither runs nor neighbours.
  Analyser russian = make_analyser("ru");
  for (const char *one : {"\xB3", "\xC4", "\x81"}) EXPECT_EQ(filter(russian.get(), one).replaced, 0u);
  // An empty sample, even without a buffer.
  russian->sample.buffer = nullptr;
  russian->sample.size = 0;
  EXPECT_EQ(zuva_filter_boxdraw(russian.get(), ' '), 0u);
}

TEST(BoxDraw, AnyWhiteSpaceFills) {
  Analyser analyser = make_analyser("ru");
  const std::string rule = encode("ibm866", u"│ ───");
  EXPECT_EQ(filter(analyser.get(), rule, '\t').bytes, "\t \t\t\t");
}

TEST(BoxDraw, EqualsThePlainAlgorithmForEveryLength) {
  for (const ZuvaBoxDraw &row : BOXDRAW) {
    SCOPED_TRACE(row.csname);
    // The bytes that matter to the row, with white space and letters.
    std::vector<unsigned char> alphabet = {row.h1, row.h2, row.h1, ' ', ' ', '\n', '\t', 'x', 0xE9};
    for (unsigned b = 0; b < 256 && alphabet.size() < 13; b++)
      if (row.isvbox[b] != 0 && b != row.h1) alphabet.push_back(static_cast<unsigned char>(b));
    int32_t charset = charset_id(row.csname);
    uint32_t seed = 1;
    for (uint32_t size = 0; size <= 64; size++) {
      for (int round = 0; round < 20; round++) {
        // An exactly sized block, so that the address sanitizer sees any
        // read past either end.
        std::vector<unsigned char> sample(size);
        for (unsigned char &b : sample) {
          seed = seed * 1103515245 + 12345;
          b = alphabet[(seed >> 16) % alphabet.size()];
        }
        const std::vector<unsigned char> expected = zuva_test::boxdraw_by_bytes(row, sample, ' ');
        ZuvaAnalyserState state{};
        state.ncharsets = 1;
        state.charsets = &charset;
        state.sample.buffer = sample.data();
        state.sample.size = size;
        zuva_filter_boxdraw(&state, ' ');
        ASSERT_EQ(sample, expected) << "size " << size << " round " << round;
      }
    }
  }
}

TEST(BoxDrawDeathTest, FillMustBeWhiteSpace) {
  Analyser analyser = make_analyser("ru");
  std::string sample = "text";
  analyser->sample.buffer = reinterpret_cast<unsigned char *>(sample.data());
  analyser->sample.size = static_cast<uint32_t>(sample.size());
  EXPECT_DEATH(zuva_filter_boxdraw(analyser.get(), '_'),
               "filters:[0-9]+: assertion failed: zuva_isspace\\(fill_char\\)");
}

}  // namespace
