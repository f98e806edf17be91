// How a language is written, and the builder that turns it into what the
// analysis reads.
//
// A language is one record (LanguageRecord): its code and English name, its
// 8-bit charsets, its letters with their weights, the letter pairs where it
// has them, its hooks, written as letters, and what the refined decisions
// read: its alphabet and its charsets in their order of prevalence.  BuiltLanguage derives from
// the record, while the library compiles, every table of ZuvaLanguageInfo
// and the hook records and procedures, each charset's bytes found through
// its Unicode map and its identifier through the charset records.  The
// statistics are thus written once, no table can drift from another, and
// a letter that a charset cannot encode stops the build instead of
// vanishing silently.
//
// Adding a language:
//   1. lib/languages/lang_xx.cpp: the record, BuiltLanguage of it, and from that the
//      exported ZUVA_LANGUAGE_XX and the module's LANGUAGE_MODULE_XX (see
//      lib/languages/lang_sl.cpp for the smallest one, lib/languages/lang_ru.cpp for one with
//      letter pairs); its LANGUAGE_MODULE_XX declared below.
//   2. lib/registry/lang.h: ZUVA_LANGUAGE_XX in RATED_LANGUAGES.
//   3. include/zuva_lowlevel.h: ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_XX.
// The module joins the languages' layer in the README's Architecture
// table, and the language its rows in the tests that pin and check every
// language's tables (tests/test_language_records.cpp, test_languages.cpp).
//
// Only the language modules and the tests of the builder include this.
#ifndef ZUVA_LANGUAGE_BUILDER_H
#define ZUVA_LANGUAGE_BUILDER_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <utility>

#include "catalogue/charsets.h"
#include "core/zuva_private.h"
#include "maps/unicodemap.h"
#include "maps/unicodemap_tables.h"
#include "recognise/pair.h"

// ------------------------------------------------------------------
// Deriving one charset's tables
// ------------------------------------------------------------------

using WeightTable = std::array<uint16_t, 256>;

// Of a letter category in Unicode, but a unit sign in the texts analysed.
inline constexpr uint16_t MICRO_SIGN = 0x00B5;

struct LetterWeight {
  char16_t letter;
  uint16_t weight;
};

// A letter that a charset has no code for, written at the byte that takes
// its place in that charset.
struct LetterPlacement {
  char16_t letter;
  uint8_t byte;
};

// A letter of the pair statistics with the letters that commonly follow
// it; WORD_END among them means that the letter commonly ends a word.
struct LetterFollowers {
  char16_t letter;
  const char16_t *followers;
};

// What byte_of gives for a character that the charset cannot encode.
inline constexpr int NO_BYTE = -1;

// The byte that stands for `code_point` in `umap`, or NO_BYTE.  A letter
// at two bytes would make every derived table ambiguous.
constexpr int byte_of(const ZuvaUnicodeMap &umap, char16_t code_point) {
  int found = NO_BYTE;
  for (unsigned byte = 0; byte < 256; byte++) {
    if (map_code_point(umap, byte) != code_point) continue;
    if (found != NO_BYTE) throw "a letter stands at two bytes of the charset";
    found = static_cast<int>(byte);
  }
  return found;
}

// The byte of `letter` in `umap`, the placement taking precedence, or
// NO_BYTE.  A placement is only for a letter that the charset lacks.
constexpr int letter_byte(const ZuvaUnicodeMap &umap, std::span<const LetterPlacement> placements,
                          char16_t letter) {
  for (const LetterPlacement &placement : placements) {
    if (placement.letter != letter) continue;
    if (byte_of(umap, letter) != NO_BYTE) throw "a placed letter has a code of its own";
    return placement.byte;
  }
  return byte_of(umap, letter);
}

// The byte of `code_point` in `umap`, for a letter placed at the code of
// that character.
constexpr uint8_t stand_in_byte(const ZuvaUnicodeMap &umap, char16_t code_point) {
  const int byte = byte_of(umap, code_point);
  if (byte == NO_BYTE) throw "the charset has no code for the stand-in";
  return static_cast<uint8_t>(byte);
}

// The byte of a letter that the tables must hold: one that the charset
// cannot encode stops the build.
constexpr size_t encoded_letter_byte(const ZuvaUnicodeMap &umap, std::span<const LetterPlacement> placements,
                                     char16_t letter) {
  const int byte = letter_byte(umap, placements, letter);
  if (byte == NO_BYTE) throw "the charset cannot encode a letter of the language";
  return static_cast<size_t>(byte);
}

// Every placement must name one of `letters`: a stale one would hide a
// mistake in the lists.
template <typename Letter>
constexpr void check_placements_used(std::span<const Letter> letters,
                                     std::span<const LetterPlacement> placements) {
  for (const LetterPlacement &placement : placements) {
    bool used = false;
    for (const Letter &entry : letters) used = used || entry.letter == placement.letter;
    if (!used) throw "a placement names no letter of the language";
  }
}

// The weight table of one charset: each letter's weight at its byte.
constexpr WeightTable derive_weights(const ZuvaUnicodeMap &umap, std::span<const LetterWeight> letters,
                                     std::span<const LetterPlacement> placements = {}) {
  check_placements_used(letters, placements);
  WeightTable table{};
  for (const LetterWeight &entry : letters) {
    const size_t byte = encoded_letter_byte(umap, placements, entry.letter);
    if (table[byte] != 0) throw "two letters share a byte";
    table[byte] = entry.weight;
  }
  return table;
}

// The significance of each byte: its weight summed over the tables.
constexpr WeightTable sum_weight_tables(std::span<const uint16_t *const> tables) {
  WeightTable sum{};
  for (size_t byte = 0; byte < 256; byte++) {
    uint32_t total = 0;
    for (const uint16_t *table : tables) total += table[byte];
    if (total > UINT16_MAX) throw "a significance entry overflows";
    sum[byte] = static_cast<uint16_t>(total);
  }
  return sum;
}

constexpr int32_t table_sum(const uint16_t *table) {
  int32_t sum = 0;
  for (size_t byte = 0; byte < 256; byte++) sum += table[byte];
  return sum;
}

constexpr size_t nonzero_entries(const uint16_t *table) {
  size_t count = 0;
  for (size_t byte = 0; byte < 256; byte++) {
    if (table[byte] != 0) count++;
  }
  return count;
}

constexpr bool every_table_sums_to(std::span<const uint16_t *const> tables, int32_t sum) {
  for (const uint16_t *table : tables) {
    if (table_sum(table) != sum) return false;
  }
  return true;
}

constexpr bool every_table_has_weighted_bytes(std::span<const uint16_t *const> tables, size_t count) {
  for (const uint16_t *table : tables) {
    if (nonzero_entries(table) != count) return false;
  }
  return true;
}

constexpr bool no_weight_below_0x80(std::span<const uint16_t *const> tables) {
  for (const uint16_t *table : tables) {
    for (size_t byte = 0; byte < FIRST_NON_ASCII_BYTE; byte++) {
      if (table[byte] != 0) return false;
    }
  }
  return true;
}

constexpr uint16_t largest_entry(const WeightTable &table) {
  uint16_t largest = 0;
  for (uint16_t entry : table) largest = entry > largest ? entry : largest;
  return largest;
}

// Whether `code_point` is of a Unicode letter category (the micro sign is
// not, for the pair statistics).
constexpr bool is_unicode_letter(uint16_t code_point) {
  return code_point != MICRO_SIGN &&
         std::binary_search(std::begin(UNICODE_LETTERS), std::end(UNICODE_LETTERS), code_point);
}

// The letter-class table of one charset: class k (1-based position in
// `classes`) at the byte of the k-th classified letter, UNCLASSIFIED_LETTER
// at the other letters from 0x80 up, 0 elsewhere.
constexpr LetterTable derive_letter_classes(const ZuvaUnicodeMap &umap,
                                            std::span<const LetterFollowers> classes,
                                            std::span<const LetterPlacement> placements = {}) {
  if (classes.size() >= UNCLASSIFIED_LETTER) throw "too many letter classes";
  check_placements_used(classes, placements);
  LetterTable table{};
  for (unsigned byte = FIRST_NON_ASCII_BYTE; byte < 256; byte++) {
    if (is_unicode_letter(map_code_point(umap, byte))) table[byte] = UNCLASSIFIED_LETTER;
  }
  for (size_t k = 0; k < classes.size(); k++) {
    const size_t byte = encoded_letter_byte(umap, placements, classes[k].letter);
    if (table[byte] != 0 && table[byte] != UNCLASSIFIED_LETTER) throw "two letter classes share a byte";
    table[byte] = static_cast<uint8_t>(k + 1);
  }
  return table;
}

// Whether every table holds each class 1 to `classes` at exactly one
// byte, and no other class.
constexpr bool every_table_has_each_class_once(std::span<const uint8_t *const> tables, size_t classes) {
  for (const uint8_t *table : tables) {
    std::array<size_t, 256> bytes_of_class{};
    for (size_t byte = 0; byte < 256; byte++) bytes_of_class[table[byte]]++;
    for (size_t k = classes + 1; k < UNCLASSIFIED_LETTER; k++) {
      if (bytes_of_class[k] != 0) return false;
    }
    for (size_t k = 1; k <= classes; k++) {
      if (bytes_of_class[k] != 1) return false;
    }
  }
  return true;
}

constexpr size_t text_length(const char16_t *text) {
  size_t length = 0;
  while (text[length] != u'\0') length++;
  return length;
}

// Room for the longest follower string of a list and its NUL.
constexpr size_t follower_text_width(const char16_t *non_letter_followers,
                                     std::span<const LetterFollowers> classes) {
  size_t longest = text_length(non_letter_followers);
  for (const LetterFollowers &entry : classes) {
    const size_t length = text_length(entry.followers);
    longest = length > longest ? length : longest;
  }
  return longest + 1;
}

// The follower strings of one charset in its own bytes: text[0] for the
// non-letters, text[k] for class k.
template <size_t CLASSES, size_t WIDTH>
struct FollowerTexts {
  std::array<std::array<char, WIDTH>, CLASSES + 1> text;
};

// `followers` in the bytes of `umap`, leaving out the letters that it
// cannot encode.
template <size_t WIDTH>
constexpr std::array<char, WIDTH> encode_followers(const ZuvaUnicodeMap &umap, const char16_t *followers,
                                                   std::span<const LetterPlacement> placements) {
  std::array<char, WIDTH> text{};
  size_t length = 0;
  for (const char16_t *letter = followers; *letter != u'\0'; letter++) {
    const int byte = *letter == WORD_END ? WORD_END : letter_byte(umap, placements, *letter);
    if (byte == NO_BYTE) continue;
    if (length + 1 >= WIDTH) throw "a follower string overflows";
    text[length++] = static_cast<char>(byte);
  }
  return text;
}

// The follower strings of `classes` in the bytes of `umap`, in room for
// CLASSES classes: the strings beyond classes.size() stay empty.
template <size_t WIDTH, size_t CLASSES>
constexpr FollowerTexts<CLASSES, WIDTH> derive_followers(const ZuvaUnicodeMap &umap,
                                                         const char16_t *non_letter_followers,
                                                         std::span<const LetterFollowers> classes,
                                                         std::span<const LetterPlacement> placements = {}) {
  if (classes.size() > CLASSES) throw "more letter classes than room for them";
  FollowerTexts<CLASSES, WIDTH> texts{};
  texts.text[0] = encode_followers<WIDTH>(umap, non_letter_followers, placements);
  for (size_t k = 0; k < classes.size(); k++) {
    texts.text[k + 1] = encode_followers<WIDTH>(umap, classes[k].followers, placements);
  }
  return texts;
}

// A charset's follower array: a pointer to each string of `texts`.
template <size_t CLASSES, size_t WIDTH>
constexpr std::array<const char *, CLASSES + 1> follower_pointers(
    const FollowerTexts<CLASSES, WIDTH> &texts) {
  std::array<const char *, CLASSES + 1> pointers{};
  for (size_t k = 0; k <= CLASSES; k++) pointers[k] = texts.text[k].data();
  return pointers;
}

// Whether every follower array, of `classes` + 1 strings, has no
// empty string: each letter has followers in every charset.
constexpr bool every_pair_table_filled(std::span<const char *const *const> tables, size_t classes) {
  for (const char *const *strings : tables) {
    for (size_t k = 0; k <= classes; k++) {
      if (strings[k][0] == '\0') return false;
    }
  }
  return true;
}

// The mask of every pair of byte values, bit i for the charset with the
// tables letters[i] and followers[i]; SIZE is 0 for a language without
// pair statistics, which has no table.
template <size_t SIZE, size_t CHARSETS>
constexpr std::array<uint8_t, SIZE> derive_pair_masks(
    const std::array<const uint8_t *, CHARSETS> &letters,
    const std::array<const char *const *, CHARSETS> &followers) {
  if (CHARSETS > 8) throw "a mask has room for eight charsets";
  std::array<uint8_t, SIZE> masks{};
  if constexpr (SIZE > 0) {
    for (size_t i = 0; i < CHARSETS; i++)
      add_known_pairs(masks.data(), letters[i], followers[i], static_cast<uint8_t>(1U << i));
  }
  return masks;
}

// ------------------------------------------------------------------
// The record of a language
// ------------------------------------------------------------------

// A letter that charset `charset` has no code for, written at the byte of
// the character `stand_in` there.
struct LetterStandIn {
  const char *charset;
  char16_t letter;
  char16_t stand_in;
};

// The letter pairs: the letters that commonly begin a word, and the
// classified letters, classes 1 to L in this order, each with the letters
// that commonly follow it.  No followers: no pair statistics.
struct PairStatistics {
  const char16_t *word_starts = nullptr;
  std::initializer_list<LetterFollowers> followers = {};
};

// A charset that cannot encode one of the language's letters and has
// statistics of its own: the language's weights without that letter, and
// letter pairs of its own.
struct OwnStatistics {
  const char *charset;
  char16_t missing_letter;
  PairStatistics pairs;
};

// One charset of a letter hook, with its letters where they are not the
// hook's.
struct HookCharset {
  const char *charset;
  const char16_t *letters = nullptr;
};

// A call of zuva_language_hook_ncs: the letters (blanks between them are
// for the eye) that tell the charsets apart, counted at their bytes in
// each charset.  It acts only when its charsets are the best rated.
struct LetterHook {
  const char16_t *letters;
  std::initializer_list<HookCharset> charsets;
};

// A call of zuva_language_hook_eol: `charset` goes with the line ends
// `line_ends`, `otherwise` with any other.  No charset: no call.
struct LineEndRule {
  const char *charset = nullptr;
  ZuvaSurface line_ends = 0;
  const char *otherwise = nullptr;
};

struct LanguageRecord {
  const char *code;  // "ru"
  const char *name;  // English, in lower case: "russian"
  std::initializer_list<const char *> charsets;
  int32_t weight_sum;  // what every weight table sums to: the scale of the garbage test
  // How often each weighted letter occurs in text of the language, on one
  // scale for all charsets, most frequent first.
  std::initializer_list<LetterWeight> weights;
  std::initializer_list<LetterStandIn> stand_ins = {};
  PairStatistics pairs = {};
  std::initializer_list<OwnStatistics> own_statistics = {};
  // The hook: the letter hooks tried in turn until one acts, then the line
  // ends whatever they did.
  std::initializer_list<LetterHook> letter_hooks = {};
  LineEndRule line_ends_after_letters = {};
  // The eol hook, for charsets that encode the sample alike.
  LineEndRule line_ends_on_tie = {};
  // The refined decisions: every letter beyond ASCII that the language
  // writes, both cases (null: no refined data); the positions in
  // `charsets` from the charset most common in real files to the least,
  // each once; and charsets that text of the language is also found in but
  // that `charsets` leaves out, considered after those (IBM855 for
  // Russian).
  const char16_t *alphabet = nullptr;
  std::initializer_list<uint8_t> prevalence = {};
  std::initializer_list<const char *> refined_extra_charsets = {};
};

// ------------------------------------------------------------------
// The builder
// ------------------------------------------------------------------

// The position of `charset` in the record's list; the build fails for a
// charset that the language does not have.
constexpr size_t charset_position(const LanguageRecord &record, const char *charset) {
  size_t position = 0;
  for (const char *name : record.charsets) {
    if (same_name(name, charset)) return position;
    position++;
  }
  throw "a charset that the language does not have";
}

// The record's statistics of its own for `charset`, or null.
constexpr const OwnStatistics *own_statistics_of(const LanguageRecord &record, const char *charset) {
  for (const OwnStatistics &own : record.own_statistics) {
    if (same_name(own.charset, charset)) return &own;
  }
  return nullptr;
}

// Up to CAPACITY entries of a list that the builder makes.
template <typename Entry, size_t CAPACITY>
struct BuiltList {
  std::array<Entry, CAPACITY> entries{};
  size_t size = 0;

  constexpr void add(const Entry &entry) {
    if (size == CAPACITY) throw "a built list overflows";
    entries[size++] = entry;
  }
  constexpr std::span<const Entry> view() const { return {entries.data(), size}; }
};

// Where the record's stand-ins put letters in `charset`.
template <size_t CAPACITY>
constexpr BuiltList<LetterPlacement, CAPACITY> placements_of(const LanguageRecord &record,
                                                             const char *charset) {
  BuiltList<LetterPlacement, CAPACITY> placements;
  for (const LetterStandIn &entry : record.stand_ins) {
    if (!same_name(entry.charset, charset)) continue;
    placements.add({entry.letter, stand_in_byte(unicode_map_named(charset), entry.stand_in)});
  }
  return placements;
}

// The weights of `letters` without `missing`, scaled to the same sum.
// Each scaled weight is rounded down, and the units that this loses go
// back one each to the letters with the smallest fractions left by the
// scaling, earlier letters first among equals.  This is the rounding that
// the Belarusian IBM 866 table was made with.
template <size_t CAPACITY>
constexpr BuiltList<LetterWeight, CAPACITY> weights_without(std::span<const LetterWeight> letters,
                                                            char16_t missing) {
  uint64_t all = 0;
  uint64_t kept = 0;
  for (const LetterWeight &entry : letters) {
    all += entry.weight;
    if (entry.letter != missing) kept += entry.weight;
  }
  if (kept == all) throw "the missing letter is not among the weighted ones";

  BuiltList<LetterWeight, CAPACITY> scaled;
  std::array<uint64_t, CAPACITY> fractions{};  // of the scaled weights, in units of 1 / kept
  uint64_t lost = all;
  for (const LetterWeight &entry : letters) {
    if (entry.letter == missing) continue;
    const uint64_t product = entry.weight * all;
    fractions[scaled.size] = product % kept;
    scaled.add({entry.letter, static_cast<uint16_t>(product / kept)});
    lost -= product / kept;
  }

  std::array<bool, CAPACITY> given_back{};
  for (; lost > 0; lost--) {
    size_t smallest = scaled.size;
    for (size_t i = 0; i < scaled.size; i++) {
      if (given_back[i]) continue;
      if (smallest == scaled.size || fractions[i] < fractions[smallest]) smallest = i;
    }
    if (smallest == scaled.size) throw "more units lost than letters";
    scaled.entries[smallest].weight++;
    given_back[smallest] = true;
  }
  return scaled;
}

// The letter pairs of `charset`: its own or the language's.
constexpr const PairStatistics &pairs_of(const LanguageRecord &record, const char *charset) {
  const OwnStatistics *own = own_statistics_of(record, charset);
  return own != nullptr && own->pairs.followers.size() > 0 ? own->pairs : record.pairs;
}

constexpr size_t most_classes(const LanguageRecord &record) {
  size_t most = 0;
  for (const char *charset : record.charsets)
    most = std::max(most, pairs_of(record, charset).followers.size());
  return most;
}

constexpr size_t widest_followers(const LanguageRecord &record) {
  size_t widest = 1;
  for (const char *charset : record.charsets) {
    const PairStatistics &pairs = pairs_of(record, charset);
    if (pairs.followers.size() == 0) continue;
    widest = std::max(widest, follower_text_width(pairs.word_starts, pairs.followers));
  }
  return widest;
}

// The characters of a hook's letter list, blanks left out.
constexpr size_t hook_letter_count(const char16_t *letters) {
  size_t count = 0;
  for (const char16_t *letter = letters; *letter != u'\0'; letter++) {
    if (*letter != u' ') count++;
  }
  return count;
}

constexpr const char16_t *letters_of(const LetterHook &hook, const HookCharset &charset) {
  const char16_t *letters = charset.letters != nullptr ? charset.letters : hook.letters;
  if (letters == nullptr) throw "a hook charset without letters";
  return letters;
}

constexpr size_t hook_record_count(const LanguageRecord &record) {
  size_t count = 0;
  for (const LetterHook &hook : record.letter_hooks) {
    if (hook.charsets.size() < 2) throw "a letter hook names fewer than two charsets";
    count += hook.charsets.size();
  }
  return count;
}

constexpr size_t hook_byte_count(const LanguageRecord &record) {
  size_t count = 0;
  for (const LetterHook &hook : record.letter_hooks) {
    for (const HookCharset &charset : hook.charsets) count += hook_letter_count(letters_of(hook, charset));
  }
  return count;
}

constexpr size_t line_end_record_count(const LineEndRule &rule) { return rule.charset == nullptr ? 0 : 2; }

// The bytes of every letter hook, hook after hook and charset after
// charset, each letter at its byte in the charset.
template <size_t BYTES, size_t PLACEMENTS>
constexpr std::array<unsigned char, BYTES> derive_hook_bytes(const LanguageRecord &record) {
  std::array<unsigned char, BYTES> bytes{};
  size_t next = 0;
  for (const LetterHook &hook : record.letter_hooks) {
    for (const HookCharset &charset : hook.charsets) {
      const ZuvaUnicodeMap &umap = unicode_map_named(charset.charset);
      const auto placements = placements_of<PLACEMENTS>(record, charset.charset);
      for (const char16_t *letter = letters_of(hook, charset); *letter != u'\0'; letter++) {
        if (*letter == u' ') continue;
        bytes[next++] = static_cast<unsigned char>(encoded_letter_byte(umap, placements.view(), *letter));
      }
    }
  }
  return bytes;
}

// The records of the letter hooks, each pointing at its part of `bytes`.
template <size_t RECORDS>
constexpr std::array<ZuvaLanguageHookData1CS, RECORDS> derive_hook_records(const LanguageRecord &record,
                                                                           const unsigned char *bytes) {
  std::array<ZuvaLanguageHookData1CS, RECORDS> records{};
  size_t next = 0;
  for (const LetterHook &hook : record.letter_hooks) {
    for (const HookCharset &charset : hook.charsets) {
      const auto size = static_cast<uint32_t>(hook_letter_count(letters_of(hook, charset)));
      records[next++] = {charset.charset, size, bytes, UNRESOLVED_CHARSET_INDEX};
      bytes += size;
    }
  }
  return records;
}

// Where each letter hook's records begin, and past the last its end.
template <size_t HOOKS>
constexpr std::array<uint32_t, HOOKS + 1> derive_hook_starts(const LanguageRecord &record) {
  std::array<uint32_t, HOOKS + 1> starts{};
  size_t hook = 0;
  for (const LetterHook &entry : record.letter_hooks) {
    starts[hook + 1] = starts[hook] + static_cast<uint32_t>(entry.charsets.size());
    hook++;
  }
  return starts;
}

template <size_t RECORDS>
constexpr std::array<ZuvaLanguageHookDataEOL, RECORDS> derive_line_end_records(const LineEndRule &rule) {
  std::array<ZuvaLanguageHookDataEOL, RECORDS> records{};
  if constexpr (RECORDS == 2) {
    records[0] = {rule.charset, rule.line_ends, UNRESOLVED_CHARSET_INDEX};
    records[1] = {rule.otherwise, ZUVA_SURFACE_MASK_EOL, UNRESOLVED_CHARSET_INDEX};
  }
  return records;
}

// ------------------------------------------------------------------
// The refined data
// ------------------------------------------------------------------

// The record's alphabet, sorted for a binary search; a letter twice or
// an ASCII one stops the build.
template <size_t LETTERS>
constexpr std::array<char16_t, LETTERS> derive_sorted_alphabet(const LanguageRecord &record) {
  std::array<char16_t, LETTERS> sorted{};
  std::copy(record.alphabet, record.alphabet + LETTERS, sorted.begin());
  std::sort(sorted.begin(), sorted.end());
  for (size_t k = 0; k < LETTERS; k++) {
    if (sorted[k] < FIRST_NON_ASCII_BYTE) throw "an ASCII letter in the alphabet";
    if (k > 0 && sorted[k] == sorted[k - 1]) throw "a letter twice in the alphabet";
  }
  return sorted;
}

// Whether the prevalence order names each of the record's charsets
// exactly once.
constexpr bool prevalence_covers_each_charset_once(const LanguageRecord &record) {
  if (record.prevalence.size() != record.charsets.size()) return false;
  for (size_t position = 0; position < record.charsets.size(); position++) {
    if (std::count(record.prevalence.begin(), record.prevalence.end(), position) != 1) return false;
  }
  return true;
}

// The charsets of the refined decisions: the record's in the prevalence
// order, then its extra ones, each with a Unicode map and none of the
// record's list.
template <size_t CHARSETS>
constexpr std::array<const char *, CHARSETS> derive_refined_charsets(const LanguageRecord &record) {
  std::array<const char *, CHARSETS> names{};
  size_t next = 0;
  for (const uint8_t position : record.prevalence) names[next++] = record.charsets.begin()[position];
  for (const char *extra : record.refined_extra_charsets) {
    unicode_map_named(extra);
    for (const char *own : record.charsets) {
      if (same_name(own, extra)) throw "an extra refined charset that the language has";
    }
    names[next++] = extra;
  }
  return names;
}

// What the tests see of a language's hooks: the letter hooks' records
// (hook k has records hook_starts[k] to hook_starts[k + 1]) and the line-end
// records of the hook and of the eol hook.
struct LanguageHookRecords {
  std::span<const ZuvaLanguageHookData1CS> letter_records;
  std::span<const uint32_t> hook_starts;
  std::span<const ZuvaLanguageHookDataEOL> line_ends_after_letters;
  std::span<const ZuvaLanguageHookDataEOL> line_ends_on_tie;
};

// What a language module builds beside its exported record: what the
// library keeps of a language outside ZuvaLanguageInfo, whose layout is
// public, belongs here.
struct LanguageModule {
  const ZuvaLanguageInfo *info;
  LanguageHookRecords hooks;
};

template <size_t CHARSETS>
constexpr std::array<const char *, CHARSETS> derive_charset_names(const LanguageRecord &record) {
  std::array<const char *, CHARSETS> names{};
  size_t next = 0;
  for (const char *name : record.charsets) {
    unicode_map_named(name);
    if (charset_position(record, name) != next) throw "a charset listed twice";
    names[next++] = name;
  }
  return names;
}

constexpr void check_line_end_rule(const LanguageRecord &record, const LineEndRule &rule) {
  if (rule.charset == nullptr) return;
  charset_position(record, rule.charset);
  charset_position(record, rule.otherwise);
}

// Every charset that the record names outside its list must be in it.
constexpr bool names_only_its_charsets(const LanguageRecord &record) {
  for (const LetterStandIn &entry : record.stand_ins) charset_position(record, entry.charset);
  for (const OwnStatistics &own : record.own_statistics) charset_position(record, own.charset);
  for (const LetterHook &hook : record.letter_hooks) {
    for (const HookCharset &charset : hook.charsets) charset_position(record, charset.charset);
  }
  check_line_end_rule(record, record.line_ends_after_letters);
  check_line_end_rule(record, record.line_ends_on_tie);
  return true;
}

// The weighted letters of `charset`: the language's, or its own.
template <size_t LETTERS>
constexpr BuiltList<LetterWeight, LETTERS> weights_of(const LanguageRecord &record, const char *charset) {
  const OwnStatistics *own = own_statistics_of(record, charset);
  if (own != nullptr) return weights_without<LETTERS>(record.weights, own->missing_letter);
  BuiltList<LetterWeight, LETTERS> weights;
  for (const LetterWeight &entry : record.weights) weights.add(entry);
  return weights;
}

// Each table of one charset, the charset at `position` in the record's
// list.  The builder derives each in a constant evaluation of its own,
// which keeps each within the compilers' step limits.
template <size_t LETTERS, size_t PLACEMENTS>
constexpr WeightTable derive_weight_table(const LanguageRecord &record, size_t position) {
  const char *charset = record.charsets.begin()[position];
  return derive_weights(unicode_map_named(charset), weights_of<LETTERS>(record, charset).view(),
                        placements_of<PLACEMENTS>(record, charset).view());
}

template <size_t PLACEMENTS>
constexpr LetterTable derive_letter_table(const LanguageRecord &record, size_t position) {
  const char *charset = record.charsets.begin()[position];
  const PairStatistics &pairs = pairs_of(record, charset);
  const LetterTable table = derive_letter_classes(unicode_map_named(charset), pairs.followers,
                                                  placements_of<PLACEMENTS>(record, charset).view());
  if (!every_table_has_each_class_once(std::array{table.data()}, pairs.followers.size())) {
    throw "a letter class is not at exactly one byte";
  }
  return table;
}

template <size_t CLASSES, size_t WIDTH, size_t PLACEMENTS>
constexpr FollowerTexts<CLASSES, WIDTH> derive_follower_text(const LanguageRecord &record, size_t position) {
  const char *charset = record.charsets.begin()[position];
  const PairStatistics &pairs = pairs_of(record, charset);
  const auto texts =
      derive_followers<WIDTH, CLASSES>(unicode_map_named(charset), pairs.word_starts, pairs.followers,
                                       placements_of<PLACEMENTS>(record, charset).view());
  if (!every_pair_table_filled(std::array{follower_pointers(texts).data()}, pairs.followers.size())) {
    throw "a letter has no follower in a charset";
  }
  return texts;
}

template <size_t CHARSETS, size_t CLASSES, size_t WIDTH>
constexpr std::array<std::array<const char *, CLASSES + 1>, CHARSETS> derive_follower_pointers(
    const std::array<FollowerTexts<CLASSES, WIDTH>, CHARSETS> &texts) {
  std::array<std::array<const char *, CLASSES + 1>, CHARSETS> pointers{};
  for (size_t i = 0; i < CHARSETS; i++) pointers[i] = follower_pointers(texts[i]);
  return pointers;
}

// The first entry of each table of `tables`.
template <typename Table, size_t N>
constexpr std::array<const typename Table::value_type *, N> table_pointers(
    const std::array<Table, N> &tables) {
  std::array<const typename Table::value_type *, N> pointers{};
  for (size_t i = 0; i < N; i++) pointers[i] = tables[i].data();
  return pointers;
}

// Every table and hook of the language of RECORD, and its ZuvaLanguageInfo.
template <const LanguageRecord &RECORD>
class BuiltLanguage {
  static_assert(names_only_its_charsets(RECORD));

  static constexpr size_t CHARSETS = RECORD.charsets.size();
  static constexpr size_t LETTERS = RECORD.weights.size();
  static constexpr size_t PLACEMENTS = RECORD.stand_ins.size();
  static constexpr size_t CLASSES = most_classes(RECORD);
  static constexpr size_t WIDTH = widest_followers(RECORD);
  static constexpr bool HAS_PAIRS = CLASSES > 0;
  static constexpr size_t PAIR_CHARSETS = HAS_PAIRS ? CHARSETS : 0;
  static constexpr size_t PAIR_MASKS = HAS_PAIRS ? NUMBER_OF_PAIRS : 0;

  static constexpr size_t LETTER_HOOKS = RECORD.letter_hooks.size();
  static constexpr size_t LETTER_RECORDS = hook_record_count(RECORD);
  static constexpr size_t AFTER_LETTERS = line_end_record_count(RECORD.line_ends_after_letters);
  static constexpr size_t ON_TIE = line_end_record_count(RECORD.line_ends_on_tie);
  static constexpr bool HAS_HOOK = LETTER_HOOKS > 0 || AFTER_LETTERS > 0;

  static constexpr bool HAS_REFINED = RECORD.alphabet != nullptr;
  static_assert(!HAS_REFINED || prevalence_covers_each_charset_once(RECORD),
                "the prevalence order must name each charset of the language once");
  static constexpr size_t ALPHABET = HAS_REFINED ? text_length(RECORD.alphabet) : 0;
  static constexpr size_t REFINED_CHARSETS =
      HAS_REFINED ? CHARSETS + RECORD.refined_extra_charsets.size() : 0;

  template <size_t POSITION>
  static constexpr WeightTable weight_table = derive_weight_table<LETTERS, PLACEMENTS>(RECORD, POSITION);
  template <size_t POSITION>
  static constexpr LetterTable letter_table = derive_letter_table<PLACEMENTS>(RECORD, POSITION);
  template <size_t POSITION>
  static constexpr FollowerTexts<CLASSES, WIDTH> follower_text =
      derive_follower_text<CLASSES, WIDTH, PLACEMENTS>(RECORD, POSITION);

  template <size_t... POSITIONS>
  static constexpr std::array<WeightTable, CHARSETS> gather_weight_tables(std::index_sequence<POSITIONS...>) {
    return {weight_table<POSITIONS>...};
  }
  template <size_t... POSITIONS>
  static constexpr std::array<LetterTable, PAIR_CHARSETS> gather_letter_tables(
      std::index_sequence<POSITIONS...>) {
    return {letter_table<POSITIONS>...};
  }
  template <size_t... POSITIONS>
  static constexpr std::array<FollowerTexts<CLASSES, WIDTH>, PAIR_CHARSETS> gather_follower_texts(
      std::index_sequence<POSITIONS...>) {
    return {follower_text<POSITIONS>...};
  }

 public:
  static constexpr std::array<const char *, CHARSETS> csnames = derive_charset_names<CHARSETS>(RECORD);
  static constexpr std::array<int32_t, CHARSETS> charset_ids = charsets_named(csnames);
  static constexpr std::array<WeightTable, CHARSETS> weight_tables =
      gather_weight_tables(std::make_index_sequence<CHARSETS>());
  static constexpr std::array<const uint16_t *, CHARSETS> weights = table_pointers(weight_tables);
  static constexpr WeightTable significant = sum_weight_tables(weights);
  static_assert(every_table_sums_to(weights, RECORD.weight_sum), "a weight table misses the weight sum");
  static_assert(no_weight_below_0x80(weights), "a weight on an ASCII byte");

  static constexpr std::array<LetterTable, PAIR_CHARSETS> letter_tables =
      gather_letter_tables(std::make_index_sequence<PAIR_CHARSETS>());
  static constexpr std::array<const uint8_t *, PAIR_CHARSETS> letters = table_pointers(letter_tables);
  static constexpr std::array<FollowerTexts<CLASSES, WIDTH>, PAIR_CHARSETS> follower_texts =
      gather_follower_texts(std::make_index_sequence<PAIR_CHARSETS>());
  static constexpr auto follower_arrays = derive_follower_pointers(follower_texts);
  static constexpr std::array<const char *const *, PAIR_CHARSETS> pairs = table_pointers(follower_arrays);
  static constexpr auto pair_masks = derive_pair_masks<PAIR_MASKS>(letters, pairs);

  static constexpr auto hook_bytes = derive_hook_bytes<hook_byte_count(RECORD), PLACEMENTS>(RECORD);
  static constexpr auto hook_starts = derive_hook_starts<LETTER_HOOKS>(RECORD);
  // The engines cache each record's charset index in it, so the records
  // are writable.
  static inline constinit auto letter_records =
      derive_hook_records<LETTER_RECORDS>(RECORD, hook_bytes.data());
  static inline constinit auto line_ends_after_letters =
      derive_line_end_records<AFTER_LETTERS>(RECORD.line_ends_after_letters);
  static inline constinit auto line_ends_on_tie = derive_line_end_records<ON_TIE>(RECORD.line_ends_on_tie);

  static constexpr auto refined_alphabet = derive_sorted_alphabet<ALPHABET>(RECORD);
  static constexpr auto refined_charsets = derive_refined_charsets<REFINED_CHARSETS>(RECORD);
  static constexpr std::array<int32_t, REFINED_CHARSETS> refined_ids = charsets_named(refined_charsets);
  static inline constinit ZuvaRefinedReadingsCache refined_readings{};
  static constexpr ZuvaRefinedLanguage refined = {refined_alphabet, refined_charsets, refined_ids.data(),
                                                  &refined_readings};

  // The letter hooks in turn until one acts, then the line ends; the
  // number of engine calls that changed the ratings.
  static int32_t hook(ZuvaAnalyserState *analyser) {
    int32_t changed = 0;
    if constexpr (LETTER_HOOKS > 0) {
      for (size_t k = 0; k < LETTER_HOOKS && changed == 0; k++) {
        changed = zuva_language_hook_ncs(analyser, hook_starts[k + 1] - hook_starts[k],
                                         letter_records.data() + hook_starts[k]);
      }
    }
    if constexpr (AFTER_LETTERS > 0) {
      changed += zuva_language_hook_eol(analyser, AFTER_LETTERS, line_ends_after_letters.data());
    }
    return changed;
  }

  static int32_t eol_hook(ZuvaAnalyserState *analyser) {
    return zuva_language_hook_eol(analyser, ON_TIE, line_ends_on_tie.data());
  }

  static constexpr ZuvaLanguageInfo info = {
      .name = RECORD.code,
      .humanname = RECORD.name,
      .ncharsets = CHARSETS,
      .csnames = csnames.data(),
      .weights = weights.data(),
      .significant = significant.data(),
      .letters = HAS_PAIRS ? letters.data() : nullptr,
      .pairs = HAS_PAIRS ? pairs.data() : nullptr,
      .weight_sum = RECORD.weight_sum,
      .hook = HAS_HOOK ? hook : nullptr,
      .eolhook = ON_TIE > 0 ? eol_hook : nullptr,
      .ratinghook = nullptr,
      .refined = HAS_REFINED ? &refined : nullptr,
      .pair_masks = HAS_PAIRS ? pair_masks.data() : nullptr,
      .charset_ids = charset_ids.data(),
  };

  // `exported`, the copy of `info` that the library exports, with the
  // hooks' records.
  static constexpr LanguageModule module(const ZuvaLanguageInfo &exported) {
    return {&exported, {letter_records, hook_starts, line_ends_after_letters, line_ends_on_tie}};
  }
};

// The language modules, in the order of LANGUAGE_LIST.
extern const LanguageModule LANGUAGE_MODULE_BE;
extern const LanguageModule LANGUAGE_MODULE_BG;
extern const LanguageModule LANGUAGE_MODULE_CS;
extern const LanguageModule LANGUAGE_MODULE_ET;
extern const LanguageModule LANGUAGE_MODULE_HR;
extern const LanguageModule LANGUAGE_MODULE_HU;
extern const LanguageModule LANGUAGE_MODULE_LT;
extern const LanguageModule LANGUAGE_MODULE_LV;
extern const LanguageModule LANGUAGE_MODULE_PL;
extern const LanguageModule LANGUAGE_MODULE_RU;
extern const LanguageModule LANGUAGE_MODULE_SK;
extern const LanguageModule LANGUAGE_MODULE_SL;
extern const LanguageModule LANGUAGE_MODULE_UK;
extern const LanguageModule LANGUAGE_MODULE_RO;
extern const LanguageModule LANGUAGE_MODULE_SR;
extern const LanguageModule LANGUAGE_MODULE_FR;
extern const LanguageModule LANGUAGE_MODULE_DE;
extern const LanguageModule LANGUAGE_MODULE_ES;
extern const LanguageModule LANGUAGE_MODULE_IT;
extern const LanguageModule LANGUAGE_MODULE_PT;
extern const LanguageModule LANGUAGE_MODULE_NL;
extern const LanguageModule LANGUAGE_MODULE_SV;
extern const LanguageModule LANGUAGE_MODULE_DA;
extern const LanguageModule LANGUAGE_MODULE_NB;
extern const LanguageModule LANGUAGE_MODULE_EL;
extern const LanguageModule LANGUAGE_MODULE_HE;

#endif  // ZUVA_LANGUAGE_BUILDER_H
