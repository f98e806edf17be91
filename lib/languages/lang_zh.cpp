// Chinese.  Chinese text is written in multibyte charsets, so the language
// carries no letter-weight tables.  Its ratings come from a procedure of
// its own: the sample is read in two-byte characters, a charset drops out
// at the first pair it cannot encode, and each remaining charset scores
// the summed frequencies of the common characters that the sample holds.
// HZ is 7-bit and is recognised by its multibyte test, never here.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "catalogue/charsets.h"
#include "core/zuva_private.h"
#include "languages/lang_zh.h"
#include "vector/vector.h"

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
constexpr std::array<int32_t, NCHARSETS> CHARSET_IDS = charsets_named(std::to_array(CHARSET_NAMES));

// The rating of a charset that the sample holds an invalid pair for.
constexpr double IMPOSSIBLE_RATING = -1.0;

// The total of the frequency tables (CHINESE_FREQUENCY_TOTAL) is a sum of
// 500 rounded doubles: it may miss the decimal by far less than this.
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

  constexpr const zh_weight *find(const Wordlist &wordlist, const unsigned char *pair) const {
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
  const double expected = CHINESE_FREQUENCY_TOTAL;
  const double miss = total > expected ? total - expected : expected - total;
  return largest == CHINESE_LARGEST_FREQUENCY && smallest == CHINESE_SMALLEST_FREQUENCY &&
         miss < FREQUENCY_TOTAL_TOLERANCE;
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

constexpr uint32_t GBK = 0;
constexpr uint32_t BIG5 = 1;
constexpr uint32_t HZ = 2;
static_assert(CHARSET_NAMES[GBK][0] == 'g' && CHARSET_NAMES[BIG5][0] == 'b' && CHARSET_NAMES[HZ][0] == 'h');

// ---- one table for everything the rating asks of a pair ----
//
// The rating runs for every pair of the sample, so what the checks and
// lookups above tell of a pair is read from one table indexed by the
// pair's code: whether GBK and Big5 accept it, and which "listing" it has,
// a listing being the frequencies that GBK and Big5 give it (0 where a
// charset does not list it).  Listing 0 is the pair that neither lists.

struct Listing {
  double gbk_freq;
  double big5_freq;
};

// An entry holds the two acceptance bits and, below them, the listing's
// byte offset in the listing table, so that no scaling is needed.
constexpr uint16_t GBK_ACCEPTS = 0x4000;
constexpr uint16_t BIG5_ACCEPTS = 0x8000;
constexpr uint16_t LISTING_OFFSET_BITS = 0x3FFF;
// At most one listing per listed code, plus the empty one.
constexpr size_t MAX_LISTINGS = 2 * WORDLIST_SIZE + 1;
static_assert(MAX_LISTINGS * sizeof(Listing) <= LISTING_OFFSET_BITS + 1u);
static_assert((LISTING_OFFSET_BITS & (GBK_ACCEPTS | BIG5_ACCEPTS)) == 0);

// The table is indexed by the pair's two bytes as one 16-bit load on a
// little-endian processor reads them: the first byte low.  Half of it,
// where the first byte is below FIRST_NON_ASCII_BYTE, is never read.
constexpr size_t PAIR_CODES = 256 * 256;

constexpr size_t pair_code(unsigned first, unsigned second) { return second * 256 + first; }

// The code of the pair at `pair`, from one load where the byte order
// allows.
size_t pair_code_at(const unsigned char *pair) {
  uint16_t two;
  memcpy(&two, pair, sizeof two);
  if constexpr (std::endian::native == std::endian::big) two = __builtin_bswap16(two);
  return two;
}

struct PairTable {
  std::array<uint16_t, PAIR_CODES> entry;
  std::array<Listing, MAX_LISTINGS> listing;
  size_t listings;
};

// What a charset accepts as a pair's first and as its second byte.  Both
// charsets accept a pair exactly when they accept each of its bytes, so a
// byte's acceptance in one place is read off a pair whose other byte is
// one that both accept; and the table can be filled with few steps
// (compilers bound the work of a constant evaluation).
struct ByteAcceptance {
  std::array<uint16_t, 256> first;
  std::array<uint16_t, 256> second;
};

constexpr unsigned ACCEPTED_FIRST = 0xB0;
constexpr unsigned ACCEPTED_SECOND = 0xA1;
static_assert(is_gbk_pair(ACCEPTED_FIRST, ACCEPTED_SECOND) && is_big5_pair(ACCEPTED_FIRST, ACCEPTED_SECOND));

constexpr uint16_t acceptance(unsigned first, unsigned second) {
  return static_cast<uint16_t>((is_gbk_pair(first, second) ? GBK_ACCEPTS : 0) |
                               (is_big5_pair(first, second) ? BIG5_ACCEPTS : 0));
}

constexpr ByteAcceptance make_byte_acceptance() {
  ByteAcceptance table{};
  for (unsigned b = 0; b < 256; b++) {
    table.first[b] = acceptance(b, ACCEPTED_SECOND);
    table.second[b] = acceptance(ACCEPTED_FIRST, b);
  }
  return table;
}

constexpr ByteAcceptance BYTE_ACCEPTANCE = make_byte_acceptance();

// Checked on every seventh first byte here, within the compilers' bounds,
// and on every pair by the tests.
constexpr bool acceptance_matches_pair_checks() {
  for (unsigned first = FIRST_NON_ASCII_BYTE; first < 256; first += 7) {
    for (unsigned second = 0; second < 256; second++) {
      if ((BYTE_ACCEPTANCE.first[first] & BYTE_ACCEPTANCE.second[second]) != acceptance(first, second))
        return false;
    }
  }
  return true;
}
static_assert(acceptance_matches_pair_checks());

using FreqField = double Listing::*;

// Gives the code of `entry` its frequency in the field of its charset,
// opening a listing for the code if it has none yet.
constexpr void list_code(PairTable &table, const zh_weight &entry, FreqField field) {
  uint16_t &slot = table.entry[pair_code(entry.name[0], entry.name[1])];
  size_t listing = (slot & LISTING_OFFSET_BITS) / sizeof(Listing);
  if (listing == 0) {
    listing = table.listings++;
    slot |= static_cast<uint16_t>(listing * sizeof(Listing));
  }
  table.listing[listing].*field = entry.freq;
}

constexpr PairTable make_pair_table() {
  PairTable table{};
  for (unsigned first = FIRST_NON_ASCII_BYTE; first < 256; first++)
    for (unsigned second = 0; second < 256; second++)
      table.entry[pair_code(first, second)] =
          static_cast<uint16_t>(BYTE_ACCEPTANCE.first[first] & BYTE_ACCEPTANCE.second[second]);
  table.listings = 1;  // the empty listing
  for (const zh_weight &entry : GBK_WORDLIST) list_code(table, entry, &Listing::gbk_freq);
  for (const zh_weight &entry : BIG5_WORDLIST) list_code(table, entry, &Listing::big5_freq);
  return table;
}

constexpr PairTable PAIR_TABLE = make_pair_table();
static_assert(PAIR_TABLE.listings <= MAX_LISTINGS);
static_assert(PAIR_TABLE.listing[0].gbk_freq == 0.0 && PAIR_TABLE.listing[0].big5_freq == 0.0);

// The running scores of the sample.  Kept apart from the analyser's
// ratings so that the sums stay in registers.  A charset's sum goes on
// after a pair that it refuses; its rating is then -1 whatever the sum.
// Pairs that a charset does not list add +0.0, which leaves a sum that
// starts at +0.0 exactly as it was: the sums are those of the listed
// frequencies, added in sample order.
struct Scores {
  double gbk = 0.0;
  double big5 = 0.0;
  uint64_t pairs = 0;
  uint16_t accepted = GBK_ACCEPTS | BIG5_ACCEPTS;
  bool any_pair = false;
};

void rate_pair(const unsigned char *pair, Scores &scores) {
  const uint16_t entry = PAIR_TABLE.entry[pair_code_at(pair)];
  scores.accepted &= entry;
  const auto *listings = reinterpret_cast<const unsigned char *>(PAIR_TABLE.listing.data());
  Listing listing;
  memcpy(&listing, listings + (entry & LISTING_OFFSET_BITS), sizeof listing);
  scores.gbk += listing.gbk_freq;
  scores.big5 += listing.big5_freq;
}

// ---- where the pairs start ----
//
// The sample is read in blocks of 64 bytes.  Within a run of consecutive
// 8-bit bytes (FIRST_NON_ASCII_BYTE and up), pairs start at the run's first
// byte and at every second byte after it, since each such byte is either a
// pair's second byte or, after one, the next lead byte; a 7-bit byte is
// passed over or completes a pair, so the byte after it is read afresh.
// The one exception is a run that begins with the second byte of a pair
// started at the end of the block before.  So the lead bytes of a block
// follow from its 8-bit bytes with a few word operations, and the pairs
// are visited lowest bit first, in sample order.

constexpr size_t BLOCK_BYTES = 64;
using Bits = uint64_t;
constexpr Bits EVEN_POSITIONS = 0x5555555555555555;
constexpr Bits ODD_POSITIONS = ~EVEN_POSITIONS;

// Bit i set where byte i of the block is FIRST_NON_ASCII_BYTE or more.
Bits eight_bit_bytes_portable(const unsigned char *block) {
  Bits bits = 0;
  for (size_t i = 0; i < BLOCK_BYTES; i += WORD_BYTES) {
    bits |= Bits{high_bit_mask(load_little_endian(block + i))} << i;
  }
  return bits;
}

// The same from the top bits of the vectors of the block, at a vector
// width.
template <typename Lanes>
Bits eight_bit_bytes(const unsigned char *block) {
  if constexpr (IS_PORTABLE<Lanes>) {
    return eight_bit_bytes_portable(block);
  } else {
    Bits bits = 0;
    for (size_t i = 0; i < BLOCK_BYTES; i += Lanes::BYTES)
      bits |= Bits{Lanes::byte_mask(Lanes::load(block + i))} << i;
    return bits;
  }
}

// The lead bytes of a block of 8-bit bytes `eight_bit`; `continued` is 1
// when the block's first byte is the second byte of a pair begun before.
Bits lead_bytes(Bits eight_bit, Bits continued) {
  const Bits run_starts = eight_bit & ~((eight_bit << 1) | continued);
  // Adding a run's first bit carries through the run, clearing it: what the
  // addition clears is the runs that start at an even position.
  const Bits even_runs = eight_bit & ~(eight_bit + (run_starts & EVEN_POSITIONS));
  const Bits odd_runs = eight_bit & ~even_runs;
  return (even_runs & EVEN_POSITIONS) | (odd_runs & ODD_POSITIONS);
}

void rate_pairs_at(const unsigned char *block, Bits leads, Scores &scores) {
  if (leads != 0) scores.any_pair = true;
  scores.pairs += static_cast<uint64_t>(std::popcount(leads));
  for (; leads != 0; leads &= leads - 1)
    rate_pair(block + static_cast<uint32_t>(std::countr_zero(leads)), scores);
}

// Whole blocks are taken a chunk at a time: first the lead bytes of all
// the chunk's blocks are found, then their pairs are rated.  The loop over
// a block's pairs ends at an unforeseeable point, and the mispredicted
// branch would otherwise leave the next block's lead bytes still to be
// worked out while the additions wait.
constexpr size_t CHUNK_BLOCKS = 64;
using ChunkLeads = std::array<Bits, CHUNK_BLOCKS>;

// Rates the pairs of `blocks` whole blocks from `chunk`; the byte after the
// last block completes a pair that starts at its end.  Returns the
// carry into the next block.
template <typename Lanes>
Bits rate_chunk(const unsigned char *chunk, size_t blocks, Bits continued, Scores &scores) {
  ChunkLeads leads;
  for (size_t b = 0; b < blocks; b++) {
    leads[b] = lead_bytes(eight_bit_bytes<Lanes>(chunk + b * BLOCK_BYTES), continued);
    continued = leads[b] >> (BLOCK_BYTES - 1);
  }
  for (size_t b = 0; b < blocks; b++) rate_pairs_at(chunk + b * BLOCK_BYTES, leads[b], scores);
  return continued;
}

// What the pairs of the sample say, and whether it ends with a lead byte
// whose pair never completes.
struct SampleScores {
  Scores scores;
  bool dangling_lead_byte;
};

template <typename Lanes>
SampleScores rate_sample(const unsigned char *buffer, uint32_t size) {
  SampleScores result{};
  Bits continued = 0;
  size_t at = 0;
  // Whole blocks with at least one byte after them, which completes a
  // pair that starts at a block's last byte.
  while (size - at > BLOCK_BYTES) {
    const size_t blocks = std::min(CHUNK_BLOCKS, (size - at - 1) / BLOCK_BYTES);
    continued = rate_chunk<Lanes>(buffer + at, blocks, continued, result.scores);
    at += blocks * BLOCK_BYTES;
  }
  // The last 1 to 64 bytes, in a block padded with zeros.
  const size_t rest = size - at;
  if (rest == 0) return result;
  unsigned char last[BLOCK_BYTES + 1] = {};
  memcpy(last, buffer + at, rest);
  Bits leads = lead_bytes(eight_bit_bytes<Lanes>(last), continued);
  const Bits last_byte = Bits{1} << (rest - 1);
  result.dangling_lead_byte = (leads & last_byte) != 0;
  leads &= last_byte - 1;
  rate_pairs_at(last, leads, result.scores);
  return result;
}

}  // namespace

int32_t calc_rating(ZuvaAnalyserState *analyser) { return calc_rating_with(analyser, fastest_loop()); }

int32_t calc_rating_with(ZuvaAnalyserState *analyser, LoopKind loop) {
  // The condition is the text of the failure message: kept as written.
  // clang-format off
  zuva_assert(analyser->ncharsets == NCHARSETS && sizeof(rate_calc_table)/sizeof(RateFunc*) == NCHARSETS && sizeof(validity_check_table)/sizeof(ValidityFunc*) == NCHARSETS);
  // clang-format on
  // The loop over the blocks is inlined here, so it stops at SSE2.
  const SampleScores sample = with_vector_width<LoopKind::SSE2>(loop, [&](auto lanes) {
    return rate_sample<decltype(lanes)>(analyser->sample.buffer, analyser->sample.size);
  });
  const Scores &scores = sample.scores;

  // A sample cut inside its last character proves nothing for any charset.
  double *ratings = analyser->statistics.ratings;
  if (sample.dangling_lead_byte && analyser->options.termination_strictness != 0) {
    std::fill_n(ratings, NCHARSETS, 0.0);
    return 1;
  }
  analyser->statistics.rated_pairs = scores.pairs;
  analyser->statistics.pair_scores[GBK] = scores.gbk;
  analyser->statistics.pair_scores[BIG5] = scores.big5;
  ratings[GBK] = (scores.accepted & GBK_ACCEPTS) != 0 ? scores.gbk : IMPOSSIBLE_RATING;
  ratings[BIG5] = (scores.accepted & BIG5_ACCEPTS) != 0 ? scores.big5 : IMPOSSIBLE_RATING;
  // HZ, being 7-bit, refuses every pair.
  ratings[HZ] = scores.any_pair ? IMPOSSIBLE_RATING : 0.0;
  return 1;
}

PairScoreSpread pair_score_spread() {
  // The score of a pair is the frequency of its character if listed, 0
  // if not; in Chinese text the character of frequency f comes with
  // chance f.
  double mean = 0.0;
  double square = 0.0;
  for (const zh_weight &entry : GBK_WORDLIST) {
    mean += entry.freq * entry.freq;
    square += entry.freq * entry.freq * entry.freq;
  }
  return {mean, square - mean * mean};
}

// When the second best charset holds an invalid pair, the best one is the
// only candidate left: it gets 1 against 0 if it is possible, so that it
// wins even without a listed character, and 0 against 0 if it is not, so
// that nothing wins.  The order stays sorted either way.
int32_t hook(ZuvaAnalyserState *analyser) {
  double *ratings = analyser->statistics.ratings;
  const uint32_t *order = analyser->statistics.order;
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
    .ratinghook = lang_zh::calc_rating,
    .charset_ids = lang_zh::CHARSET_IDS.data(),
};
