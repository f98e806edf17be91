// Module unicodemap: the Unicode maps, the full-map query and the
// subset test.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/zuva_private.h"
#include "maps/unicodemap.h"
#include "maps/unicodemap_tables.h"

namespace {

using Buffer = std::array<uint32_t, 256>;

// A name the library doesn't know is reported with EXPECT, which doesn't stop the test, so the
// caller goes on with ZUVA_CS_UNKNOWN and may report further failures that follow from the first.
int32_t id(const char *name) {
  const int32_t charset = zuva_name_to_charset(name);
  EXPECT_NE(charset, ZUVA_CS_UNKNOWN) << name;
  return charset;
}

// The buffer starts zeroed and the check is non-fatal, so asking for a charset without a map
// records a failure and hands back zeros, not stray memory.
Buffer full_map(int32_t charset) {
  Buffer buffer{};
  EXPECT_EQ(zuva_charset_ucs2_map(charset, buffer.data()), 1) << charset;
  return buffer;
}

// Counts with 1 for every byte listed and for all ASCII bytes if `ascii`.
std::array<uint32_t, 256> counts_of(std::initializer_list<unsigned> bytes, bool ascii = false) {
  std::array<uint32_t, 256> counts{};
  if (ascii) std::fill(counts.begin(), counts.begin() + 128, 1U);
  // Each listed value is used as an index without a check, so it must be below 256.
  for (unsigned b : bytes) counts[b] = 1;
  return counts;
}

// The cast to signed lets the count be compared with identifiers, which can be -1.
int32_t number_of_charsets() { return static_cast<int32_t>(zuva_number_of_charsets()); }

// Which identifiers have maps: all but ASCII, TeX, the Unicode forms and
// the Chinese charsets of the first 32, and every charset added since.
// The multibyte charsets of Japanese and Korean, which have no map.
constexpr int32_t FIRST_EAST_ASIAN = 71;
// Both ends belong to the gap: 70 still has a map, 71 to 75 have none.
constexpr int32_t LAST_EAST_ASIAN = 75;

// The ranges are written out by hand and not read from the tables, so the tests have something
// separate to compare with. A new charset past 75 counts as mapped at once; one without a map
// needs an exception here. Example: 28 is true, while 27 and 29 fall between the ranges and are
// false.
bool expected_mapped(int32_t charset) {
  const bool east_asian = charset >= FIRST_EAST_ASIAN && charset <= LAST_EAST_ASIAN;
  return (charset >= 1 && charset <= 22) || charset == 28 ||
         (charset >= 32 && charset < number_of_charsets() && !east_asian);
}

// Bytes come out in ascending order, so the lists they are compared with must be ascending too.
std::vector<unsigned> unmapped_bytes(int32_t charset) {
  const Buffer map = full_map(charset);
  std::vector<unsigned> bytes;
  for (unsigned b = 0; b < 256; b++)
    if (map[b] == 0xFFFF) bytes.push_back(b);
  return bytes;
}

}  // namespace

TEST(UnicodeMap, RowsInTheirFixedOrderWithTheirCharsets) {
  // One expected row of the table: its name, the first byte that the row's own map covers, and the
  // identifier that the name must resolve to.
  struct Row {
    const char *name;
    uint32_t tstart;
    int32_t charset;
  };
  // The order counts, since row i is compared with UNICODE_MAP[i]. Identifiers rise but have gaps:
  // "cork" is at index 22 yet has identifier 28, so an index can't stand in for an identifier.
  const Row expected[] = {
      {"iso88592", 160, 1},  {"iso88594", 160, 2},    {"iso88595", 160, 3},   {"iso885913", 160, 4},
      {"iso885916", 160, 5}, {"cp1125", 128, 6},      {"cp1250", 128, 7},     {"cp1251", 128, 8},
      {"cp1257", 128, 9},    {"ibm852", 128, 10},     {"ibm855", 128, 11},    {"ibm775", 128, 12},
      {"ibm866", 128, 13},   {"baltic", 160, 14},     {"keybcs2", 128, 15},   {"macce", 128, 16},
      {"maccyr", 128, 17},   {"ecma113", 160, 18},    {"koi8cs2", 160, 19},   {"koi8r", 128, 20},
      {"koi8u", 128, 21},    {"koi8uni", 128, 22},    {"cork", 0, 28},        {"cp1252", 128, 32},
      {"iso88591", 160, 33}, {"iso885915", 160, 34},  {"ibm850", 128, 35},    {"ibm437", 128, 36},
      {"macroman", 128, 37}, {"ibm860", 128, 38},     {"ibm863", 128, 39},    {"ibm865", 128, 40},
      {"ibm861", 128, 41},   {"maciceland", 128, 42}, {"iso88599", 160, 43},  {"cp1254", 128, 44},
      {"ibm857", 128, 45},   {"macturkish", 128, 46}, {"iso88597", 160, 47},  {"cp1253", 128, 48},
      {"ibm737", 128, 49},   {"ibm869", 128, 50},     {"macgreek", 128, 51},  {"iso88598", 160, 52},
      {"cp1255", 128, 53},   {"ibm862", 128, 54},     {"iso88596", 160, 55},  {"cp1256", 128, 56},
      {"ibm720", 128, 57},   {"ibm864", 0, 58},       {"macarabic", 128, 59}, {"macfarsi", 128, 60},
      {"tis620", 160, 61},   {"iso885911", 160, 62},  {"cp874", 128, 63},     {"cp1258", 128, 64},
      {"viscii", 0, 65},     {"kz1048", 128, 66},     {"ptcp154", 128, 67},   {"iso885910", 160, 68},
      {"iso88593", 160, 69}, {"iso885914", 160, 70},
  };
  // This has to be fatal, because the loop below runs to the size of UNICODE_MAP and would read
  // past the end of `expected` if the table were longer.
  ASSERT_EQ(UNICODE_MAP.size(), std::size(expected));
  for (size_t i = 0; i < UNICODE_MAP.size(); i++) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_STREQ(UNICODE_MAP[i].name, expected[i].name);
    EXPECT_EQ(UNICODE_MAP[i].tstart, expected[i].tstart);
    EXPECT_EQ(zuva_name_to_charset(UNICODE_MAP[i].name), expected[i].charset);
    // Addresses are compared, so the lookup must return the table's own element and not merely an
    // equal row.
    EXPECT_EQ(find_charset_map(expected[i].charset), &UNICODE_MAP[i]);
    // The mapped charsets are exactly the regular ones.
    EXPECT_NE(zuva_charset_properties(expected[i].charset) & ZUVA_CHARSET_REGULAR, 0U);
  }
}

TEST(UnicodeMap, HasMapForTheRegularCharsetsOnly) {
  // The loop goes one step beyond the valid identifiers at both ends, so the off-by-one cases are
  // covered too.
  for (int32_t charset = -1; charset <= number_of_charsets(); charset++) {
    const bool mapped = expected_mapped(charset);
    EXPECT_EQ(zuva_charset_has_ucs2_map(charset), mapped ? 1 : 0) << charset;
    EXPECT_EQ(find_charset_map(charset) != nullptr, mapped) << charset;
    // Properties are asked only for valid identifiers; the two values outside the range are used
    // just for the map queries.
    if (charset >= 0 && charset < number_of_charsets()) {
      EXPECT_EQ((zuva_charset_properties(charset) & ZUVA_CHARSET_REGULAR) != 0, mapped) << charset;
    }
  }
  EXPECT_EQ(zuva_charset_has_ucs2_map(INT32_MIN), 0);
  EXPECT_EQ(zuva_charset_has_ucs2_map(INT32_MAX), 0);
  EXPECT_EQ(find_charset_map(ZUVA_CS_UNKNOWN), nullptr);
}

TEST(UnicodeMap, FullMapValues) {
  const Buffer koi8r = full_map(20);
  EXPECT_EQ(koi8r[0x41], 0x41U);
  EXPECT_EQ(koi8r[0xC1], 0x0430U);
  // Identifier 7 is cp1250; a byte with no character reads as 0xFFFF in the full map.
  EXPECT_EQ(full_map(7)[0x80], 0xFFFFU);
  const Buffer latin2 = full_map(1);
  // Identifier 1 starts its map at 160, so 0x80 stands for itself, while 0xA1 (161) is the entry
  // at index 1 of the row.
  EXPECT_EQ(latin2[0x80], 0x0080U);
  EXPECT_EQ(latin2[0xA1], 0x0104U);
  const Buffer cork = full_map(28);
  // Cork's map starts at byte 0, so even control codes come from the table: 0x00 becomes a grave
  // accent, but tab, line feed and carriage return must keep their values.
  EXPECT_EQ(cork[0x00], 0x0060U);
  EXPECT_EQ(cork[0x0A], 0x000AU);
  EXPECT_EQ(cork[0x09], 0x0009U);
  EXPECT_EQ(cork[0x0D], 0x000DU);
  EXPECT_EQ(cork[0x41], 0x41U);
  EXPECT_EQ(cork[0x7F], 0x2010U);
  EXPECT_EQ(cork[0xD7], 0x0152U);
  EXPECT_EQ(cork[0xDF], 0x0053U);
  EXPECT_EQ(cork[0xFF], 0x00DFU);
}

TEST(UnicodeMap, BytesBelowTstartStandForThemselves) {
  for (const ZuvaUnicodeMap &row : UNICODE_MAP) {
    const Buffer map = full_map(zuva_name_to_charset(row.name));
    for (unsigned b = 0; b < row.tstart; b++) EXPECT_EQ(map[b], b) << row.name << " " << b;
    // The row's map is indexed from tstart, not from zero: with tstart 160, byte 0xA1 is checked
    // against map[1]. With tstart 0 the loop above does nothing and all 256 bytes are checked
    // here.
    for (unsigned b = row.tstart; b < 256; b++)
      EXPECT_EQ(map[b], row.map[b - row.tstart]) << row.name << " " << b;
  }
}

TEST(UnicodeMap, CharsetWithoutMapLeavesTheBufferAlone) {
  for (int32_t charset : {0, 23, 24, 25, 26, 27, 29, 30, 31, -1, number_of_charsets()}) {
    Buffer buffer;
    // The fill value is too large for a 16-bit code point, so a stray write of one would show.
    buffer.fill(0xDEADBEEF);
    EXPECT_EQ(zuva_charset_ucs2_map(charset, buffer.data()), 0) << charset;
    // A fatal check ends the test at the first changed entry, which avoids up to 256 messages for
    // one charset.
    for (uint32_t value : buffer) ASSERT_EQ(value, 0xDEADBEEFU) << charset;
  }
}

TEST(UnicodeMap, ExceptionsToThePublishedCodePagesHold) {
  using Bytes = std::vector<unsigned>;
  EXPECT_EQ(unmapped_bytes(id("cp1250")), (Bytes{0x80, 0x81, 0x83, 0x88, 0x90, 0x98}));
  EXPECT_EQ(unmapped_bytes(id("cp1251")), (Bytes{0x98}));
  EXPECT_EQ(full_map(id("cp1251"))[0x88], 0x20ACU);
  EXPECT_EQ(unmapped_bytes(id("cp1257")), (Bytes{0x81, 0x83, 0x88, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98,
                                                 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xA1, 0xA5, 0xB4, 0xFF}));
  EXPECT_EQ(full_map(id("ibm855"))[0xEF], 0x00B4U);
  EXPECT_EQ(unmapped_bytes(id("ibm855")), (Bytes{0xFD}));
  const Buffer maccyr = full_map(id("maccyr"));
  EXPECT_EQ(maccyr[0xA2], 0x0490U);
  EXPECT_EQ(maccyr[0xB6], 0x0491U);
  EXPECT_EQ(maccyr[0xFF], 0x20ACU);
  EXPECT_EQ(full_map(id("koi8r"))[0x95], 0x2022U);
  EXPECT_EQ(unmapped_bytes(id("koi8cs2")),
            (Bytes{0xA1, 0xA3, 0xA5, 0xA9, 0xAC, 0xC7, 0xDB, 0xDC, 0xE7, 0xFB, 0xFC, 0xFF}));
  const Buffer keybcs2 = full_map(id("keybcs2"));
  EXPECT_EQ(keybcs2[0x80], 0x010CU);
  EXPECT_EQ(keybcs2[0xAF], 0x00BBU);
  EXPECT_EQ(keybcs2[0xE1], 0x03B2U);
  EXPECT_EQ(keybcs2[0xE6], 0x03BCU);
  EXPECT_EQ(keybcs2[0xED], 0x2205U);
  EXPECT_EQ(keybcs2[0xF9], 0x00B7U);
  EXPECT_EQ(keybcs2[0xFA], 0x02D9U);
  // Grid rows that borrow from KOI8-R.
  const Buffer koi8r = full_map(id("koi8r"));
  const Buffer ecma113 = full_map(id("ecma113"));
  const Buffer koi8uni = full_map(id("koi8uni"));
  // The upper 64 bytes hold the Cyrillic letters of KOI8-R, and both rows must repeat them
  // exactly.
  for (unsigned b = 0xC0; b < 0x100; b++) {
    EXPECT_EQ(ecma113[b], koi8r[b]) << b;
    EXPECT_EQ(koi8uni[b], koi8r[b]) << b;
  }
  // Only koi8uni is compared here: ecma113 starts at 160, so its bytes from 0x80 to 0x8F stand for
  // themselves.
  for (unsigned b = 0x80; b < 0x90; b++) EXPECT_EQ(koi8uni[b], koi8r[b]) << b;
  EXPECT_EQ(ecma113[0xBD], 0x00A4U);
  EXPECT_EQ(koi8uni[0xAD], 0x0491U);
  EXPECT_EQ(full_map(id("baltic"))[0xFF], 0x0138U);
  // Everything else is mapped.
  for (const char *name :
       {"iso88592", "iso88594", "iso88595", "iso885913", "iso885916", "cp1125", "ibm852", "ibm775", "ibm866",
        "baltic", "keybcs2", "macce", "maccyr", "ecma113", "koi8r", "koi8u", "koi8uni", "cork"})
    EXPECT_TRUE(unmapped_bytes(id(name)).empty()) << name;
}

TEST(UnicodeMap, LettersAreSortedDistinctAndFromTheMaps) {
  // Gathers what every byte of every row maps to, so that each letter can be traced to at least
  // one charset.
  std::set<uint16_t> in_maps;
  for (const ZuvaUnicodeMap &row : UNICODE_MAP)
    for (unsigned b = 0; b < 256; b++) in_maps.insert(map_code_point(row, b));
  ASSERT_GT(std::size(UNICODE_LETTERS), 0U);
  for (size_t i = 0; i < std::size(UNICODE_LETTERS); i++) {
    EXPECT_GE(UNICODE_LETTERS[i], 0x80) << i;
    // Needed beside the membership check below, because unmapped bytes put their marker into the
    // set as well.
    EXPECT_NE(UNICODE_LETTERS[i], UNMAPPED) << i;
    EXPECT_EQ(in_maps.count(UNICODE_LETTERS[i]), 1U) << std::hex << UNICODE_LETTERS[i];
    if (i > 0) {
      // Strictly less proves both order and absence of duplicates in one comparison.
      EXPECT_LT(UNICODE_LETTERS[i - 1], UNICODE_LETTERS[i]) << i;
    }
  }
  // Binary search is valid only on sorted data, so if the order checks above fail, the answers
  // below mean nothing.
  auto is_letter = [](uint16_t cp) {
    return std::binary_search(std::begin(UNICODE_LETTERS), std::end(UNICODE_LETTERS), cp);
  };
  EXPECT_TRUE(is_letter(0x0430));   // Cyrillic a
  EXPECT_TRUE(is_letter(0x0104));   // A ogonek
  EXPECT_TRUE(is_letter(0x00DF));   // sharp s
  EXPECT_TRUE(is_letter(0xFB01));   // fi ligature (Cork)
  EXPECT_FALSE(is_letter(0x00B5));  // micro sign, excluded
  EXPECT_FALSE(is_letter(0x00D7));  // multiplication sign
  EXPECT_FALSE(is_letter(0x2116));  // numero sign
  EXPECT_FALSE(is_letter(0x00A0));
  EXPECT_FALSE(is_letter(0x0080));
}

TEST(UnicodeMap, SubsetWithItselfAndWithZeroCounts) {
  std::array<uint32_t, 256> all{};
  // Any non-zero count would do; it makes all 256 bytes take part in the comparison.
  all.fill(7);
  const std::array<uint32_t, 256> none{};
  for (const ZuvaUnicodeMap &a : UNICODE_MAP) {
    const int32_t ca = zuva_name_to_charset(a.name);
    EXPECT_EQ(zuva_charsets_subset_identical(ca, ca, all.data()), 1) << a.name;
    for (const ZuvaUnicodeMap &b : UNICODE_MAP)
      EXPECT_EQ(zuva_charsets_subset_identical(ca, zuva_name_to_charset(b.name), none.data()), 1)
          << a.name << " " << b.name;
  }
}

TEST(UnicodeMap, SubsetLatin2AgainstCp1250) {
  // Byte 0xE8 is U+010D in both charsets, while 0xB9 is U+0161 in ISO-8859-2 and U+0105 in CP1250.
  // Adding 0xB9 therefore turns the answer from 1 to 0, whichever charset comes first.
  EXPECT_EQ(zuva_charsets_subset_identical(1, 7, counts_of({0xE8}, true).data()), 1);
  EXPECT_EQ(zuva_charsets_subset_identical(7, 1, counts_of({0xE8}, true).data()), 1);
  EXPECT_EQ(zuva_charsets_subset_identical(1, 7, counts_of({0xE8, 0xB9}, true).data()), 0);
  EXPECT_EQ(zuva_charsets_subset_identical(7, 1, counts_of({0xB9}).data()), 0);
  // 0x81 is a C1 control in ISO-8859-2 but unmapped in CP1250.
  EXPECT_EQ(zuva_charsets_subset_identical(1, 7, counts_of({0x81, 0xE8}, true).data()), 1);
  // 0x8A is U+008A against U+0160: both mapped, so they differ.
  EXPECT_EQ(zuva_charsets_subset_identical(1, 7, counts_of({0x8A}).data()), 0);
  // Only whether a count is zero matters.
  std::array<uint32_t, 256> big{};
  big[0xE8] = UINT32_MAX;
  EXPECT_EQ(zuva_charsets_subset_identical(1, 7, big.data()), 1);
  // The two counts would add up to 0 in 32 bits, so an implementation that summed them could miss
  // the difference at 0xB9.
  big[0xB9] = 1;
  EXPECT_EQ(zuva_charsets_subset_identical(1, 7, big.data()), 0);
}

TEST(UnicodeMap, SubsetCorkDiffersFromOthersOnControls) {
  // Cork maps byte 0x00 to the grave accent; the others keep U+0000.
  EXPECT_EQ(zuva_charsets_subset_identical(28, 1, counts_of({0x00}).data()), 0);
  EXPECT_EQ(zuva_charsets_subset_identical(28, 1, counts_of({0x0A, 0x41}).data()), 1);
}

TEST(UnicodeMapDeathTest, SubsetNeedsMapsOnBothSides) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // With all counts zero no byte can make two maps differ, so the abort must come from the absent
  // map itself.
  const std::array<uint32_t, 256> counts{};
  // The pattern leaves the line number open, and umap1 or umap2 tells which argument had no map.
  EXPECT_DEATH(zuva_charsets_subset_identical(0, 1, counts.data()),
               "zuva: unicodemap:[0-9]+: assertion failed: umap1 != NULL");
  EXPECT_DEATH(zuva_charsets_subset_identical(1, 0, counts.data()),
               "zuva: unicodemap:[0-9]+: assertion failed: umap2 != NULL");
  EXPECT_DEATH(zuva_charsets_subset_identical(-1, 1, counts.data()), "umap1 != NULL");
  EXPECT_DEATH(zuva_charsets_subset_identical(1, number_of_charsets(), counts.data()), "umap2 != NULL");
}

namespace {

// Starts `threads` threads at once, each asking every identifier from -1
// to one past the last (from a different starting point); the number of
// wrong answers.
int race_has_ucs2_map(int threads) {
  // Counts the threads that have arrived and serves as the starting gate.
  std::atomic<int> ready{0};
  std::atomic<int> wrong{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; t++) {
    // The thread number is captured by value because the loop changes it while threads run; the
    // rest is by reference, which holds since all are joined before the function returns.
    pool.emplace_back([&, t] {
      ready++;
      while (ready.load() < threads) std::this_thread::yield();
      // Identifiers from -1 to the number of charsets make two more values than there are
      // charsets.
      const int32_t span = number_of_charsets() + 2;
      for (int32_t k = 0; k < span; k++) {
        // Thread 3 begins at (0 + 3) % span - 1 = 2, runs up to one past the last identifier, then
        // wraps to -1, so each thread still asks every identifier once.
        const int32_t charset = (k + t) % span - 1;
        if (zuva_charset_has_ucs2_map(charset) != (expected_mapped(charset) ? 1 : 0)) wrong++;
      }
    });
  }
  // Joining comes before the read of `wrong`, so the total includes every thread's errors.
  for (std::thread &thread : pool) thread.join();
  return wrong.load();
}

}  // namespace

// The identifier cache is process-wide, so in this process an earlier test
// may have filled it already; every thread must see the complete table.
TEST(UnicodeMap, ConcurrentUse) { EXPECT_EQ(race_has_ucs2_map(8), 0); }

// A death-test child is a fresh process (threadsafe style re-executes the
// program for this test alone), so there the threads race for the first
// fill itself.
TEST(UnicodeMapDeathTest, ConcurrentFirstUseInAFreshProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The parent sees only the child's exit status, so the count of wrong answers is reduced to 0 or
  // 1. std::_Exit ends the child without running static destructors or exit handlers.
  EXPECT_EXIT(std::_Exit(race_has_ucs2_map(8) == 0 ? 0 : 1), testing::ExitedWithCode(0), "");
}
