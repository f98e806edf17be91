// The analyser object: allocation and release, options, error reporting.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "core/zuva_private.h"

namespace {

// Tests an analyser from allocation to release, with its options and error codes in between. Most
// tests build one through make_analyser, whose smart pointer hands it back to the library when the
// scope ends; the tests on release use a fixture with a raw pointer and free it themselves. The
// on/off options are driven from one table, so the same checks run over all its rows. Failures
// show up in two ways: a refused value sets the analyser's error code and keeps the old setting,
// while a broken precondition ends the process, which the death tests at the end expect.
struct AnalyserFree {
  // unique_ptr skips its deleter for a null pointer, so a failed allocation does not reach
  // zuva_analyser_free, which aborts on null.
  void operator()(ZuvaAnalyserState *analyser) const { zuva_analyser_free(analyser); }
};
using Analyser = std::unique_ptr<ZuvaAnalyserState, AnalyserFree>;

// The result is empty when the language code is refused, so callers check it before use.
Analyser make_analyser(const char *code) { return Analyser(zuva_analyser_alloc(code)); }

// Ties a setter and getter to the field they work on, so that one loop can test the on/off options
// alike.
struct FlagOption {
  const char *name;
  void (*set)(ZuvaAnalyserState *, int32_t);
  int32_t (*get)(ZuvaAnalyserState *);
  // Gives a way past the getter: a setter and getter that agreed on the wrong field would pass a
  // round trip but fail a direct read of this one.
  int32_t ZuvaAnalyserOptions::*field;
  // Must be 0 or 1, since a test flips it with 1 - default_value.
  int32_t default_value;
};

// An on/off option without a row here is not covered by the loops below.
const FlagOption FLAG_OPTIONS[] = {
    {"multibyte", zuva_set_multibyte, zuva_get_multibyte, &ZuvaAnalyserOptions::multibyte, 1},
    {"interpreted_surfaces", zuva_set_interpreted_surfaces, zuva_get_interpreted_surfaces,
     &ZuvaAnalyserOptions::interpreted_surfaces, 1},
    {"ambiguity", zuva_set_ambiguity, zuva_get_ambiguity, &ZuvaAnalyserOptions::ambiguity, 0},
    {"filtering", zuva_set_filtering, zuva_get_filtering, &ZuvaAnalyserOptions::filtering, 1},
    {"garbage_test", zuva_set_garbage_test, zuva_get_garbage_test, &ZuvaAnalyserOptions::garbage_test, 1},
    {"termination_strictness", zuva_set_termination_strictness, zuva_get_termination_strictness,
     &ZuvaAnalyserOptions::termination_strictness, 1},
};

constexpr uint32_t DEFAULT_SIGNIFICANT = 10;
// Compared for exact equality, so it has to be the same double the library starts with, not a
// rounded one.
constexpr double DEFAULT_THRESHOLD = 1.4142;

// ------------------------------------------------------------------
// Allocation and release

TEST(AnalyserAlloc, NullOrUnknownCodeGivesNoAnalyser) {
  EXPECT_EQ(zuva_analyser_alloc(nullptr), nullptr);
  // The record allocated for an unknown code is released again; the leak
  // checker of the sanitizer build reports it otherwise.
  for (const char *code : {"xx", "RU", "ru ", "russian", ""}) {
    // Codes match exactly: "ru" is accepted elsewhere in these tests, but not in capitals, with a
    // trailing blank or as a longer word.
    SCOPED_TRACE(code);
    EXPECT_EQ(zuva_analyser_alloc(code), nullptr);
  }
}

TEST(AnalyserAlloc, SetsUpFullSizeWorkspacesAndLeavesTheLazyOnesNull) {
  Analyser analyser = make_analyser("ru");
  ASSERT_NE(analyser, nullptr);
  // Compares addresses: the analyser points at the shared language record and does not hold a
  // copy.
  EXPECT_EQ(analyser->lang, &ZUVA_LANGUAGE_RU);
  // Stops the test on a mismatch, because the count is the length of the fills below.
  ASSERT_EQ(analyser->ncharsets, 5u);
  ASSERT_NE(analyser->charsets, nullptr);
  ASSERT_NE(analyser->statistics.counts, nullptr);
  ASSERT_NE(analyser->statistics.ratings, nullptr);
  ASSERT_NE(analyser->statistics.order, nullptr);
  // Writing every element shows the blocks are big enough (the sanitizer
  // build catches a short one).
  std::fill_n(analyser->statistics.counts, 256, 0u);
  std::fill_n(analyser->statistics.ratings, analyser->ncharsets, 0.0);
  std::fill_n(analyser->statistics.order, analyser->ncharsets, 0u);

  // Null means not built yet. These workspaces are absent until an analysis needs them, so code
  // that reads them must check or build them first.
  EXPECT_EQ(analyser->statistics.double_utf8, nullptr);
  EXPECT_EQ(analyser->statistics.double_utf8_buffer, nullptr);
  EXPECT_EQ(analyser->statistics.pair_masks, nullptr);
  EXPECT_EQ(analyser->statistics.known_pair_counts, nullptr);
  EXPECT_EQ(analyser->statistics.pair_ratings, nullptr);
}

TEST(AnalyserAlloc, PseudoLanguageHasNoCharsetWorkspaces) {
  Analyser analyser = make_analyser("__");
  ASSERT_NE(analyser, nullptr);
  EXPECT_STREQ(zuva_analyser_language(analyser.get()), "__");
  EXPECT_EQ(analyser->ncharsets, 0u);
  EXPECT_EQ(analyser->charsets, nullptr);
  EXPECT_EQ(analyser->statistics.ratings, nullptr);
  EXPECT_EQ(analyser->statistics.order, nullptr);
  // The counts do not depend on the number of charsets, so they exist even where the per-charset
  // arrays are null.
  EXPECT_NE(analyser->statistics.counts, nullptr);
}

// An analyser with every workspace allocated, as later analyses leave it.
class FullyBuiltAnalyser : public ::testing::Test {
 protected:
  void SetUp() override {
    analyser = zuva_analyser_alloc("ru");
    ASSERT_NE(analyser, nullptr);
    // The array has no length of its own: it is ncharsets, which zuva_language_destroy resets to
    // 0. Whoever walks the entries must do so before that call.
    analyser->statistics.double_utf8 = zuva_new_array<ZuvaUTFCheckData>(analyser->ncharsets);
    for (uint32_t j = 0; j < analyser->ncharsets; j++) {
      analyser->statistics.double_utf8[j].size = 3;
      // Each entry owns two blocks of its own, which have to be released before the outer array or
      // they leak.
      analyser->statistics.double_utf8[j].ucs2 = zuva_new_array<int32_t>(3);
      analyser->statistics.double_utf8[j].weights = zuva_new_array<int32_t>(3);
    }
    analyser->statistics.double_utf8_buffer = zuva_new_array<int32_t>(65536);
    analyser->statistics.pair_masks = zuva_new_array<unsigned char>(65536);
    analyser->statistics.known_pair_counts = zuva_new_array<uint32_t>(32);
    analyser->statistics.pair_ratings = zuva_new_array<uint32_t>(analyser->ncharsets);
  }

  // There is no TearDown, so each test must end with zuva_analyser_free on this pointer, or the
  // analyser leaks.
  ZuvaAnalyserState *analyser = nullptr;
};

// Takes the workspaces down in stages, and after the first three checks that something belonging
// to a later stage is still there.
TEST_F(FullyBuiltAnalyser, EachDestroyStepReleasesOnlyItsOwnWorkspaces) {
  zuva_pair_destroy(analyser);
  EXPECT_EQ(analyser->statistics.pair_masks, nullptr);
  EXPECT_EQ(analyser->statistics.known_pair_counts, nullptr);
  EXPECT_EQ(analyser->statistics.pair_ratings, nullptr);
  EXPECT_NE(analyser->statistics.double_utf8, nullptr);
  EXPECT_NE(analyser->statistics.counts, nullptr);

  zuva_double_utf8_destroy(analyser);
  EXPECT_EQ(analyser->statistics.double_utf8, nullptr);
  EXPECT_EQ(analyser->statistics.double_utf8_buffer, nullptr);
  EXPECT_NE(analyser->statistics.counts, nullptr);
  EXPECT_NE(analyser->charsets, nullptr);

  zuva_guess_destroy(analyser);
  EXPECT_EQ(analyser->statistics.counts, nullptr);
  EXPECT_EQ(analyser->statistics.ratings, nullptr);
  EXPECT_EQ(analyser->statistics.order, nullptr);
  EXPECT_NE(analyser->charsets, nullptr);

  // Goes last, as it clears the charset count along with the language.
  zuva_language_destroy(analyser);
  EXPECT_EQ(analyser->lang, nullptr);
  EXPECT_EQ(analyser->ncharsets, 0u);
  EXPECT_EQ(analyser->charsets, nullptr);

  // What is released is nulled, so the full release after the steps frees
  // nothing twice.
  zuva_analyser_free(analyser);
}

TEST_F(FullyBuiltAnalyser, FreeReleasesEverything) {
  // The leak checker of the sanitizer build reports whatever stays behind.
  zuva_analyser_free(analyser);
}

// ------------------------------------------------------------------
// Options

TEST(AnalyserOptions, FreshAnalyserHasTheDefaults) {
  // "__" has no charsets, so including it shows that the defaults do not depend on them.
  for (const char *code : {"ru", "zh", "__"}) {
    SCOPED_TRACE(code);
    Analyser analyser = make_analyser(code);
    ASSERT_NE(analyser, nullptr);
    EXPECT_EQ(zuva_errno(analyser.get()), ZUVA_EOK);
    EXPECT_EQ(zuva_get_significant(analyser.get()), DEFAULT_SIGNIFICANT);
    EXPECT_EQ(zuva_get_threshold(analyser.get()), DEFAULT_THRESHOLD);
    // Read from the field, as this option has no row in the table.
    EXPECT_EQ(analyser->options.const_buffer, 1);
    for (const FlagOption &option : FLAG_OPTIONS) {
      SCOPED_TRACE(option.name);
      EXPECT_EQ(option.get(analyser.get()), option.default_value);
    }
  }
}

TEST(AnalyserOptions, FlagSettersStoreOneForAnyNonzeroValue) {
  Analyser analyser = make_analyser("ru");
  ASSERT_NE(analyser, nullptr);
  // The negative values would expose a setter that tests for value > 0. The closing 0, 1, 0 shows
  // a flag can be switched both ways after being set.
  const int32_t values[] = {
      5, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0, 1, 0};
  for (const FlagOption &option : FLAG_OPTIONS) {
    SCOPED_TRACE(option.name);
    for (int32_t value : values) {
      SCOPED_TRACE(value);
      option.set(analyser.get(), value);
      EXPECT_EQ(option.get(analyser.get()), value != 0 ? 1 : 0);
    }
  }
}

TEST(AnalyserOptions, EachFlagSetterChangesOnlyItsOwnOption) {
  for (const FlagOption &changed : FLAG_OPTIONS) {
    SCOPED_TRACE(changed.name);
    Analyser analyser = make_analyser("ru");
    ASSERT_NE(analyser, nullptr);
    // Moves the option off its default: ambiguity goes from 0 to 1, the others from 1 to 0.
    changed.set(analyser.get(), 1 - changed.default_value);
    for (const FlagOption &option : FLAG_OPTIONS) {
      SCOPED_TRACE(option.name);
      // Both loops walk the same array by reference, so equal addresses mean the same row.
      const int32_t expected = &option == &changed ? 1 - option.default_value : option.default_value;
      EXPECT_EQ(option.get(analyser.get()), expected);
      EXPECT_EQ(analyser->options.*option.field, expected);
    }
    EXPECT_EQ(zuva_get_significant(analyser.get()), DEFAULT_SIGNIFICANT);
    EXPECT_EQ(zuva_get_threshold(analyser.get()), DEFAULT_THRESHOLD);
    EXPECT_EQ(zuva_errno(analyser.get()), ZUVA_EOK);
  }
}

TEST(AnalyserOptions, SignificantRefusesZeroAndKeepsTheOldValue) {
  Analyser analyser = make_analyser("ru");
  ASSERT_NE(analyser, nullptr);
  EXPECT_EQ(zuva_set_significant(analyser.get(), 25), ZUVA_EOK);
  EXPECT_EQ(zuva_get_significant(analyser.get()), 25u);
  EXPECT_EQ(zuva_errno(analyser.get()), ZUVA_EOK);

  // A refused value does two things: 25 stays in force and the error code is set.
  EXPECT_EQ(zuva_set_significant(analyser.get(), 0), ZUVA_EINVALUE);
  EXPECT_EQ(zuva_get_significant(analyser.get()), 25u);
  EXPECT_EQ(zuva_errno(analyser.get()), ZUVA_EINVALUE);

  EXPECT_EQ(zuva_set_significant(analyser.get(), 1), ZUVA_EOK);
  EXPECT_EQ(zuva_get_significant(analyser.get()), 1u);
  // There is no upper limit; the largest uint32_t is stored unchanged.
  EXPECT_EQ(zuva_set_significant(analyser.get(), UINT32_MAX), ZUVA_EOK);
  EXPECT_EQ(zuva_get_significant(analyser.get()), UINT32_MAX);
}

TEST(AnalyserOptions, ThresholdStoresOneAndAbove) {
  // The second value is the next double above 1.0, which would be lost if the threshold were ever
  // stored as a float.
  const double accepted[] = {1.0, std::nextafter(1.0, 2.0), 1.4142, 3.5,
                             std::numeric_limits<double>::infinity()};
  for (double threshold : accepted) {
    SCOPED_TRACE(threshold);
    // A new analyser per value, so that the error code read below comes from this call alone.
    Analyser analyser = make_analyser("ru");
    ASSERT_NE(analyser, nullptr);
    EXPECT_EQ(zuva_set_threshold(analyser.get(), threshold), ZUVA_EOK);
    EXPECT_EQ(zuva_get_threshold(analyser.get()), threshold);
    EXPECT_EQ(zuva_errno(analyser.get()), ZUVA_EOK);
  }
}

TEST(AnalyserOptions, ThresholdRefusesValuesBelowOneAndNaN) {
  // NaN compares false with everything, so a check written as threshold < 1.0 would let it in; the
  // test has to be of the form !(threshold >= 1.0).
  const double refused[] = {0.999,
                            std::nextafter(1.0, 0.0),
                            0.0,
                            -2.0,
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  for (double threshold : refused) {
    SCOPED_TRACE(threshold);
    Analyser analyser = make_analyser("ru");
    ASSERT_NE(analyser, nullptr);
    // 2.0 is not the default, so a refusal that reset the threshold to 1.4142 would be noticed.
    ASSERT_EQ(zuva_set_threshold(analyser.get(), 2.0), ZUVA_EOK);
    EXPECT_EQ(zuva_set_threshold(analyser.get(), threshold), ZUVA_EINVALUE);
    EXPECT_EQ(zuva_get_threshold(analyser.get()), 2.0);
    EXPECT_EQ(zuva_errno(analyser.get()), ZUVA_EINVALUE);
  }
}

// The error code is sticky: a successful setter does not put it back to ZUVA_EOK, so a caller
// should go by the setter's return value, not by zuva_errno.
TEST(AnalyserOptions, SuccessfulSettersAndGettersKeepAnEarlierErrorCode) {
  Analyser analyser = make_analyser("ru");
  ASSERT_NE(analyser, nullptr);
  analyser->error_code = ZUVA_EWINNER;  // as a failed analysis leaves it

  for (const FlagOption &option : FLAG_OPTIONS) {
    option.set(analyser.get(), 1);
    option.get(analyser.get());
  }
  EXPECT_EQ(zuva_set_significant(analyser.get(), 3), ZUVA_EOK);
  EXPECT_EQ(zuva_set_threshold(analyser.get(), 1.0), ZUVA_EOK);
  zuva_get_significant(analyser.get());
  zuva_get_threshold(analyser.get());
  EXPECT_EQ(zuva_errno(analyser.get()), ZUVA_EWINNER);
}

// ------------------------------------------------------------------
// Error messages

struct ErrorText {
  ZuvaErrno code;
  const char *text;
};

// A new error code needs a row here, and if it takes the value 8, that number must leave the
// out-of-range list below.
const ErrorText ERROR_TEXTS[] = {
    {ZUVA_EOK, "OK"},
    {ZUVA_EINVALUE, "Invalid value"},
    {ZUVA_EEMPTY, "Sample is empty"},
    {ZUVA_EFILTERED, "After filtering, (almost) nothing remained"},
    {ZUVA_ENOCS8, "Multibyte tests failed, language contains no 8bit charsets"},
    {ZUVA_ESIGNIF, "Not enough significant characters"},
    {ZUVA_EWINNER, "No clear winner"},
    {ZUVA_EGARBAGE, "Sample is just garbage"},
};

constexpr const char *UNKNOWN_ERROR = "Unknown error! (FIXME!)";

TEST(AnalyserErrors, EveryCodeHasItsMessageAndLeavesTheAnalyserAlone) {
  Analyser analyser = make_analyser("cs");
  ASSERT_NE(analyser, nullptr);
  // A code planted beforehand, so that a lookup which overwrote it with its own argument would
  // show.
  analyser->error_code = ZUVA_EGARBAGE;
  for (const ErrorText &row : ERROR_TEXTS) {
    SCOPED_TRACE(row.code);
    EXPECT_STREQ(zuva_strerror(analyser.get(), row.code), row.text);
    EXPECT_STREQ(zuva_strerror(nullptr, row.code), row.text);
    EXPECT_EQ(zuva_errno(analyser.get()), ZUVA_EGARBAGE);
  }
}

TEST(AnalyserErrors, CodeOutOfRangeGivesTheUnknownErrorText) {
  // Covers both sides of the valid range, including negative codes, which must not be used as an
  // index into the messages.
  const ZuvaErrno out_of_range[] = {8, 100, -1, std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::max()};
  for (ZuvaErrno code : out_of_range) {
    SCOPED_TRACE(code);
    // Starts with ZUVA_EOK, so the ZUVA_EINVALUE seen below was set by zuva_strerror itself.
    Analyser analyser = make_analyser("cs");
    ASSERT_NE(analyser, nullptr);
    EXPECT_STREQ(zuva_strerror(analyser.get(), code), UNKNOWN_ERROR);
    EXPECT_EQ(zuva_errno(analyser.get()), ZUVA_EINVALUE);
    // Without an analyser there is nothing to set.
    EXPECT_STREQ(zuva_strerror(nullptr, code), UNKNOWN_ERROR);
  }
}

// ------------------------------------------------------------------
// Broken preconditions

constexpr const char *NULL_ANALYSER_IN_ZUVA = "zuva: zuva:[0-9]+: assertion failed: analyser != NULL";
// A regular expression matched against the error output. The line number is left open, so moving
// code about in the library does not break the tests.
constexpr const char *NULL_ANALYSER_IN_GUESS = "zuva: guess:[0-9]+: assertion failed: analyser != NULL";

// EXPECT_DEATH runs its statement in a child process, so the abort leaves this one running and the
// next check still takes place.
TEST(AnalyserDeathTest, NullAnalyserForReleaseAndErrno) {
  EXPECT_DEATH(zuva_analyser_free(nullptr), NULL_ANALYSER_IN_ZUVA);
  EXPECT_DEATH(zuva_errno(nullptr), NULL_ANALYSER_IN_ZUVA);
}

TEST(AnalyserDeathTest, NullAnalyserForOptions) {
  for (const FlagOption &option : FLAG_OPTIONS) {
    SCOPED_TRACE(option.name);
    EXPECT_DEATH(option.set(nullptr, 1), NULL_ANALYSER_IN_GUESS);
    EXPECT_DEATH(option.get(nullptr), NULL_ANALYSER_IN_GUESS);
  }
  EXPECT_DEATH(zuva_set_significant(nullptr, 5), NULL_ANALYSER_IN_GUESS);
  EXPECT_DEATH(zuva_get_significant(nullptr), NULL_ANALYSER_IN_GUESS);
  EXPECT_DEATH(zuva_set_threshold(nullptr, 2.0), NULL_ANALYSER_IN_GUESS);
  EXPECT_DEATH(zuva_get_threshold(nullptr), NULL_ANALYSER_IN_GUESS);
}

TEST(AnalyserDeathTest, GuessInitNeedsALanguage) {
  // Zeroed by the braces, so lang is null while the analyser itself is not: the check on the
  // analyser passes and the one on its language fires.
  ZuvaAnalyserState unbound{};
  EXPECT_DEATH(zuva_guess_init(&unbound), "zuva: guess:[0-9]+: assertion failed: analyser->lang != NULL");
}

}  // namespace
