// Byte statistics, the ranking of charsets, the winner and garbage rules,
// and the line-terminator surface.

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/cpu.h"
#include "core/zuva_private.h"
#include "statistics/statistics.h"

namespace {

// An analyser record with workspaces of its own, for the steps that need
// nothing but ratings, order, counts and options.
struct Workspace {
  std::vector<double> ratings;
  std::vector<uint32_t> order;
  uint32_t counts[256] = {};
  ZuvaAnalyserState state{};

  explicit Workspace(std::vector<double> r) : ratings(std::move(r)), order(ratings.size()) {
    state.ncharsets = static_cast<uint32_t>(ratings.size());
    state.statistics.ratings = ratings.data();
    state.statistics.order = order.data();
    state.statistics.counts = counts;
    state.options.threshold = 1.4142;
  }
  std::vector<uint32_t> ranked() {
    zuva_find_max_sec(&state);
    return order;
  }
};

TEST(Count, HistogramBinaryAndUpperBytes) {
  const unsigned char sample[] = {0x00, 0x09, 0x0A, 0x0B, 0x0D, 0x7F, 0x80};
  uint32_t counts[256];
  ZuvaAnalyserState state{};
  state.sample.buffer = const_cast<unsigned char *>(sample);
  state.sample.size = sizeof sample;
  state.statistics.counts = counts;
  count_characters(&state);
  EXPECT_EQ(state.statistics.binary_bytes, 3u);
  EXPECT_EQ(state.statistics.eight_bit_bytes, 1u);
  EXPECT_EQ(counts[0x0A], 1u);
  EXPECT_EQ(counts[0x41], 0u);
}

TEST(Count, EqualsThePlainCountForEveryLengthAndAlignment) {
  std::vector<unsigned char> data(70000);
  for (size_t i = 0; i < data.size(); i++) data[i] = static_cast<unsigned char>((i * 7919 + i / 3) % 256);
  // Short samples and long ones may be counted differently; both must
  // give exactly the plain count, whatever the alignment and the tail.
  for (uint32_t offset = 0; offset < 8; offset++)
    for (uint32_t size : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 64u, 997u, 2047u, 2048u, 2049u, 4103u, 65537u}) {
      uint32_t fast[256];
      uint32_t plain[256] = {};
      count_bytes(data.data() + offset, size, fast);
      for (uint32_t i = 0; i < size; i++) plain[data[offset + i]]++;
      EXPECT_EQ(0, memcmp(fast, plain, sizeof plain)) << "offset " << offset << " size " << size;
    }
}

// ---- the counts of byte pairs ----

using PairCounts = std::vector<uint32_t>;

PairCounts pairs_one_by_one(const unsigned char *sample, uint32_t size) {
  PairCounts counts(NUMBER_OF_BYTE_PAIRS, 0);
  for (uint32_t j = 0; j + 1 < size; j++) counts[sample[j] | static_cast<uint32_t>(sample[j + 1]) << 8]++;
  return counts;
}

TEST(PairCount, EqualsThePairsOneByOneForEveryLengthAndAlignment) {
  std::mt19937 random(3);
  std::vector<unsigned char> data(5000);
  // Few byte values, so that pairs repeat, and runs of one value.
  for (size_t i = 0; i < data.size(); i++)
    data[i] = static_cast<unsigned char>(i % 97 < 20 ? 0xE0 : random() % 6 * 51);
  PairCounts fast(NUMBER_OF_BYTE_PAIRS, 12345);
  for (uint32_t offset = 0; offset < 8; offset++)
    for (uint32_t size = 0; size < 4100; size += size < 40 ? 1 : 409) {
      count_byte_pairs(data.data() + offset, size, fast.data());
      EXPECT_EQ(fast, pairs_one_by_one(data.data() + offset, size))
          << "offset " << offset << " size " << size;
    }
}

// Counts of up to 2^32 - 1 in every entry, summed in every loop: each
// column's sum wraps at 2^32 as the counters do.
TEST(PairCount, EveryLoopSumsTheRowsIntoByteCounts) {
  std::mt19937 random(4);
  for (const uint32_t largest : {5u, 1000000u, 0xFFFFFFFFu}) {
    PairCounts pairs(NUMBER_OF_BYTE_PAIRS);
    for (uint32_t &count : pairs) count = random() % 3 == 0 ? static_cast<uint32_t>(random() % largest) : 0;
    const auto last = static_cast<unsigned char>(random());
    uint32_t expected[256] = {};
    for (uint32_t index = 0; index < NUMBER_OF_BYTE_PAIRS; index++) expected[index & 0xFF] += pairs[index];
    expected[last]++;
    for (const LoopKind loop : ALL_LOOP_KINDS) {
      uint32_t counts[256];
      byte_counts_of_pairs(pairs.data(), last, counts, loop);
      EXPECT_EQ(0, memcmp(counts, expected, sizeof counts))
          << loop_kind_name(loop) << ", largest " << largest;
    }
  }
}

TEST(PairCount, CountsByPairsAsByBytes) {
  std::mt19937 random(5);
  for (const uint32_t size : {1u, 2u, 9u, 1000u, 70001u}) {
    std::vector<unsigned char> sample(size);
    for (unsigned char &b : sample)
      b = static_cast<unsigned char>(random() % 5 == 0 ? random() % 32 : random());
    uint32_t by_bytes[256];
    uint32_t by_pairs[256];
    ZuvaAnalyserState bytes{};
    bytes.sample.buffer = sample.data();
    bytes.sample.size = size;
    bytes.statistics.counts = by_bytes;
    count_characters(&bytes);
    ZuvaAnalyserState pairs = bytes;
    pairs.statistics.counts = by_pairs;
    count_characters_by_pairs(&pairs, fastest_loop());
    EXPECT_EQ(0, memcmp(by_pairs, by_bytes, sizeof by_bytes)) << "size " << size;
    EXPECT_EQ(pairs.statistics.binary_bytes, bytes.statistics.binary_bytes);
    EXPECT_EQ(pairs.statistics.eight_bit_bytes, bytes.statistics.eight_bit_bytes);
    EXPECT_TRUE(pairs.statistics.pairs_counted);
    EXPECT_FALSE(bytes.statistics.pairs_counted);
    free(pairs.statistics.pair_counts);
  }
}

TEST(Ranking, SwapOrderIsExact) {
  struct Case {
    std::vector<double> ratings;
    std::vector<uint32_t> order;
  };
  const Case cases[] = {
      {{2, 5, 5}, {1, 2, 0}},
      {{2, 1, 1, 3}, {3, 0, 2, 1}},
      {{0, 0, 0, 0}, {0, 1, 2, 3}},
      {{7}, {0}},
      {{1, 2, 3, 4, 5}, {4, 3, 2, 1, 0}},
  };
  for (const Case &c : cases) {
    Workspace w(c.ratings);
    EXPECT_EQ(w.ranked(), c.order);
  }
}

TEST(RankingDeathTest, NeedsACharset) {
  Workspace w({});
  EXPECT_DEATH(zuva_find_max_sec(&w.state), "statistics:[0-9]+: assertion failed: analyser->ncharsets >= 1");
}

TEST(Winner, ThresholdWithMargins) {
  struct Case {
    std::vector<double> ratings;
    double threshold;
    bool clear;
  };
  const Case cases[] = {
      {{3, 2}, 1.4142, true},        // 3 / 2.000001 is above 1.414201
      {{1.4142, 1}, 1.4142, false},  // 1.4142 / 1.000001 is below
      {{2, 1}, 2.0, false},          // the margins tip an exact ratio below the threshold
      {{2.000004, 1}, 2.0, true},
      {{0, 0}, 1.4142, false},  // two zero ratings never win
      {{1.4142011e-6, 0}, 1.4142, true},
      {{1.4e-6, 0}, 1.4142, false},
      {{5}, 100.0, true},  // a lone charset always wins
  };
  for (const Case &c : cases) {
    Workspace w(c.ratings);
    w.state.options.threshold = c.threshold;
    zuva_find_max_sec(&w.state);
    EXPECT_EQ(is_clear_winner(&w.state), c.clear) << c.ratings[0] << " / " << c.threshold;
  }
  Workspace w({10, 8, 1});
  zuva_find_max_sec(&w.state);
  EXPECT_TRUE(is_close_competitor(&w.state, 1));
  EXPECT_FALSE(is_close_competitor(&w.state, 2));
  EXPECT_TRUE(is_close_competitor(&w.state, 0));  // the best is close to itself
}

// A language of two charsets over three letters: the weights of each
// charset sum to 128, so 1 is its mean weight of an upper byte value.
struct TinyLanguage {
  uint16_t first[256] = {};
  uint16_t second[256] = {};
  uint16_t significant[256] = {};
  const uint16_t *weights[2] = {first, second};
  ZuvaLanguageInfo info{};
  Workspace w{{0, 0}};

  TinyLanguage() {
    first[0xC0] = 96;
    first[0xC1] = 32;
    second[0xC0] = 32;
    second[0xE0] = 96;
    for (int b = 0; b < 256; b++) significant[b] = static_cast<uint16_t>(first[b] + second[b]);
    info.ncharsets = 2;
    info.weights = weights;
    info.significant = significant;
    info.weight_sum = 128;
    w.state.lang = &info;
  }
  void sample(std::initializer_list<std::pair<unsigned, uint32_t>> counts) {
    std::fill(std::begin(w.counts), std::end(w.counts), 0u);
    for (auto [byte, n] : counts) w.counts[byte] = n;
    compute_ratings(&w.state);
    zuva_find_max_sec(&w.state);
  }
};

TEST(Rating, SharesEachByteByWeight) {
  TinyLanguage t;
  t.sample({{0xC0, 4}, {0xE0, 2}, {'a', 50}});
  EXPECT_NEAR(t.w.ratings[0], 4 * 96.0 / 128, 1e-5);
  EXPECT_NEAR(t.w.ratings[1], 4 * 32.0 / 128 + 2, 1e-5);
  t.sample({{'a', 50}, {0x80, 9}});  // bytes no charset weights count for none
  EXPECT_EQ(t.w.ratings[0], 0.0);
  EXPECT_EQ(t.w.ratings[1], 0.0);
}

TEST(Garbage, MeanWeightOfTheWinnersUpperBytes) {
  TinyLanguage t;
  t.w.state.options.threshold = 1.4142;
  t.sample({{0xC0, 1}, {0xC1, 1}});
  EXPECT_FALSE(is_garbage(&t.w.state));
  t.sample({{'a', 10}});  // no 8-bit bytes: G is exactly 0, not garbage
  EXPECT_FALSE(is_garbage(&t.w.state));
  t.sample({{0xC0, 1}, {0xFF, 70}});  // (1.4142 - 96) + 70 * 1.4142 > 0
  EXPECT_TRUE(is_garbage(&t.w.state));
  t.sample({{0xC0, 1}, {0xFF, 60}});
  EXPECT_FALSE(is_garbage(&t.w.state));
}

// Line terminators, built from readable text with the bytes spelled out.
TEST(LineEnds, Surfaces) {
  struct Case {
    std::string sample;
    ZuvaSurface surface;
  };
  const Case cases[] = {
      {"no line ends at all", ZUVA_SURFACE_EOL_LF},
      {"", ZUVA_SURFACE_EOL_LF},
      {"one\ntwo\n", ZUVA_SURFACE_EOL_LF},
      {"one\rtwo\r", ZUVA_SURFACE_EOL_CR},
      {"one\r\ntwo\r\n", ZUVA_SURFACE_EOL_CRLF},
      {"one\r\ntwo\n", ZUVA_SURFACE_EOL_MIX},
      {"one\rtwo\nthree", ZUVA_SURFACE_EOL_MIX},
      {"\nstarts with LF, one CR\r", ZUVA_SURFACE_EOL_CRLF},
      {"\n\r", ZUVA_SURFACE_EOL_CRLF},
      {"a\r\nb\n\r", ZUVA_SURFACE_EOL_MIX},
      {std::string("nul\0byte\n", 9), ZUVA_SURFACE_EOL_BIN},
      {"vertical\x0btab\r\n", ZUVA_SURFACE_EOL_BIN},
      {"escape\x1b[0m\n", ZUVA_SURFACE_EOL_BIN},
      {"tab\tand form feed\x0c\n", ZUVA_SURFACE_EOL_LF},
      {"delete\x7f\n", ZUVA_SURFACE_EOL_LF},
      {"high \xff\xfe bytes\r", ZUVA_SURFACE_EOL_CR},
  };
  for (const Case &c : cases) {
    uint32_t counts[256];
    const auto *bytes = reinterpret_cast<const unsigned char *>(c.sample.data());
    const auto size = static_cast<uint32_t>(c.sample.size());
    count_bytes(bytes, size, counts);
    // An exactly sized copy, so that the address sanitizer sees a read past the end.
    std::vector<unsigned char> exact(bytes, bytes + size);
    EXPECT_EQ(zuva_eol_surface(exact.data(), size, counts), c.surface) << c.sample;
  }
}

// The pairing walk trusts the counts it is given: after a filter blanked
// bytes, the counts from before the filter still decide between binary,
// LF, CR, mixed and paired line ends.
TEST(LineEnds, TrustsTheCounts) {
  const std::string filtered = "a\r b\r\n";  // an LF was blanked, the CR LF count is still equal
  uint32_t counts[256] = {};
  counts[0x0D] = 2;
  counts[0x0A] = 2;
  EXPECT_EQ(zuva_eol_surface(reinterpret_cast<const unsigned char *>(filtered.data()),
                             static_cast<uint32_t>(filtered.size()), counts),
            ZUVA_SURFACE_EOL_CRLF);
}

}  // namespace
