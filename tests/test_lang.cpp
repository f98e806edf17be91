// The language registry: language lookup, the charsets of a language, the
// binding of an analyser to its language and the similarity matrix.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/zuva_private.h"
#include "registry/lang.h"

namespace {

// Checks the language registry against a hand-written table, LANGUAGES. The lookup tests walk its
// rows through the public functions and through freshly allocated analysers, while the description
// tests read the fields of a ZuvaLanguageInfo directly. LanguageBinding runs init and destroy on a
// bare state record instead of an allocated analyser. The similarity tests recompute the sums
// behind the matrix from the weight tables, and the death tests at the end pin the assertion
// messages for broken preconditions.
struct LanguageRow {
  const char *code;
  const char *english_name;
  // Identifiers are compared element by element, so their order counts as well as their presence.
  // An empty list means that the registry must hand out a null array.
  std::vector<int32_t> charsets;
};

// The registry in its order, the pseudo-language last.
const LanguageRow LANGUAGES[] = {
    {"be", "belarusian", {8, 13, 3, 22, 17, 11, 21}},
    {"bg", "bulgarian", {8, 3, 11, 17, 18}},
    {"cs", "czech", {1, 7, 10, 15, 16, 19, 28}},
    {"et", "estonian", {2, 9, 12, 4, 16, 14}},
    {"hr", "croatian", {7, 1, 10, 16, 28}},
    {"hu", "hungarian", {1, 7, 10, 16, 28}},
    {"lt", "lithuanian", {9, 2, 12, 4, 16, 14}},
    {"lv", "latvian", {9, 2, 12, 4, 16, 14}},
    {"pl", "polish", {1, 7, 10, 16, 4, 5, 14, 28}},
    {"ru", "russian", {20, 8, 3, 13, 17}},
    {"sk", "slovak", {7, 1, 10, 15, 16, 19, 28}},
    {"sl", "slovene", {1, 7, 10, 16, 28}},
    {"uk", "ukrainian", {8, 11, 3, 6, 21, 17}},
    {"zh", "chinese", {29, 30, 31}},
    {"ro", "romanian", {7, 1, 5}},
    {"sr", "serbian", {8, 3, 11, 17}},
    {"fr", "french", {32, 33, 34, 35, 37, 36, 39}},
    {"de", "german", {32, 33, 34, 35, 37, 36}},
    {"es", "spanish", {32, 33, 34, 35, 37, 36}},
    {"it", "italian", {32, 33, 34, 35, 37, 36}},
    {"pt", "portuguese", {32, 33, 34, 35, 37, 38}},
    {"nl", "dutch", {32, 33, 34, 35, 37, 36}},
    {"sv", "swedish", {32, 33, 34, 35, 37, 36}},
    {"da", "danish", {32, 33, 34, 35, 37, 40}},
    {"nb", "norwegian", {32, 33, 34, 35, 37, 40}},
    {"el", "greek", {48, 47, 49, 50, 51}},
    {"he", "hebrew", {53, 52, 54}},
    {"ja", "japanese", {71, 72, 73}},
    {"ko", "korean", {74, 75}},
    {"__", "none", {}},
};

// Near misses of real codes; lookups match bytes exactly.
constexpr const char *NOT_A_CODE[] = {"RU", "Ru", "ru ", " ru", "russian", "r", "rus", "", "xx", "_", "__ "};

// The description of language `code`, taken from an analyser for it.
const ZuvaLanguageInfo *language_named(const char *code) {
  ZuvaAnalyserState *analyser = zuva_analyser_alloc(code);
  if (analyser == nullptr) return nullptr;
  // Callers use this pointer after the analyser is gone, so a description must not belong to the
  // analyser that led to it.
  const ZuvaLanguageInfo *lang = analyser->lang;
  zuva_analyser_free(analyser);
  return lang;
}

// ------------------------------------------------------------------
// Lookups

TEST(LanguageRegistry, ListsEveryCodeInOrderThePseudoLanguageLast) {
  uint32_t n = 0;
  const char **codes = zuva_get_languages(&n);
  // Fatal on a mismatch, because the loop below indexes LANGUAGES with the registry's count.
  ASSERT_EQ(n, std::size(LANGUAGES));
  for (uint32_t i = 0; i < n; i++) EXPECT_STREQ(codes[i], LANGUAGES[i].code) << "position " << i;
  // The caller owns the array but not the strings in it, so one free is enough.
  free(codes);
}

TEST(LanguageRegistry, EnglishNames) {
  for (const LanguageRow &row : LANGUAGES)
    EXPECT_STREQ(zuva_language_english_name(row.code), row.english_name);
  // A null code gives a null name here, whereas zuva_get_language_charsets aborts on one.
  EXPECT_EQ(zuva_language_english_name(nullptr), nullptr);
}

TEST(LanguageRegistry, CharsetsInTheLanguagesOrder) {
  for (const LanguageRow &row : LANGUAGES) {
    SCOPED_TRACE(row.code);
    // Starts at a value that no row expects, so a count left unwritten is noticed, even for "__",
    // where 0 is the right answer.
    uint32_t n = 99;
    int32_t *ids = zuva_get_language_charsets(row.code, &n);
    ASSERT_EQ(n, row.charsets.size());
    EXPECT_EQ(ids == nullptr, row.charsets.empty());
    // For "__" this is a null pointer plus 0, an empty range, and the free below does nothing on
    // null.
    EXPECT_EQ(std::vector<int32_t>(ids, ids + n), row.charsets);
    free(ids);
  }
}

TEST(LanguageRegistry, CodesMatchExactlyOrNotAtAll) {
  for (const char *code : NOT_A_CODE) {
    // The quotes make the empty string and the codes with stray spaces visible in a failure
    // message.
    SCOPED_TRACE(std::string("\"") + code + "\"");
    EXPECT_EQ(zuva_language_english_name(code), nullptr);
    uint32_t n = 99;
    EXPECT_EQ(zuva_get_language_charsets(code, &n), nullptr);
    // The count must be set to 0 on failure too, so that a caller looping up to n does nothing.
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(zuva_analyser_alloc(code), nullptr);
  }
}

TEST(LanguageRegistry, AnalyserHoldsItsLanguagesCharsets) {
  for (const LanguageRow &row : LANGUAGES) {
    SCOPED_TRACE(row.code);
    ZuvaAnalyserState *analyser = zuva_analyser_alloc(row.code);
    ASSERT_NE(analyser, nullptr);
    EXPECT_STREQ(zuva_analyser_language(analyser), row.code);
    EXPECT_STREQ(analyser->lang->name, row.code);
    ASSERT_EQ(analyser->ncharsets, row.charsets.size());
    // The analyser keeps its own copy of the count, which must agree with the description as well
    // as with the table.
    EXPECT_EQ(analyser->ncharsets, analyser->lang->ncharsets);
    EXPECT_EQ(analyser->charsets == nullptr, row.charsets.empty());
    EXPECT_EQ(std::vector<int32_t>(analyser->charsets, analyser->charsets + analyser->ncharsets),
              row.charsets);
    zuva_analyser_free(analyser);
  }
}

// ------------------------------------------------------------------
// The descriptions without weight tables

TEST(LanguageDescriptions, PseudoLanguageHasNothing) {
  const ZuvaLanguageInfo *none = language_named("__");
  ASSERT_NE(none, nullptr);
  EXPECT_STREQ(none->name, "__");
  EXPECT_STREQ(none->humanname, "none");
  EXPECT_EQ(none->ncharsets, 0u);
  EXPECT_EQ(none->csnames, nullptr);
  EXPECT_EQ(none->weights, nullptr);
  EXPECT_EQ(none->significant, nullptr);
  EXPECT_EQ(none->letters, nullptr);
  EXPECT_EQ(none->pairs, nullptr);
  EXPECT_EQ(none->weight_sum, 0);
  EXPECT_EQ(none->hook, nullptr);
  EXPECT_EQ(none->eolhook, nullptr);
  EXPECT_EQ(none->ratinghook, nullptr);
  // With no charsets there is nothing to allocate, so null is the regular result here and no sign
  // of an error.
  EXPECT_EQ(language_charsets_ids(none), nullptr);
  EXPECT_EQ(zuva_get_charset_similarity_matrix(none), nullptr);
}

TEST(LanguageDescriptions, ChineseHasCharsetsButNoStatistics) {
  const ZuvaLanguageInfo &zh = ZUVA_LANGUAGE_ZH;
  // Compares addresses: the lookup must lead to the one global description, not to a copy with
  // equal contents.
  EXPECT_EQ(language_named("zh"), &zh);
  EXPECT_STREQ(zh.name, "zh");
  EXPECT_STREQ(zh.humanname, "chinese");
  ASSERT_EQ(zh.ncharsets, 3u);
  EXPECT_STREQ(zh.csnames[0], "gbk");
  EXPECT_STREQ(zh.csnames[1], "big5");
  EXPECT_STREQ(zh.csnames[2], "hz");
  EXPECT_EQ(zh.weights, nullptr);
  EXPECT_EQ(zh.significant, nullptr);
  EXPECT_EQ(zh.letters, nullptr);
  EXPECT_EQ(zh.pairs, nullptr);
  EXPECT_EQ(zh.weight_sum, 0);
  EXPECT_EQ(zh.eolhook, nullptr);
  // The matrix is defined through the weight tables.
  EXPECT_EQ(zuva_get_charset_similarity_matrix(&zh), nullptr);
}

// ------------------------------------------------------------------
// Binding an analyser to its language

// A record fresh from the heap: every field holds garbage.
class LanguageBinding : public ::testing::Test {
 protected:
  // With every byte 0xA5, no pointer is null and no count is 0, so expect_unbound can pass only if
  // the code under test wrote the fields itself.
  void SetUp() override { memset(static_cast<void *>(&state), 0xA5, sizeof state); }

  void expect_unbound() const {
    EXPECT_EQ(state.lang, nullptr);
    EXPECT_EQ(state.ncharsets, 0u);
    EXPECT_EQ(state.charsets, nullptr);
  }

  ZuvaAnalyserState state;
};

TEST_F(LanguageBinding, UnknownCodeLeavesTheFieldsCleared) {
  EXPECT_EQ(zuva_language_init(&state, "xx"), 0);
  expect_unbound();
}

TEST_F(LanguageBinding, KnownCodeBindsAndDestroyClearsAgain) {
  ASSERT_EQ(zuva_language_init(&state, "uk"), 1);
  EXPECT_EQ(state.lang, &ZUVA_LANGUAGE_UK);
  EXPECT_EQ(state.ncharsets, 6u);
  EXPECT_NE(state.charsets, nullptr);

  // The record is a member of the fixture, so only its language part is torn down. Destroy has to
  // reset the fields as well as release the array.
  zuva_language_destroy(&state);
  expect_unbound();
}

TEST_F(LanguageBinding, PseudoLanguageBindsWithoutCharsets) {
  ASSERT_EQ(zuva_language_init(&state, "__"), 1);
  ASSERT_NE(state.lang, nullptr);
  EXPECT_STREQ(state.lang->name, "__");
  EXPECT_EQ(state.ncharsets, 0u);
  // A bound language with a null array is a valid state, and the destroy call below must accept
  // it.
  EXPECT_EQ(state.charsets, nullptr);
  zuva_language_destroy(&state);
  expect_unbound();
}

// ------------------------------------------------------------------
// Similarity matrix

constexpr const char *LANGUAGES_WITHOUT_WEIGHTS[] = {"zh", "ja", "ko", "__"};

bool has_weights(const char *code) {
  // Goes by a fixed list of names and not by lang->weights, so a language that lost its table
  // fails the assertions in the test below instead of being skipped.
  return std::none_of(std::begin(LANGUAGES_WITHOUT_WEIGHTS), std::end(LANGUAGES_WITHOUT_WEIGHTS),
                      [code](const char *other) { return strcmp(code, other) == 0; });
}

// The rating of charset i on a sample whose byte counts are its own
// weight table: the divisor of row i.
double self_rating(const ZuvaLanguageInfo &lang, uint32_t i) {
  double sum = 0.0;
  for (size_t b = 0; b < 256; b++) {
    const double w = lang.weights[i][b];
    // The small margin keeps a byte that no charset weighs from dividing 0 by 0. A weight of 4
    // with a significance of 5 adds 16 / 5 = 3.2.
    sum += w * w / (lang.significant[b] + 0.000001);
  }
  return sum;
}

bool share_a_weighted_byte(const ZuvaLanguageInfo &lang, uint32_t i, uint32_t j) {
  for (size_t b = 0; b < 256; b++)
    if (lang.weights[i][b] != 0 && lang.weights[j][b] != 0) return true;
  return false;
}

TEST(SimilarityMatrix, PropertiesForEveryLanguageWithWeights) {
  for (const LanguageRow &row : LANGUAGES) {
    if (!has_weights(row.code)) continue;
    SCOPED_TRACE(row.code);
    const ZuvaLanguageInfo *lang = language_named(row.code);
    ASSERT_NE(lang, nullptr);
    ASSERT_NE(lang->weights, nullptr);
    ASSERT_NE(lang->significant, nullptr);
    double *matrix = zuva_get_charset_similarity_matrix(lang);
    ASSERT_NE(matrix, nullptr);

    const uint32_t n = lang->ncharsets;
    for (uint32_t i = 0; i < n; i++) {
      // Compared exactly, since a finite non-zero sum divided by itself is 1.0 without rounding
      // error.
      EXPECT_EQ(matrix[i * n + i], 1.0) << "diagonal " << i;
      for (uint32_t j = 0; j < n; j++) {
        SCOPED_TRACE(testing::Message() << "row " << i << ", column " << j);
        // Rows lie one after another: with n = 3, row 1 and column 2 are at index 5.
        const double element = matrix[i * n + j];
        EXPECT_GE(element, 0.0);
        EXPECT_EQ(element > 0.0, share_a_weighted_byte(*lang, i, j));
        // Both sides are the same unscaled cross rating.
        const double forward = element * self_rating(*lang, i);
        // Multiplying by the row's own divisor undoes the scaling. The matrix itself need not be
        // symmetric, but the cross rating beneath it is.
        const double backward = matrix[j * n + i] * self_rating(*lang, j);
        // The tolerance is relative to the larger side. Where two charsets share no weighted byte,
        // both sides and the tolerance are 0, which still passes.
        EXPECT_NEAR(forward, backward, 1e-12 * std::max(forward, backward));
      }
    }
    free(matrix);
  }
}

// Two charsets of unequal weight sums, so that the two rows have different
// divisors: S(0,0) = 16/5, S(1,1) = 1/5 + 1/1, S(0,1) = 4/5.
TEST(SimilarityMatrix, RowsAreScaledByTheirOwnDiagonal) {
  std::array<uint16_t, 256> first{};
  std::array<uint16_t, 256> second{};
  std::array<uint16_t, 256> significant{};
  first[0xC0] = 4;
  second[0xC0] = 1;
  second[0xC1] = 1;
  // Each significance is the sum of the weights for that byte: 4 + 1 = 5 for 0xC0 and 0 + 1 = 1
  // for 0xC1.
  significant[0xC0] = 5;
  significant[0xC1] = 1;
  const uint16_t *const weights[] = {first.data(), second.data()};
  const char *const names[] = {"koi8r", "cp1251"};
  // The braces zero every field not set below. The description only borrows the local arrays,
  // which therefore have to outlive it.
  ZuvaLanguageInfo lang{};
  lang.name = "t1";
  lang.ncharsets = 2;
  lang.csnames = names;
  lang.weights = weights;
  lang.significant = significant.data();

  double *matrix = zuva_get_charset_similarity_matrix(&lang);
  ASSERT_NE(matrix, nullptr);
  EXPECT_EQ(matrix[0], 1.0);
  EXPECT_NEAR(matrix[1], 0.8 / 3.2, 1e-5);  // the divisor margin shows at 1e-6
  // This is 0.667 where the mirrored element is 0.25, so dividing by the column's diagonal, or
  // storing the matrix transposed, would fail.
  EXPECT_NEAR(matrix[2], 0.8 / 1.2, 1e-5);
  EXPECT_EQ(matrix[3], 1.0);
  free(matrix);
}

// ------------------------------------------------------------------
// Broken preconditions

TEST(LanguageDeathTest, NullArguments) {
  ZuvaAnalyserState state{};
  uint32_t n = 0;
  // The pattern accepts any line number, so edits to the asserting source do not break the test.
  EXPECT_DEATH(zuva_language_init(&state, nullptr), "zuva: lang:[0-9]+: assertion failed: langname != NULL");
  EXPECT_DEATH(zuva_get_language_charsets(nullptr, &n),
               "zuva: lang:[0-9]+: assertion failed: langname != NULL");
  EXPECT_DEATH(zuva_analyser_language(nullptr), "zuva: lang:[0-9]+: assertion failed: analyser != NULL");
  EXPECT_DEATH(language_charsets_ids(nullptr), "zuva: lang:[0-9]+: assertion failed: lang != NULL");
  EXPECT_DEATH(zuva_get_charset_similarity_matrix(nullptr),
               "zuva: lang:[0-9]+: assertion failed: lang != NULL");
}

TEST(LanguageDeathTest, CharsetNameThatResolvesToNothing) {
  // The unknown name stands second, so that the check is tried beyond the first entry.
  const char *const names[] = {"koi8r", "no-such-charset"};
  ZuvaLanguageInfo broken{};
  broken.name = "t2";
  broken.ncharsets = 2;
  broken.csnames = names;
  EXPECT_DEATH(language_charsets_ids(&broken),
               "zuva: lang:[0-9]+: assertion failed: charsets\\[i\\] != ZUVA_CS_UNKNOWN");
}

}  // namespace
