// The box-drawing filter, which keeps the line characters of DOS and KOI8
// frames from counting as letters: the rows of the language's charsets
// (boxdraw_rows) run on the stretches of a sample that a sweep finds.

#include "recognise/boxdraw.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <span>

#include "recognise/boxdraw_row_sets.h"
#include "scan/boxdraw_rows.h"
#include "vector/vector.h"
#include "vector/vector_loops.h"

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
    blanks.out = blanks.writes == SampleWrites::IN_PLACE ? blanks.analyser->sample.buffer
                                                         : writable_sample(blanks.analyser);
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
  Sweep sweep{analyser->sample.buffer, analyser->sample.size, rows, blanks,
              loop_for_step(loop, LoopKind::AVX2)};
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
  if (analyser->sample.size < 2) return 0;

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
