// Chinese.  Chinese text is written in multibyte charsets, so the language
// carries no letter-weight tables.  Its ratings come from a procedure of
// its own: the sample is read in two-byte characters, a charset drops out
// at the first pair it cannot encode, and each remaining charset scores
// the summed frequencies of the common characters that the sample holds.
// HZ is 7-bit and is recognised by its multibyte test, never here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "zuva_private.h"

namespace {

// One row of the generated table: a character's codes in both charsets
// and its frequency.
struct ChineseCharacter {
  unsigned char gbk[2];   // the simplified form
  unsigned char big5[2];  // the traditional form
  double freq;
};

}  // namespace

// CHINESE_CHARACTERS, from tools/data/chinese_chars.tsv.
#include "generated/chinese_tables.h"

namespace lang_zh {
namespace {

constexpr const char *CHARSET_NAMES[] = {"gbk", "big5", "hz"};

// The module's per-charset tables have one entry per name above.
constexpr uint32_t NCHARSETS = static_cast<uint32_t>(std::size(CHARSET_NAMES));

// The rating of a charset that the sample holds an invalid pair for.
constexpr double IMPOSSIBLE_RATING = -1.0;

// Bytes from here up start a two-byte character.
constexpr unsigned char FIRST_LEAD_BYTE = 0x80;

// What the frequency tables add up to, and their extremes.
constexpr double FREQUENCY_TOTAL = 0.7853206;
constexpr double LARGEST_FREQUENCY = 0.0341277;
constexpr double SMALLEST_FREQUENCY = 0.0004694;
// The total is a sum of 500 rounded doubles: it may miss the decimal by
// far less than this.
constexpr double FREQUENCY_TOTAL_TOLERANCE = 1e-9;

constexpr bool in_range(unsigned value, unsigned low, unsigned high) { return value >= low && value <= high; }

constexpr bool is_gbk_pair(unsigned first, unsigned second) {
  return in_range(first, 0x81, 0xFE) && in_range(second, 0x40, 0xFE) && second != 0x7F;
}

constexpr bool is_big5_pair(unsigned first, unsigned second) {
  return in_range(first, 0xA1, 0xF9) && (in_range(second, 0x40, 0x7E) || in_range(second, 0xA1, 0xFE));
}

using Wordlist = std::array<zh_weight, WORDLIST_SIZE>;
using CodeField = unsigned char (ChineseCharacter::*)[2];

static_assert(std::size(CHINESE_CHARACTERS) == WORDLIST_SIZE);

constexpr Wordlist make_wordlist(CodeField code) {
  Wordlist wordlist{};
  for (size_t i = 0; i < WORDLIST_SIZE; i++) {
    const ChineseCharacter &row = CHINESE_CHARACTERS[i];
    wordlist[i] = {{(row.*code)[0], (row.*code)[1]}, row.freq};
  }
  return wordlist;
}

// The bytes that a table's codes occupy.  The index below has one slot for
// every pair inside them, so a lookup is one range check and one read.
struct CodeRange {
  unsigned first_low = 0xFF;
  unsigned first_high = 0;
  unsigned second_low = 0xFF;
  unsigned second_high = 0;

  constexpr unsigned row_width() const { return second_high - second_low + 1; }
  constexpr size_t slots() const { return size_t{first_high - first_low + 1} * row_width(); }
  constexpr bool contains(unsigned first, unsigned second) const {
    return in_range(first, first_low, first_high) && in_range(second, second_low, second_high);
  }
  constexpr size_t slot(unsigned first, unsigned second) const {
    return size_t{first - first_low} * row_width() + (second - second_low);
  }
};

constexpr CodeRange code_range(const Wordlist &wordlist) {
  CodeRange range;
  for (const zh_weight &entry : wordlist) {
    range.first_low = std::min<unsigned>(range.first_low, entry.name[0]);
    range.first_high = std::max<unsigned>(range.first_high, entry.name[0]);
    range.second_low = std::min<unsigned>(range.second_low, entry.name[1]);
    range.second_high = std::max<unsigned>(range.second_high, entry.name[1]);
  }
  return range;
}

constexpr int16_t NO_ENTRY = -1;

// A direct index of a wordlist: the entry's position for each pair inside
// the range, NO_ENTRY for pairs that the table does not list.
template <size_t SLOTS>
struct CharacterIndex {
  CodeRange range;
  std::array<int16_t, SLOTS> lookup;

  const zh_weight *find(const Wordlist &wordlist, const unsigned char *pair) const {
    if (!range.contains(pair[0], pair[1])) return nullptr;
    const int16_t position = lookup[range.slot(pair[0], pair[1])];
    return position < 0 ? nullptr : &wordlist[static_cast<size_t>(position)];
  }
};

template <size_t SLOTS>
constexpr CharacterIndex<SLOTS> make_index(const Wordlist &wordlist, const CodeRange &range) {
  CharacterIndex<SLOTS> index{range, {}};
  index.lookup.fill(NO_ENTRY);
  for (size_t i = 0; i < WORDLIST_SIZE; i++) {
    int16_t &slot = index.lookup[range.slot(wordlist[i].name[0], wordlist[i].name[1])];
    if (slot != NO_ENTRY) throw "two characters of a wordlist share a code";
    slot = static_cast<int16_t>(i);
  }
  return index;
}

using PairCheck = bool (*)(unsigned, unsigned);

constexpr bool every_code_is_valid(const Wordlist &wordlist, PairCheck is_valid) {
  for (const zh_weight &entry : wordlist) {
    if (!is_valid(entry.name[0], entry.name[1])) return false;
  }
  return true;
}

constexpr double frequency_sum(const Wordlist &wordlist) {
  double sum = 0.0;
  for (const zh_weight &entry : wordlist) sum += entry.freq;
  return sum;
}

constexpr bool frequencies_as_documented(const Wordlist &wordlist) {
  double largest = wordlist[0].freq;
  double smallest = wordlist[0].freq;
  for (const zh_weight &entry : wordlist) {
    largest = std::max(largest, entry.freq);
    smallest = std::min(smallest, entry.freq);
  }
  const double total = frequency_sum(wordlist);
  const double miss = total > FREQUENCY_TOTAL ? total - FREQUENCY_TOTAL : FREQUENCY_TOTAL - total;
  return largest == LARGEST_FREQUENCY && smallest == SMALLEST_FREQUENCY && miss < FREQUENCY_TOTAL_TOLERANCE;
}

}  // namespace

constexpr Wordlist GBK_WORDLIST = make_wordlist(&ChineseCharacter::gbk);
constexpr Wordlist BIG5_WORDLIST = make_wordlist(&ChineseCharacter::big5);

namespace {

constexpr CodeRange GBK_RANGE = code_range(GBK_WORDLIST);
constexpr CodeRange BIG5_RANGE = code_range(BIG5_WORDLIST);

// The common characters are all GB2312 level-1 characters, and their
// traditional forms Big5 level-1 ones.
static_assert(GBK_RANGE.first_low >= 0xB0 && GBK_RANGE.first_high <= 0xD7);
static_assert(GBK_RANGE.second_low >= 0xA1 && GBK_RANGE.second_high <= 0xFE);
static_assert(BIG5_RANGE.first_low >= 0xA4 && BIG5_RANGE.first_high <= 0xC6);
static_assert(BIG5_RANGE.second_low >= 0x40 && BIG5_RANGE.second_high <= 0xFE);

// A character that its own charset would refuse could never be rated.
static_assert(every_code_is_valid(GBK_WORDLIST, is_gbk_pair));
static_assert(every_code_is_valid(BIG5_WORDLIST, is_big5_pair));
// Both tables share their frequencies, so checking one checks both.
static_assert(frequencies_as_documented(GBK_WORDLIST));

constexpr auto GBK_INDEX = make_index<GBK_RANGE.slots()>(GBK_WORDLIST, GBK_RANGE);
constexpr auto BIG5_INDEX = make_index<BIG5_RANGE.slots()>(BIG5_WORDLIST, BIG5_RANGE);

}  // namespace

int32_t is_gbk(const unsigned char *pair) { return is_gbk_pair(pair[0], pair[1]) ? 1 : 0; }

int32_t is_big5(const unsigned char *pair) { return is_big5_pair(pair[0], pair[1]) ? 1 : 0; }

// HZ is 7-bit: no pair of 8-bit text belongs to it.
int32_t is_hz(const unsigned char *) { return 0; }

const zh_weight *in_gbk(const unsigned char *pair) { return GBK_INDEX.find(GBK_WORDLIST, pair); }

const zh_weight *in_big5(const unsigned char *pair) { return BIG5_INDEX.find(BIG5_WORDLIST, pair); }

namespace {

using RateFunc = const zh_weight *(const unsigned char *pair);
using ValidityFunc = int32_t(const unsigned char *pair);

// One entry per charset, in the order of CHARSET_NAMES; HZ has no table.
constexpr RateFunc *rate_calc_table[] = {in_gbk, in_big5, nullptr};
constexpr ValidityFunc *validity_check_table[] = {is_gbk, is_big5, is_hz};

static_assert(std::size(rate_calc_table) == NCHARSETS && std::size(validity_check_table) == NCHARSETS);

// The running score of one charset over the sample.  Kept apart from the
// analyser's ratings so that the sums stay in registers: the compiler must
// assume that a store through `ratings` could change the sample's bytes.
struct Score {
  double sum = 0.0;
  bool possible = true;
};

using Scores = std::array<Score, NCHARSETS>;

// Rates one pair for charset J if it is still possible; a charset that
// cannot encode the pair is out for the rest of the sample.
template <size_t J>
void rate_pair_in(const unsigned char *pair, Score &score) {
  if (!score.possible) return;
  if (validity_check_table[J](pair) == 0) {
    score.possible = false;
    return;
  }
  if constexpr (rate_calc_table[J] != nullptr) {
    if (const zh_weight *entry = rate_calc_table[J](pair)) score.sum += entry->freq;
  }
}

// Rates one pair for every charset.  The charset index is a constant of
// each call, so the calls through the tables are direct calls that the
// compiler can inline: this runs for every pair of the sample.
template <size_t... J>
void rate_pair(const unsigned char *pair, Scores &scores, std::index_sequence<J...>) {
  (rate_pair_in<J>(pair, scores[J]), ...);
}

}  // namespace

int32_t calc_rating(ZuvaAnalyserState *analyser) {
  // The condition is the text of the failure message: kept as written.
  // clang-format off
  zuva_assert(analyser->ncharsets == NCHARSETS && sizeof(rate_calc_table)/sizeof(RateFunc*) == NCHARSETS && sizeof(validity_check_table)/sizeof(ValidityFunc*) == NCHARSETS);
  // clang-format on
  Scores scores{};

  // A byte from FIRST_LEAD_BYTE up starts a pair, and the next byte,
  // whatever it is, completes it; other bytes outside pairs are skipped.
  const unsigned char *p = analyser->buffer;
  const unsigned char *const end = p + analyser->size;
  while (p < end) {
    if (*p < FIRST_LEAD_BYTE) {
      p++;
    } else if (end - p < 2) {
      break;
    } else {
      rate_pair(p, scores, std::make_index_sequence<NCHARSETS>{});
      p += 2;
    }
  }

  // A sample cut inside its last character proves nothing for any charset.
  const bool dangling_lead_byte = p != end;
  const bool void_sample = dangling_lead_byte && analyser->options.termination_strictness != 0;
  for (uint32_t j = 0; j < NCHARSETS; j++) {
    const Score &score = scores[j];
    analyser->ratings[j] = void_sample ? 0.0 : score.possible ? score.sum : IMPOSSIBLE_RATING;
  }
  return 1;
}

// When the second best charset holds an invalid pair, the best one is the
// only candidate left: it gets 1 against 0 if it is possible, so that it
// wins even without a listed character, and 0 against 0 if it is not, so
// that nothing wins.  The order stays sorted either way.
int32_t hook(ZuvaAnalyserState *analyser) {
  double *ratings = analyser->ratings;
  const uint32_t *order = analyser->order;
  if (ratings[order[1]] >= 0.0) return 0;
  ratings[order[1]] = 0.0;
  ratings[order[0]] = ratings[order[0]] < 0.0 ? 0.0 : 1.0;
  return 1;
}

}  // namespace lang_zh

const ZuvaLanguageInfo ZUVA_LANGUAGE_ZH = {
    .name = "zh",
    .humanname = "chinese",
    .ncharsets = lang_zh::NCHARSETS,
    .csnames = lang_zh::CHARSET_NAMES,
    .weights = nullptr,
    .significant = nullptr,
    .letters = nullptr,
    .pairs = nullptr,
    .weight_sum = 0,
    .hook = lang_zh::hook,
    .eolhook = nullptr,
    .lcuchook = nullptr,
    .ratinghook = lang_zh::calc_rating,
};
