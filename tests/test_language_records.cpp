// What every language record gives the pipeline, pinned: the charset
// names, the weight sum and a checksum of each kind of table.  The
// statistics are derived from letters while the library compiles; these
// values hold the derivation to the tables that the analysis was tuned
// on, so that a change of the derivation cannot move a single entry
// unnoticed.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "zuva_private.h"

namespace {

// FNV-1a over the bytes of a language's tables, 64 bits.
class Checksum {
 public:
  void add_byte(uint8_t byte) {
    hash_ ^= byte;
    hash_ *= 0x100000001B3;
  }
  void add_entry(uint16_t entry) {
    add_byte(static_cast<uint8_t>(entry & 0xFF));
    add_byte(static_cast<uint8_t>(entry >> 8));
  }
  // The string with its NUL, so that the boundaries between strings count.
  void add_text(const char *text) {
    for (const char *p = text; *p != '\0'; p++) add_byte(static_cast<uint8_t>(*p));
    add_byte(0);
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xCBF29CE484222325;
};

std::string charset_names(const ZuvaLanguageInfo &lang) {
  std::string names;
  for (uint32_t i = 0; i < lang.ncharsets; i++) names += (i == 0 ? "" : " ") + std::string(lang.csnames[i]);
  return names;
}

uint64_t weights_checksum(const ZuvaLanguageInfo &lang) {
  Checksum sum;
  for (uint32_t i = 0; i < lang.ncharsets; i++) {
    for (size_t byte = 0; byte < 256; byte++) sum.add_entry(lang.weights[i][byte]);
  }
  return sum.value();
}

uint64_t significance_checksum(const ZuvaLanguageInfo &lang) {
  Checksum sum;
  for (size_t byte = 0; byte < 256; byte++) sum.add_entry(lang.significant[byte]);
  return sum.value();
}

uint64_t letters_checksum(const ZuvaLanguageInfo &lang) {
  if (lang.letters == nullptr) return 0;
  Checksum sum;
  for (uint32_t i = 0; i < lang.ncharsets; i++) {
    for (size_t byte = 0; byte < 256; byte++) sum.add_byte(lang.letters[i][byte]);
  }
  return sum.value();
}

// A letter table's classes are 1 to L, and L + 1 follower strings go with it.
size_t class_count(const uint8_t *letters) {
  size_t classes = 0;
  for (size_t byte = 0; byte < 256; byte++) {
    if (letters[byte] != UNCLASSIFIED_LETTER && letters[byte] > classes) classes = letters[byte];
  }
  return classes;
}

uint64_t pairs_checksum(const ZuvaLanguageInfo &lang) {
  if (lang.pairs == nullptr) return 0;
  Checksum sum;
  for (uint32_t i = 0; i < lang.ncharsets; i++) {
    const size_t strings = class_count(lang.letters[i]) + 1;
    for (size_t k = 0; k < strings; k++) sum.add_text(lang.pairs[i][k]);
  }
  return sum.value();
}

struct PinnedTables {
  const ZuvaLanguageInfo *lang;
  const char *code;
  const char *humanname;
  const char *charsets;
  int32_t weight_sum;
  uint64_t weights;
  uint64_t significance;
  uint64_t letters;  // 0: no pair statistics
  uint64_t pairs;
};

const PinnedTables PINNED_TABLES[] = {
    {&ZUVA_LANGUAGE_BE, "be", "belarusian", "cp1251 ibm866 iso88595 koi8uni maccyr ibm855 koi8u", 36720,
     0xB4F73A55F278E7AD, 0x3397C734F112C706, 0xEE20487FCB8B4D4F, 0xC0584EEF311AD14A},
    {&ZUVA_LANGUAGE_BG, "bg", "bulgarian", "cp1251 iso88595 ibm855 maccyr ecma113", 48367, 0xA7E1719CA10EB90D,
     0xF8AECA9CDFE2E5BE, 0xEDC8F0EE1B66D530, 0xF570289740F0DFC9},
    {&ZUVA_LANGUAGE_CS, "cs", "czech", "iso88592 cp1250 ibm852 keybcs2 macce koi8cs2 cork", 28391,
     0xDEFB88AA6E42A833, 0x561B2572E3290C5D, 0x0000000000000000, 0x0000000000000000},
    {&ZUVA_LANGUAGE_ET, "et", "estonian", "iso88594 cp1257 ibm775 iso885913 macce baltic", 17251,
     0x7C8AED537A284941, 0x339F22F116AE7E83, 0x0000000000000000, 0x0000000000000000},
    {&ZUVA_LANGUAGE_HR, "hr", "croatian", "cp1250 iso88592 ibm852 macce cork", 24496, 0x6C1A587E8572C175,
     0xEC9DC9D4B8656268, 0x0000000000000000, 0x0000000000000000},
    {&ZUVA_LANGUAGE_HU, "hu", "hungarian", "iso88592 cp1250 ibm852 macce cork", 19676, 0x0B5C1EBA9830A410,
     0x010B7FD295102384, 0x0000000000000000, 0x0000000000000000},
    {&ZUVA_LANGUAGE_LT, "lt", "lithuanian", "cp1257 iso88594 ibm775 iso885913 macce baltic", 27706,
     0xE729B29361A9526D, 0x2FF82D6FE40C3B73, 0x0000000000000000, 0x0000000000000000},
    {&ZUVA_LANGUAGE_LV, "lv", "latvian", "cp1257 iso88594 ibm775 iso885913 macce baltic", 20426,
     0x7F800C3F19B7FEED, 0x5FEBCB994E4B1D23, 0x0000000000000000, 0x0000000000000000},
    {&ZUVA_LANGUAGE_PL, "pl", "polish", "iso88592 cp1250 ibm852 macce iso885913 iso885916 baltic cork", 19313,
     0xBD714F029B764B95, 0x6CC6B93356FFA5E1, 0x0000000000000000, 0x0000000000000000},
    {&ZUVA_LANGUAGE_RU, "ru", "russian", "koi8r cp1251 iso88595 ibm866 maccyr", 56712, 0x84A9D27AEF22C48B,
     0x20A82CDF3E443B24, 0xA2EF0F15B2772772, 0xD3F7094130386617},
    {&ZUVA_LANGUAGE_SK, "sk", "slovak", "cp1250 iso88592 ibm852 keybcs2 macce koi8cs2 cork", 32383,
     0xD76868FD72388892, 0xE8F90FCB2EA522D0, 0x0000000000000000, 0x0000000000000000},
    {&ZUVA_LANGUAGE_SL, "sl", "slovene", "iso88592 cp1250 ibm852 macce cork", 13374, 0xEC2485FED4CA885B,
     0x32B7D724FAD2D052, 0x0000000000000000, 0x0000000000000000},
    {&ZUVA_LANGUAGE_UK, "uk", "ukrainian", "cp1251 ibm855 iso88595 cp1125 koi8u maccyr", 61670,
     0x3C64EC4CEC7CECE9, 0xE8AB641882345BAD, 0x7C4BCDE5F1CBEFC2, 0xB177684DDEFBBAE9},
};

TEST(LanguageRecords, TablesAreThePinnedOnes) {
  for (const PinnedTables &pinned : PINNED_TABLES) {
    SCOPED_TRACE(pinned.code);
    const ZuvaLanguageInfo &lang = *pinned.lang;
    EXPECT_STREQ(lang.name, pinned.code);
    EXPECT_STREQ(lang.humanname, pinned.humanname);
    EXPECT_EQ(charset_names(lang), pinned.charsets);
    EXPECT_EQ(lang.weight_sum, pinned.weight_sum);
    EXPECT_EQ(weights_checksum(lang), pinned.weights);
    EXPECT_EQ(significance_checksum(lang), pinned.significance);
    EXPECT_EQ(letters_checksum(lang), pinned.letters);
    EXPECT_EQ(pairs_checksum(lang), pinned.pairs);
  }
}

}  // namespace
