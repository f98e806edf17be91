// The decision from pairs of neighbouring bytes: real Russian text in each
// charset, and a two-charset toy language whose known pairs can be counted
// by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/zuva_private.h"
#include "recognise/boxdraw.h"
#include "recognise/pair.h"
#include "sample_text.h"
#include "statistics/statistics.h"

namespace {

using zuva_test::Analyser;
using zuva_test::charset_id;
using zuva_test::encode;
using zuva_test::load_sample;
using zuva_test::make_analyser;

constexpr char16_t RUSSIAN_TEXT[] =
    u"Мороз и солнце; день чудесный! Ещё ты дремлешь, друг прелестный. Пора, красавица, проснись: "
    u"открой сомкнуты негой взоры навстречу северной Авроры, звездою севера явись!\r\n"
    u"Вечор, ты помнишь, вьюга злилась, на мутном небе мгла носилась; луна, как бледное пятно, "
    u"сквозь тучи мрачные желтела, и ты печальная сидела.";

TEST(PairAnalysis, RussianTextDecidesForItsCharset) {
  for (const char *charset : {"koi8r", "cp1251", "iso88595", "ibm866", "maccyr"}) {
    SCOPED_TRACE(charset);
    Analyser analyser = make_analyser("ru");
    std::string sample = encode(charset, RUSSIAN_TEXT);
    load_sample(analyser.get(), sample);
    ASSERT_EQ(zuva_pair_analyse(analyser.get()), 1);
    EXPECT_EQ(analyser->result.charset, charset_id(charset));
  }
}

// The decision writes the charset alone: the surface found before it and
// the error code stay.
TEST(PairAnalysis, LeavesSurfaceAndErrorCodeAlone) {
  Analyser analyser = make_analyser("uk");
  std::string sample = encode("koi8u",
                              u"Реве та стогне Дніпр широкий, сердитий вітер завива, додолу верби гне "
                              u"високі, горами хвилю підійма.");
  load_sample(analyser.get(), sample);
  analyser->result = {ZUVA_CS_UNKNOWN, ZUVA_SURFACE_EOL_CRLF};
  analyser->error_code = ZUVA_EWINNER;
  ASSERT_EQ(zuva_pair_analyse(analyser.get()), 1);
  EXPECT_EQ(analyser->result.charset, charset_id("koi8u"));
  EXPECT_EQ(analyser->result.surface, ZUVA_SURFACE_EOL_CRLF);
  EXPECT_EQ(analyser->error_code, ZUVA_EWINNER);
}

TEST(PairAnalysis, LanguageWithoutPairsAllocatesNothing) {
  Analyser analyser = make_analyser("cs");
  std::string sample = encode("iso88592", u"Příliš žluťoučký kůň úpěl ďábelské ódy.");
  load_sample(analyser.get(), sample);
  analyser->result.charset = ZUVA_CS_UNKNOWN;
  EXPECT_EQ(zuva_pair_analyse(analyser.get()), 0);
  EXPECT_EQ(analyser->result.charset, ZUVA_CS_UNKNOWN);
  EXPECT_EQ(analyser->statistics.pair_masks, nullptr);
  EXPECT_EQ(analyser->statistics.known_pair_counts, nullptr);
  EXPECT_EQ(analyser->statistics.pair_ratings, nullptr);
}

// The Belarusian "ibm866" tables let the ASCII letters I and i stand in for
// the missing і, so pairs of ASCII bytes alone can be known there.
TEST(PairAnalysis, BelarusianIbm866CountsAsciiPairs) {
  Analyser analyser = make_analyser("be");
  std::string sample = "Ii";
  load_sample(analyser.get(), sample);
  zuva_pair_analyse(analyser.get());
  const uint32_t ibm866 = zuva_test::charset_index(analyser.get(), "ibm866");
  const uint32_t cp1251 = zuva_test::charset_index(analyser.get(), "cp1251");
  EXPECT_GT(analyser->statistics.pair_ratings[ibm866], 0u);
  EXPECT_EQ(analyser->statistics.pair_ratings[cp1251], 0u);
}

// ------------------------------------------------------------------
// The toy language: charset A knows the letter 0xE0, charset B the letter
// 0xE1.  A letter begins a word and may follow itself or end a word; 0xEF
// is a letter that A's statistics leave out, so it starts no known pair
// and follows nothing.

constexpr unsigned char A_LETTER = 0xE0;
constexpr unsigned char B_LETTER = 0xE1;
constexpr unsigned char LEFT_OUT = 0xEF;

constexpr LetterTable toy_letters(unsigned char letter, bool leave_out) {
  LetterTable table{};
  table[letter] = 1;
  if (leave_out) table[LEFT_OUT] = UNCLASSIFIED_LETTER;
  return table;
}

constexpr LetterTable LETTERS_A = toy_letters(A_LETTER, true);
constexpr LetterTable LETTERS_B = toy_letters(B_LETTER, false);
constexpr const char *FOLLOWERS_A[] = {"\xE0", "\xE0."};
constexpr const char *FOLLOWERS_B[] = {"\xE1", "\xE1."};
constexpr const uint8_t *TOY_LETTERS[] = {LETTERS_A.data(), LETTERS_B.data()};
constexpr const char *const *TOY_PAIRS[] = {FOLLOWERS_A, FOLLOWERS_B};

// An analyser record on the toy language, built by hand; its workspaces
// are the pair module's own.
struct ToyAnalyser {
  ZuvaLanguageInfo lang{};
  std::vector<int32_t> charsets;
  std::string sample;
  ZuvaAnalyserState state{};

  explicit ToyAnalyser(uint32_t ncharsets = 2) : charsets(ncharsets, charset_id("koi8r")) {
    charsets[1] = charset_id("cp1251");
    lang.name = "toy";
    lang.ncharsets = ncharsets;
    lang.letters = TOY_LETTERS;
    lang.pairs = TOY_PAIRS;
    state.lang = &lang;
    state.ncharsets = ncharsets;
    state.charsets = charsets.data();
    state.options.significant = 10;
    state.options.threshold = 1.4142;
    zuva_pair_init(&state);
  }
  ~ToyAnalyser() { zuva_pair_destroy(&state); }

  int32_t analyse(std::string bytes) {
    sample = std::move(bytes);
    state.sample.buffer = reinterpret_cast<unsigned char *>(sample.data());
    state.sample.size = static_cast<uint32_t>(sample.size());
    state.result.charset = ZUVA_CS_UNKNOWN;
    return zuva_pair_analyse(&state);
  }
};

std::string repeated(unsigned char byte, size_t count) { return std::string(count, static_cast<char>(byte)); }

TEST(PairSequence, CountsKnownPairsByHand) {
  struct Case {
    const char *what;
    std::string sample;
    uint32_t known_a;
    uint32_t known_b;
  };
  const std::string a(1, static_cast<char>(A_LETTER));
  const std::string b(1, static_cast<char>(B_LETTER));
  const Case cases[] = {
      // (boundary, a) and (a, boundary): both pairs of a one-byte sample
      {"one byte", a, 2, 0},
      {"a word", a + a + a, 4, 0},
      // (a, blank) is known nowhere; (blank, a) is a word start
      {"blank after a word", a + " " + a, 3, 0},
      // a real period matches the word end of the follower string
      {"period after a word", a + ".", 2, 0},
      // (a, b) starts a word of B: in B the letter a is no letter
      {"two letters", a + b, 1, 2},
      // only the boundary pairs: (left-out, a) would be a word start
      {"left-out letter", a + repeated(LEFT_OUT, 3) + a, 2, 0},
      {"ASCII only", "plain text", 0, 0},
      // the pair of two boundaries
      {"empty", "", 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ToyAnalyser toy;
    toy.analyse(c.sample);
    ASSERT_NE(toy.state.statistics.pair_ratings, nullptr);
    EXPECT_EQ(toy.state.statistics.pair_ratings[0], c.known_a);
    EXPECT_EQ(toy.state.statistics.pair_ratings[1], c.known_b);
  }
}

TEST(PairSequence, DecisionByMinimumAndShare) {
  struct Case {
    const char *what;
    std::string sample;
    uint32_t significant;
    double threshold;
    int32_t decided;
  };
  // L letters then M left-out ones: L known pairs among N = L + M + 1
  // pairs, every one of them with an 8-bit byte.
  const auto known_of_n = [](size_t known, size_t n) {
    return repeated(A_LETTER, known) + repeated(LEFT_OUT, n - known - 1);
  };
  const Case cases[] = {
      // 1 - exp(3 (1 - 1.4142)) = 0.7114 of N = 100 is 71.14
      {"72 of 100", known_of_n(72, 100), 10, 1.4142, 1},
      {"71 of 100", known_of_n(71, 100), 10, 1.4142, 0},
      // at threshold 1 no share is needed, only the minimum
      {"10 of 500 at threshold 1", known_of_n(10, 500), 10, 1.0, 1},
      {"9 of 500 at threshold 1", known_of_n(9, 500), 10, 1.0, 0},
      {"one byte, minimum 2", std::string(1, static_cast<char>(A_LETTER)), 2, 1.0, 1},
      {"one byte, minimum 3", std::string(1, static_cast<char>(A_LETTER)), 3, 1.0, 0},
      // N holds the 2 pairs with an 8-bit byte, not the 7 ASCII ones,
      // so 2 known pairs are more than 0.95 N at threshold 2
      {"ASCII pairs stay out of N", "hello, " + std::string(1, static_cast<char>(A_LETTER)), 2, 2.0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ToyAnalyser toy;
    toy.state.options.significant = c.significant;
    toy.state.options.threshold = c.threshold;
    EXPECT_EQ(toy.analyse(c.sample), c.decided);
    EXPECT_EQ(toy.state.result.charset, c.decided != 0 ? charset_id("koi8r") : ZUVA_CS_UNKNOWN);
  }
}

TEST(PairSequence, TiesGoToTheEarlierCharset) {
  const std::string a(1, static_cast<char>(A_LETTER));
  const std::string b(1, static_cast<char>(B_LETTER));
  struct Case {
    std::string sample;
    const char *winner;
  };
  const Case cases[] = {
      {a + a + " " + b, "koi8r"},          // 2 known pairs each
      {a + " " + b + b, "cp1251"},         // B ahead, 3 to 1
      {b + b + b + " " + a + a, "koi8r"},  // 3 each, B's word first
  };
  for (const Case &c : cases) {
    ToyAnalyser toy;
    toy.state.options.significant = 1;
    toy.state.options.threshold = 1.0;
    ASSERT_EQ(toy.analyse(c.sample), 1);
    EXPECT_EQ(toy.state.result.charset, charset_id(c.winner));
  }
}

// The workspaces survive a sample that decided nothing and serve the next
// one without being built again.
TEST(PairSequence, WorkspacesAreKeptBetweenSamples) {
  ToyAnalyser toy;
  EXPECT_EQ(toy.analyse("no 8-bit bytes here"), 0);
  const unsigned char *table = toy.state.statistics.pair_masks;
  ASSERT_NE(table, nullptr);
  ASSERT_NE(toy.state.statistics.known_pair_counts, nullptr);
  toy.state.options.significant = 1;
  EXPECT_EQ(toy.analyse(repeated(A_LETTER, 5)), 1);
  EXPECT_EQ(toy.state.statistics.pair_masks, table);
  EXPECT_EQ(toy.state.statistics.pair_ratings[0], 6u);
}

// The table of every language with pair statistics holds, for each pair,
// exactly the charsets in whose follower string of the first byte's class
// the second byte stands.
TEST(PairTable, EachPairHasTheCharsetsThatKnowIt) {
  for (const char *lang : {"be", "bg", "ru", "uk"}) {
    SCOPED_TRACE(lang);
    Analyser analyser = make_analyser(lang);
    std::string sample = "x";
    load_sample(analyser.get(), sample);
    zuva_pair_analyse(analyser.get());
    ASSERT_NE(analyser->statistics.pair_masks, nullptr);
    const ZuvaLanguageInfo *info = analyser->lang;
    std::vector<unsigned char> expected(65536, 0);
    for (uint32_t i = 0; i < analyser->ncharsets; i++) {
      for (unsigned first = 0; first < 256; first++) {
        const uint8_t letter = info->letters[i][first];
        if (letter == 255) continue;
        for (const char *s = info->pairs[i][letter]; *s != '\0'; s++)
          expected[pair_index(static_cast<unsigned char>(first), static_cast<unsigned char>(*s))] |=
              static_cast<unsigned char>(1U << i);
      }
    }
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), analyser->statistics.pair_masks));
  }
}

// The count of known pairs, word by word in byte counters, against the
// plain count of each pair's mask: random tables of up to eight charsets,
// samples of every length around the block and run sizes, and a long run
// of pairs that every charset knows, which fills each byte counter to the
// top before it is emptied.
TEST(PairCount, BlocksCountWhatThePairsOneByOneGive) {
  std::mt19937 random(5);
  std::vector<unsigned char> table(65536);
  const auto reference = [&](const std::vector<unsigned char> &sample, uint32_t ncharsets,
                             std::vector<uint32_t> &known) {
    known.assign(ncharsets, 0);
    uint64_t eight_bit = 0;
    std::vector<unsigned char> pairs_of = {static_cast<unsigned char>(WORD_END)};
    pairs_of.insert(pairs_of.end(), sample.begin(), sample.end());
    pairs_of.push_back(static_cast<unsigned char>(WORD_END));
    for (size_t i = 0; i + 1 < pairs_of.size(); i++) {
      const unsigned char x = pairs_of[i];
      const unsigned char y = pairs_of[i + 1];
      for (uint32_t c = 0; c < ncharsets; c++) known[c] += table[pair_index(x, y)] >> c & 1U;
      eight_bit += (x | y) >> 7;
    }
    return eight_bit;
  };
  const auto check = [&](const std::vector<unsigned char> &sample, uint32_t ncharsets) {
    std::vector<uint32_t> expected;
    const uint64_t expected_eight_bit = reference(sample, ncharsets, expected);
    std::vector<uint32_t> known(ncharsets, 12345);
    EXPECT_EQ(count_pairs(table.data(), sample.data(), static_cast<uint32_t>(sample.size()), ncharsets,
                          known.data()),
              expected_eight_bit);
    EXPECT_EQ(known, expected);
  };
  std::uniform_int_distribution<unsigned> any_byte(0, 255);
  for (const uint32_t ncharsets : {1u, 3u, 7u, 8u}) {
    for (auto &mask : table) mask = static_cast<unsigned char>(any_byte(random) & ((1U << ncharsets) - 1));
    for (size_t size = 0; size < 2100; size += size < 40 ? 1 : 61) {
      SCOPED_TRACE(testing::Message() << ncharsets << " charsets, " << size << " bytes");
      std::vector<unsigned char> sample(size);
      for (auto &b : sample) b = static_cast<unsigned char>(any_byte(random));
      check(sample, ncharsets);
    }
  }
  std::fill(table.begin(), table.end(), static_cast<unsigned char>(0xFF));
  SCOPED_TRACE("every pair known");
  check(std::vector<unsigned char>(70000, 0xE0), 8);
}

// The known pairs from the counts of byte pairs, in every loop, against
// the count of each entry's mask: random tables of up to eight charsets,
// and counts up to 2^32 - 1, whose sums wrap as the counters do.
TEST(PairCount, EveryLoopSumsTheCountsOfKnownPairs) {
  std::mt19937 random(6);
  std::vector<unsigned char> table(NUMBER_OF_PAIRS);
  std::vector<uint32_t> counts(NUMBER_OF_PAIRS);
  for (const uint32_t ncharsets : {1u, 3u, 5u, 8u}) {
    for (const uint32_t largest : {7u, 0xFFFFFFFFu}) {
      for (auto &mask : table) mask = static_cast<unsigned char>(random() & ((1U << ncharsets) - 1));
      for (auto &count : counts) count = random() % 4 == 0 ? static_cast<uint32_t>(random() % largest) : 0;
      std::vector<uint32_t> expected(ncharsets, 0);
      uint64_t expected_eight_bit = 0;
      for (uint32_t index = 0; index < NUMBER_OF_PAIRS; index++) {
        for (uint32_t c = 0; c < ncharsets; c++)
          expected[c] += (table[index] >> c & 1U) != 0 ? counts[index] : 0;
        if ((index & 0x8080) != 0) expected_eight_bit += counts[index];
      }
      for (const LoopKind loop : ALL_LOOP_KINDS) {
        SCOPED_TRACE(testing::Message()
                     << ncharsets << " charsets, largest " << largest << ", " << loop_kind_name(loop));
        std::vector<uint32_t> known(ncharsets, 12345);
        const uint64_t eight_bit =
            count_known_pairs_of_counts(counts.data(), table.data(), ncharsets, known.data(), loop);
        EXPECT_EQ(known, expected);
        // A sample has fewer than 2^32 pairs: only then is the sum exact.
        if (largest == 7) {
          EXPECT_EQ(eight_bit, expected_eight_bit);
        }
      }
    }
  }
}

// A long sample is counted by pairs of bytes, and its pair analysis reads
// those counts: it finds the same known pairs in every charset as the
// count of the sample's own pairs, blanks of the box-drawing filter
// included.
TEST(PairCount, LongSamplesRateAsTheirPairsSay) {
  for (const char *lang : {"be", "ru", "uk"}) {
    for (const char *charset : {"koi8r", "cp1251", "ibm866"}) {
      SCOPED_TRACE(testing::Message() << lang << ", " << charset);
      std::string text = encode(charset, RUSSIAN_TEXT);
      std::string sample;
      while (sample.size() < PAIR_COUNTED_SAMPLE) sample += " \xC4\xC4\xC4 \xB3 " + text + " \xC9 ";
      std::vector<uint32_t> ratings[2];
      for (const bool by_pairs : {false, true}) {
        Analyser analyser = make_analyser(lang);
        std::string copy = sample;
        analyser->sample.buffer = reinterpret_cast<unsigned char *>(copy.data());
        analyser->sample.size = static_cast<uint32_t>(copy.size());
        if (by_pairs)
          count_characters_by_pairs(analyser.get(), fastest_loop());
        else
          count_characters(analyser.get());
        CountChanges changes{};
        EXPECT_GT(
            filter_boxdraw_counted(analyser.get(), ' ', SampleWrites::IN_PLACE, fastest_loop(), changes), 0u);
        EXPECT_EQ(analyser->statistics.pairs_counted, by_pairs);
        zuva_pair_analyse(analyser.get());
        ratings[by_pairs].assign(analyser->statistics.pair_ratings,
                                 analyser->statistics.pair_ratings + analyser->ncharsets);
      }
      EXPECT_EQ(ratings[1], ratings[0]);
    }
  }
}

TEST(PairSequenceDeathTest, AtMostEightCharsets) {
  EXPECT_DEATH(
      {
        ToyAnalyser toy(9);
        toy.analyse("x");
      },
      "pair:[0-9]+: assertion failed: analyser->ncharsets <= 8");
}

}  // namespace
