// The multibyte tests (UTF-8, UTF-7, UCS-2, UCS-4, TeX accents, HZ) and the
// lists that run them.  Samples are built while the tests run, from
// UTF-32 literals encoded by the small encoders below, so that every
// expected verdict follows from the text and its encoding.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <latch>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#if ZUVA_HAVE_ICONV
#include <iconv.h>
#endif

#include <gtest/gtest.h>

#include "core/zuva_private.h"
#include "encoders.h"
#include "scan/ucs2_walk.h"
#include "scan/ucs4_units.h"
#include "statistics/statistics.h"
#include "steps/multibyte.h"

namespace {

struct AnalyserFree {
  void operator()(ZuvaAnalyserState *analyser) const { zuva_analyser_free(analyser); }
};
using Analyser = std::unique_ptr<ZuvaAnalyserState, AnalyserFree>;

Analyser make_analyser(const char *code) { return Analyser(zuva_analyser_alloc(code)); }

using Bytes = std::vector<unsigned char>;
using zuva_test::encode_utf8;

Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes operator+(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes repeat(const Bytes &piece, size_t times) {
  Bytes out;
  for (size_t i = 0; i < times; i++) out = out + piece;
  return out;
}

int32_t charset(const char *name) {
  const int32_t id = zuva_name_to_charset(name);
  EXPECT_NE(id, ZUVA_CS_UNKNOWN) << name;
  return id;
}

// ------------------------------------------------------------------
// Encoders

const std::u32string_view CZECH =
    U"Příliš žluťoučký kůň úpěl ďábelské ódy.\nŽluťoučký kůň pije vodu z řeky.\n";
const std::u32string_view RUSSIAN =
    U"Съешь же ещё этих мягких французских булок, да выпей чаю.\nВ чащах юга жил бы цитрус.\n";
const std::u32string_view ENGLISH =
    U"The quick brown fox jumps over the lazy dog.\nPack my box with five dozen jugs.\n";

struct Text {
  const char *name;
  std::u32string_view text;
};

const Text TEXTS[] = {{"czech", CZECH}, {"russian", RUSSIAN}, {"english", ENGLISH}};

enum class Endian { BIG, LITTLE };

// UCS-2 (the texts are all in the BMP), with or without a leading mark.
Bytes ucs2(std::u32string_view text, Endian endian, bool mark) {
  std::u32string units = mark ? U"\uFEFF" : U"";
  units += text;
  Bytes out;
  for (const char32_t c : units) {
    const auto high = static_cast<unsigned char>(static_cast<uint32_t>(c) >> 8);
    const auto low = static_cast<unsigned char>(static_cast<uint32_t>(c) & 0xFF);
    if (endian == Endian::BIG) {
      out.push_back(high);
      out.push_back(low);
    } else {
      out.push_back(low);
      out.push_back(high);
    }
  }
  return out;
}

// The four byte orders of UCS-4 that the test tells apart, as the position
// in the big-endian unit v0 v1 v2 v3 of each stored byte, with the surface
// that each is reported with.
struct Ucs4Order {
  const char *name;
  std::array<size_t, 4> layout;
  ZuvaSurface surface;
};

const Ucs4Order UCS4_ORDERS[] = {
    {"1234", {0, 1, 2, 3}, 0},
    {"4321", {3, 2, 1, 0}, ZUVA_SURFACE_PERM_4321},
    {"3412", {2, 3, 0, 1}, ZUVA_SURFACE_PERM_4321 | ZUVA_SURFACE_PERM_21},
    {"2143", {1, 0, 3, 2}, ZUVA_SURFACE_PERM_21},
};

Bytes ucs4(std::u32string_view text, const Ucs4Order &order, bool mark) {
  std::u32string units = mark ? U"\uFEFF" : U"";
  units += text;
  Bytes out;
  for (const char32_t c : units) {
    const auto u = static_cast<uint32_t>(c);
    const std::array<unsigned char, 4> big = {
        static_cast<unsigned char>(u >> 24), static_cast<unsigned char>(u >> 16),
        static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)};
    for (const size_t position : order.layout) out.push_back(big[position]);
  }
  return out;
}

constexpr std::string_view BASE64_DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// UTF-7 with ASCII written directly, "+-" for '+', and every run of other
// characters as "+" base64 "-" padded with zero bits.  Returns the text
// and how many 16-bit units its runs carry.
struct Utf7 {
  Bytes text;
  uint32_t units;
};

Utf7 utf7(std::u32string_view text) {
  Utf7 out{{}, 0};
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == U'+') {
      out.text = out.text + bytes("+-");
      i++;
    } else if (text[i] < 0x80) {
      out.text.push_back(static_cast<unsigned char>(text[i++]));
    } else {
      out.text.push_back('+');
      uint32_t bits = 0;
      unsigned pending = 0;
      for (; i < text.size() && text[i] >= 0x80; i++) {
        bits = (bits << 16) | static_cast<uint16_t>(text[i]);
        pending += 16;
        out.units++;
        for (; pending >= 6; pending -= 6)
          out.text.push_back(static_cast<unsigned char>(BASE64_DIGITS[(bits >> (pending - 6)) & 0x3F]));
        bits &= (1u << pending) - 1;
      }
      if (pending > 0)
        out.text.push_back(static_cast<unsigned char>(BASE64_DIGITS[(bits << (6 - pending)) & 0x3F]));
      out.text.push_back('-');
    }
  }
  return out;
}

// ------------------------------------------------------------------
// Running a test

// What the driver may have found before a list runs: the tests must keep
// it, and must never write the error code.
constexpr ZuvaSurface EARLIER_SURFACE = ZUVA_SURFACE_QP;
constexpr ZuvaErrno EARLIER_ERRNO = ZUVA_EWINNER;

struct Outcome {
  int32_t charset;      // ZUVA_CS_UNKNOWN: not recognised
  ZuvaSurface surface;  // the bits that the test added

  bool operator==(const Outcome &) const = default;
};

void PrintTo(const Outcome &outcome, std::ostream *os) {
  *os << "{charset " << outcome.charset << ", surface " << outcome.surface << "}";
}

const Outcome NOT_RECOGNISED = {ZUVA_CS_UNKNOWN, 0};

// An analyser for one language with the sample loaded as the analysis
// loads it; `run` calls a test and checks the contract of every test.
class MultibyteFixture : public testing::Test {
 protected:
  explicit MultibyteFixture(const char *language = "cs") : analyser(make_analyser(language)) {}

  Outcome run(ZuvaMultibyteTest test, const Bytes &sample) {
    Bytes working = sample;
    return run_on(test, working);
  }

  // Runs on the caller's bytes in place.
  Outcome run_on(ZuvaMultibyteTest test, std::span<unsigned char> working) {
    const Bytes before(working.begin(), working.end());
    analyser->sample.buffer = working.data();
    analyser->sample.size = static_cast<uint32_t>(working.size());
    count_characters(analyser.get());
    analyser->result = {ZUVA_CS_UNKNOWN, EARLIER_SURFACE};
    analyser->error_code = EARLIER_ERRNO;

    const int32_t recognised = test(analyser.get());

    EXPECT_TRUE(std::equal(working.begin(), working.end(), before.begin())) << "the sample changed";
    EXPECT_EQ(analyser->error_code, EARLIER_ERRNO);
    EXPECT_EQ(analyser->result.surface & EARLIER_SURFACE, EARLIER_SURFACE) << "surface bits were removed";
    if (recognised == 0) {
      EXPECT_EQ(analyser->result.charset, ZUVA_CS_UNKNOWN);
      EXPECT_EQ(analyser->result.surface, EARLIER_SURFACE);
      return NOT_RECOGNISED;
    }
    EXPECT_EQ(recognised, 1);
    EXPECT_NE(analyser->result.charset, ZUVA_CS_UNKNOWN);
    return {analyser->result.charset, analyser->result.surface & ~EARLIER_SURFACE};
  }

  Analyser analyser;
};

// ------------------------------------------------------------------
// Strict UTF-8

using Utf8Strict = MultibyteFixture;

TEST_F(Utf8Strict, RecognisesEveryLeadClass) {
  struct Case {
    const char *name;
    Bytes sample;
    ZuvaSurface eol;
  };
  // Overlong forms, surrogates and code points past U+10FFFF are not
  // looked at: only the lead bytes and their continuation bytes are.
  const Case cases[] = {
      {"czech", encode_utf8(CZECH), ZUVA_SURFACE_EOL_LF},
      {"russian", encode_utf8(RUSSIAN), ZUVA_SURFACE_EOL_LF},
      {"crlf", repeat(encode_utf8(U"žluťoučký\r\n"), 3), ZUVA_SURFACE_EOL_CRLF},
      {"three and four bytes", repeat(encode_utf8(U"€𝄞 "), 5), ZUVA_SURFACE_EOL_LF},
      {"five bytes", repeat(bytes("\xF8\x88\x80\x80\x80 "), 10), ZUVA_SURFACE_EOL_LF},
      {"six bytes", repeat(bytes("\xFC\x84\x80\x80\x80\x80 "), 10), ZUVA_SURFACE_EOL_LF},
      {"overlong", repeat(bytes("\xC0\x80\xC1\xBF"), 5), ZUVA_SURFACE_EOL_LF},
      {"surrogate", repeat(bytes("\xED\xA0\x80"), 10), ZUVA_SURFACE_EOL_LF},
      {"past U+10FFFF", repeat(bytes("\xF4\x90\x80\x80"), 10), ZUVA_SURFACE_EOL_LF},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(is_valid_utf8, c.sample), (Outcome{charset("utf-8"), c.eol}));
  }
}

TEST_F(Utf8Strict, CountsSequencesAgainstTheMinimum) {
  struct Case {
    std::u32string_view text;
    uint32_t significant;
    bool recognised;
  };
  const Case cases[] = {
      {U"ж ж ж ж ж ж ж ж ж ж", 10, true},
      {U"ж ж ж ж ж ж ж ж ж", 10, false},
      {U"ж€𝄞", 3, true},
      {U"ж€𝄞", 4, false},
      {U"plain ASCII", 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.text.size() << " characters, minimum " << c.significant);
    zuva_set_significant(analyser.get(), c.significant);
    EXPECT_EQ(run(is_valid_utf8, encode_utf8(c.text)),
              (c.recognised ? Outcome{charset("utf-8"), ZUVA_SURFACE_EOL_LF} : NOT_RECOGNISED));
  }
}

TEST_F(Utf8Strict, RejectsBrokenSequences) {
  const Bytes text = encode_utf8(RUSSIAN);
  const char *pieces[] = {
      "\x80",          // stray continuation byte
      "\xBF",          // another one
      "\xC3\x41",      // lead byte followed by ASCII
      "\xC3\xC3\xA9",  // lead byte followed by a lead byte
      "\xE2\x82 ",     // sequence cut short inside the text
      "\xFE",          // never in UTF-8
      "\xFF",
      "caf\xE9 au",  // Latin-1
  };
  ASSERT_NE(run(is_valid_utf8, text), NOT_RECOGNISED);
  for (const char *piece : pieces) {
    SCOPED_TRACE(testing::PrintToString(std::string(piece)));
    EXPECT_EQ(run(is_valid_utf8, text + bytes(piece) + text), NOT_RECOGNISED);
  }
}

// ASCII is skipped many bytes at a time: every position in and around
// such a stride must be looked at exactly as a byte-by-byte scan would.
TEST_F(Utf8Strict, SeesEveryByteOfAnAsciiRun) {
  const Bytes ascii = bytes("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-");
  zuva_set_significant(analyser.get(), 1);
  const Outcome utf8_lf = {charset("utf-8"), ZUVA_SURFACE_EOL_LF};
  for (size_t offset = 0; offset <= ascii.size(); offset++) {
    SCOPED_TRACE(testing::Message() << "offset " << offset);
    const Bytes before(ascii.begin(), ascii.begin() + static_cast<ptrdiff_t>(offset));
    const Bytes after(ascii.begin() + static_cast<ptrdiff_t>(offset), ascii.end());

    EXPECT_EQ(run(is_valid_utf8, before + encode_utf8(U"é") + after), utf8_lf);
    EXPECT_EQ(run(is_valid_utf8, before + bytes("\x80") + after), NOT_RECOGNISED);

    zuva_set_significant(analyser.get(), 2);
    EXPECT_EQ(run(is_valid_utf8, before + encode_utf8(U"é") + after), NOT_RECOGNISED)
        << "one sequence, not two";
    zuva_set_significant(analyser.get(), 1);

    // A cut-off last sequence still counts as one.
    const Bytes cut_off = before + bytes("\xE2\x82");
    EXPECT_EQ(run(is_valid_utf8, cut_off), NOT_RECOGNISED);
    zuva_set_termination_strictness(analyser.get(), 0);
    EXPECT_EQ(run(is_valid_utf8, cut_off), utf8_lf);
    zuva_set_termination_strictness(analyser.get(), 1);
  }
}

// ------------------------------------------------------------------
// Both UTF-8 tests

using Utf8Both = MultibyteFixture;

TEST_F(Utf8Both, CutOffLastSequenceAndStrictness) {
  // 100 sequences tolerate the 2 failures that a cut-off sequence weighs.
  const Bytes sample = repeat(encode_utf8(U"ж"), 100) + bytes("\xE2\x82");
  const Outcome utf8_lf = {charset("utf-8"), ZUVA_SURFACE_EOL_LF};
  const Outcome utf8_damaged = {charset("utf-8"), ZUVA_SURFACE_EOL_LF | ZUVA_SURFACE_EOL_BIN};

  EXPECT_EQ(run(is_valid_utf8, sample), NOT_RECOGNISED);
  EXPECT_EQ(run(looks_like_utf8, sample), utf8_damaged);
  zuva_set_termination_strictness(analyser.get(), 0);
  EXPECT_EQ(run(is_valid_utf8, sample), utf8_lf);
  EXPECT_EQ(run(looks_like_utf8, sample), utf8_lf);
}

TEST_F(Utf8Both, ByteOrderMarkIsWorthSequences) {
  const Bytes mark = bytes("\xEF\xBB\xBF");
  const Outcome utf8_lf = {charset("utf-8"), ZUVA_SURFACE_EOL_LF};

  // The mark alone: the integer part of sqrt(3) + 3/10 is 2.
  zuva_set_significant(analyser.get(), 2);
  EXPECT_EQ(run(is_valid_utf8, mark), utf8_lf);
  zuva_set_significant(analyser.get(), 3);
  EXPECT_EQ(run(is_valid_utf8, mark), NOT_RECOGNISED);
  EXPECT_EQ(run(looks_like_utf8, mark), utf8_lf);

  // 1000 bytes with the mark start at 131 sequences.
  const Bytes long_ascii = mark + Bytes(997, 'a');
  zuva_set_significant(analyser.get(), 131);
  EXPECT_EQ(run(is_valid_utf8, long_ascii), utf8_lf);
  zuva_set_significant(analyser.get(), 132);
  EXPECT_EQ(run(is_valid_utf8, long_ascii), NOT_RECOGNISED);

  // ... and tolerate 3 broken ones (131 x 0.0275), not 4.
  Bytes damaged = long_ascii;
  for (size_t i = 0; i < 3; i++) damaged[100 + 100 * i] = 0x80;
  EXPECT_EQ(run(looks_like_utf8, damaged),
            (Outcome{charset("utf-8"), ZUVA_SURFACE_EOL_LF | ZUVA_SURFACE_EOL_BIN}));
  damaged[400] = 0x80;
  EXPECT_EQ(run(looks_like_utf8, damaged), NOT_RECOGNISED);
}

// The mark is left out of the line-terminator detection too: an LF right
// after it is the first byte of the text, which the pairing never checks.
TEST_F(Utf8Both, LineTerminatorsAreTakenAfterTheMark) {
  const Bytes sample = bytes("\xEF\xBB\xBF\n") + repeat(encode_utf8(U"ж"), 10) + bytes("\r");
  const Outcome expected = {charset("utf-8"), ZUVA_SURFACE_EOL_CRLF};
  EXPECT_EQ(run(is_valid_utf8, sample), expected);
  EXPECT_EQ(run(looks_like_utf8, sample), expected);
}

// ------------------------------------------------------------------
// Tolerant UTF-8

using Utf8Tolerant = MultibyteFixture;

// At threshold 1 the test tolerates one failure per two sequences, so a
// piece with f failures that adds d sequences needs 2f - d good ones.
TEST_F(Utf8Tolerant, BrokenPiecesCountAsFailures) {
  struct Case {
    const char *name;
    Bytes piece;
    int failures;
    int sequences;
  };
  const Case cases[] = {
      // The byte that breaks a sequence is consumed: the second C3 is not
      // a lead byte, and the A9 after it is a stray byte.
      {"C3 C3 A9", bytes("\xC3\xC3\xA9"), 2, 0},
      {"C3 E2 82 AC", bytes("\xC3\xE2\x82\xAC"), 3, 0},
      {"Latin-1 e acute and space", bytes("\xE9 "), 1, 0},
      {"lead and ASCII", bytes("\xC3\x41"), 1, 0},
      {"four-byte lead cut by ASCII", bytes("\xF0\x9D\x84x"), 1, 0},
      {"stray continuation", bytes("\x80"), 1, 0},
      {"FE", bytes("\xFE"), 1, 0},
      {"FF", bytes("\xFF"), 1, 0},
      {"valid sequence", encode_utf8(U"€"), 0, 1},
      // Cut off at the end of the sample: still a sequence, and 2 failures.
      {"cut-off last sequence", bytes("\xE2\x82"), 2, 1},
  };
  zuva_set_threshold(analyser.get(), 1.0);
  const Bytes good = encode_utf8(U"ж");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const int needed = 2 * c.failures - c.sequences;
    const ZuvaSurface damage = c.failures > 0 ? ZUVA_SURFACE_EOL_BIN : 0;
    const Bytes enough = repeat(good, static_cast<size_t>(std::max(needed, 0))) + c.piece;
    EXPECT_EQ(run(looks_like_utf8, enough), (Outcome{charset("utf-8"), ZUVA_SURFACE_EOL_LF | damage}));
    if (needed > 0) {
      const Bytes too_few = repeat(good, static_cast<size_t>(needed - 1)) + c.piece;
      EXPECT_EQ(run(looks_like_utf8, too_few), NOT_RECOGNISED);
    }
  }
}

TEST_F(Utf8Tolerant, ThresholdSetsTheToleratedShare) {
  struct Case {
    double threshold;
    size_t sequences;
    size_t failures;
    bool recognised;
  };
  const Case cases[] = {
      {1.4142, 100, 2, true}, {1.4142, 100, 3, false}, {1.4142, 0, 1, false},
      {2.0, 100, 0, true},    {2.0, 100, 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << ", " << c.sequences << " sequences, "
                                    << c.failures << " failures");
    zuva_set_threshold(analyser.get(), c.threshold);
    const Bytes sample = repeat(bytes("caf\xE9 "), c.failures) + repeat(encode_utf8(U"ж "), c.sequences);
    const ZuvaSurface damage = c.failures > 0 ? ZUVA_SURFACE_EOL_BIN : 0;
    EXPECT_EQ(run(looks_like_utf8, sample),
              (c.recognised ? Outcome{charset("utf-8"), ZUVA_SURFACE_EOL_LF | damage} : NOT_RECOGNISED));
  }
}

// ------------------------------------------------------------------
// UTF-7

using Utf7Test = MultibyteFixture;

// Literal plus signs raise the count of '+' without carrying units.
Bytes literal_plus_signs(size_t n) { return repeat(bytes("+- "), n); }

TEST_F(Utf7Test, RecognisesEncodedTextAndCountsItsUnits) {
  for (const Text &text : {TEXTS[0], TEXTS[1]}) {
    SCOPED_TRACE(text.name);
    const Utf7 encoded = utf7(text.text);
    const Bytes sample = literal_plus_signs(encoded.units) + encoded.text;
    zuva_set_significant(analyser.get(), encoded.units);
    EXPECT_EQ(run(is_valid_utf7, sample), (Outcome{charset("utf-7"), ZUVA_SURFACE_EOL_LF}));
    zuva_set_significant(analyser.get(), encoded.units + 1);
    EXPECT_EQ(run(is_valid_utf7, sample), NOT_RECOGNISED);
  }
}

TEST_F(Utf7Test, RunsMustEndOnZeroBits) {
  struct Case {
    const char *run;  // the bytes between '+' and the end of the run
    const char *end;  // the byte that ends the run
    uint32_t units;
    bool valid;
  };
  const Case cases[] = {
      // 18 bits, 2 spare: E is 4, F is 5, C is 2.
      {"AGE", "-", 1, true},
      {"AGF", "-", 0, false},
      {"AGC", "-", 0, false},
      // 6 spare bits: A is 0, B is 1, g is 32.
      {"A", "-", 0, true},
      {"B", "-", 0, false},
      {"g", "-", 0, false},
      // 12 bits, 4 spare: Q is 16, R is 17, I is 8.
      {"AQ", "-", 0, true},
      {"AR", "-", 0, false},
      {"AI", "-", 0, false},
      {"AAA/", "-", 1, true},  // 24 bits: no spare bit
      {"AAAAAQ", "-", 2, true},
      {"AAAAAAAA", "-", 3, true},
      {"AG+A", "-", 1, true},  // the '+' belongs to the run: 24 bits
      {"AGE", ".", 1, true},   // any byte outside the alphabet ends a run
      {"AGE", " ", 1, true},
      {"", "-", 0, true},   // "+-" is a literal '+'
      {"", " ", 0, false},  // an empty run
      {"", "=", 0, false},
  };
  // Each sample also carries one known-good unit, so that a valid run
  // without units is seen to be accepted.
  const Bytes known_good = bytes(" +AGE-");
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "+" << c.run << c.end);
    const Bytes sample = literal_plus_signs(12) + bytes("+") + bytes(c.run) + bytes(c.end) + known_good;
    const uint32_t units = c.units + 1;
    zuva_set_significant(analyser.get(), c.valid ? units : 1);
    EXPECT_EQ(run(is_valid_utf7, sample),
              (c.valid ? Outcome{charset("utf-7"), ZUVA_SURFACE_EOL_LF} : NOT_RECOGNISED));
    if (c.valid) {
      zuva_set_significant(analyser.get(), units + 1);
      EXPECT_EQ(run(is_valid_utf7, sample), NOT_RECOGNISED);
    }
  }
}

TEST_F(Utf7Test, SampleEndingInsideARunAndStrictness) {
  const Bytes complete = repeat(bytes("+AGE- "), 10);
  for (const char *ending : {"+", "+AGE", "+AGF"}) {
    SCOPED_TRACE(ending);
    const Bytes sample = complete + bytes(ending);
    zuva_set_termination_strictness(analyser.get(), 1);
    EXPECT_EQ(run(is_valid_utf7, sample), NOT_RECOGNISED);
    // The last run is neither checked nor counted.
    zuva_set_termination_strictness(analyser.get(), 0);
    EXPECT_EQ(run(is_valid_utf7, sample), (Outcome{charset("utf-7"), ZUVA_SURFACE_EOL_LF}));
  }
}

TEST_F(Utf7Test, NeedsAsManyPlusSignsAsTheMinimum) {
  // 9 runs of many units each: enough units, too few '+'.
  const Bytes sample = repeat(bytes("+BB8EMQQ1BDAEOw- "), 9);
  EXPECT_EQ(run(is_valid_utf7, sample), NOT_RECOGNISED);
  EXPECT_EQ(run(is_valid_utf7, sample + bytes("+BB8-")), (Outcome{charset("utf-7"), ZUVA_SURFACE_EOL_LF}));
}

// ------------------------------------------------------------------
// UCS-2

using Ucs2Test = MultibyteFixture;

TEST_F(Ucs2Test, ByteOrderFromMarkOrFirstCharacter) {
  struct Case {
    Text text;
    Endian endian;
    bool mark;
    bool recognised;
    ZuvaSurface permutation;
  };
  const Case cases[] = {
      {TEXTS[0], Endian::BIG, false, true, 0},
      {TEXTS[0], Endian::BIG, true, true, 0},
      {TEXTS[0], Endian::LITTLE, true, true, ZUVA_SURFACE_PERM_21},
      {TEXTS[0], Endian::LITTLE, false, true, ZUVA_SURFACE_PERM_21},  // 'P' is printable ASCII
      {TEXTS[1], Endian::BIG, false, true, 0},
      {TEXTS[1], Endian::LITTLE, true, true, ZUVA_SURFACE_PERM_21},
      // Starting with a Cyrillic letter, it is read as big-endian, where
      // none of its units is plausible.
      {TEXTS[1], Endian::LITTLE, false, false, 0},
      {TEXTS[2], Endian::LITTLE, false, true, ZUVA_SURFACE_PERM_21},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.text.name << (c.endian == Endian::BIG ? " big" : " little")
                                    << (c.mark ? " with mark" : ""));
    EXPECT_EQ(
        run(looks_like_ucs2, ucs2(c.text.text, c.endian, c.mark)),
        (c.recognised ? Outcome{charset("ucs-2"), c.permutation | ZUVA_SURFACE_EOL_LF} : NOT_RECOGNISED));
  }
}

// Marks after the first pair mean concatenated texts: the order is mixed,
// whatever it is at the end.
TEST_F(Ucs2Test, LaterMarkGivesMixedOrder) {
  struct Case {
    const char *name;
    Bytes sample;
  };
  const Case cases[] = {
      {"big then little", ucs2(CZECH, Endian::BIG, true) + ucs2(RUSSIAN, Endian::LITTLE, true)},
      {"little then big", ucs2(CZECH, Endian::LITTLE, true) + ucs2(RUSSIAN, Endian::BIG, true)},
      {"little twice", ucs2(CZECH, Endian::LITTLE, true) + ucs2(RUSSIAN, Endian::LITTLE, true)},
      {"big twice", ucs2(CZECH, Endian::BIG, true) + ucs2(RUSSIAN, Endian::BIG, true)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(looks_like_ucs2, c.sample),
              (Outcome{charset("ucs-2"), ZUVA_SURFACE_PERM_MIX | ZUVA_SURFACE_EOL_LF}));
  }
}

TEST_F(Ucs2Test, LineTerminatorsOfTheUnits) {
  struct Case {
    const char *name;
    std::u32string_view text;
    bool mark;
    ZuvaSurface eol;
  };
  const Case cases[] = {
      {"none at all", U"Здравствуй, мир", false, ZUVA_SURFACE_EOL_LF},
      {"LF", U"Здравствуй,\nмир\n", false, ZUVA_SURFACE_EOL_LF},
      {"CR", U"Здравствуй,\rмир\r", false, ZUVA_SURFACE_EOL_CR},
      {"CR LF", U"Здравствуй,\r\nмир\r\n", false, ZUVA_SURFACE_EOL_CRLF},
      {"CR LF after a mark", U"Здравствуй,\r\nмир\r\n", true, ZUVA_SURFACE_EOL_CRLF},
      {"one LF among CR LF", U"Здравствуй,\r\nмир\nи\r\nвсе\r", false, ZUVA_SURFACE_EOL_MIX},
      // The pair before the LF is the mark, not a CR.
      {"LF right after the mark", U"\nЗдравствуй,\r", true, ZUVA_SURFACE_EOL_MIX},
      // At offset 0 there is no pair before it to check.
      {"LF first", U"\nЗдравствуй,\r", false, ZUVA_SURFACE_EOL_CRLF},
  };
  for (const Case &c : cases) {
    for (const Endian endian : {Endian::BIG, Endian::LITTLE}) {
      SCOPED_TRACE(testing::Message() << c.name << (endian == Endian::BIG ? ", big" : ", little"));
      // Without a mark a little-endian Cyrillic text reads as big-endian.
      if (endian == Endian::LITTLE && !c.mark) continue;
      const ZuvaSurface permutation = endian == Endian::LITTLE ? ZUVA_SURFACE_PERM_21 : 0;
      EXPECT_EQ(run(looks_like_ucs2, ucs2(c.text, endian, c.mark)),
                (Outcome{charset("ucs-2"), permutation | c.eol}));
    }
  }
}

TEST_F(Ucs2Test, RejectsOddLengthImplausibleUnitsAndTooFewCharacters) {
  EXPECT_EQ(run(looks_like_ucs2, ucs2(CZECH, Endian::BIG, true) + bytes("x")), NOT_RECOGNISED);
  // Latin-1 letters are not plausible.
  EXPECT_EQ(run(looks_like_ucs2, ucs2(U"éèàçùâêîôûëïüÿ", Endian::BIG, false)), NOT_RECOGNISED);
  // Half the plausibility count is the number of plausible characters.
  const Outcome ucs2_lf = {charset("ucs-2"), ZUVA_SURFACE_EOL_LF};
  EXPECT_EQ(run(looks_like_ucs2, ucs2(U"Wikipedia!", Endian::BIG, false)), ucs2_lf);
  EXPECT_EQ(run(looks_like_ucs2, ucs2(U"Wikipedia", Endian::BIG, false)), NOT_RECOGNISED);
}

// The walk, which takes four pairs at a time where it can, against the
// rule pair by pair: random units of every kind (ASCII, white space, CR
// and LF, Cyrillic, implausible ones, marks of both orders) put anywhere
// relative to the blocks, in both orders.
Ucs2Walk walk_pair_by_pair(const Bytes &sample, uint32_t bonus) {
  Ucs2Walk walk;
  size_t order = sample[1] == 0 && sample[0] >= 0x20 && sample[0] <= 0x7E ? 1 : 0;
  uint64_t cr = 0;
  uint64_t lf = 0;
  bool every_lf_after_cr = true;
  for (size_t i = 0; i < sample.size(); i += 2) {
    const unsigned char high = sample[i + order];
    const unsigned char low = sample[i + 1 - order];
    if ((high == 0xFE && low == 0xFF) || (high == 0xFF && low == 0xFE)) {
      if (high == 0xFF) order ^= 1;
      if (i == 0)
        walk.plausible += bonus;
      else
        walk.marks++;
    } else if (high == 0) {
      const bool printable_or_space =
          (low >= 0x20 && low <= 0x7E) || low == 0x09 || low == 0x0A || low == 0x0C || low == 0x0D;
      if (printable_or_space) walk.plausible += 2;
      if (low == 0x0D) cr++;
      if (low == 0x0A) {
        lf++;
        if (i > 0 && !(sample[i - 2 + order] == 0 && sample[i - 1 - order] == 0x0D))
          every_lf_after_cr = false;
      }
    } else if (high <= 4) {
      walk.plausible += 2;
    }
  }
  walk.swapped = order == 1;
  walk.eol = cr == 0             ? ZUVA_SURFACE_EOL_LF
             : lf == 0           ? ZUVA_SURFACE_EOL_CR
             : every_lf_after_cr ? ZUVA_SURFACE_EOL_CRLF
                                 : ZUVA_SURFACE_EOL_MIX;
  return walk;
}

// Each of the 65536 units, four times over (one block), in both orders.
TEST(Ucs2Walk, EveryUnitWeighsWhatTheRuleSays) {
  for (uint32_t unit = 0; unit < 65536; unit++) {
    for (const bool little_endian : {false, true}) {
      const auto high = static_cast<unsigned char>(unit >> 8);
      const auto low = static_cast<unsigned char>(unit & 0xFF);
      Bytes sample;
      for (int k = 0; k < 4; k++) {
        sample.push_back(little_endian ? low : high);
        sample.push_back(little_endian ? high : low);
      }
      const Ucs2Walk expected = walk_pair_by_pair(sample, 1000);
      const Ucs2Walk walk =
          walk_ucs2(sample.data(), static_cast<uint32_t>(sample.size()), 1000, LoopKind::PORTABLE);
      ASSERT_EQ(walk.plausible, expected.plausible) << std::hex << unit << " little-endian " << little_endian;
      ASSERT_EQ(walk.marks, expected.marks) << std::hex << unit;
      ASSERT_EQ(walk.swapped, expected.swapped) << std::hex << unit;
      ASSERT_EQ(walk.eol, expected.eol) << std::hex << unit;
    }
  }
}

TEST(Ucs2Walk, FourPairsAtATimeCountAsOneByOne) {
  const uint16_t units[] = {0x0041, 0x0020, 0x0009, 0x000D, 0x000A, 0x000D, 0x000A, 0x0430,
                            0x044F, 0x0101, 0x00E9, 0x0007, 0x4E2D, 0xFEFF, 0xFFFE, 0x0000};
  std::mt19937 random(11);
  std::uniform_int_distribution<size_t> pick(0, std::size(units) - 1);
  std::uniform_int_distribution<unsigned> percent(0, 99);
  for (size_t pairs = 1; pairs < 120; pairs++) {
    for (int round = 0; round < 20; round++) {
      Bytes sample;
      const bool little_endian = round % 2 == 1;
      for (size_t k = 0; k < pairs; k++) {
        // Mostly text, so that whole blocks without special units occur.
        const uint16_t unit =
            percent(random) < 70 ? units[percent(random) % 2 == 0 ? 0 : 7] : units[pick(random)];
        const auto high = static_cast<unsigned char>(unit >> 8);
        const auto low = static_cast<unsigned char>(unit & 0xFF);
        sample.push_back(little_endian ? low : high);
        sample.push_back(little_endian ? high : low);
      }
      const auto size = static_cast<uint32_t>(sample.size());
      const Ucs2Walk expected = walk_pair_by_pair(sample, 1000);
      for (const LoopKind loop : ALL_LOOP_KINDS) {
        const Ucs2Walk walk = walk_ucs2(sample.data(), size, 1000, loop);
        SCOPED_TRACE(testing::Message()
                     << pairs << " pairs, round " << round << ", " << loop_kind_name(loop));
        EXPECT_EQ(walk.plausible, expected.plausible);
        EXPECT_EQ(walk.marks, expected.marks);
        EXPECT_EQ(walk.swapped, expected.swapped);
        EXPECT_EQ(walk.eol, expected.eol);
      }
    }
  }
}

// Long text with line ends at every distance from a vector's edge, past
// the runs of the vector loops, and at most one mark.
TEST(Ucs2Walk, LongTextCountsAsOneByOneWithEveryLoop) {
  std::mt19937 random(5);
  std::uniform_int_distribution<unsigned> percent(0, 99);
  for (const size_t pairs : {70000u, 131075u, 262150u}) {
    for (int round = 0; round < 6; round++) {
      Bytes sample;
      const bool little_endian = round % 2 == 1;
      const auto put = [&](uint16_t unit) {
        const auto high = static_cast<unsigned char>(unit >> 8);
        const auto low = static_cast<unsigned char>(unit & 0xFF);
        sample.push_back(little_endian ? low : high);
        sample.push_back(little_endian ? high : low);
      };
      while (sample.size() < 2 * pairs) {
        const unsigned p = percent(random);
        if (p < 3) {
          put(0x000D);
          if (round < 4 || p != 0) put(0x000A);  // a lone CR or LF now and then in the last rounds
        } else if (p < 4) {
          put(round >= 4 ? 0x000A : 0x000D);
        } else {
          put(p < 50 ? 0x0430 : p < 80 ? 0x0041 : p < 90 ? 0x0020 : p < 95 ? 0x00E9 : 0x4E2D);
        }
      }
      sample.resize(2 * pairs);
      if (round == 2) sample[2 * (pairs / 2)] = 0xFF, sample[2 * (pairs / 2) + 1] = 0xFE;
      const Ucs2Walk expected = walk_pair_by_pair(sample, 1000);
      for (const LoopKind loop : ALL_LOOP_KINDS) {
        SCOPED_TRACE(testing::Message()
                     << pairs << " pairs, round " << round << ", " << loop_kind_name(loop));
        const Ucs2Walk walk = walk_ucs2(sample.data(), static_cast<uint32_t>(sample.size()), 1000, loop);
        EXPECT_EQ(walk.plausible, expected.plausible);
        EXPECT_EQ(walk.marks, expected.marks);
        EXPECT_EQ(walk.swapped, expected.swapped);
        EXPECT_EQ(walk.eol, expected.eol);
      }
    }
  }
}

// ------------------------------------------------------------------
// UCS-4

using Ucs4Test = MultibyteFixture;

// The count of each byte order as the rule reads it: the unit's bytes in
// that order, its two most significant 0, its low half plausible.
UnitOrderCounts unit_counts_by_order(const unsigned char *begin, const unsigned char *end) {
  constexpr size_t VIEWS[4][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 3, 0, 1}, {1, 0, 3, 2}};
  UnitOrderCounts counts{};
  for (const unsigned char *u = begin; u < end; u += 4) {
    for (size_t k = 0; k < 4; k++) {
      const unsigned char b0 = u[VIEWS[k][0]], b1 = u[VIEWS[k][1]], b2 = u[VIEWS[k][2]], b3 = u[VIEWS[k][3]];
      const bool low_half =
          b2 == 0 ? (b3 == 0x09 || b3 == 0x0A || b3 == 0x0C || b3 == 0x0D || (b3 >= 0x20 && b3 <= 0x7E))
                  : b2 <= 4;
      if (b0 == 0 && b1 == 0 && low_half) counts[k] += 4;
    }
  }
  return counts;
}

TEST(Ucs4Orders, EveryLoopCountsAsTheRuleSays) {
  std::mt19937 random(9);
  const unsigned char bytes_of_units[] = {0x00, 0x00, 0x00, 0x00, 0x01, 0x04, 0x05, 0x09, 0x0A,
                                          0x0B, 0x20, 0x41, 0x7E, 0x7F, 0x30, 0xFE, 0xFF};
  std::uniform_int_distribution<size_t> pick(0, std::size(bytes_of_units));
  for (size_t units = 0; units < 100; units++) {
    for (const size_t offset : {0u, 4u, 12u, 28u}) {
      Bytes sample(offset + 4 * units);
      for (unsigned char &c : sample) {
        const size_t k = pick(random);
        c = k < std::size(bytes_of_units) ? bytes_of_units[k] : static_cast<unsigned char>(random());
      }
      // Some text without zero halves, which the loops pass over.
      if (units % 3 == 1)
        for (size_t i = offset; i + 1 < sample.size(); i += 2) sample[i] |= 0x40;
      const unsigned char *begin = sample.data() + offset;
      const unsigned char *end = sample.data() + sample.size();
      const UnitOrderCounts expected = unit_counts_by_order(begin, end);
      for (const LoopKind loop : ALL_LOOP_KINDS) {
        UnitOrderCounts counts{};
        add_unit_counts(begin, end, counts, loop);
        EXPECT_EQ(counts, expected) << units << " units from " << offset << ", " << loop_kind_name(loop);
      }
    }
  }
}

TEST_F(Ucs4Test, EachByteOrderHasItsSurface) {
  for (const Text &text : TEXTS) {
    for (const Ucs4Order &order : UCS4_ORDERS) {
      for (const bool mark : {false, true}) {
        SCOPED_TRACE(testing::Message() << text.name << " " << order.name << (mark ? " with mark" : ""));
        EXPECT_EQ(run(looks_like_ucs4, ucs4(text.text, order, mark)),
                  (Outcome{charset("ucs-4"), order.surface | ZUVA_SURFACE_EOL_LF}));
      }
    }
  }
}

TEST_F(Ucs4Test, LineTerminatorsOfTheBestOrder) {
  struct Case {
    const char *name;
    std::u32string_view text;
    bool mark;
    ZuvaSurface eol;
  };
  const Case cases[] = {
      {"LF", U"Здравствуй,\nмир\n", false, ZUVA_SURFACE_EOL_LF},
      {"CR", U"Здравствуй,\rмир\r", false, ZUVA_SURFACE_EOL_CR},
      {"CR LF", U"Здравствуй,\r\nмир\r\n", true, ZUVA_SURFACE_EOL_CRLF},
      {"one LF among CR LF", U"Здравствуй,\r\nмир\nи\r\nвсе\r", false, ZUVA_SURFACE_EOL_MIX},
      // After a mark, the LF is the first unit of the range examined.
      {"LF right after the mark", U"\nЗдравствуй,\r", true, ZUVA_SURFACE_EOL_CRLF},
  };
  for (const Case &c : cases) {
    for (const Ucs4Order &order : UCS4_ORDERS) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << order.name);
      EXPECT_EQ(run(looks_like_ucs4, ucs4(c.text, order, c.mark)),
                (Outcome{charset("ucs-4"), order.surface | c.eol}));
    }
  }
}

TEST_F(Ucs4Test, RejectsMisalignedLengthAndTooFewCharacters) {
  const Bytes text = ucs4(ENGLISH, UCS4_ORDERS[0], false);
  for (size_t extra = 1; extra < 4; extra++) {
    EXPECT_EQ(run(looks_like_ucs4, text + Bytes(extra, 0)), NOT_RECOGNISED) << extra << " bytes more";
  }
  EXPECT_EQ(run(looks_like_ucs4, ucs4(U"éèàçùâêîôûëïüÿ", UCS4_ORDERS[0], false)), NOT_RECOGNISED);
  // N printable characters count 4N in one order and nothing in the
  // others: N must reach the minimum.
  const Outcome ucs4_lf = {charset("ucs-4"), ZUVA_SURFACE_EOL_LF};
  EXPECT_EQ(run(looks_like_ucs4, ucs4(U"Wikipedia!", UCS4_ORDERS[1], false)),
            (Outcome{charset("ucs-4"), ZUVA_SURFACE_PERM_4321 | ZUVA_SURFACE_EOL_LF}));
  EXPECT_EQ(run(looks_like_ucs4, ucs4(U"Wikipedia!", UCS4_ORDERS[0], false)), ucs4_lf);
  EXPECT_EQ(run(looks_like_ucs4, ucs4(U"Wikipedia", UCS4_ORDERS[0], false)), NOT_RECOGNISED);
  // Text in two orders at once cancels out.
  EXPECT_EQ(run(looks_like_ucs4, ucs4(ENGLISH, UCS4_ORDERS[0], false) + ucs4(ENGLISH, UCS4_ORDERS[1], false)),
            NOT_RECOGNISED);
}

// The test permutes its working buffer: the caller's sample itself, or a
// copy of it for a constant sample.  `run_on` checks that the bytes are as
// before either way; a constant sample in read-only memory shows that it
// is not even written.
class ReadOnlyPages {
 public:
  explicit ReadOnlyPages(const Bytes &content)
      : size_(content.size()),
        pages_(mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {
    EXPECT_NE(pages_, MAP_FAILED);
    memcpy(pages_, content.data(), size_);
    EXPECT_EQ(mprotect(pages_, size_, PROT_READ), 0);
  }
  ~ReadOnlyPages() { munmap(pages_, size_); }
  ReadOnlyPages(const ReadOnlyPages &) = delete;
  ReadOnlyPages &operator=(const ReadOnlyPages &) = delete;

  std::span<unsigned char> bytes() { return {static_cast<unsigned char *>(pages_), size_}; }

 private:
  size_t size_;
  void *pages_;
};

TEST_F(Ucs4Test, LeavesTheCallersBytesAsTheyWere) {
  struct Case {
    const char *name;
    Bytes sample;
    bool recognised;
  };
  const Case cases[] = {
      {"recognised", ucs4(RUSSIAN, UCS4_ORDERS[2], true), true},
      {"cancelled out", ucs4(ENGLISH, UCS4_ORDERS[0], false) + ucs4(ENGLISH, UCS4_ORDERS[3], false), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    analyser->options.const_buffer = 0;
    Bytes in_place = c.sample;
    EXPECT_EQ(run_on(looks_like_ucs4, in_place) != NOT_RECOGNISED, c.recognised);

    analyser->options.const_buffer = 1;
    ReadOnlyPages read_only(c.sample);
    EXPECT_EQ(run_on(looks_like_ucs4, read_only.bytes()) != NOT_RECOGNISED, c.recognised);
  }
}

// ------------------------------------------------------------------
// TeX

using TeXTest = MultibyteFixture;

TEST_F(TeXTest, CountsAccentCommandsFollowedByALetter) {
  struct Case {
    std::string piece;
    uint32_t accents;
  };
  std::vector<Case> cases = {
      {"\\'{e}", 1},
      {"\\'   e", 1},
      {"\\' {\t{\n e", 1},
      {"\\v{z}", 1},
      {"\\v z", 1},
      {"\\\\'e", 1},  // the second backslash starts the command
      // Longer command names that begin with the letter of an accent.
      {"\\vz", 0},
      {"\\vec x", 0},
      {"\\textbf{a}", 0},
      {"\\begin{document}", 0},
      {"\\'1", 0},
      {"\\\\\\e", 0},
      {"\\x{e}", 0},
      {"\\a e", 0},
      {"\\'\\'e", 1},
      {"\\'", 0},
      {"\\v", 0},  // nothing after the command
  };
  for (const char c : std::string_view("\"'.=^`~")) cases.push_back({std::string("\\") + c + "e", 1});
  for (const char c : std::string_view("Hbcdkrtuv")) {
    cases.push_back({std::string("\\") + c + "{o}", 1});
    cases.push_back({std::string("\\") + c + " o", 1});
  }
  // Backslashes that start no accent, so that the count of backslashes
  // never decides alone.
  const Bytes padding = repeat(bytes("\\x "), 10);
  constexpr size_t COPIES = 10;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.piece);
    // Joined by spaces, so that the last copy ends the sample.
    Bytes sample = padding + bytes(c.piece);
    for (size_t i = 1; i < COPIES; i++) sample = sample + bytes(" ") + bytes(c.piece);
    const auto total = static_cast<uint32_t>(COPIES * c.accents);
    if (total == 0) {
      zuva_set_significant(analyser.get(), 1);
      EXPECT_EQ(run(looks_like_TeX, sample), NOT_RECOGNISED);
      continue;
    }
    zuva_set_significant(analyser.get(), total);
    EXPECT_EQ(run(looks_like_TeX, sample), (Outcome{charset("TeX"), ZUVA_SURFACE_EOL_LF}));
    zuva_set_significant(analyser.get(), total + 1);
    EXPECT_EQ(run(looks_like_TeX, sample), NOT_RECOGNISED);
  }
}

// ------------------------------------------------------------------
// HZ

class HzTest : public MultibyteFixture {
 protected:
  HzTest() : MultibyteFixture("zh") {}
};

// GB bytes as HZ writes them, 0x21..0x7E; which characters they stand for
// does not matter to the test.
Bytes gb(size_t count) {
  Bytes out;
  for (size_t i = 0; i < count; i++) out.push_back(static_cast<unsigned char>(0x30 + i % 40));
  return out;
}

Bytes section(size_t count) { return bytes("~{") + gb(count) + bytes("~}"); }

TEST_F(HzTest, EscapeStructure) {
  struct Case {
    const char *name;
    Bytes sample;
    bool recognised;
    int32_t strictness = 1;
    uint32_t significant = 10;
  };
  const Case cases[] = {
      {"one section", bytes("Hello ") + section(10) + bytes(" world"), true},
      {"too few bytes", bytes("Hello ") + section(9) + bytes(" world"), false},
      {"bytes of two sections", section(5) + bytes(" and ") + section(5), true},
      {"section at the very start", section(10), true},
      {"line break in a section", bytes("~{") + gb(5) + bytes("\n") + gb(5) + bytes("~}"), false},
      {"control byte in a section", bytes("~{") + gb(5) + bytes("\t") + gb(5) + bytes("~}"), false},
      {"~{ in a section", bytes("~{") + gb(5) + bytes("~{") + gb(5) + bytes("~}"), false},
      {"~} outside", section(10) + bytes(" ~} "), false},
      {"~x outside", section(10) + bytes(" ~x "), false},
      {"~~ outside", section(10) + bytes(" ~~ "), true},
      {"~ newline outside", section(10) + bytes(" ~\n") + section(2), true},
      // A stray escape before the first section is skipped by the search
      // for it.
      {"~x before the first section", bytes("~x ") + section(10), true},
      // Inside, "~~" counts one byte and the second '~' is read again: here
      // it closes the section.
      {"~~} in a section", bytes("~{") + gb(9) + bytes("~~}"), true},
      // Inside, '~' and another byte: the byte counts, the '~' does not.
      {"~A in a section", bytes("~{") + gb(9) + bytes("~A~}"), true},
      {"~A in a short section", bytes("~{") + gb(8) + bytes("~A~}"), false},
      {"~ and a control byte in a section", bytes("~{") + gb(10) + bytes("~\t~}"), false},
      {"unclosed", bytes("} ~{") + gb(10), false},
      {"unclosed, strictness 0", bytes("} ~{") + gb(10), true, 0},
      {"unclosed, ~ last", bytes("} ~{") + gb(9) + bytes("~"), true, 0},
      {"no }", bytes("~{") + gb(10), false, 0},
      // The search for "~{" gives up near the end and the scan starts
      // there, inside a section, counting the last byte.
      {"near the end", bytes("{}~ab"), true, 0, 1},
      {"near the end, no {", bytes("}~ab"), false, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    zuva_set_termination_strictness(analyser.get(), c.strictness);
    zuva_set_significant(analyser.get(), c.significant);
    EXPECT_EQ(run(looks_like_hz, c.sample),
              (c.recognised ? Outcome{charset("hz"), ZUVA_SURFACE_EOL_LF} : NOT_RECOGNISED));
  }
}

TEST(HzLanguages, OnlyALanguageWrittenInHzHasHz) {
  const int32_t hz = charset("HZ");
  const Bytes sample = section(20) + bytes("\n");
  uint32_t n = 0;
  std::unique_ptr<const char *, decltype(&free)> languages(zuva_get_languages(&n), &free);
  uint32_t with_hz = 0;
  for (uint32_t i = 0; i < n; i++) {
    const char *code = languages.get()[i];
    SCOPED_TRACE(code);
    Analyser analyser = make_analyser(code);
    ASSERT_NE(analyser, nullptr);
    const bool has_hz = std::find(analyser->charsets, analyser->charsets + analyser->ncharsets, hz) !=
                        analyser->charsets + analyser->ncharsets;
    if (has_hz) with_hz++;
    Bytes working = sample;
    analyser->sample.buffer = working.data();
    analyser->sample.size = static_cast<uint32_t>(working.size());
    count_characters(analyser.get());
    analyser->result = {ZUVA_CS_UNKNOWN, 0};
    EXPECT_EQ(looks_like_hz(analyser.get()), has_hz ? 1 : 0);
    EXPECT_EQ(analyser->result.charset, has_hz ? hz : ZUVA_CS_UNKNOWN);
  }
  EXPECT_GT(with_hz, 0u) << "no language to show it";
}

#if ZUVA_HAVE_ICONV
// GB2312 text from iconv, written as HZ: GB bytes less 0x80 between the
// escapes.
Bytes hz_from_utf8(std::string text) {
  iconv_t cd = iconv_open("GB2312", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string gb2312(text.size() * 2, '\0');
  char *in = text.data();
  size_t in_left = text.size();
  char *out = gb2312.data();
  size_t out_left = gb2312.size();
  const size_t converted = iconv(cd, &in, &in_left, &out, &out_left);
  iconv_close(cd);
  if (converted == static_cast<size_t>(-1)) return {};
  gb2312.resize(gb2312.size() - out_left);

  return zuva_test::encode_hz(Bytes(gb2312.begin(), gb2312.end()));
}

TEST_F(HzTest, RecognisesChineseText) {
  const Bytes sample = hz_from_utf8("中华人民共和国成立于1949年。\r\n北京是中国的首都。\r\n");
  if (sample.empty()) GTEST_SKIP() << "iconv has no GB2312";
  EXPECT_EQ(run(looks_like_hz, sample), (Outcome{charset("hz"), ZUVA_SURFACE_EOL_CRLF}));
}
#endif

// ------------------------------------------------------------------
// Line terminators of the 7-bit tests, over the whole sample

TEST(SevenBitTests, AddTheLineTerminatorsOfTheWholeSample) {
  struct Case {
    const char *name;
    const char *language;
    ZuvaMultibyteTest test;
    Bytes sample;
    const char *charset;
  };
  const Case cases[] = {
      {"utf-7", "cs", is_valid_utf7, repeat(bytes("+AGE- line\r\n"), 10), "utf-7"},
      {"TeX", "cs", looks_like_TeX, repeat(bytes("P\\v{r}\\'i\\v{s}\r\n"), 4), "TeX"},
      {"hz", "zh", looks_like_hz, repeat(section(2) + bytes("\r\n"), 5), "hz"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Analyser analyser = make_analyser(c.language);
    Bytes working = c.sample;
    analyser->sample.buffer = working.data();
    analyser->sample.size = static_cast<uint32_t>(working.size());
    count_characters(analyser.get());
    analyser->result = {ZUVA_CS_UNKNOWN, 0};
    EXPECT_EQ(c.test(analyser.get()), 1);
    EXPECT_EQ(analyser->result.charset, charset(c.charset));
    EXPECT_EQ(analyser->result.surface, ZUVA_SURFACE_EOL_CRLF);
  }
}

// ------------------------------------------------------------------
// The lists

TEST(MultibyteLists, HoldTheirTestsInOrder) {
  using List = std::vector<ZuvaMultibyteTest>;
  auto members = [](const ZuvaMultibyteTest *list) {
    List out;
    while (*list != nullptr) out.push_back(*list++);
    return out;
  };
  EXPECT_EQ(members(ZUVA_MULTIBYTE_TESTS_ASCII), (List{is_valid_utf7, looks_like_TeX, looks_like_hz}));
  EXPECT_EQ(members(ZUVA_MULTIBYTE_TESTS_8BIT), (List{is_valid_utf8}));
  EXPECT_EQ(members(ZUVA_MULTIBYTE_TESTS_BINARY), (List{looks_like_ucs4, looks_like_ucs2}));
  EXPECT_EQ(members(ZUVA_MULTIBYTE_TESTS_8BIT_TOLERANT), (List{looks_like_utf8}));
}

// ------------------------------------------------------------------
// The identifier caches

// Run as its own process (as ctest runs every test), this is the first use
// of every cache, from many threads at once; each must come out with its
// charset.
TEST(MultibyteCaches, FirstUseFromManyThreads) {
  struct Case {
    const char *language;
    ZuvaMultibyteTest test;
    Bytes sample;
    const char *charset;
  };
  const Case cases[] = {
      {"cs", is_valid_utf8, encode_utf8(CZECH), "utf-8"},
      {"cs", looks_like_utf8, encode_utf8(CZECH), "utf-8"},
      {"cs", is_valid_utf7, utf7(CZECH).text, "utf-7"},
      {"cs", looks_like_ucs2, ucs2(CZECH, Endian::BIG, false), "ucs-2"},
      {"cs", looks_like_ucs4, ucs4(CZECH, UCS4_ORDERS[0], false), "ucs-4"},
      {"cs", looks_like_TeX, repeat(bytes("\\'e "), 10), "TeX"},
      {"zh", looks_like_hz, section(10), "hz"},
  };
  constexpr size_t THREADS = 8;
  std::latch start(THREADS);
  std::array<std::vector<int32_t>, THREADS> found;
  std::vector<std::thread> threads;
  for (size_t t = 0; t < THREADS; t++) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (const Case &c : cases) {
        Analyser analyser = make_analyser(c.language);
        Bytes working = c.sample;
        analyser->sample.buffer = working.data();
        analyser->sample.size = static_cast<uint32_t>(working.size());
        count_characters(analyser.get());
        analyser->result = {ZUVA_CS_UNKNOWN, 0};
        c.test(analyser.get());
        found[t].push_back(analyser->result.charset);
      }
    });
  }
  for (std::thread &thread : threads) thread.join();
  for (size_t t = 0; t < THREADS; t++) {
    for (size_t i = 0; i < std::size(cases); i++)
      EXPECT_EQ(found[t][i], charset(cases[i].charset)) << cases[i].charset;
  }
}

}  // namespace
