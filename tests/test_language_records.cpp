// What every language record gives the pipeline, pinned: the charset
// names, the weight sum, a checksum of each kind of table, and the hooks'
// records byte by byte in the order the hooks call them.  The tables and
// hook lists are derived from letters while the library compiles; these
// values hold the derivation to those that the analysis was tuned on, so
// that a change of the derivation cannot move a single entry unnoticed.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "languages/language_builder.h"

namespace {

// FNV-1a over the bytes of a language's tables, 64 bits.
class Checksum {
 public:
  // The exclusive or comes before the multiplication; that order is what makes this FNV-1a rather
  // than FNV-1, and swapping the two steps would change every pinned checksum. The product wraps
  // modulo 2^64, which is well defined for an unsigned type.
  void add_byte(uint8_t byte) {
    hash_ ^= byte;
    hash_ *= 0x100000001B3;
  }
  // The low byte goes in first, by arithmetic and not by reading memory, so the checksum is the
  // same on hosts of either byte order. The entry 0x1234 adds 0x34 and then 0x12.
  void add_entry(uint16_t entry) {
    add_byte(static_cast<uint8_t>(entry & 0xFF));
    add_byte(static_cast<uint8_t>(entry >> 8));
  }
  // The string with its NUL, so that the boundaries between strings count.
  void add_text(const char *text) {
    // Without the closing zero the strings "ab", "c" and "a", "bc" would add the same bytes and a
    // follower could move to the next class unseen.
    for (const char *p = text; *p != '\0'; p++) add_byte(static_cast<uint8_t>(*p));
    add_byte(0);
  }
  uint64_t value() const { return hash_; }

 private:
  // The 64-bit FNV offset basis. A sum to which nothing was added has this value and not 0, so the
  // 0 that stands for missing tables is returned before a sum is made.
  uint64_t hash_ = 0xCBF29CE484222325;
};

// Joins the names in the record's own order, so the pinned string holds the order of the charsets
// as well as their names.
std::string charset_names(const ZuvaLanguageInfo &lang) {
  std::string names;
  for (uint32_t i = 0; i < lang.ncharsets; i++) names += (i == 0 ? "" : " ") + std::string(lang.csnames[i]);
  return names;
}

// Takes the charsets in record order and each table from byte 0 to 255. Two weights that change
// places leave the weight sum as it was, but they change this checksum.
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
  // A language without letter tables gives 0, which is what its row in the pinned table holds.
  if (lang.letters == nullptr) return 0;
  Checksum sum;
  for (uint32_t i = 0; i < lang.ncharsets; i++) {
    for (size_t byte = 0; byte < 256; byte++) sum.add_byte(lang.letters[i][byte]);
  }
  return sum.value();
}

// A letter table's classes are 1 to L, and L + 1 follower strings go with it.
size_t class_count(const uint8_t *letters) {
  // This is the highest class number, not a count of the distinct ones. The mark for letters left
  // out has to be skipped, because it would otherwise win as the largest value and send the caller
  // past the last follower string.
  size_t classes = 0;
  for (size_t byte = 0; byte < 256; byte++) {
    if (letters[byte] != UNCLASSIFIED_LETTER && letters[byte] > classes) classes = letters[byte];
  }
  return classes;
}

uint64_t pairs_checksum(const ZuvaLanguageInfo &lang) {
  // Only the pairs pointer is tested, although the letter tables are read below to find the number
  // of strings. The two must therefore be present together, which RecordDescribesTheLanguage in
  // tests/test_languages.cpp checks for the languages it lists.
  if (lang.pairs == nullptr) return 0;
  Checksum sum;
  for (uint32_t i = 0; i < lang.ncharsets; i++) {
    // String 0 holds the letters that start words and string k the followers of class k, hence one
    // more than the classes. The number is worked out for each charset, since Belarusian IBM 866
    // has 49 classes and so 50 strings, where the other Belarusian charsets have 47 and 48.
    const size_t strings = class_count(lang.letters[i]) + 1;
    for (size_t k = 0; k < strings; k++) sum.add_text(lang.pairs[i][k]);
  }
  return sum.value();
}

struct PinnedTables {
  // Compared by address with the record of the module in the same row of PINNED_HOOKS.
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

// The rows stand in the same order as those of PINNED_HOOKS, and a language added to one table
// needs its row at the same place in the other. A checksum says only that something changed; the
// sum and the names beside it help to narrow down what.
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
    // Names the language in each failure message of this round. The checks below do not stop the
    // test, so one run reports all the differences of all the languages.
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

// The hook procedures in writing: "ncs(charset: bytes, ...)" for a call of
// the ncs engine, "eol(charset: line-end bits, ...)" for one of the eol
// engine; the hook tries its ncs calls in turn ("else") until one acts,
// then ("then") makes its eol call whatever they did.
std::string ncs_call(std::span<const ZuvaLanguageHookData1CS> records) {
  std::string call = "ncs(";
  for (const ZuvaLanguageHookData1CS &record : records) {
    // The first record is known by its address, which works only because the loop variable is a
    // reference into the span. With a copy the addresses would never match and the text would
    // begin with a comma.
    call += std::string(&record == records.data() ? "" : ", ") + record.name + ":";
    for (uint32_t i = 0; i < record.size; i++) {
      // Room for a space, two hex digits and the NUL, which is exact for a value up to 0xFF.
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02x", record.list[i]);
      call += hex;
    }
  }
  return call + ")";
}

std::string eol_call(std::span<const ZuvaLanguageHookDataEOL> records) {
  // No records give an empty text, not "eol()". It matches the empty pins and lets hook_procedure
  // leave out its "then".
  if (records.empty()) return "";
  std::string call = "eol(";
  for (const ZuvaLanguageHookDataEOL &record : records) {
    call +=
        std::string(&record == records.data() ? "" : ", ") + record.name + ": " + std::to_string(record.eol);
  }
  return call + ")";
}

// Slices the flat list of letter records into calls. The starts hold one entry more than there are
// calls: starts of 0, 2 and 4 mean two calls, with records 0 and 1 in the first and 2 and 3 in the
// second.
std::string hook_procedure(const LanguageHookRecords &hooks) {
  std::string procedure;
  // Written as k + 1 < size because size - 1 would wrap round to a huge number for a module
  // without any starts.
  for (size_t k = 0; k + 1 < hooks.hook_starts.size(); k++) {
    const size_t begin = hooks.hook_starts[k];
    const size_t end = hooks.hook_starts[k + 1];
    procedure += (k == 0 ? "" : " else ") + ncs_call(hooks.letter_records.subspan(begin, end - begin));
  }
  const std::string line_ends = eol_call(hooks.line_ends_after_letters);
  // The "then" appears only after an ncs call, so a hook with line ends alone reads "eol(...)".
  // Where both parts are missing, the text is empty and equals the pin of a language without the
  // hook.
  if (!line_ends.empty()) procedure += (procedure.empty() ? "" : " then ") + line_ends;
  return procedure;
}

struct PinnedHooks {
  const LanguageModule *module;
  const char *hook;     // empty: none
  const char *eolhook;  // empty: none
};

// The order of the charsets and of the bytes is part of each pin, because the texts are compared
// whole. The bytes of one call list the same number of letters for each of its charsets, except
// where a charset has a letter that the other lacks.
const PinnedHooks PINNED_HOOKS[] = {
    {&LANGUAGE_MODULE_BE,
     "ncs(maccyr: b4 df d9 de 80 8d 91 8f 81, cp1251: b3 ff a2 b8 c0 cd d1 cf c1) else ncs(iso88595: dd d0 "
     "e0 f6 eb ef e3 e2 e1 df, koi8u: c1 ce c5 cc cb cf a6 c4 cd ae) else ncs(ibm855: d4 d0 d6 8a c6 de d2 "
     "f3 d8 98 f1, ibm866: ad e0 a5 ab ae aa e2 ef a7 af e6)",
     ""},
    {&LANGUAGE_MODULE_BG, "ncs(cp1251: ff cd d2 c0 d1 c8 cf c2, maccyr: df 8d 92 80 91 88 8f 82)",
     "eol(maccyr: 1, cp1251: 31)"},
    {&LANGUAGE_MODULE_CS,
     "ncs(iso88592: be b9 bb a9 ae, cp1250: 9e 9a 9d 8a 8e) else ncs(ibm852: d8 a7 fd e7 9f ec 85, keybcs2: "
     "88 91 a9 87 a8 98 96)",
     "eol(cp1250: 4, iso88592: 31)"},
    {&LANGUAGE_MODULE_ET,
     "ncs(iso88594: b9 be a9 ae, iso885913: f0 fe d0 de, baltic: f9 ea d9 ca, cp1257: f0 fe d0 de) then "
     "eol(iso885913: 2, cp1257: 31)",
     "eol(iso88594: 2, cp1257: 31)"},
    {&LANGUAGE_MODULE_HR, "ncs(iso88592: b9 be a9 ae, cp1250: 9a 9e 8a 8e)", "eol(cp1250: 4, iso88592: 31)"},
    {&LANGUAGE_MODULE_HU,
     "ncs(iso88592: f5 fb d5, cp1250: f5 fb d5, cork: ae b6 8e) then eol(cp1250: 4, iso88592: 31)", ""},
    {&LANGUAGE_MODULE_LT,
     "ncs(cp1257: f0 fe eb e8 d0 de c8, iso885913: f0 fe eb e8 d0 de c8, baltic: f9 ea e7 d9 ca c7 c0) else "
     "ncs(iso88594: ec b9 be b1 fe e8 a9 ae c8, baltic: e1 f8 e6 e0 fb eb d9 ca c0) then eol(iso885913: 2, "
     "cp1257: 31)",
     ""},
    {&LANGUAGE_MODULE_LV,
     "ncs(cp1257: e7 f0 f2 fe d0 de, iso885913: e7 f0 f2 fe d0 de, baltic: ec f9 f1 ea d9 cc) then "
     "eol(iso885913: 2, cp1257: 31)",
     ""},
    {&LANGUAGE_MODULE_PL,
     "ncs(iso88592: b1 b6 bc a6, cp1250: b9 9c 9f 8c) else ncs(baltic: f0 eb f2 fe, iso885913: f9 e0 f1 ea)",
     "eol(cp1250: 4, iso88592: 31)"},
    {&LANGUAGE_MODULE_RU, "ncs(maccyr: df 82 8f 8d 80 91 88, cp1251: ff c2 cf cd c0 d1 c8)",
     "eol(maccyr: 1, cp1251: 31)"},
    {&LANGUAGE_MODULE_SK,
     "ncs(iso88592: b9 bb b5 a9 ae, cp1250: 9e 9a 9d 8a 8e) else ncs(ibm852: a7 e7 ec 9c 96 d4 e5, keybcs2: "
     "87 91 a8 98 8c 83 a4)",
     "eol(cp1250: 4, iso88592: 31)"},
    {&LANGUAGE_MODULE_SL, "", "eol(cp1250: 4, iso88592: 31)"},
    {&LANGUAGE_MODULE_UK,
     "ncs(maccyr: b4 df bb 82 8f, cp1251: b3 ff bf c2 cf) else ncs(iso88595: dd e2 f6 e0 de e1 e3 dc df ef "
     "ec, koi8u: cf c1 ce c9 a6 c5 cb cc c4 cd c7) else ncs(cp1125: ae ad e2 f7 e0 a5 ab af ef aa a7, "
     "ibm855: d6 d4 b7 8a eb c6 d0 d2 d8 de f3)",
     "eol(maccyr: 1, cp1251: 31)"},
};

TEST(LanguageRecords, HooksAreThePinnedOnes) {
  for (const PinnedHooks &pinned : PINNED_HOOKS) {
    const ZuvaLanguageInfo &lang = *pinned.module->info;
    SCOPED_TRACE(lang.name);
    EXPECT_EQ(hook_procedure(pinned.module->hooks), pinned.hook);
    EXPECT_EQ(eol_call(pinned.module->hooks.line_ends_on_tie), pinned.eolhook);
    // The function pointer has to be set exactly when there is something to run. Slovene has no
    // letter hook and Belarusian no hook on a tie, so their pointers must be null.
    EXPECT_EQ(lang.hook != nullptr, *pinned.hook != '\0');
    EXPECT_EQ(lang.eolhook != nullptr, *pinned.eolhook != '\0');
  }
}

// Each module's record is the language's exported one.
TEST(LanguageRecords, ModulesDescribeTheExportedLanguages) {
  // This check has to stop the test, since the loop below indexes both tables by the length of one
  // and would read past the end of a shorter one.
  ASSERT_EQ(std::size(PINNED_HOOKS), std::size(PINNED_TABLES));
  for (size_t i = 0; i < std::size(PINNED_HOOKS); i++) {
    // The addresses are compared, so a second record with equal contents would not pass.
    EXPECT_EQ(PINNED_HOOKS[i].module->info, PINNED_TABLES[i].lang) << PINNED_TABLES[i].code;
  }
}

}  // namespace
