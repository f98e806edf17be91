// The Chinese module: the pair checks, the frequency lookups, the rating of
// GBK, Big5 and HZ and the hook that settles a charset left alone.  Samples
// are UTF-8 text converted at test time with the C library's iconv(3).

#include <gtest/gtest.h>
#if ZUVA_HAVE_ICONV
#include <iconv.h>
#endif

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/zuva_private.h"
#include "languages/lang_zh.h"
#include "statistics/statistics.h"

namespace {

using lang_zh::zh_weight;

// The text `utf8` in `codec`, or nothing when iconv lacks the codec or a
// character.
std::optional<std::string> encode(const std::string &utf8, const char *codec) {
#if ZUVA_HAVE_ICONV
  iconv_t cd = iconv_open(codec, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in = utf8;
  std::string out(4 * in.size() + 4, '\0');
  char *inp = in.data();
  char *outp = out.data();
  size_t inleft = in.size();
  size_t outleft = out.size();
  const size_t converted = iconv(cd, &inp, &inleft, &outp, &outleft);
  iconv_close(cd);
  if (converted == static_cast<size_t>(-1) || inleft != 0) return std::nullopt;
  out.resize(out.size() - outleft);
  return out;
#else
  (void)utf8;
  (void)codec;
  return std::nullopt;
#endif
}

// The code points of `bytes` in `codec`, or nothing when iconv refuses them.
std::optional<std::vector<uint32_t>> decode(const std::string &bytes, const char *codec) {
#if ZUVA_HAVE_ICONV
  iconv_t cd = iconv_open("UCS-4LE", codec);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in = bytes;
  std::vector<uint32_t> out(in.size() + 1);
  char *inp = in.data();
  char *outp = reinterpret_cast<char *>(out.data());
  size_t inleft = in.size();
  size_t outleft = out.size() * sizeof(uint32_t);
  const size_t converted = iconv(cd, &inp, &inleft, &outp, &outleft);
  iconv_close(cd);
  if (converted == static_cast<size_t>(-1) || inleft != 0) return std::nullopt;
  out.resize(out.size() - outleft / sizeof(uint32_t));
  return out;
#else
  (void)bytes;
  (void)codec;
  return std::nullopt;
#endif
}

std::string pair_text(const unsigned char (&name)[2]) {
  return std::string{static_cast<char>(name[0]), static_cast<char>(name[1])};
}

// ------------------------------------------------------------------
// Pair checks and lookups

struct PairCase {
  unsigned char first;
  unsigned char second;
  int32_t gbk;
  int32_t big5;
};

// The edges of both ranges, each from both sides.
const PairCase PAIR_CASES[] = {
    {0x80, 0x40, 0, 0}, {0x81, 0x40, 1, 0}, {0xA0, 0xA1, 1, 0}, {0xA1, 0x3F, 0, 0}, {0xA1, 0x40, 1, 1},
    {0xA1, 0x7E, 1, 1}, {0xA1, 0x7F, 0, 0}, {0xA1, 0x80, 1, 0}, {0xA1, 0xA0, 1, 0}, {0xA1, 0xA1, 1, 1},
    {0xA1, 0xFE, 1, 1}, {0xA1, 0xFF, 0, 0}, {0xF9, 0xFE, 1, 1}, {0xFA, 0x40, 1, 0}, {0xFE, 0xFE, 1, 0},
    {0xFF, 0xA1, 0, 0}, {0xB5, 0x20, 0, 0}, {0xB5, 0x0A, 0, 0},
};

TEST(ChinesePairs, ValidityFollowsTheRangesOfEachCharset) {
  for (const PairCase &c : PAIR_CASES) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << +c.first << " 0x" << +c.second);
    const unsigned char pair[2] = {c.first, c.second};
    EXPECT_EQ(lang_zh::is_gbk(pair), c.gbk);
    EXPECT_EQ(lang_zh::is_big5(pair), c.big5);
    EXPECT_EQ(lang_zh::is_hz(pair), 0);
  }
}

// The entry of `pair` found by reading the whole wordlist, or null.
const zh_weight *search(const std::array<zh_weight, lang_zh::WORDLIST_SIZE> &wordlist,
                        const unsigned char *pair) {
  for (const zh_weight &entry : wordlist)
    if (entry.name[0] == pair[0] && entry.name[1] == pair[1]) return &entry;
  return nullptr;
}

struct Lookup {
  const char *codec;  // the charset's iconv name
  const zh_weight *(*find)(const unsigned char *);
  const std::array<zh_weight, lang_zh::WORDLIST_SIZE> &wordlist;
};

const Lookup LOOKUPS[] = {
    {"GBK", lang_zh::in_gbk, lang_zh::GBK_WORDLIST},
    {"BIG5", lang_zh::in_big5, lang_zh::BIG5_WORDLIST},
};

TEST(ChineseLookup, FindsExactlyTheListedEntryForEveryPairOfBytes) {
  for (const Lookup &lookup : LOOKUPS) {
    SCOPED_TRACE(lookup.codec);
    int wrong = 0;
    for (unsigned first = 0; first < 256; first++) {
      for (unsigned second = 0; second < 256; second++) {
        const unsigned char pair[2] = {static_cast<unsigned char>(first), static_cast<unsigned char>(second)};
        const zh_weight *expected = search(lookup.wordlist, pair);
        if (lookup.find(pair) == expected) continue;
        if (wrong++ == 0) ADD_FAILURE() << std::hex << "first wrong pair 0x" << first << " 0x" << second;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

struct KnownCharacter {
  const char *simplified;  // UTF-8
  const char *traditional;
  unsigned char gbk[2];
  unsigned char big5[2];
  double freq;
};

const KnownCharacter KNOWN_CHARACTERS[] = {
    {"的", "的", {0xB5, 0xC4}, {0xAA, 0xBA}, 0.0341277}, {"一", "一", {0xD2, 0xBB}, {0xA4, 0x40}, 0.0112731},
    {"国", "國", {0xB9, 0xFA}, {0xB0, 0xEA}, 0.0106651}, {"在", "在", {0xD4, 0xDA}, {0xA6, 0x62}, 0.0082045},
    {"人", "人", {0xC8, 0xCB}, {0xA4, 0x48}, 0.0080773},
};

TEST(ChineseLookup, KnownCharactersHaveTheirCodesAndFrequencies) {
  for (const KnownCharacter &c : KNOWN_CHARACTERS) {
    SCOPED_TRACE(c.simplified);
    const zh_weight *gbk = lang_zh::in_gbk(c.gbk);
    const zh_weight *big5 = lang_zh::in_big5(c.big5);
    ASSERT_NE(gbk, nullptr);
    ASSERT_NE(big5, nullptr);
    EXPECT_EQ(gbk->freq, c.freq);
    EXPECT_EQ(big5->freq, c.freq);
  }
}

// The codes are those of the characters in the C library's tables as well.
TEST(ChineseLookup, KnownCharactersEncodeToTheirCodes) {
  if (!encode("的", "GBK") || !encode("的", "BIG5")) GTEST_SKIP() << "iconv lacks GBK or BIG5";
  for (const KnownCharacter &c : KNOWN_CHARACTERS) {
    SCOPED_TRACE(c.simplified);
    EXPECT_EQ(encode(c.simplified, "GBK"), pair_text(c.gbk));
    EXPECT_EQ(encode(c.traditional, "BIG5"), pair_text(c.big5));
  }
}

// Every listed code is one assigned CJK ideograph in its charset: a table
// made with the wrong codec, or shifted by a byte, fails here.
TEST(ChineseLookup, EveryListedCodeIsOneIdeograph) {
  constexpr uint32_t FIRST_IDEOGRAPH = 0x4E00;
  constexpr uint32_t LAST_IDEOGRAPH = 0x9FFF;
  if (!encode("的", "GBK") || !encode("的", "BIG5")) GTEST_SKIP() << "iconv lacks GBK or BIG5";
  for (const Lookup &lookup : LOOKUPS) {
    SCOPED_TRACE(lookup.codec);
    for (const zh_weight &entry : lookup.wordlist) {
      const std::optional<std::vector<uint32_t>> code_points = decode(pair_text(entry.name), lookup.codec);
      ASSERT_TRUE(code_points.has_value()) << std::hex << +entry.name[0] << " " << +entry.name[1];
      ASSERT_EQ(code_points->size(), 1u);
      EXPECT_GE(code_points->front(), FIRST_IDEOGRAPH);
      EXPECT_LE(code_points->front(), LAST_IDEOGRAPH);
    }
  }
}

// ------------------------------------------------------------------
// Rating and the hook, run as the analysis runs them

struct AnalyserFree {
  void operator()(ZuvaAnalyserState *analyser) const { zuva_analyser_free(analyser); }
};

class ChineseRating : public testing::Test {
 protected:
  void SetUp() override {
    analyser_.reset(zuva_analyser_alloc("zh"));
    ASSERT_NE(analyser_, nullptr);
    ASSERT_EQ(analyser_->ncharsets, 3u);
    // The analysis reaches the module only through these two.
    ASSERT_NE(analyser_->lang->ratinghook, nullptr);
    ASSERT_NE(analyser_->lang->hook, nullptr);
    gbk_ = index_of("gbk");
    big5_ = index_of("big5");
    hz_ = index_of("hz");
  }

  uint32_t index_of(const char *name) const {
    const int32_t id = zuva_name_to_charset(name);
    for (uint32_t i = 0; i < analyser_->ncharsets; i++)
      if (analyser_->charsets[i] == id) return i;
    ADD_FAILURE() << name << " is not a charset of the language";
    return 0;
  }

  // Rates `sample` with the language's rating hook.
  void rate(const std::string &sample) {
    sample_.assign(sample.begin(), sample.end());
    analyser_->sample.buffer = sample_.data();
    analyser_->sample.size = static_cast<uint32_t>(sample_.size());
    analyser_->lang->ratinghook(analyser_.get());
  }

  // The rest of the decision on rated text: ranking, the language's hook
  // and the winner rule.  The winner's identifier, or ZUVA_CS_UNKNOWN.
  int32_t decide() {
    zuva_find_max_sec(analyser_.get());
    analyser_->lang->hook(analyser_.get());
    if (!is_clear_winner(analyser_.get())) return ZUVA_CS_UNKNOWN;
    return analyser_->charsets[analyser_->statistics.order[0]];
  }

  double rating(uint32_t charset_index) const { return analyser_->statistics.ratings[charset_index]; }

  std::unique_ptr<ZuvaAnalyserState, AnalyserFree> analyser_;
  std::vector<unsigned char> sample_;
  uint32_t gbk_ = 0;
  uint32_t big5_ = 0;
  uint32_t hz_ = 0;
};

constexpr const char *SIMPLIFIED_TEXT =
    "我们的国家是一个人口很多的国家，在中国有很多人。他们说这是一件大事。";
constexpr const char *TRADITIONAL_TEXT =
    "我們的國家是一個人口很多的國家，在中國有很多人。他們說這是一件大事。";

TEST_F(ChineseRating, RepeatedCharacterAddsItsFrequencyEachTime) {
  rate("\xB5\xC4\xB5\xC4\xB5\xC4");  // 的 three times in GBK
  EXPECT_DOUBLE_EQ(rating(gbk_), 3 * 0.0341277);
  EXPECT_EQ(rating(hz_), -1.0);
}

TEST_F(ChineseRating, Gb2312TextGoesToGbk) {
  const std::optional<std::string> text = encode(SIMPLIFIED_TEXT, "GB2312");
  if (!text) GTEST_SKIP() << "iconv lacks GB2312";
  rate(*text);
  // Every pair is valid Big5 too; only the frequencies tell them apart.
  EXPECT_GE(rating(big5_), 0.0);
  EXPECT_GT(rating(gbk_), rating(big5_));
  EXPECT_EQ(rating(hz_), -1.0);
  EXPECT_EQ(decide(), zuva_name_to_charset("gbk"));
}

TEST_F(ChineseRating, Big5TextGoesToBig5) {
  const std::optional<std::string> text = encode(TRADITIONAL_TEXT, "BIG5");
  if (!text) GTEST_SKIP() << "iconv lacks BIG5";
  ASSERT_NE(text->find('\x40'), std::string::npos) << "the text should hold a second byte below 0x7F";
  rate(*text);
  // Second bytes from 0x40 up are valid GBK as well.
  EXPECT_GE(rating(gbk_), 0.0);
  EXPECT_GT(rating(big5_), rating(gbk_));
  EXPECT_EQ(decide(), zuva_name_to_charset("big5"));
}

TEST_F(ChineseRating, GbkOnlyPairRulesOutBig5AndGbkWins) {
  // Traditional characters in GBK lie outside GB2312: 們 is 0x82 0x83.
  const std::optional<std::string> text = encode(TRADITIONAL_TEXT, "GBK");
  if (!text) GTEST_SKIP() << "iconv lacks GBK";
  rate(*text);
  EXPECT_EQ(rating(big5_), -1.0);
  EXPECT_EQ(rating(hz_), -1.0);
  EXPECT_EQ(decide(), zuva_name_to_charset("gbk"));
  EXPECT_EQ(rating(gbk_), 1.0);
  EXPECT_EQ(rating(analyser_->statistics.order[1]), 0.0);
}

TEST_F(ChineseRating, LoneValidCharsetWinsWithoutAnyListedCharacter) {
  rate("\x81\x40\x81\x40");  // valid GBK, outside Big5 and not a common character
  EXPECT_EQ(rating(gbk_), 0.0);
  EXPECT_EQ(decide(), zuva_name_to_charset("gbk"));
}

TEST_F(ChineseRating, Latin1TextRulesOutEveryCharsetAndNothingWins) {
  const std::optional<std::string> text = encode("Un café au lait, déjà vu.", "ISO-8859-1");
  if (!text) GTEST_SKIP() << "iconv lacks ISO-8859-1";
  rate(*text);
  EXPECT_EQ(rating(gbk_), -1.0);
  EXPECT_EQ(rating(big5_), -1.0);
  EXPECT_EQ(rating(hz_), -1.0);
  EXPECT_EQ(decide(), ZUVA_CS_UNKNOWN);
  EXPECT_EQ(rating(analyser_->statistics.order[0]), 0.0);
  EXPECT_EQ(rating(analyser_->statistics.order[1]), 0.0);
}

TEST_F(ChineseRating, SevenBitSampleLeavesEveryRatingAtZero) {
  rate("plain ASCII text\r\n");
  EXPECT_EQ(rating(gbk_), 0.0);
  EXPECT_EQ(rating(big5_), 0.0);
  EXPECT_EQ(rating(hz_), 0.0);
}

struct PairingCase {
  const char *name;
  const char *bytes;
  bool rules_out_gbk;  // the pairs as read hold one that GBK refuses
};

// A byte from 0x80 up starts a pair only where it is not itself the second
// byte of one, and the byte after it belongs to the pair whatever it is.
const PairingCase PAIRING_CASES[] = {
    {"an 8-bit second byte is no lead byte", "\xB5\xC4", false},
    {"an ASCII second byte belongs to the pair", "\xB5\x41", false},
    {"a control byte as second byte", "\xB5\n", true},
    {"a lead byte after a pair is read afresh", "\xB5\xC4\xB5\x7F", true},
    {"ASCII between pairs is skipped", "a\xB5\xC4 b\xB5\xC4", false},
};

TEST_F(ChineseRating, PairsAreFormedFromEachLeadByte) {
  for (const PairingCase &c : PAIRING_CASES) {
    SCOPED_TRACE(c.name);
    rate(c.bytes);
    EXPECT_EQ(rating(gbk_) == -1.0, c.rules_out_gbk);
    EXPECT_EQ(rating(hz_), -1.0);
  }
}

class ChineseDanglingLeadByte : public ChineseRating, public testing::WithParamInterface<int32_t> {};

TEST_P(ChineseDanglingLeadByte, CountsOnlyUnderStrictTermination) {
  const int32_t strictness = GetParam();
  const std::optional<std::string> text = encode(SIMPLIFIED_TEXT, "GB2312");
  if (!text) GTEST_SKIP() << "iconv lacks GB2312";
  rate(*text);
  const std::vector<double> whole(analyser_->statistics.ratings,
                                  analyser_->statistics.ratings + analyser_->ncharsets);

  zuva_set_termination_strictness(analyser_.get(), strictness);
  // After a complete pair, 0xB5 starts a pair that the sample cuts off.
  rate(*text + "\xB5");
  if (strictness != 0) {
    for (uint32_t j = 0; j < analyser_->ncharsets; j++) EXPECT_EQ(rating(j), 0.0) << j;
    EXPECT_EQ(decide(), ZUVA_CS_UNKNOWN);
  } else {
    const std::vector<double> cut(analyser_->statistics.ratings,
                                  analyser_->statistics.ratings + analyser_->ncharsets);
    EXPECT_EQ(cut, whole);
    EXPECT_EQ(decide(), zuva_name_to_charset("gbk"));
  }
}

INSTANTIATE_TEST_SUITE_P(Strictness, ChineseDanglingLeadByte, testing::Values(1, 0));

// ---- the block-wise reading against a pair-by-pair one ----

// The ratings as a plain walk over the pairs gives them, through the
// module's own checks and lookups: a charset drops out at its first
// refused pair and adds the frequency of every listed pair before it.
std::vector<double> pair_by_pair_ratings(const std::vector<unsigned char> &sample, bool strict) {
  using Check = int32_t (*)(const unsigned char *);
  using FrequencyLookup = const zh_weight *(*)(const unsigned char *);
  const Check checks[] = {lang_zh::is_gbk, lang_zh::is_big5, lang_zh::is_hz};
  const FrequencyLookup lookups[] = {lang_zh::in_gbk, lang_zh::in_big5, nullptr};
  std::vector<double> ratings(3, 0.0);
  size_t i = 0;
  while (i < sample.size()) {
    if (sample[i] < 0x80) {
      i++;
      continue;
    }
    if (i + 1 == sample.size()) return strict ? std::vector<double>(3, 0.0) : ratings;
    for (size_t j = 0; j < 3; j++) {
      if (ratings[j] < 0.0) continue;
      if (checks[j](&sample[i]) == 0) {
        ratings[j] = -1.0;
      } else if (lookups[j] != nullptr) {
        if (const zh_weight *entry = lookups[j](&sample[i])) ratings[j] += entry->freq;
      }
    }
    i += 2;
  }
  return ratings;
}

// Samples that exercise the reading: listed characters of both tables,
// other valid pairs, bytes that each charset refuses, ASCII between them,
// and long runs of 8-bit bytes across the 64-byte blocks.
std::vector<unsigned char> mixed_sample(uint32_t seed, size_t length) {
  uint32_t state = seed * 2654435761u + 1;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  std::vector<unsigned char> sample;
  while (sample.size() < length) {
    const uint32_t kind = next() % 8;
    const uint32_t r = next();
    if (kind < 3) {
      const auto &list = kind == 0 ? lang_zh::BIG5_WORDLIST : lang_zh::GBK_WORDLIST;
      const zh_weight &entry = list[r % list.size()];
      sample.insert(sample.end(), entry.name, entry.name + 2);
    } else if (kind < 5) {
      sample.push_back(static_cast<unsigned char>(0x80 | r));  // any 8-bit byte
    } else if (kind == 5) {
      sample.push_back(static_cast<unsigned char>(0x20 + r % 0x5F));
    } else if (kind == 6) {
      sample.push_back(static_cast<unsigned char>(r));
    } else {
      sample.insert(sample.end(), 1 + r % 70, static_cast<unsigned char>(0xB0 + r % 0x40));
    }
  }
  sample.resize(length);
  return sample;
}

// Exact equality: the sums must be the same additions in the same order.
TEST_F(ChineseRating, BlockwiseReadingEqualsPairByPairReading) {
  const size_t lengths[] = {0,   1,   2,   3,    63,   64,   65,   66,   127,
                            128, 129, 200, 4095, 4096, 4097, 4160, 4161, 20000};
  for (const int32_t strict : {1, 0}) {
    zuva_set_termination_strictness(analyser_.get(), strict);
    for (uint32_t seed = 0; seed < 40; seed++) {
      for (const size_t length : lengths) {
        const std::vector<unsigned char> sample = mixed_sample(seed, length);
        const std::vector<double> expected = pair_by_pair_ratings(sample, strict != 0);
        for (const LoopKind loop : ALL_LOOP_KINDS) {
          SCOPED_TRACE(testing::Message() << "seed " << seed << ", length " << length << ", strict " << strict
                                          << ", loop " << loop_kind_name(loop));
          sample_ = sample;
          analyser_->sample.buffer = sample_.data();
          analyser_->sample.size = static_cast<uint32_t>(sample_.size());
          lang_zh::calc_rating_with(analyser_.get(), loop);
          EXPECT_EQ(rating(gbk_), expected[0]);
          EXPECT_EQ(rating(big5_), expected[1]);
          EXPECT_EQ(rating(hz_), expected[2]);
        }
      }
    }
  }
}

// Every pair on its own: the rating must follow the module's checks and
// lookups for each of the 32,768 pairs that start with an 8-bit byte.
TEST_F(ChineseRating, EveryPairAloneIsRatedAsItsChecksAndLookupsSay) {
  for (unsigned first = 0x80; first < 256; first++) {
    for (unsigned second = 0; second < 256; second++) {
      const std::vector<unsigned char> sample = {static_cast<unsigned char>(first),
                                                 static_cast<unsigned char>(second)};
      const std::vector<double> expected = pair_by_pair_ratings(sample, true);
      sample_ = sample;
      analyser_->sample.buffer = sample_.data();
      analyser_->sample.size = 2;
      lang_zh::calc_rating(analyser_.get());
      if (rating(gbk_) != expected[0] || rating(big5_) != expected[1] || rating(hz_) != expected[2]) {
        ADD_FAILURE() << std::hex << "pair " << first << " " << second << ": " << rating(gbk_) << " "
                      << rating(big5_) << " " << rating(hz_);
        return;
      }
    }
  }
}

// Where the pairs fall decides everything: a run of 8-bit bytes read from
// its first byte pairs up differently from one read from its second, at
// every offset from a block's edge.
TEST_F(ChineseRating, PairsAcrossBlockEdgesAreReadFromTheirLeadByte) {
  for (size_t prefix = 0; prefix < 130; prefix++) {
    for (const size_t run : {1u, 2u, 3u, 64u, 65u, 127u, 128u, 129u}) {
      SCOPED_TRACE(testing::Message() << "prefix " << prefix << ", run " << run);
      // ASCII, then 的 (B5 C4) over and over, cut to `run` bytes, then ASCII.
      std::vector<unsigned char> sample(prefix, 'a');
      for (size_t k = 0; k < run; k++) sample.push_back(k % 2 == 0 ? 0xB5 : 0xC4);
      sample.insert(sample.end(), 3, 'z');
      const std::vector<double> expected = pair_by_pair_ratings(sample, true);
      sample_ = sample;
      analyser_->sample.buffer = sample_.data();
      analyser_->sample.size = static_cast<uint32_t>(sample_.size());
      for (const LoopKind loop : ALL_LOOP_KINDS) {
        SCOPED_TRACE(loop_kind_name(loop));
        lang_zh::calc_rating_with(analyser_.get(), loop);
        EXPECT_EQ(rating(gbk_), expected[0]);
        EXPECT_EQ(rating(big5_), expected[1]);
        EXPECT_EQ(rating(hz_), expected[2]);
      }
    }
  }
}

struct HookCase {
  const char *name;
  std::vector<double> before;  // gbk, big5, hz
  std::vector<double> after;
  int32_t changed;
};

const HookCase HOOK_CASES[] = {
    {"two candidates are left alone", {0.5, 0.2, -1.0}, {0.5, 0.2, -1.0}, 0},
    {"a second best of 0 still competes", {0.5, 0.0, -1.0}, {0.5, 0.0, -1.0}, 0},
    {"the only candidate gets 1", {0.3, -1.0, -1.0}, {1.0, 0.0, -1.0}, 1},
    {"even without a listed character", {0.0, -1.0, -1.0}, {1.0, 0.0, -1.0}, 1},
    {"Big5 alone", {-1.0, 0.4, -1.0}, {0.0, 1.0, -1.0}, 1},
    {"no candidate leaves a tie at 0", {-1.0, -1.0, -1.0}, {0.0, 0.0, -1.0}, 1},
};

TEST_F(ChineseRating, HookSettlesALoneCandidate) {
  for (const HookCase &c : HOOK_CASES) {
    SCOPED_TRACE(c.name);
    const uint32_t index[] = {gbk_, big5_, hz_};
    for (size_t k = 0; k < 3; k++) analyser_->statistics.ratings[index[k]] = c.before[k];
    zuva_find_max_sec(analyser_.get());
    EXPECT_EQ(analyser_->lang->hook(analyser_.get()), c.changed);
    for (size_t k = 0; k < 3; k++) EXPECT_EQ(rating(index[k]), c.after[k]) << k;
    // The order found before the hook still holds.
    EXPECT_GE(rating(analyser_->statistics.order[0]), rating(analyser_->statistics.order[1]));
    EXPECT_GE(rating(analyser_->statistics.order[1]), rating(analyser_->statistics.order[2]));
  }
}

// POSIX extended regular expression matching `text` literally.
std::string literal_regex(const std::string &text) {
  std::string regex;
  for (char c : text) {
    if (std::string(".[]()*+?{}|^$\\").find(c) != std::string::npos) regex += '\\';
    regex += c;
  }
  return regex;
}

TEST_F(ChineseRating, RefusesAnAnalyserWithAnotherNumberOfCharsets) {
  ZuvaAnalyserState two_charsets = *analyser_;
  two_charsets.ncharsets = 2;
  EXPECT_DEATH(lang_zh::calc_rating(&two_charsets),
               "zuva: lang_zh:[0-9]+: assertion failed: " +
                   literal_regex("analyser->ncharsets == NCHARSETS && "
                                 "sizeof(rate_calc_table)/sizeof(RateFunc*) == NCHARSETS && "
                                 "sizeof(validity_check_table)/sizeof(ValidityFunc*) == NCHARSETS"));
}

}  // namespace
