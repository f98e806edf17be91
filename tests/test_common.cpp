// Allocation and string helpers, and the character-class table.

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/zuva_private.h"

namespace {

// The running library tells the version that its header states, in both
// forms, so that a program built against another header can compare.
TEST(Version, NumberAndTextAreTheHeadersVersion) {
  EXPECT_EQ(zuva_version_number(),
            10000u * ZUVA_VERSION_MAJOR + 100u * ZUVA_VERSION_MINOR + ZUVA_VERSION_PATCH);
  const std::string expected = std::to_string(ZUVA_VERSION_MAJOR) + "." + std::to_string(ZUVA_VERSION_MINOR) +
                               "." + std::to_string(ZUVA_VERSION_PATCH);
  EXPECT_EQ(zuva_version_string(), expected);
}

// What the library allocates for a caller is released by zuva_free(),
// and a null pointer is left alone as free() leaves it.
TEST(Allocation, FreeReleasesWhatTheLibraryAllocated) {
  uint32_t n = 0;
  const char **languages = zuva_get_languages(&n);
  ASSERT_GT(n, 0u);
  zuva_free(static_cast<void *>(languages));
  zuva_free(zuva_get_surface_name(ZUVA_SURFACE_EOL_CRLF, ZUVA_NAME_STYLE_ZUVA));
  zuva_free(nullptr);
}

// Both blocks stay allocated until the end. If the first were freed before the second was
// requested, the allocator could return the same address and the comparison would prove nothing.
TEST(Allocation, ZeroSizeGivesADistinctUsableBlock) {
  auto *a = static_cast<unsigned char *>(zuva_malloc(0));
  auto *b = static_cast<unsigned char *>(zuva_malloc(0));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  a[0] = 1;  // one byte is usable
  free(a);
  free(b);
}

TEST(Allocation, ReallocGrowsKeepsContentsAndReleasesAtZero) {
  auto *block = static_cast<char *>(zuva_realloc(nullptr, 16));
  ASSERT_NE(block, nullptr);
  memcpy(block, "0123456789abcdef", 16);
  block = static_cast<char *>(zuva_realloc(block, 1 << 20));
  ASSERT_NE(block, nullptr);
  // Only the first 16 bytes are compared, because the rest of the grown block was never written.
  EXPECT_EQ(0, memcmp(block, "0123456789abcdef", 16));
  EXPECT_EQ(zuva_realloc(block, 0), nullptr);  // released: the leak checker would tell otherwise
}

TEST(Strings, DupCopiesAndNullStaysNull) {
  EXPECT_EQ(zuva_strdup(nullptr), nullptr);
  const char original[] = "koi8-r";
  char *copy = zuva_strdup(original);
  EXPECT_STREQ(copy, original);
  EXPECT_NE(copy, original);
  free(copy);
}

TEST(Strings, ConcatJoinsInOrder) {
  // NULL ends the argument list, so here it holds no strings. The result is still an allocated
  // empty string that has to be freed.
  char *empty = zuva_strconcat(NULL);
  EXPECT_STREQ(empty, "");
  char *abc = zuva_strconcat("ab", "", "c", NULL);
  EXPECT_STREQ(abc, "abc");
  char *one = zuva_strconcat("alone", NULL);
  EXPECT_STREQ(one, "alone");
  free(empty);
  free(abc);
  free(one);
}

TEST(Strings, AppendGrowsTheCallersString) {
  char *s = zuva_strdup("KOI8-R");
  s = zuva_strappend(s, NULL);
  EXPECT_STREQ(s, "KOI8-R");
  // The empty string adds nothing and does not end the list. The result is assigned back because
  // growing may move the block.
  s = zuva_strappend(s, "/", "CRLF", "", "/qp", NULL);
  EXPECT_STREQ(s, "KOI8-R/CRLF/qp");
  std::string expected = s;
  for (int i = 0; i < 100; i++) {
    s = zuva_strappend(s, "/LF", NULL);
    expected += "/LF";
  }
  EXPECT_EQ(expected, s);
  free(s);
}

// Makes the next large allocation fail: an address-space limit, or under
// AddressSanitizer (whose shadow memory needs the address space) the
// allocation-size cap that the sanitizer test environment sets.
void limit_heap() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(ZUVA_UNDER_ASAN)
  rlimit limit{};
  // The limit of 1 GiB lies below the request of UINT32_MAX bytes, nearly 4 GiB. It stays in force
  // for the process, so the function is called only inside death tests.
  limit.rlim_cur = limit.rlim_max = rlim_t{1} << 30;
  setrlimit(RLIMIT_AS, &limit);
#endif
}

TEST(AllocationDeathTest, ExhaustedHeapIsFatalInCommon) {
  // The threadsafe style runs the test program anew for the child, so the lowered limit never
  // reaches the tests that follow.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        limit_heap();
        zuva_malloc(UINT32_MAX);
      },
      "zuva: common:[0-9]+: assertion failed: ptr != NULL");
  EXPECT_DEATH(
      {
        limit_heap();
        zuva_realloc(zuva_malloc(1), UINT32_MAX);
      },
      "common:[0-9]+: assertion failed: ptr != NULL");
}

TEST(CharacterClasses, WordsOfTellingBytes) {
  struct Case {
    unsigned byte;
    uint16_t word;
  };
  const Case cases[] = {
      {0x0B, 0x1004}, {0x09, 0x0104}, {0x0A, 0x0104}, {0x7F, 0x1004}, {0x00, 0x1004}, {0x20, 0x0140},
      {'0', 0x0c59},  {'a', 0x2c73},  {'g', 0x2873},  {'Z', 0x2a53},  {'_', 0x08d0},  {'+', 0x00d0},
  };
  for (const Case &c : cases) EXPECT_EQ(zuva_ctype_data[c.byte], c.word) << "byte " << c.byte;
  for (unsigned b = 0x80; b < 256; b++) EXPECT_EQ(zuva_ctype_data[b], 0x2000) << "byte " << b;
}

TEST(CharacterClasses, ExportedTableMatchesThePredicates) {
  for (unsigned b = 0; b < 256; b++) {
    const auto c = static_cast<unsigned char>(b);
    EXPECT_EQ(zuva_ctype_data[b], CTYPE_TABLE[b]);
    // The tab, line feed and space carry bit 0x0100, but the vertical tab, 0x0B, has the word
    // 0x1004. It is therefore binary here, unlike in the C library's isspace.
    EXPECT_EQ(zuva_isspace(c), (zuva_ctype_data[b] & 0x0100) != 0);
    EXPECT_EQ(zuva_isbinary(c), zuva_iscntrl(c) && !zuva_isspace(c)) << b;
    EXPECT_EQ(zuva_istext(c), zuva_isalpha(c) || b >= 0x80) << b;
    EXPECT_EQ(zuva_ctype_data[b] & 0xC000, 0);
  }
}

TEST(CharacterClasses, NameCharacters) {
  for (char c : std::string("-./:_09AZaz")) EXPECT_TRUE(zuva_isnamechar(static_cast<unsigned char>(c))) << c;
  // Most of these are neighbours of accepted ranges: '@' and '[' enclose A to Z, and '`' and '{'
  // enclose a to z.
  for (char c : std::string("+ ,;@[`{~\t")) EXPECT_FALSE(zuva_isnamechar(static_cast<unsigned char>(c))) << c;
  // 0xC1 is 'A' with the high bit set, so a lookup that dropped that bit would wrongly accept it.
  EXPECT_FALSE(zuva_isnamechar(0xC1));
}

}  // namespace
