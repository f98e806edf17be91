// The exported steps of an analysis, called the way no analysis calls
// them: on a fresh analyser, after an analysis has ended and its buffer
// is gone or read-only, and with null pointers.  Between analyses an
// analyser holds no sample, so every step that reads one finds nothing in
// it and changes nothing; a null pointer where an object is wanted is a
// fatal assertion that names the module and the condition.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/zuva_private.h"
#include "fixture_samples.h"
#include "sample_text.h"

namespace {

using zuva_test::Analyser;
using zuva_test::Bytes;
using zuva_test::make_analyser;

// The Russian fixture text in the bytes of `charset`.
Bytes russian_in(const char *charset) {
  const std::optional<Bytes> bytes = zuva_test::encode_code_page(
      zuva_test::decode_utf8(zuva_test::read_fixture("ru")), zuva_test::charset_id(charset));
  EXPECT_TRUE(bytes.has_value()) << charset;
  return bytes.value_or(Bytes{});
}

// The same text in code page 866 under a rule of box-drawing lines, which
// the analysis blanks, in a private copy when the buffer is constant.
Bytes russian_under_a_rule() {
  Bytes sample = russian_in("ibm866");
  sample.push_back('\n');
  sample.insert(sample.end(), 40, 0xC4);
  sample.push_back('\n');
  return sample;
}

// Bytes on pages of their own that are made read-only, so that a write
// into them is a fault and not a silent change.
class ReadOnlyBytes {
 public:
  explicit ReadOnlyBytes(const Bytes &bytes) : bytes_(bytes) {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    length_ = (bytes.size() + page - 1) / page * page;
    void *pages = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(pages, MAP_FAILED);
    pages_ = static_cast<unsigned char *>(pages);
    memcpy(pages_, bytes.data(), bytes.size());
    EXPECT_EQ(mprotect(pages_, length_, PROT_READ), 0);
  }
  ~ReadOnlyBytes() { munmap(pages_, length_); }
  ReadOnlyBytes(const ReadOnlyBytes &) = delete;
  ReadOnlyBytes &operator=(const ReadOnlyBytes &) = delete;

  const unsigned char *data() const { return pages_; }
  uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
  bool unchanged() const { return memcmp(pages_, bytes_.data(), bytes_.size()) == 0; }

 private:
  Bytes bytes_;
  unsigned char *pages_ = nullptr;
  size_t length_ = 0;
};

// Hook records of two Russian charsets, the bytes that tell them apart
// being the cp1251 letters at 0xE0 and 0xE1.
constexpr unsigned char TELLING_BYTES[] = {0xE0, 0xE1};

std::array<ZuvaLanguageHookData1CS, 2> russian_byte_records() {
  constexpr auto size = static_cast<uint32_t>(std::size(TELLING_BYTES));
  return {{{"cp1251", size, TELLING_BYTES, UNRESOLVED_CHARSET_INDEX},
           {"koi8r", size, TELLING_BYTES, UNRESOLVED_CHARSET_INDEX}}};
}

std::array<ZuvaLanguageHookDataEOL, 2> russian_line_end_records() {
  return {{{"cp1251", ZUVA_SURFACE_EOL_CRLF, UNRESOLVED_CHARSET_INDEX},
           {"koi8r", ZUVA_SURFACE_EOL_LF, UNRESOLVED_CHARSET_INDEX}}};
}

const ZuvaMultibyteTest *const TEST_LISTS[] = {ZUVA_MULTIBYTE_TESTS_ASCII, ZUVA_MULTIBYTE_TESTS_8BIT,
                                               ZUVA_MULTIBYTE_TESTS_BINARY,
                                               ZUVA_MULTIBYTE_TESTS_8BIT_TOLERANT};

// What the steps that read the sample make of the sample that `analyser`
// holds now.  Each answers 0; the result and the error code must stay.
void expect_no_step_finds_a_sample(ZuvaAnalyserState *analyser) {
  const ZuvaEncoding before = {analyser->result.charset, analyser->result.surface};
  const ZuvaErrno error = zuva_errno(analyser);
  for (const ZuvaMultibyteTest *list : TEST_LISTS)
    for (const ZuvaMultibyteTest *test = list; *test != nullptr; test++)
      EXPECT_EQ((*test)(analyser), 0) << "test " << (test - list);
  EXPECT_EQ(zuva_filter_boxdraw(analyser, ' '), 0u);
  EXPECT_EQ(zuva_pair_analyse(analyser), 0);
  EXPECT_EQ(analyser->result.charset, before.charset);
  EXPECT_EQ(analyser->result.surface, before.surface);
  EXPECT_EQ(zuva_errno(analyser), error);
}

// ------------------------------------------------------------------
// After an analysis

// The pair analysis decides this sample while it is there: the steps
// below must not find it once its block is released.
TEST(StepsAfterAnAnalysis, FindNothingOnceTheBufferIsFreed) {
  const Bytes text = russian_in("cp1251");
  Analyser analyser = make_analyser("ru");
  auto *buffer = static_cast<unsigned char *>(malloc(text.size()));
  memcpy(buffer, text.data(), text.size());
  const ZuvaEncoding found = zuva_analyse(analyser.get(), buffer, static_cast<uint32_t>(text.size()));
  EXPECT_EQ(found.charset, zuva_test::charset_id("cp1251"));
  free(buffer);
  expect_no_step_finds_a_sample(analyser.get());
}

// No copy was needed, and the filter would find the rule in the caller's
// buffer: with filtering off the analysis leaves it alone, and so must
// the filter called after it.
TEST(StepsAfterAnAnalysis, LeaveAConstantBufferThatNeededNoCopy) {
  const ReadOnlyBytes sample(russian_under_a_rule());
  Analyser analyser = make_analyser("ru");
  zuva_set_filtering(analyser.get(), 0);
  zuva_analyse_const(analyser.get(), sample.data(), sample.size());
  expect_no_step_finds_a_sample(analyser.get());
  EXPECT_TRUE(sample.unchanged());
}

// The analysis blanked the rule in its private copy and released it.
TEST(StepsAfterAnAnalysis, FindNothingAfterAConstantAnalysisThatCopied) {
  const ReadOnlyBytes sample(russian_under_a_rule());
  Analyser analyser = make_analyser("ru");
  zuva_analyse_const(analyser.get(), sample.data(), sample.size());
  expect_no_step_finds_a_sample(analyser.get());
  EXPECT_TRUE(sample.unchanged());
}

// ------------------------------------------------------------------
// On a fresh analyser

// Blocks of the sizes that a fresh analyser's statistics take, filled
// with ones and released, so that the analyser is likely to get them back
// with those bytes: uninitialised statistics would then show.
void dirty_the_heap(uint32_t ncharsets) {
  const size_t sizes[] = {256 * sizeof(uint32_t), ncharsets * sizeof(double), ncharsets * sizeof(uint32_t)};
  std::vector<void *> blocks;
  for (size_t size : sizes) {
    for (int copies = 0; copies < 4; copies++) {
      void *block = malloc(size);
      memset(block, 0xFF, size);
      blocks.push_back(block);
    }
  }
  for (void *block : blocks) free(block);
}

TEST(StepsOnAFreshAnalyser, StatisticsStartAtZero) {
  for (const char *lang : {"ru", "cs", "zh", "__"}) {
    SCOPED_TRACE(lang);
    uint32_t ncharsets = 0;
    free(zuva_get_language_charsets(lang, &ncharsets));
    dirty_the_heap(ncharsets);
    Analyser analyser = make_analyser(lang);
    for (unsigned b = 0; b < 256; b++) ASSERT_EQ(analyser->statistics.counts[b], 0u) << "byte " << b;
    EXPECT_EQ(analyser->statistics.binary_bytes, 0u);
    EXPECT_EQ(analyser->statistics.eight_bit_bytes, 0u);
    for (uint32_t c = 0; c < ncharsets; c++) {
      EXPECT_EQ(analyser->statistics.ratings[c], 0.0) << "charset " << c;
      // The ranking of equal ratings: the language's own order.
      EXPECT_EQ(analyser->statistics.order[c], c);
    }
  }
}

TEST(StepsOnAFreshAnalyser, FindNoSample) {
  uint32_t nlanguages = 0;
  const char **languages = zuva_get_languages(&nlanguages);
  for (uint32_t i = 0; i < nlanguages; i++) {
    SCOPED_TRACE(languages[i]);
    uint32_t ncharsets = 0;
    free(zuva_get_language_charsets(languages[i], &ncharsets));
    dirty_the_heap(ncharsets);
    Analyser analyser = make_analyser(languages[i]);
    expect_no_step_finds_a_sample(analyser.get());
    // Not even under the loosest options.
    zuva_set_significant(analyser.get(), 1);
    zuva_set_threshold(analyser.get(), 1.0);
    zuva_set_termination_strictness(analyser.get(), 0);
    expect_no_step_finds_a_sample(analyser.get());
  }
  free(languages);
}

// Zero ratings tie and zero counts tell no charset apart: neither engine
// has anything to change.
TEST(StepsOnAFreshAnalyser, HookEnginesChangeNothing) {
  dirty_the_heap(5);
  Analyser analyser = make_analyser("ru");
  std::array<ZuvaLanguageHookData1CS, 2> bytes = russian_byte_records();
  std::array<ZuvaLanguageHookDataEOL, 2> line_ends = russian_line_end_records();
  EXPECT_EQ(zuva_language_hook_ncs(analyser.get(), 2, bytes.data()), 0);
  EXPECT_EQ(zuva_language_hook_eol(analyser.get(), 2, line_ends.data()), 0);
  for (uint32_t c = 0; c < analyser->ncharsets; c++) EXPECT_EQ(analyser->statistics.ratings[c], 0.0);
}

// ------------------------------------------------------------------
// A constant sample under analysis

// A step that blanks bytes of a constant sample blanks them in the
// analysis's private copy; the caller's pages stay as they were.
TEST(StepsDuringAnAnalysis, FilterOfAConstantSampleWritesAPrivateCopy) {
  const ReadOnlyBytes sample(russian_under_a_rule());
  Analyser analyser = make_analyser("ru");
  analyser->options.const_buffer = 1;
  analyser->sample.buffer = const_cast<unsigned char *>(sample.data());
  analyser->sample.size = sample.size();
  const uint32_t blanked = zuva_filter_boxdraw(analyser.get(), ' ');
  EXPECT_TRUE(sample.unchanged());
  ASSERT_EQ(analyser->sample.caller_buffer, sample.data());
  ASSERT_NE(analyser->sample.buffer, sample.data());
  uint32_t changed = 0;
  for (uint32_t i = 0; i < sample.size(); i++)
    changed += analyser->sample.buffer[i] != sample.data()[i] ? 1u : 0u;
  EXPECT_EQ(blanked, changed);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(analyser->sample.buffer) + sample.size() - 41, 40),
            std::string(40, ' '));
  free(analyser->sample.buffer);
  analyser->sample.buffer = nullptr;
  analyser->sample.size = 0;
  analyser->sample.caller_buffer = nullptr;
}

// ------------------------------------------------------------------
// Null pointers

struct NullCase {
  const char *call;
  std::function<void()> run;
  const char *module;
  const char *condition;
};

// The message of a failed assertion in `module` on `condition` (which
// holds no character that is special in a regular expression).
std::string assertion(const char *module, const char *condition) {
  return std::string("zuva: ") + module + ":[0-9]+: assertion failed: " + condition;
}

TEST(StepsDeathTest, NullPointersAreFatalAssertions) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Analyser analyser = make_analyser("ru");
  ZuvaAnalyserState *a = analyser.get();
  const std::array<uint32_t, 256> counts{};
  std::array<ZuvaLanguageHookData1CS, 2> bytes = russian_byte_records();
  std::array<ZuvaLanguageHookDataEOL, 2> line_ends = russian_line_end_records();
  const unsigned char text[] = "text\r\n";
  uint32_t n = 0;
  const NullCase cases[] = {
      {"zuva_strappend", [&] { zuva_strappend(nullptr, "x", NULL); }, "common", "str != NULL"},
      {"zuva_get_charset_aliases", [&] { zuva_get_charset_aliases(20, nullptr); }, "encnames", "n != NULL"},
      {"zuva_analyser_free", [&] { zuva_analyser_free(nullptr); }, "zuva", "analyser != NULL"},
      {"zuva_errno", [&] { zuva_errno(nullptr); }, "zuva", "analyser != NULL"},
      {"zuva_guess_init", [&] { zuva_guess_init(nullptr); }, "guess", "analyser != NULL"},
      {"zuva_guess_destroy", [&] { zuva_guess_destroy(nullptr); }, "guess", "analyser != NULL"},
      {"zuva_double_utf8_init", [&] { zuva_double_utf8_init(nullptr); }, "utf8_double", "analyser != NULL"},
      {"zuva_double_utf8_destroy", [&] { zuva_double_utf8_destroy(nullptr); }, "utf8_double",
       "analyser != NULL"},
      {"zuva_pair_init", [&] { zuva_pair_init(nullptr); }, "pair", "analyser != NULL"},
      {"zuva_pair_destroy", [&] { zuva_pair_destroy(nullptr); }, "pair", "analyser != NULL"},
      {"zuva_language_init", [&] { zuva_language_init(nullptr, "ru"); }, "lang", "analyser != NULL"},
      {"zuva_language_destroy", [&] { zuva_language_destroy(nullptr); }, "lang", "analyser != NULL"},
      {"zuva_get_languages", [&] { zuva_get_languages(nullptr); }, "lang", "n != NULL"},
      {"zuva_analyser_language", [&] { zuva_analyser_language(nullptr); }, "lang", "analyser != NULL"},
      {"zuva_get_language_charsets", [&] { zuva_get_language_charsets(nullptr, &n); }, "lang",
       "langname != NULL"},
      {"zuva_get_language_charsets", [&] { zuva_get_language_charsets("ru", nullptr); }, "lang", "n != NULL"},
      {"zuva_get_charset_similarity_matrix", [&] { zuva_get_charset_similarity_matrix(nullptr); }, "lang",
       "lang != NULL"},
      {"zuva_charset_ucs2_map", [&] { zuva_charset_ucs2_map(20, nullptr); }, "unicodemap", "buffer != NULL"},
      {"zuva_charset_ucs2_map", [&] { zuva_charset_ucs2_map(0, nullptr); }, "unicodemap", "buffer != NULL"},
      {"zuva_charsets_subset_identical", [&] { zuva_charsets_subset_identical(1, 7, nullptr); }, "unicodemap",
       "counts != NULL"},
      {"zuva_analyse", [&] { zuva_analyse(nullptr, nullptr, 0); }, "guess", "analyser != NULL"},
      {"zuva_analyse", [&] { zuva_analyse(a, nullptr, 3); }, "guess", "buffer != NULL"},
      {"zuva_analyse_const", [&] { zuva_analyse_const(nullptr, text, 4); }, "guess", "analyser != NULL"},
      {"zuva_analyse_const", [&] { zuva_analyse_const(a, nullptr, 3); }, "guess", "buffer != NULL"},
      {"zuva_find_max_sec", [&] { zuva_find_max_sec(nullptr); }, "statistics", "analyser != NULL"},
      {"zuva_eol_surface", [&] { zuva_eol_surface(nullptr, 4, counts.data()); }, "statistics",
       "buffer != NULL"},
      {"zuva_eol_surface", [&] { zuva_eol_surface(text, 4, nullptr); }, "statistics", "counts != NULL"},
      {"zuva_language_hook_ncs", [&] { zuva_language_hook_ncs(nullptr, 2, bytes.data()); }, "filters",
       "analyser != NULL"},
      {"zuva_language_hook_ncs", [&] { zuva_language_hook_ncs(a, 2, nullptr); }, "filters",
       "hookdata != NULL"},
      {"zuva_language_hook_eol", [&] { zuva_language_hook_eol(nullptr, 2, line_ends.data()); }, "filters",
       "analyser != NULL"},
      {"zuva_language_hook_eol", [&] { zuva_language_hook_eol(a, 2, nullptr); }, "filters",
       "hookdata != NULL"},
      {"zuva_filter_boxdraw", [&] { zuva_filter_boxdraw(nullptr, ' '); }, "filters", "analyser != NULL"},
      {"zuva_pair_analyse", [&] { zuva_pair_analyse(nullptr); }, "pair", "analyser != NULL"},
      {"zuva_double_utf8_check", [&] { zuva_double_utf8_check(nullptr, text, 4); }, "utf8_double",
       "analyser != NULL"},
      {"zuva_double_utf8_check", [&] { zuva_double_utf8_check(a, nullptr, 3); }, "utf8_double",
       "buffer != NULL"},
      {"zuva_double_utf8_get_candidates", [&] { zuva_double_utf8_get_candidates(nullptr); }, "utf8_double",
       "analyser != NULL"},
  };
  for (const NullCase &c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_DEATH(c.run(), assertion(c.module, c.condition));
  }
}

TEST(StepsDeathTest, MultibyteTestsWantAnAnalyser) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const ZuvaMultibyteTest *list : TEST_LISTS) {
    for (const ZuvaMultibyteTest *test = list; *test != nullptr; test++) {
      SCOPED_TRACE(test - list);
      EXPECT_DEATH((*test)(nullptr), assertion("multibyte", "analyser != NULL"));
    }
  }
}

}  // namespace
