// The language hook engines, which separate charsets that the letter
// weights rate (nearly) alike, and the box-drawing filter, which keeps the
// line characters of DOS and KOI8 frames from counting as letters.

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <span>

#include "catalogue/charsets.h"
#include "core/zuva_private.h"
#include "maps/unicodemap_tables.h"
#include "recognise/filters.h"
#include "statistics/statistics.h"
#include "vector/vector.h"
#include "vector/vector_loops.h"

// ------------------------------------------------------------------
// Hook engines
// ------------------------------------------------------------------

namespace {

// The share of the best rating that a charset loses when none of its
// distinguishing bytes occurs, while the best-placed charset has some.
constexpr double SHORTFALL_PENALTY = 0.5;

// The cached indices are shared by every analyser of a language, so they
// are read and written atomically.
static_assert(std::atomic_ref<uint32_t>::required_alignment <= alignof(uint32_t));

// The index of charset `name` in the analyser's language.  A hook record
// names its charset (its layout is public, and callers of the engines
// write their own), so its first use looks the name up.
uint32_t charset_index(const ZuvaAnalyserState *analyser, const char *name) {
  const int32_t id = zuva_name_to_charset(name);
  zuva_assert(id != ZUVA_CS_UNKNOWN);
  const uint32_t ncharsets = analyser->ncharsets;
  uint32_t k = 0;
  while (k < ncharsets && analyser->charsets[k] != id) k++;
  zuva_assert(k < ncharsets);
  return k;
}

// The charset index cached in a hook record, resolved on first use.  The
// index depends on the language alone, so threads that resolve the same
// record at once all store the same value: an atomic store is all the
// protection that the shared record needs.
uint32_t record_index(const ZuvaAnalyserState *analyser, const char *name, uint32_t &cache) {
  std::atomic_ref<uint32_t> cs(cache);
  uint32_t k = cs.load(std::memory_order_relaxed);
  if (k == UNRESOLVED_CHARSET_INDEX) {
    k = charset_index(analyser, name);
    cs.store(k, std::memory_order_relaxed);
  }
  return k;
}

uint32_t record_index(const ZuvaAnalyserState *analyser, ZuvaLanguageHookData1CS &record) {
  return record_index(analyser, record.name, record.cs);
}

uint32_t record_index(const ZuvaAnalyserState *analyser, ZuvaLanguageHookDataEOL &record) {
  return record_index(analyser, record.name, record.cs);
}

// Tables that ask for more records than the language has charsets would
// make the engines read past the end of `order`.
void check_record_count(const ZuvaAnalyserState *analyser, uint32_t ncs) {
  const uint32_t ncharsets = analyser->ncharsets;
  zuva_assert(ncharsets > 0);
  zuva_assert(ncs <= ncharsets);
}

// The preconditions that both engines check first; false when fewer than
// two records leave nothing to separate.
template <typename Record>
bool has_charsets_to_separate(const ZuvaAnalyserState *analyser, uint32_t ncs, const Record *hookdata) {
  zuva_assert(analyser != NULL);
  if (ncs <= 1) return false;
  zuva_assert(hookdata != NULL);
  check_record_count(analyser, ncs);
  return true;
}

// Is charset index `k` one of the `ncs` best rated?
bool is_among_best(const ZuvaAnalyserState *analyser, uint32_t ncs, uint32_t k) {
  const uint32_t *order = analyser->order;
  return std::find(order, order + ncs, k) != order + ncs;
}

// Resolves the records one by one, in order, and tells whether their
// charsets are exactly the `ncs` best rated; a record after the first
// misfit stays unresolved.
template <typename Record>
bool records_are_the_best(const ZuvaAnalyserState *analyser, uint32_t ncs, Record *hookdata) {
  for (uint32_t j = 0; j < ncs; j++)
    if (!is_among_best(analyser, ncs, record_index(analyser, hookdata[j]))) return false;
  return true;
}

// How often the record's distinguishing bytes occur in the sample (in
// unsigned 32-bit arithmetic, wrapping like the counts themselves).
uint32_t distinguishing_count(const uint32_t *counts, const ZuvaLanguageHookData1CS &record) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < record.size; i++) sum += counts[record.list[i]];
  return sum;
}

// Do the `ncs` best ratings equal each other, step by step, within the margin?
bool best_ratings_tie(const ZuvaAnalyserState *analyser, uint32_t ncs) {
  const double *ratings = analyser->ratings;
  const uint32_t *order = analyser->order;
  for (uint32_t i = 1; i < ncs; i++)
    if (std::abs(ratings[order[i - 1]] - ratings[order[i]]) > MARGIN) return false;
  return true;
}

// The first record whose line endings the sample has, or null.
const ZuvaLanguageHookDataEOL *matching_eol_record(const ZuvaAnalyserState *analyser, uint32_t ncs,
                                                   const ZuvaLanguageHookDataEOL *hookdata) {
  for (uint32_t j = 0; j < ncs; j++)
    if ((hookdata[j].eol & analyser->result.surface) != 0) return &hookdata[j];
  return nullptr;
}

}  // namespace

extern "C" {

ZUVA_API int32_t zuva_language_hook_ncs(ZuvaAnalyserState *analyser, uint32_t ncs,
                                        ZuvaLanguageHookData1CS *hookdata) {
  if (!has_charsets_to_separate(analyser, ncs, hookdata)) return 0;
  if (!records_are_the_best(analyser, ncs, hookdata)) return 0;

  uint32_t max = 0;
  for (uint32_t j = 0; j < ncs; j++) max = std::max(max, distinguishing_count(analyser->counts, hookdata[j]));
  if (max == 0) return 0;

  // Each charset loses in proportion to how far its count falls short of
  // the best one, scaled once from the best rating at entry.
  double *ratings = analyser->ratings;
  const double q = SHORTFALL_PENALTY * ratings[analyser->order[0]] / (max + MARGIN);
  for (uint32_t j = 0; j < ncs; j++) {
    const uint32_t shortfall = max - distinguishing_count(analyser->counts, hookdata[j]);
    ratings[record_index(analyser, hookdata[j])] -= q * shortfall;
  }
  zuva_find_max_sec(analyser);
  return 1;
}

ZUVA_API int32_t zuva_language_hook_eol(ZuvaAnalyserState *analyser, uint32_t ncs,
                                        ZuvaLanguageHookDataEOL *hookdata) {
  if (!has_charsets_to_separate(analyser, ncs, hookdata)) return 0;
  if (!best_ratings_tie(analyser, ncs)) return 0;
  if (!records_are_the_best(analyser, ncs, hookdata)) return 0;

  const ZuvaLanguageHookDataEOL *chosen = matching_eol_record(analyser, ncs, hookdata);
  if (chosen == nullptr) return 0;

  // A rating that is already 0 or below cannot get in the chosen
  // charset's way; it stays as it is.
  double *ratings = analyser->ratings;
  bool changed = false;
  for (uint32_t j = 0; j < ncs; j++) {
    if (&hookdata[j] == chosen) continue;
    const uint32_t k = record_index(analyser, hookdata[j]);
    if (ratings[k] > 0.0) {
      ratings[k] = 0.0;
      changed = true;
    }
  }
  if (!changed) return 0;
  zuva_find_max_sec(analyser);
  return 1;
}

}  // extern "C"

// ------------------------------------------------------------------
// Box-drawing filter
// ------------------------------------------------------------------

namespace {

using ByteSet = std::array<uint8_t, 256>;

struct ByteRange {
  uint8_t first;
  uint8_t last;
};

// 1 at every byte of the ranges, 0 elsewhere.
constexpr ByteSet byte_set(std::initializer_list<ByteRange> ranges) {
  ByteSet set{};
  for (const ByteRange &range : ranges) {
    if (range.first > range.last) throw "a byte range runs backwards";
    for (unsigned b = range.first; b <= range.last; b++) set[b] = 1;
  }
  return set;
}

constexpr ByteSet BOXVERT_KEYBCS2 = byte_set({{0xB3, 0xC3}, {0xC5, 0xCC}, {0xCE, 0xDA}});
constexpr ByteSet BOXVERT_IBM852 = byte_set(
    {{0xB3, 0xB4}, {0xB9, 0xBC}, {0xBF, 0xC3}, {0xC5, 0xC5}, {0xC8, 0xCC}, {0xCE, 0xCE}, {0xD9, 0xDA}});
constexpr ByteSet BOXVERT_KOI8R = byte_set({{0x81, 0x8A}, {0xA1, 0xA2}, {0xA4, 0xB2}, {0xB4, 0xBE}});
// 0x80, the horizontal line, is marked too: standing alone between blanks
// it goes like a vertical one.
constexpr ByteSet BOXVERT_KOI8U = byte_set({{0x80, 0x8A},
                                            {0xA1, 0xA2},
                                            {0xA5, 0xA5},
                                            {0xA8, 0xAC},
                                            {0xAE, 0xB2},
                                            {0xB5, 0xB5},
                                            {0xB8, 0xBC},
                                            {0xBE, 0xBE}});
constexpr ByteSet BOXVERT_KOI8UNI = byte_set({{0x81, 0x8A}});

}  // namespace

constexpr std::array<ZuvaBoxDraw, NUMBER_OF_BOXDRAW_ROWS> BOXDRAW = {{
    {"cp1125", BOXVERT_KEYBCS2.data(), 0xC4, 0xCD},
    {"ibm775", BOXVERT_IBM852.data(), 0xC4, 0xCD},
    {"ibm852", BOXVERT_IBM852.data(), 0xC4, 0xCD},
    {"ibm866", BOXVERT_KEYBCS2.data(), 0xC4, 0xCD},
    {"keybcs2", BOXVERT_KEYBCS2.data(), 0xC4, 0xCD},
    {"koi8r", BOXVERT_KOI8R.data(), 0x80, 0xA0},
    {"koi8u", BOXVERT_KOI8U.data(), 0x80, 0xA0},
    {"koi8uni", BOXVERT_KOI8UNI.data(), 0x80, 0x80},
}};

namespace {

constexpr uint16_t FIRST_BOX_DRAWING = 0x2500;
constexpr uint16_t LAST_BOX_DRAWING = 0x257F;

constexpr bool is_box_drawing(const ZuvaUnicodeMap &umap, unsigned byte) {
  const uint16_t code_point = map_code_point(umap, byte);
  return code_point >= FIRST_BOX_DRAWING && code_point <= LAST_BOX_DRAWING;
}

// Every byte that a row blanks is a box-drawing character of the row's
// charset: a slip in the ranges would blank letters instead.
consteval bool every_row_blanks_only_box_drawing() {
  for (const ZuvaBoxDraw &row : BOXDRAW) {
    const ZuvaUnicodeMap &umap = unicode_map_named(row.csname);
    if (!is_box_drawing(umap, row.h1) || !is_box_drawing(umap, row.h2)) return false;
    for (unsigned b = 0; b < 256; b++)
      if (row.isvbox[b] != 0 && !is_box_drawing(umap, b)) return false;
  }
  return true;
}
static_assert(every_row_blanks_only_box_drawing());

using RowIdentifiers = std::array<int32_t, std::size(BOXDRAW)>;

constexpr RowIdentifiers derive_row_identifiers() {
  RowIdentifiers charset_id{};
  for (size_t i = 0; i < charset_id.size(); i++) charset_id[i] = charset_named(BOXDRAW[i].csname);
  return charset_id;
}

// The identifiers of the BOXDRAW rows, from the charset records.
constexpr RowIdentifiers ROW_IDENTIFIERS = derive_row_identifiers();

// The row of charset `charset`, or null.
const ZuvaBoxDraw *boxdraw_row(int32_t charset) {
  for (size_t i = 0; i < ROW_IDENTIFIERS.size(); i++)
    if (ROW_IDENTIFIERS[i] == charset) return &BOXDRAW[i];
  return nullptr;
}

// Both passes skip eight positions at a time where a word-wide test shows
// that none of them can be touched, and test single bytes only where one
// might.  Bit positions in the word are positions in the sample.

// The high bit of every byte of `word` that is at most LAST_SPACE, which
// every white-space byte is.
constexpr Word low_bytes(Word word) { return bytes_at_most(word, LAST_SPACE); }
constexpr bool no_white_space_above_last_space() {
  for (unsigned b = LAST_SPACE + 1; b < 256; b++)
    if (zuva_isspace(static_cast<unsigned char>(b))) return false;
  return true;
}
static_assert(no_white_space_above_last_space());

// The vertical pass only looks closer at 8-bit bytes between low bytes.
constexpr bool every_vertical_is_8bit() {
  for (const ZuvaBoxDraw &row : BOXDRAW)
    for (unsigned b = 0; b < 0x80; b++)
      if (row.isvbox[b] != 0) return false;
  return true;
}
static_assert(every_vertical_is_8bit());

bool is_horizontal(const ZuvaBoxDraw &row, unsigned char b) { return b == row.h1 || b == row.h2; }

// The positions of the eight from `p` on where a run may start: a
// horizontal line byte equal to the byte after it.  Reads p + 8.
uint32_t run_start_bytes(const unsigned char *p, Word h1, Word h2) {
  const Word here = load_little_endian(p);
  const Word equal_next = zero_bytes(here ^ load_little_endian(p + 1));
  return high_bit_mask(equal_next & (zero_bytes(here ^ h1) | zero_bytes(here ^ h2)));
}

// Blanks the run of equal horizontal line bytes that starts at `j`, if one
// does; returns where the scan goes on and adds the blanked bytes.
uint32_t blank_run_at(unsigned char *buffer, uint32_t size, const ZuvaBoxDraw &row, unsigned char fill_char,
                      uint32_t j, uint32_t &blanked) {
  const unsigned char b = buffer[j];
  if (buffer[j + 1] != b || !is_horizontal(row, b)) return j + 1;
  uint32_t end = j + 2;
  while (end < size && buffer[end] == b) end++;
  memset(buffer + j, fill_char, end - j);
  blanked += end - j;
  return end;
}

// The positions of the eight from `p` on that hold an 8-bit byte between
// two low bytes, the only ones where a vertical character can stand
// alone.  Reads p - 1 to p + 8.
uint32_t lone_candidate_bytes(const unsigned char *p) {
  return high_bit_mask(low_bytes(load_little_endian(p - 1)) & low_bytes(load_little_endian(p + 1)) &
                       load_little_endian(p) & HIGH_BITS);
}

// Is the byte at `p` a vertical character between white space?  The
// neighbours are read from the buffer as the pass has left it so far.
bool is_lone_vertical(const unsigned char *p, const uint8_t *isvbox) {
  return isvbox[p[0]] != 0 && zuva_isspace(p[-1]) && zuva_isspace(p[1]);
}

// The positions of the vector from `p` on where a run may start.  Reads
// one byte past the vector.
template <typename Lanes>
uint32_t run_start_lanes(const unsigned char *p, VectorOf<Lanes> h1, VectorOf<Lanes> h2) {
  using L = Lanes;
  const auto here = L::load(p);
  const auto equal_next = L::equal8(here, L::load(p + 1));
  const auto horizontal = L::bit_or(L::equal8(here, h1), L::equal8(here, h2));
  return L::byte_mask(L::bit_and(equal_next, horizontal));
}

// Bytes up to LAST_SPACE, which every white-space byte is.
template <typename Lanes>
VectorOf<Lanes> low_lanes(VectorOf<Lanes> bytes) {
  return Lanes::equal8(Lanes::min_u8(bytes, Lanes::splat(LAST_SPACE)), bytes);
}

// The lone candidates among the positions of the vector from `p` on.
// Reads one byte before and one past the vector.
template <typename Lanes>
uint32_t lone_candidate_lanes(const unsigned char *p) {
  using L = Lanes;
  const auto between = L::bit_and(low_lanes<L>(L::load(p - 1)), low_lanes<L>(L::load(p + 1)));
  return L::byte_mask(L::bit_and(between, L::load(p)));
}

// Each pass reads blocks of positions, as wide as its loop form takes
// them, and both forms differ only in how they find the positions of a
// block that need a closer look: `find(p)` gives them for the block at p,
// position p + k at bit k.  The pass goes on from `j` while a block and
// the byte after it are left, and returns where it stopped.

// Blanks the runs that start in the blocks from `j` on.  A run may reach
// past its block; the next block starts after it.
template <typename FindRunStarts>
uint32_t blank_runs_in_blocks(unsigned char *buffer, uint32_t size, const ZuvaBoxDraw &row,
                              unsigned char fill_char, uint32_t j, uint32_t block_bytes,
                              const FindRunStarts &find, uint32_t &blanked) {
  while (size - j > block_bytes) {
    const uint32_t starts = find(buffer + j);
    if (starts == 0) {
      j += block_bytes;
      continue;
    }
    j = blank_run_at(buffer, size, row, fill_char, j + static_cast<uint32_t>(std::countr_zero(starts)),
                     blanked);
  }
  return j;
}

// Blanks the lone vertical characters in the blocks from `p` on.
template <typename FindCandidates, typename Blank>
uint32_t blank_verticals_in_blocks(const unsigned char *buffer, uint32_t size, const uint8_t *isvbox,
                                   uint32_t p, uint32_t block_bytes, const FindCandidates &find,
                                   const Blank &blank) {
  for (; size - p > block_bytes; p += block_bytes) {
    for (uint32_t candidates = find(buffer + p); candidates != 0; candidates &= candidates - 1) {
      const uint32_t q = p + static_cast<uint32_t>(std::countr_zero(candidates));
      if (is_lone_vertical(buffer + q, isvbox)) blank(q);
    }
  }
  return p;
}

// Blanks every run of two or more equal horizontal line bytes; a lone one
// may be a letter and stays.
uint32_t blank_horizontal_runs(unsigned char *buffer, uint32_t size, const ZuvaBoxDraw &row,
                               unsigned char fill_char, LoopKind loop) {
  uint32_t blanked = 0;
  uint32_t j = 0;
  // The vector blocks are inlined here, so they stop at SSE2.
  j = with_vector_width<LoopKind::SSE2>(loop, [&](auto lanes) {
    using L = decltype(lanes);
    if constexpr (IS_PORTABLE<L>) {
      return j;
    } else {
      const auto h1 = L::splat(row.h1);
      const auto h2 = L::splat(row.h2);
      const auto find = [&](const unsigned char *p) { return run_start_lanes<L>(p, h1, h2); };
      return blank_runs_in_blocks(buffer, size, row, fill_char, j, L::BYTES, find, blanked);
    }
  });
  const Word h1 = row.h1 * ONES;
  const Word h2 = row.h2 * ONES;
  const auto find = [&](const unsigned char *p) { return run_start_bytes(p, h1, h2); };
  j = blank_runs_in_blocks(buffer, size, row, fill_char, j, WORD_BYTES, find, blanked);
  while (j + 1 < size) j = blank_run_at(buffer, size, row, fill_char, j, blanked);
  return blanked;
}

// Blanks every vertical character that stands between white space (or
// between white space and an end of the sample).  A blanked byte has white
// space after it, which is never a vertical character, so testing each
// byte against the already changed buffer gives the same result as
// testing it against the buffer before the pass, and the candidates of a
// block may be found before any of them is blanked.
uint32_t blank_lone_verticals(unsigned char *buffer, uint32_t size, const uint8_t *isvbox,
                              unsigned char fill_char, LoopKind loop) {
  uint32_t blanked = 0;
  const auto blank = [&](uint32_t p) {
    buffer[p] = fill_char;
    blanked++;
  };
  if (isvbox[buffer[0]] != 0 && zuva_isspace(buffer[1])) blank(0);
  uint32_t p = 1;
  p = with_vector_width<LoopKind::SSE2>(loop, [&](auto lanes) {
    using L = decltype(lanes);
    if constexpr (IS_PORTABLE<L>)
      return p;
    else
      return blank_verticals_in_blocks(buffer, size, isvbox, p, L::BYTES, lone_candidate_lanes<L>, blank);
  });
  p = blank_verticals_in_blocks(buffer, size, isvbox, p, WORD_BYTES, lone_candidate_bytes, blank);
  for (; p + 1 < size; p++)
    if (is_lone_vertical(buffer + p, isvbox)) blank(p);
  if (isvbox[buffer[size - 1]] != 0 && zuva_isspace(buffer[size - 2])) blank(size - 1);
  return blanked;
}

}  // namespace

uint32_t filter_boxdraw_row(unsigned char *buffer, uint32_t size, const ZuvaBoxDraw &row,
                            unsigned char fill_char, LoopKind loop) {
  zuva_assert(size >= 2);
  const uint32_t horizontal = blank_horizontal_runs(buffer, size, row, fill_char, loop);
  return horizontal + blank_lone_verticals(buffer, size, row.isvbox, fill_char, loop);
}

// ------------------------------------------------------------------
// The sweep: every row at once, only where a row can change a byte
// ------------------------------------------------------------------
//
// Running each row's two passes over the whole sample reads it four times
// for two rows, although box drawing is rare.  Both passes decide each byte
// by its neighbours alone (a run is a stretch of two or more equal
// horizontal bytes; a vertical one goes when white space surrounds it), and
// they only ever blank 8-bit bytes.  So a byte can change only within a
// stretch of 8-bit bytes that holds a seed: a horizontal byte of a row
// equal to the byte after it, or an 8-bit byte between two low bytes.
// Whichever byte of a stretch a row changes first, it does so on the bytes
// of the sample as they were, which makes it one of these.  The 7-bit
// bytes around a stretch never change and end its runs, so the rows, in
// their order, give on the stretch and those two bytes exactly what they
// give on the whole sample.  One sweep finds the seeds, and only their
// stretches meet the rows.

namespace {

// Every row's horizontal bytes fit the slots that the sweep compares with.
constexpr size_t HORIZONTAL_SLOTS = 4;

consteval size_t distinct_horizontal_bytes() {
  ByteSet seen{};
  size_t distinct = 0;
  for (const ZuvaBoxDraw &row : BOXDRAW) {
    for (const unsigned char h : {row.h1, row.h2}) {
      if (seen[h] != 0) continue;
      seen[h] = 1;
      distinct++;
    }
  }
  return distinct;
}
static_assert(distinct_horizontal_bytes() <= HORIZONTAL_SLOTS);

// A horizontal byte never stands in a stretch's 7-bit border.
consteval bool every_horizontal_is_8bit() {
  for (const ZuvaBoxDraw &row : BOXDRAW)
    if (row.h1 < FIRST_NON_ASCII_BYTE || row.h2 < FIRST_NON_ASCII_BYTE) return false;
  return true;
}
static_assert(every_horizontal_is_8bit());

// The 8-bit bytes of a set, one bit each, for a test without a branch
// on a table of 256 entries.
struct UpperByteBits {
  std::array<uint64_t, 2> words{};

  // Bytes 0x80 to 0xBF are in the first word, 0xC0 to 0xFF in the second.
  static constexpr size_t word_of(unsigned char b) { return (b >> 6) & 1U; }
  constexpr void add(unsigned char b) { words[word_of(b)] |= uint64_t{1} << (b % 64); }
  constexpr bool has(unsigned char b) const {
    return b >= FIRST_NON_ASCII_BYTE && (words[word_of(b)] >> (b % 64) & 1U) != 0;
  }
};

// The rows of one sweep, in the order of the analyser's charsets, and what
// the sweep needs of them.
struct RowSet {
  std::array<const ZuvaBoxDraw *, NUMBER_OF_BOXDRAW_ROWS> rows{};
  size_t count = 0;
  // The rows' distinct horizontal bytes, the first repeated into the slots
  // that are left over.
  std::array<unsigned char, HORIZONTAL_SLOTS> horizontals{};
  size_t distinct_horizontals = 0;
  UpperByteBits vertical;  // the vertical characters of any row
  // The horizontal and the vertical bytes, all 8-bit, for a nibble lookup:
  // bit h - 8 of entry l stands for byte 0xhl.
  std::array<uint8_t, 16> horizontal_by_low_nibble{};
  std::array<uint8_t, 16> vertical_by_low_nibble{};
};

constexpr void add_to_nibble_table(std::array<uint8_t, 16> &table, unsigned b) {
  table[b & 0x0F] |= static_cast<uint8_t>(1u << ((b >> 4) - 8));
}

constexpr void add_horizontal(RowSet &set, unsigned char h) {
  for (size_t k = 0; k < set.distinct_horizontals; k++)
    if (set.horizontals[k] == h) return;
  set.horizontals[set.distinct_horizontals++] = h;
  for (size_t k = set.distinct_horizontals; k < HORIZONTAL_SLOTS; k++)
    set.horizontals[k] = set.horizontals[0];
}

// The set of one row alone.
constexpr RowSet single_row_set(const ZuvaBoxDraw &row) {
  RowSet set;
  set.rows[set.count++] = &row;
  for (const unsigned char h : {row.h1, row.h2}) {
    add_horizontal(set, h);
    add_to_nibble_table(set.horizontal_by_low_nibble, h);
  }
  for (unsigned b = FIRST_NON_ASCII_BYTE; b < 256; b++) {
    if (row.isvbox[b] == 0) continue;
    set.vertical.add(static_cast<unsigned char>(b));
    add_to_nibble_table(set.vertical_by_low_nibble, b);
  }
  return set;
}

// Each row's set, made while the library compiles: a language's sweep
// joins those of its rows.
constexpr std::array<RowSet, NUMBER_OF_BOXDRAW_ROWS> SINGLE_ROW_SETS = [] {
  std::array<RowSet, NUMBER_OF_BOXDRAW_ROWS> sets{};
  for (size_t i = 0; i < BOXDRAW.size(); i++) sets[i] = single_row_set(BOXDRAW[i]);
  return sets;
}();

// Adds the row BOXDRAW[index] to `set`.
void add_row(RowSet &set, size_t index) {
  const RowSet &row = SINGLE_ROW_SETS[index];
  set.rows[set.count++] = row.rows[0];
  for (size_t k = 0; k < row.distinct_horizontals; k++) add_horizontal(set, row.horizontals[k]);
  for (size_t w = 0; w < set.vertical.words.size(); w++) set.vertical.words[w] |= row.vertical.words[w];
  for (size_t l = 0; l < 16; l++) {
    set.horizontal_by_low_nibble[l] |= row.horizontal_by_low_nibble[l];
    set.vertical_by_low_nibble[l] |= row.vertical_by_low_nibble[l];
  }
}

bool is_listed_horizontal(const RowSet &set, unsigned char b) {
  return std::find(set.horizontals.begin(), set.horizontals.end(), b) != set.horizontals.end();
}

// Where the blanks of one filtering go: into the analyser's sample, which
// is made writable at the first one.
struct Blanks {
  ZuvaAnalyserState *analyser;
  SampleWrites writes;
  unsigned char fill_char;
  CountChanges &changes;
  unsigned char *out = nullptr;  // null until the first blank
  uint32_t count = 0;
};

// The sample that the blanks go into, made writable at the first call.
unsigned char *blank_target(Blanks &blanks) {
  if (blanks.out == nullptr)
    blanks.out =
        blanks.writes == SampleWrites::IN_PLACE ? blanks.analyser->buffer : writable_sample(blanks.analyser);
  return blanks.out;
}

void blank(Blanks &blanks, uint32_t position, unsigned char was) {
  unsigned char *target = blank_target(blanks);
  replace_in_pair_counts(blanks.analyser, target, position, was, blanks.fill_char);
  target[position] = blanks.fill_char;
  blanks.changes[was]--;
  blanks.changes[blanks.fill_char]++;
  blanks.count++;
}

// Stretches up to this long are filtered in a block on the stack.
constexpr uint32_t SHORT_STRETCH = 256;

// The sweep by nibbles blanks lone bytes in batches of up to this many.
constexpr size_t LONE_BLANKS_GATHERED = 256;

struct Sweep {
  // The sample as it was before this sweep from `resume` on: the blanks
  // go elsewhere or only into stretches that the sweep has left behind.
  const unsigned char *sample;
  uint32_t size;
  const RowSet &rows;
  Blanks &blanks;
  LoopKind loop;        // the form of the sweep and of the rows' passes
  uint32_t resume = 0;  // the first position after the stretches filtered so far
};

bool is_low(unsigned char b) { return b <= LAST_SPACE; }

// Is position `q` a seed?  Beyond either end of the sample counts as low.
bool is_seed(const Sweep &sweep, uint32_t q) {
  const unsigned char *s = sweep.sample;
  const unsigned char b = s[q];
  if (b < FIRST_NON_ASCII_BYTE) return false;
  const bool last = q + 1 == sweep.size;
  if (!last && s[q + 1] == b && is_listed_horizontal(sweep.rows, b)) return true;
  return (q == 0 || is_low(s[q - 1])) && (last || is_low(s[q + 1]));
}

// A stretch of one byte holds no run: it goes when one row has it for a
// vertical character and white space (or an end) surrounds it.
void filter_lone_byte(Sweep &sweep, uint32_t q) {
  const unsigned char *s = sweep.sample;
  const bool space_before = q == 0 || zuva_isspace(s[q - 1]);
  const bool space_after = q + 1 == sweep.size || zuva_isspace(s[q + 1]);
  if (sweep.rows.vertical.has(s[q]) && space_before && space_after) blank(sweep.blanks, q, s[q]);
}

// Runs the rows on the stretch [start, end) and its 7-bit neighbours.  A
// short stretch is filtered in a copy on the stack, and what the rows
// blanked there is blanked in the sample.  A long one is filtered where
// the blanks go, made writable first, with its byte counts (and pair
// counts, where the sample has them) taken before and after: no stretch
// costs an allocation, and the only copy of the
// sample stays the private one.  That part of the target holds the
// sample's own bytes, since stretches do not overlap and their borders
// never change.
void filter_stretch(Sweep &sweep, uint32_t start, uint32_t end) {
  const unsigned char *s = sweep.sample;
  const uint32_t from = start > 0 ? start - 1 : 0;
  const uint32_t length = (end < sweep.size ? end + 1 : sweep.size) - from;
  const unsigned char fill_char = sweep.blanks.fill_char;
  if (length <= SHORT_STRETCH) {
    std::array<unsigned char, SHORT_STRETCH> copy;
    memcpy(copy.data(), s + from, length);
    for (size_t k = 0; k < sweep.rows.count; k++)
      filter_boxdraw_row(copy.data(), length, *sweep.rows.rows[k], fill_char, sweep.loop);
    for (uint32_t i = start; i < end; i++)
      if (copy[i - from] != s[i]) blank(sweep.blanks, i, s[i]);
    return;
  }
  unsigned char *target = blank_target(sweep.blanks);
  CountChanges &changes = sweep.blanks.changes;
  for (uint32_t i = start; i < end; i++) changes[target[i]]--;
  adjust_pair_counts(sweep.blanks.analyser, target, from, from + length - 1, false);
  for (size_t k = 0; k < sweep.rows.count; k++)
    sweep.blanks.count +=
        filter_boxdraw_row(target + from, length, *sweep.rows.rows[k], fill_char, sweep.loop);
  for (uint32_t i = start; i < end; i++) changes[target[i]]++;
  adjust_pair_counts(sweep.blanks.analyser, target, from, from + length - 1, true);
}

// Filters the stretch of the seed at `q` unless one already covered it.
void visit_seed(Sweep &sweep, uint32_t q) {
  if (q < sweep.resume) return;
  const unsigned char *s = sweep.sample;
  uint32_t start = q;
  while (start > 0 && s[start - 1] >= FIRST_NON_ASCII_BYTE) start--;
  uint32_t end = q + 1;
  while (end < sweep.size && s[end] >= FIRST_NON_ASCII_BYTE) end++;
  if (end - start == 1)
    filter_lone_byte(sweep, q);
  else
    filter_stretch(sweep, start, end);
  sweep.resume = end;
}

// The sweep reads a block of positions at a time, as wide as its loop
// form takes them; the forms differ only in how they find the block's
// seeds, and hand them here.  Bit k of `seeds` stands for position p + k,
// and the seeds go in the order of the sample, since a stretch is filtered
// from the sample as the stretches before it left it.  The seeds of a
// block are found before any of them is visited, on bytes that a stretch
// may since have blanked where it filtered the sample in place: those
// before `resume`, which visit_seed passes over.  Returns where the next
// block starts.
uint32_t visit_seeds(Sweep &sweep, uint32_t p, uint32_t block_bytes, uint64_t seeds) {
  for (; seeds != 0; seeds &= seeds - 1)
    visit_seed(sweep, p + static_cast<uint32_t>(std::countr_zero(seeds)));
  return std::max(p + block_bytes, sweep.resume);
}

// The seeds of the eight positions from `p` on.  Reads p - 1 to p + 8.
uint32_t seed_bytes(const unsigned char *p, const std::array<Word, HORIZONTAL_SLOTS> &h) {
  const Word before = load_little_endian(p - 1);
  const Word here = load_little_endian(p);
  const Word after = load_little_endian(p + 1);
  const Word horizontal =
      zero_bytes(here ^ h[0]) | zero_bytes(here ^ h[1]) | zero_bytes(here ^ h[2]) | zero_bytes(here ^ h[3]);
  const Word runs = zero_bytes(here ^ after) & horizontal;
  const Word lone = low_bytes(before) & low_bytes(after) & here & HIGH_BITS;
  return high_bit_mask(runs | lone);
}

// The loops below go on where the stretches have left the sweep, and
// return where they stop.
uint32_t sweep_words(Sweep &sweep, uint32_t p) {
  std::array<Word, HORIZONTAL_SLOTS> h;
  for (size_t k = 0; k < HORIZONTAL_SLOTS; k++) h[k] = sweep.rows.horizontals[k] * ONES;
  while (sweep.size - p > WORD_BYTES) p = visit_seeds(sweep, p, WORD_BYTES, seed_bytes(sweep.sample + p, h));
  return p;
}

// The seeds of the positions of the vector from `p` on.  Reads one byte
// before and one past the vector.
template <typename Lanes>
uint64_t seed_lanes(const unsigned char *p, const VectorOf<Lanes> (&h)[HORIZONTAL_SLOTS]) {
  using L = Lanes;
  const auto here = L::load(p);
  const auto after = L::load(p + 1);
  const auto horizontal = L::bit_or(L::bit_or(L::equal8(here, h[0]), L::equal8(here, h[1])),
                                    L::bit_or(L::equal8(here, h[2]), L::equal8(here, h[3])));
  const auto runs = L::bit_and(L::equal8(here, after), horizontal);
  const auto between = L::bit_and(low_lanes<L>(L::load(p - 1)), low_lanes<L>(after));
  return L::byte_mask(L::bit_or(runs, L::bit_and(between, here)));
}

template <typename Lanes>
uint32_t sweep_vectors(Sweep &sweep, uint32_t p) {
  VectorOf<Lanes> h[HORIZONTAL_SLOTS];
  for (size_t k = 0; k < HORIZONTAL_SLOTS; k++) h[k] = Lanes::splat(sweep.rows.horizontals[k]);
  while (sweep.size - p > Lanes::BYTES)
    p = visit_seeds(sweep, p, Lanes::BYTES, seed_lanes<Lanes>(sweep.sample + p, h));
  return p;
}

// Blanks the gathered lone bytes that white space surrounds, all at once:
// no two of them stand side by side, so each one's neighbours stay as they
// are, and the counts that every blank raises are raised once.
void blank_gathered(Sweep &sweep, LonePositions &lone) {
  const unsigned char *s = sweep.sample;
  size_t kept = 0;
  for (size_t k = 0; k < lone.count; k++) {
    const uint32_t q = lone.positions[k];
    lone.positions[kept] = q;
    if (zuva_isspace(s[q - 1]) && zuva_isspace(s[q + 1])) kept++;
  }
  lone.count = 0;
  if (kept == 0) return;
  Blanks &blanks = sweep.blanks;
  unsigned char *target = blank_target(blanks);
  const std::span<const uint32_t> positions(lone.positions, kept);
  replace_apart_in_pair_counts(blanks.analyser, target, positions, blanks.fill_char);
  for (const uint32_t q : positions) {
    blanks.changes[target[q]]--;
    target[q] = blanks.fill_char;
  }
  blanks.changes[blanks.fill_char] += static_cast<uint32_t>(kept);
  blanks.count += static_cast<uint32_t>(kept);
}

// Gathers the lone bytes of the block at `p`, bit k of `bits` for
// position p + k.
void gather_lone_blanks(Sweep &sweep, LonePositions &lone, uint32_t p, uint64_t bits) {
  if (bits == 0) return;
  if (lone.count + 64 > lone.capacity) blank_gathered(sweep, lone);
  for (; bits != 0; bits &= bits - 1)
    lone.positions[lone.count++] = p + static_cast<uint32_t>(std::countr_zero(bits));
}

// The sweep that finds its seeds by a lookup of each nibble
// (NibbleSweepLoops), at a width with a byte shuffle: the lone bytes that
// it finds are gathered and blanked in batches, which the search hands
// back only when it has no room left for them.
template <typename Lanes>
uint32_t sweep_by_nibbles(Sweep &sweep, uint32_t p) {
  const SweepNibbleTables tables{sweep.rows.horizontal_by_low_nibble.data(),
                                 sweep.rows.vertical_by_low_nibble.data()};
  std::array<uint32_t, LONE_BLANKS_GATHERED> positions;
  LonePositions lone{positions.data(), positions.size(), 0};
  for (;;) {
    const SweepBlock block =
        NibbleSweepLoops<Lanes>::find_block(sweep.sample, p, sweep.size, sweep.resume, tables, lone);
    if (block.bytes == 0) {
      p = block.p;
      break;
    }
    gather_lone_blanks(sweep, lone, block.p, block.lone);
    p = visit_seeds(sweep, block.p, block.bytes, block.seeds);
  }
  blank_gathered(sweep, lone);
  return p;
}

// Filters the analyser's sample, at least two bytes, with the rows.  The
// widest form runs first and leaves to the narrower ones the end that is
// too short for its blocks.
void sweep_rows(ZuvaAnalyserState *analyser, const RowSet &rows, Blanks &blanks, LoopKind loop) {
  Sweep sweep{analyser->buffer, analyser->size, rows, blanks, loop_for_step(loop, LoopKind::AVX2)};
  if (is_seed(sweep, 0)) visit_seed(sweep, 0);
  uint32_t p = std::max(1u, sweep.resume);
  // The width with a byte shuffle (AVX2) looks the seeds up by nibbles;
  // the sweep over the narrower widths, inlined here, stops at SSE2.
  p = with_vector_width(sweep.loop, [&](auto lanes) {
    using L = decltype(lanes);
    if constexpr (L::HAS_BYTE_SHUFFLE)
      return sweep_by_nibbles<L>(sweep, p);
    else
      return p;
  });
  p = with_vector_width<LoopKind::SSE2>(sweep.loop, [&](auto lanes) {
    using L = decltype(lanes);
    if constexpr (IS_PORTABLE<L>)
      return p;
    else
      return sweep_vectors<L>(sweep, p);
  });
  p = sweep_words(sweep, p);
  for (; p < sweep.size; p++)
    if (is_seed(sweep, p)) visit_seed(sweep, p);
}

}  // namespace

uint32_t filter_boxdraw_counted(ZuvaAnalyserState *analyser, unsigned char fill_char, SampleWrites writes,
                                LoopKind loop, CountChanges &changes) {
  zuva_assert(analyser != NULL);
  if (analyser->ncharsets == 0) return 0;
  zuva_assert(zuva_isspace(fill_char));
  // A sample shorter than two bytes has no run and no neighbours; an empty
  // one may come without a buffer.
  if (analyser->size < 2) return 0;

  // Each charset with a row filters the result of the ones before it.  The
  // set holds every distinct row; only a charset listed twice can fill it,
  // and the sweep of a full set comes before the rows after it.
  Blanks blanks{analyser, writes, fill_char, changes};
  RowSet rows;
  for (uint32_t i = 0; i < analyser->ncharsets; i++) {
    const ZuvaBoxDraw *row = boxdraw_row(analyser->charsets[i]);
    if (row == nullptr) continue;
    if (rows.count == rows.rows.size()) {
      sweep_rows(analyser, rows, blanks, loop);
      rows = RowSet{};
    }
    add_row(rows, static_cast<size_t>(row - BOXDRAW.data()));
  }
  if (rows.count > 0) sweep_rows(analyser, rows, blanks, loop);
  return blanks.count;
}

extern "C" {

// A constant sample is blanked in the analysis's private copy, taken at
// the first blank, as every step that writes a constant sample does.
ZUVA_API uint32_t zuva_filter_boxdraw(ZuvaAnalyserState *analyser, unsigned char fill_char) {
  zuva_assert(analyser != NULL);
  const SampleWrites writes =
      analyser->options.const_buffer != 0 ? SampleWrites::COPY_ON_WRITE : SampleWrites::IN_PLACE;
  CountChanges changes{};
  return filter_boxdraw_counted(analyser, fill_char, writes, fastest_loop(), changes);
}

}  // extern "C"
