// The statistics of the 8-bit languages: the weight tables, the
// significance table, the letter classes and the follower strings, read
// through the exported records and checked against the charsets' Unicode
// maps, and the compile-time derivation that builds them.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "languages/language_builder.h"
#include "maps/unicodemap.h"

namespace {

// What each language's tables must show.  `classes` is 0 for a language
// without pair statistics.
struct LanguageFacts {
  const ZuvaLanguageInfo *lang;
  const char *code;
  int32_t weight_sum;
  // How many bytes carry a weight in one charset's table. It is the same number for each charset
  // of the language, apart from Belarusian IBM 866.
  size_t weighted_bytes;
  // How many bytes carry a weight in at least one charset. It grows as the charsets put the
  // letters at different bytes: Russian weights 28 bytes in each of five charsets and 75 between
  // them. For Romanian both numbers are 6, so its charsets all use the same bytes.
  size_t significant_bytes;
  size_t classes;
};

// Each row becomes one instance of every LanguageTables test, and a row with classes also one of
// every PairTables test. The code names the instance, so it must not occur twice.
const LanguageFacts LANGUAGE_FACTS[] = {
    {&ZUVA_LANGUAGE_BE, "be", 36720, 32, 87, 47}, {&ZUVA_LANGUAGE_BG, "bg", 48367, 34, 83, 37},
    {&ZUVA_LANGUAGE_CS, "cs", 28391, 24, 90, 0},  {&ZUVA_LANGUAGE_ET, "et", 17251, 12, 39, 0},
    {&ZUVA_LANGUAGE_HR, "hr", 24496, 10, 37, 0},  {&ZUVA_LANGUAGE_HU, "hu", 19676, 14, 41, 0},
    {&ZUVA_LANGUAGE_LT, "lt", 27706, 18, 59, 0},  {&ZUVA_LANGUAGE_LV, "lv", 20426, 23, 66, 0},
    {&ZUVA_LANGUAGE_PL, "pl", 19313, 12, 57, 0},  {&ZUVA_LANGUAGE_RU, "ru", 56712, 28, 75, 60},
    {&ZUVA_LANGUAGE_SK, "sk", 32383, 24, 92, 0},  {&ZUVA_LANGUAGE_SL, "sl", 13374, 6, 27, 0},
    {&ZUVA_LANGUAGE_UK, "uk", 61670, 32, 91, 48}, {&ZUVA_LANGUAGE_RO, "ro", 10001, 6, 6, 0},
    {&ZUVA_LANGUAGE_SR, "sr", 10002, 41, 94, 41},
};

// Belarusian IBM 866 has no і and statistics of its own.
constexpr size_t BELARUSIAN_IBM866_WEIGHTED_BYTES = 31;
// Used in place of the row's class count wherever has_own_statistics is true.
constexpr size_t BELARUSIAN_IBM866_CLASSES = 49;

// Where a charset lacks a letter, the letter stands at the byte of another
// character.
struct StandIn {
  // An entry holds for one language in one charset. The same byte of that charset keeps its
  // ordinary meaning for the other languages.
  const char *code;
  const char *charset;
  char16_t stand_in;
  char16_t letter;
};

const StandIn STAND_INS[] = {
    {"be", "koi8u", u'╒', u'ў'},  // byte 0xA2
    {"hr", "macce", u'ū', u'đ'},
    {"hr", "macce", u'–', u'Đ'},
    {"hr", "cork", u'Ð', u'Đ'},
    {"lv", "baltic", u'“', u'ŗ'},
    // Romanian in the charsets older than its comma below: the cedilla.
    {"ro", "cp1250", u'ş', u'ș'},
    {"ro", "cp1250", u'ţ', u'ț'},
    {"ro", "cp1250", u'Ş', u'Ș'},
    {"ro", "iso88592", u'ş', u'ș'},
    {"ro", "iso88592", u'ţ', u'ț'},
    {"ro", "iso88592", u'Ş', u'Ș'},
};

// The one exception to the rule that all charsets of a language share their statistics. The tests
// below use it to choose the expected counts and to leave this charset out of comparisons.
bool has_own_statistics(const ZuvaLanguageInfo &lang, size_t charset) {
  return std::strcmp(lang.name, "be") == 0 && std::strcmp(lang.csnames[charset], "ibm866") == 0;
}

// Throws when no map is found, as a reference cannot stand for a missing map.
// RecordDescribesTheLanguage calls it for each charset so that a wrong name shows up there by
// itself.
const ZuvaUnicodeMap &charset_map(const ZuvaLanguageInfo &lang, size_t charset) {
  const ZuvaUnicodeMap *umap = find_charset_map(zuva_name_to_charset(lang.csnames[charset]));
  if (umap == nullptr) throw std::string("no Unicode map for ") + lang.csnames[charset];
  return *umap;
}

// The letter that `byte` stands for in the language's charset.
char16_t letter_at(const ZuvaLanguageInfo &lang, size_t charset, unsigned byte) {
  const uint16_t code_point = map_code_point(charset_map(lang, charset), byte);
  for (const StandIn &entry : STAND_INS) {
    if (std::strcmp(entry.code, lang.name) == 0 && std::strcmp(entry.charset, lang.csnames[charset]) == 0 &&
        entry.stand_in == code_point) {
      return entry.letter;
    }
  }
  return static_cast<char16_t>(code_point);
}

// A follower string turned back into letters.
std::u16string decoded_followers(const ZuvaLanguageInfo &lang, size_t charset, const char *followers) {
  // Stops at the NUL. A full stop in the string is an ASCII byte and comes out as itself, so the
  // mark for the word end takes part in the comparison too.
  std::u16string letters;
  for (const char *byte = followers; *byte != '\0'; byte++) {
    // The cast matters where char is signed: byte 0xCF would be -49 and turn into a huge unsigned
    // number instead of 207.
    letters += letter_at(lang, charset, static_cast<unsigned char>(*byte));
  }
  return letters;
}

size_t nonzero_count(const uint16_t *table) {
  size_t count = 0;
  for (size_t byte = 0; byte < 256; byte++) {
    if (table[byte] != 0) count++;
  }
  return count;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LanguageFacts. Without it a failing instance would print the raw bytes of the struct.
void PrintTo(const LanguageFacts &facts, std::ostream *os) { *os << facts.code; }

class LanguageTables : public testing::TestWithParam<LanguageFacts> {
 protected:
  // Set anew for each test, since the fixture is constructed once per test and instance. It refers
  // to the exported record and copies nothing.
  const ZuvaLanguageInfo &lang = *GetParam().lang;
};

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique,
// which the two-letter codes satisfy.
std::string language_code(const testing::TestParamInfo<LanguageFacts> &info) { return info.param.code; }

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTables, testing::ValuesIn(LANGUAGE_FACTS), language_code);

// ------------------------------------------------------------------
// Records and weight tables

TEST_P(LanguageTables, RecordDescribesTheLanguage) {
  EXPECT_STREQ(lang.name, GetParam().code);
  EXPECT_EQ(lang.weight_sum, GetParam().weight_sum);
  ASSERT_NE(lang.weights, nullptr);
  ASSERT_NE(lang.significant, nullptr);
  // The letter tables and the follower strings come together or not at all. The pair tests and
  // pairs_checksum in the other test program rely on this when they use one after looking at the
  // other.
  EXPECT_EQ(lang.letters == nullptr, GetParam().classes == 0);
  EXPECT_EQ(lang.pairs == nullptr, GetParam().classes == 0);
  EXPECT_EQ(lang.ratinghook, nullptr);
  for (size_t i = 0; i < lang.ncharsets; i++) {
    EXPECT_NO_THROW(charset_map(lang, i));
  }
}

TEST_P(LanguageTables, WeightTablesSumToTheWeightSumAboveAscii) {
  for (size_t i = 0; i < lang.ncharsets; i++) {
    const uint16_t *table = lang.weights[i];
    int32_t sum = 0;
    // A signed 32-bit sum cannot overflow here: 256 entries of at most 65535 stay below 17
    // million.
    for (size_t byte = 0; byte < 256; byte++) sum += table[byte];
    EXPECT_EQ(sum, lang.weight_sum) << lang.csnames[i];
    // ASCII bytes mean the same in all these charsets, so a weight on one could not tell them
    // apart. This holds for Belarusian IBM 866 as well, where the Latin i has a letter class but
    // no weight.
    for (size_t byte = 0; byte < 0x80; byte++) EXPECT_EQ(table[byte], 0) << lang.csnames[i] << " " << byte;
    const size_t expected =
        has_own_statistics(lang, i) ? BELARUSIAN_IBM866_WEIGHTED_BYTES : GetParam().weighted_bytes;
    EXPECT_EQ(nonzero_count(table), expected) << lang.csnames[i];
  }
}

TEST_P(LanguageTables, SignificanceIsTheSumOfTheWeightTables) {
  for (size_t byte = 0; byte < 256; byte++) {
    uint32_t sum = 0;
    // Added up in 32 bits so that an overflow of the 16-bit table shows as a difference. Two
    // weights of 40000 make 80000 here, while a wrapped entry would hold 14464.
    for (size_t i = 0; i < lang.ncharsets; i++) sum += lang.weights[i][byte];
    EXPECT_EQ(lang.significant[byte], sum) << byte;
  }
  EXPECT_EQ(nonzero_count(lang.significant), GetParam().significant_bytes);
}

// Every charset weights the same letters with the same weights, each at
// the byte that its map gives the letter.
TEST_P(LanguageTables, EveryCharsetWeightsTheSameLettersAlike) {
  // One map from letter to weight for each charset. Bytes cannot be compared across charsets, so
  // each weight is first brought back to the letter it belongs to.
  std::vector<std::map<char16_t, uint16_t>> letter_weights(lang.ncharsets);
  for (size_t i = 0; i < lang.ncharsets; i++) {
    for (unsigned byte = 0; byte < 256; byte++) {
      if (lang.weights[i][byte] == 0) continue;
      const char16_t letter = letter_at(lang, i, byte);
      EXPECT_TRUE(is_unicode_letter(letter)) << lang.csnames[i] << " " << byte;
      EXPECT_TRUE(letter_weights[i].emplace(letter, lang.weights[i][byte]).second)
          << lang.csnames[i] << ": a letter at two bytes, " << byte;
    }
  }
  // Comparing each charset with the first is enough to show that all agree. It needs the first one
  // to carry the shared statistics; Belarusian meets this because its list begins with cp1251.
  for (size_t i = 1; i < lang.ncharsets; i++) {
    if (has_own_statistics(lang, i)) continue;
    EXPECT_EQ(letter_weights[i], letter_weights[0]) << lang.csnames[i] << " against " << lang.csnames[0];
  }
}

// ------------------------------------------------------------------
// Letter classes and follower strings

class PairTables : public LanguageTables {
 protected:
  size_t classes_of(size_t charset) const {
    return has_own_statistics(lang, charset) ? BELARUSIAN_IBM866_CLASSES : GetParam().classes;
  }

  // The letter of each class in a charset, from its letter table.
  std::vector<char16_t> class_letters(size_t charset) const {
    // One slot more than the classes, so that class k stands at index k. Slot 0 stays zero, as
    // does that of a class found at no byte.
    std::vector<char16_t> letters(classes_of(charset) + 1);
    for (unsigned byte = 0; byte < 256; byte++) {
      const uint8_t k = lang.letters[charset][byte];
      // The bound keeps a class number beyond the expected ones from being written outside the
      // vector. Such a number is reported by EachClassStandsAtExactlyOneByte.
      if (k != 0 && k != UNCLASSIFIED_LETTER && k < letters.size())
        letters[k] = letter_at(lang, charset, byte);
    }
    return letters;
  }
};

// Keeps only the languages whose letter and pair pointers are set, because the PairTables tests
// index both without a check for null.
std::vector<LanguageFacts> pair_languages() {
  std::vector<LanguageFacts> languages;
  for (const LanguageFacts &facts : LANGUAGE_FACTS) {
    if (facts.classes != 0) languages.push_back(facts);
  }
  return languages;
}

INSTANTIATE_TEST_SUITE_P(Languages, PairTables, testing::ValuesIn(pair_languages()), language_code);

TEST_P(PairTables, EachClassStandsAtExactlyOneByte) {
  for (size_t i = 0; i < lang.ncharsets; i++) {
    // Sized for every value that a byte can hold, so the zero entries and the mark for letters
    // left out can be counted without a test. Those two counts are not looked at below.
    std::vector<size_t> bytes_of_class(256);
    for (size_t byte = 0; byte < 256; byte++) bytes_of_class[lang.letters[i][byte]]++;
    // Runs past the expected classes on purpose: a class number above the last one must occur at
    // no byte, and each number up to it exactly once.
    for (size_t k = 1; k < UNCLASSIFIED_LETTER; k++) {
      EXPECT_EQ(bytes_of_class[k], k <= classes_of(i) ? 1U : 0U) << lang.csnames[i] << " class " << k;
    }
  }
}

// Outside the classes, exactly the letters from 0x80 up are marked as left
// out; the micro sign is no letter here.
TEST_P(PairTables, OtherLettersAboveAsciiAreLeftOut) {
  for (size_t i = 0; i < lang.ncharsets; i++) {
    for (unsigned byte = 0; byte < 256; byte++) {
      const uint8_t k = lang.letters[i][byte];
      if (k != 0 && k != UNCLASSIFIED_LETTER) continue;
      const char16_t letter = letter_at(lang, i, byte);
      const bool left_out = byte >= 0x80 && letter != MICRO_SIGN && is_unicode_letter(letter);
      EXPECT_EQ(k, left_out ? UNCLASSIFIED_LETTER : 0) << lang.csnames[i] << " " << byte;
    }
  }
}

TEST_P(PairTables, EveryCharsetNumbersTheLettersAlike) {
  const std::vector<char16_t> reference = class_letters(0);
  for (size_t i = 1; i < lang.ncharsets; i++) {
    if (has_own_statistics(lang, i)) continue;
    // The vectors are equal only if each class number means the same letter in both charsets.
    // Follower strings are picked by class number, so a different numbering would attach them to
    // the wrong letter.
    EXPECT_EQ(class_letters(i), reference) << lang.csnames[i];
  }
}

// The follower strings of all charsets spell the same letters, string by
// string, and none is empty.
TEST_P(PairTables, EveryCharsetHasTheSameFollowers) {
  for (size_t i = 0; i < lang.ncharsets; i++) {
    // The bound is inclusive because string 0, the letters that start words, comes before those of
    // the classes: 47 classes have strings 0 to 47.
    for (size_t k = 0; k <= classes_of(i); k++) {
      // Checked before the line that skips charsets, so the first charset and the one with its own
      // statistics are covered as well.
      EXPECT_NE(lang.pairs[i][k][0], '\0') << lang.csnames[i] << " class " << k;
      if (i == 0 || has_own_statistics(lang, i)) continue;
      // The raw strings differ between charsets, as о is 0xEE in cp1251 and 0xCF in KOI8-U, so
      // both sides are decoded first. The order of the followers has to agree too, not just the
      // set.
      EXPECT_EQ(decoded_followers(lang, i, lang.pairs[i][k]), decoded_followers(lang, 0, lang.pairs[0][k]))
          << lang.csnames[i] << " class " << k;
    }
  }
}

// IBM 866 writes the missing і as the Latin i, so Belarusian gives the ASCII
// I and i classes there and nowhere else.
TEST(BelarusianPairs, Ibm866ClassifiesTheLatinI) {
  const ZuvaLanguageInfo &be = ZUVA_LANGUAGE_BE;
  for (size_t i = 0; i < be.ncharsets; i++) {
    for (const unsigned latin : {0x49U, 0x69U}) {  // I, i
      EXPECT_EQ(be.letters[i][latin] != 0, has_own_statistics(be, i)) << be.csnames[i] << " " << latin;
    }
  }
}

// ------------------------------------------------------------------
// The derivation machinery

const ZuvaUnicodeMap &KOI8U = unicode_map_named("koi8u");
const ZuvaUnicodeMap &CP1251 = unicode_map_named("cp1251");

TEST(LanguageTableDerivation, PlacesEachWeightAtItsLettersByte) {
  constexpr LetterWeight LETTERS[] = {{u'о', 7}, {u'Ё', 3}};
  const WeightTable table = derive_weights(CP1251, LETTERS);
  EXPECT_EQ(table[0xEE], 7);
  EXPECT_EQ(table[0xA8], 3);
  // With two letters listed, a count of two shows that no other byte received a weight.
  EXPECT_EQ(nonzero_entries(table.data()), 2U);
}

// In a constant expression a throw is a compile error, which is how these refusals can stop a
// build. Here the same functions run at run time, so the exception can be caught and checked.
TEST(LanguageTableDerivation, RefusesWhatTheTablesCannotHold) {
  constexpr LetterWeight SHORT_U[] = {{u'ў', 1}};
  constexpr LetterWeight CYRILLIC_O[] = {{u'о', 1}};
  constexpr LetterWeight TWICE[] = {{u'о', 1}, {u'о', 2}};
  constexpr LetterPlacement SHORT_U_AT_0XA2[] = {{u'ў', 0xA2}};
  constexpr LetterPlacement O_AT_0XA2[] = {{u'о', 0xA2}};
  EXPECT_THROW(derive_weights(KOI8U, SHORT_U), const char *) << "a letter the charset cannot encode";
  // Taking either weight silently would lose the other, so a repeated letter is an error even when
  // the charset can encode it.
  EXPECT_THROW(derive_weights(KOI8U, TWICE), const char *) << "a letter listed twice";
  // KOI8-U has о at 0xCF, so a placement at 0xA2 would give the letter a second byte.
  EXPECT_THROW(derive_weights(KOI8U, CYRILLIC_O, O_AT_0XA2), const char *) << "a placed letter of its own";
  EXPECT_THROW(derive_weights(KOI8U, CYRILLIC_O, SHORT_U_AT_0XA2), const char *) << "an unused placement";
  // The same letter and the same placement that were refused one without the other are accepted
  // together.
  EXPECT_EQ(derive_weights(KOI8U, SHORT_U, SHORT_U_AT_0XA2)[0xA2], 1);

  // The weight fits a 16-bit entry by itself. Given twice, the table adds up to 80000 at the byte
  // of о, which is more than the 65535 that an entry can hold.
  constexpr LetterWeight HEAVY_O[] = {{u'о', 40000}};
  const WeightTable heavy = derive_weights(CP1251, HEAVY_O);
  const uint16_t *const overflowing[] = {heavy.data(), heavy.data()};
  EXPECT_THROW(sum_weight_tables(overflowing), const char *);
}

// No placement is given here, so ў has no byte in KOI8-U and drops out: the word starts "ўно"
// become н and о, the bytes 0xCE and 0xCF. In ".ўн" the full stop stays and only the ў goes.
TEST(LanguageTableDerivation, FollowersKeepTheWordEndAndDropWhatTheCharsetLacks) {
  constexpr LetterFollowers CLASSES[] = {{u'о', u".ўн"}, {u'н', u"о"}};
  // The width is a template argument of the call below and sizes its arrays, so it has to be known
  // at compile time.
  constexpr size_t WIDTH = follower_text_width(u"ўно", CLASSES);
  const auto texts = derive_followers<WIDTH, std::size(CLASSES)>(KOI8U, u"ўно", CLASSES);
  EXPECT_STREQ(texts.text[0].data(), "\xCE\xCF");
  EXPECT_STREQ(texts.text[1].data(), ".\xCE");
  EXPECT_STREQ(texts.text[2].data(), "\xCF");

  // Classes are numbered from 1 in the order of the list: о comes first and gets 1, н gets 2. The
  // letter а is in no class and gets the mark, while the Latin o, an ASCII byte, stays 0.
  const LetterTable letters = derive_letter_classes(KOI8U, CLASSES);
  EXPECT_EQ(letters[0xCF], 1);
  EXPECT_EQ(letters[0xCE], 2);
  EXPECT_EQ(letters[0xC1], UNCLASSIFIED_LETTER);  // а
  EXPECT_EQ(letters['o'], 0);
}

// ------------------------------------------------------------------
// The builder, on records of the tests' own

TEST(LanguageBuilder, WeightsWithoutALetterKeepTheSum) {
  // 10 over 8: а 6.25 and б 3.75 lose a unit between them, which goes to
  // а, the smaller fraction; with equal fractions, to the earlier letter.
  constexpr LetterWeight THREE[] = {{u'а', 5}, {u'б', 3}, {u'в', 2}};
  const auto scaled = weights_without<3>(THREE, u'в');
  // Must stop the test on failure, because the entries beyond the size are not part of the result.
  ASSERT_EQ(scaled.size, 2U);
  EXPECT_EQ(scaled.entries[0].letter, u'а');
  // Rounding down gives 6 and 3, one short of 10. Giving the unit to the larger fraction, as is
  // more usual, would end in 6 and 4, so these values tell the two rules apart.
  EXPECT_EQ(scaled.entries[0].weight, 7);
  EXPECT_EQ(scaled.entries[1].letter, u'б');
  EXPECT_EQ(scaled.entries[1].weight, 3);

  constexpr LetterWeight EQUAL[] = {{u'а', 1}, {u'б', 1}, {u'в', 1}};
  const auto tied = weights_without<3>(EQUAL, u'в');
  // The sum of 3 over the two letters left makes 1.5 each. Both round down to 1, and the first one
  // listed takes the unit that remains.
  EXPECT_EQ(tied.entries[0].weight, 2);
  EXPECT_EQ(tied.entries[1].weight, 1);

  EXPECT_THROW(weights_without<3>(THREE, u'г'), const char *) << "a letter that is not weighted";
}

// Two charsets, ў placed in KOI8-U at 0xA2 (╒ there), letter pairs and
// all three kinds of hook.
constexpr LanguageRecord TOY = {
    .code = "xx",
    .name = "toy",
    .charsets = {"cp1251", "koi8u"},
    .weight_sum = 10,
    .weights = {{u'о', 7}, {u'ў', 3}},
    .stand_ins = {{"koi8u", u'ў', u'╒'}},
    .pairs = {.word_starts = u"о", .followers = {{u'о', u".ў"}, {u'ў', u"о"}}},
    .letter_hooks = {{u"о ў", {{"cp1251"}, {"koi8u"}}}},
    .line_ends_after_letters = {"koi8u", ZUVA_SURFACE_EOL_LF, "cp1251"},
    .line_ends_on_tie = {"cp1251", ZUVA_SURFACE_EOL_CRLF, "koi8u"},
};
using Toy = BuiltLanguage<TOY>;

// One charset pair, weights alone.
constexpr LanguageRecord PLAIN = {
    .code = "yy",
    .name = "plain",
    .charsets = {"cp1251", "koi8r"},
    .weight_sum = 7,
    .weights = {{u'о', 7}},
};
using Plain = BuiltLanguage<PLAIN>;

TEST(LanguageBuilder, TablesOfEachCharsetFromTheLetters) {
  const ZuvaLanguageInfo &toy = Toy::info;
  EXPECT_STREQ(toy.name, "xx");
  EXPECT_STREQ(toy.humanname, "toy");
  ASSERT_EQ(toy.ncharsets, 2U);
  EXPECT_STREQ(toy.csnames[0], "cp1251");
  EXPECT_STREQ(toy.csnames[1], "koi8u");
  EXPECT_EQ(toy.weight_sum, 10);

  EXPECT_EQ(toy.weights[0][0xEE], 7);  // о
  EXPECT_EQ(toy.weights[0][0xA2], 3);  // ў
  EXPECT_EQ(toy.weights[1][0xCF], 7);
  EXPECT_EQ(toy.weights[1][0xA2], 3);  // placed
  // Two weighted bytes and no more: the placed ў took the byte of ╒ and added none elsewhere.
  EXPECT_EQ(nonzero_entries(toy.weights[1]), 2U);
  // ў stands at 0xA2 in both charsets, so its weight counts twice, 3 + 3. о stands at a different
  // byte in each, so the two sums below are 7 from one charset alone.
  EXPECT_EQ(toy.significant[0xA2], 6);
  EXPECT_EQ(toy.significant[0xEE], 7);
  EXPECT_EQ(toy.significant[0xCF], 7);

  EXPECT_EQ(toy.letters[0][0xEE], 1);
  EXPECT_EQ(toy.letters[0][0xA2], 2);
  EXPECT_EQ(toy.letters[1][0xCF], 1);
  EXPECT_EQ(toy.letters[1][0xA2], 2);
  // String 0 comes from the word starts, and string k belongs to class k. String 1 therefore holds
  // the followers of о, the word end and then ў.
  EXPECT_STREQ(toy.pairs[0][0], "\xEE");
  EXPECT_STREQ(toy.pairs[0][1], ".\xA2");
  EXPECT_STREQ(toy.pairs[1][1], ".\xA2");
  EXPECT_STREQ(toy.pairs[1][2], "\xCF");

  const ZuvaLanguageInfo &plain = Plain::info;
  // A record without pairs must give null pointers and not empty tables, since null is how users
  // of the record tell that there are no pair statistics.
  EXPECT_EQ(plain.letters, nullptr);
  EXPECT_EQ(plain.pairs, nullptr);
  EXPECT_EQ(plain.weights[1][0xCF], 7);
}

TEST(LanguageBuilder, HookRecordsFromTheLetters) {
  const LanguageModule toy = Toy::module(Toy::info);
  // One letter hook over two charsets makes two records and two starts, the second being the end
  // of the last call.
  ASSERT_EQ(toy.hooks.letter_records.size(), 2U);
  ASSERT_EQ(toy.hooks.hook_starts.size(), 2U);
  EXPECT_EQ(toy.hooks.hook_starts[1], 2U);
  const ZuvaLanguageHookData1CS &cp1251 = toy.hooks.letter_records[0];
  const ZuvaLanguageHookData1CS &koi8u = toy.hooks.letter_records[1];
  EXPECT_STREQ(cp1251.name, "cp1251");
  // Built from the list and its size, as the bytes need not end in a NUL. The space in the hook's
  // letters "о ў" only separates them and yields no byte.
  EXPECT_EQ(std::string(cp1251.list, cp1251.list + cp1251.size), "\xEE\xA2");
  EXPECT_STREQ(koi8u.name, "koi8u");
  EXPECT_EQ(std::string(koi8u.list, koi8u.list + koi8u.size), "\xCF\xA2");
  // The build knows a charset only by its name here, so the index still has the value for not yet
  // resolved.
  EXPECT_EQ(cp1251.cs, UNRESOLVED_CHARSET_INDEX);

  ASSERT_EQ(toy.hooks.line_ends_after_letters.size(), 2U);
  EXPECT_STREQ(toy.hooks.line_ends_after_letters[0].name, "koi8u");
  EXPECT_EQ(toy.hooks.line_ends_after_letters[0].eol, ZUVA_SURFACE_EOL_LF);
  EXPECT_STREQ(toy.hooks.line_ends_after_letters[1].name, "cp1251");
  // The first charset gets the line-end bits that the record names, the second the whole mask. The
  // records keep the order of the hook, koi8u first, and not that of the language's charset list.
  EXPECT_EQ(toy.hooks.line_ends_after_letters[1].eol, ZUVA_SURFACE_MASK_EOL);
  ASSERT_EQ(toy.hooks.line_ends_on_tie.size(), 2U);
  EXPECT_STREQ(toy.hooks.line_ends_on_tie[0].name, "cp1251");
  EXPECT_EQ(toy.hooks.line_ends_on_tie[0].eol, ZUVA_SURFACE_EOL_CRLF);

  // The toy has both kinds of hook and the plain record none, so the pointers depend on what each
  // record lists.
  EXPECT_NE(Toy::info.hook, nullptr);
  EXPECT_NE(Toy::info.eolhook, nullptr);
  EXPECT_EQ(Plain::info.hook, nullptr);
  EXPECT_EQ(Plain::info.eolhook, nullptr);
}

// What stops the build of a language: tests/language_builder_rejects.cpp.

}  // namespace
