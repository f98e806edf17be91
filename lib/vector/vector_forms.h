// The vector loops of vector_loops.h, each written once over the width
// struct `Lanes` (vector.h).  Included only by vector_sse2.cpp and, inside
// a region compiled for AVX2, by vector_avx2.cpp, which instantiate them
// for their width; no other file includes it, so that every function here
// is compiled for exactly one target.
#ifndef ZUVA_VECTOR_FORMS_H
#define ZUVA_VECTOR_FORMS_H

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/zuva_private.h"
#include "vector/vector.h"
#include "vector/vector_loops.h"

namespace {

// The bytes of `bytes` at least `c`.
template <typename Lanes>
[[gnu::always_inline]] inline VectorOf<Lanes> at_least(VectorOf<Lanes> bytes, unsigned char c) {
  return Lanes::equal8(Lanes::max_u8(bytes, Lanes::splat(c)), bytes);
}

// ---- UTF-8 ----

// The positions of a vector at `p` whose structure is broken.  The lead
// bytes that may require a position to be a continuation byte are read
// with unaligned loads one to five bytes before it; a saturating
// subtraction leaves a nonzero lane exactly where the byte announces that
// many continuation bytes.  A continuation byte where none is required,
// or a missing one where one is, makes the lane's two masks equal.  `p`
// has five bytes before it.
//
// The helpers are inlined into the loops, which builds their constants
// once per loop.
template <typename Lanes>
[[gnu::always_inline]] inline VectorOf<Lanes> structure_faults(const unsigned char *p,
                                                               VectorOf<Lanes> bytes) {
  using L = Lanes;
  // Nonzero where the byte k + 1 before announces k + 1 continuations or
  // more: the bytes from 0xC0, 0xE0, 0xF0, 0xF8, 0xFC on.
  const auto required =
      L::bit_or(L::bit_or(L::sub_saturated_u8(L::load(p - 1), L::splat(0xBF)),
                          L::sub_saturated_u8(L::load(p - 2), L::splat(0xDF))),
                L::bit_or(L::bit_or(L::sub_saturated_u8(L::load(p - 3), L::splat(0xEF)),
                                    L::sub_saturated_u8(L::load(p - 4), L::splat(0xF7))),
                          L::sub_saturated_u8(L::load(p - LONGEST_ANNOUNCEMENT), L::splat(0xFB))));
  const auto free_lanes = L::equal8(required, L::zero());
  const auto continuations = L::equal8(L::bit_and(bytes, L::splat(0xC0)), L::splat(0x80));
  const auto never_valid = L::equal8(L::max_u8(bytes, L::splat(0xFE)), bytes);
  return L::bit_or(L::equal8(continuations, free_lanes), never_valid);
}

// The test of sequences of at most four bytes, whose lead bytes are below
// 0xF8, in fewer operations: a nonzero lane where such a sequence is
// broken, and wherever the vector and the five bytes before it hold a
// byte above LAST_CHARACTER_LEAD (the lead of a longer sequence or of one
// beyond U+10FFFF, or a byte that is never valid), for which the whole
// test decides and the lead bytes of characters are told from the others.
template <typename Lanes>
[[gnu::always_inline]] inline VectorOf<Lanes> short_sequence_faults(const unsigned char *p,
                                                                    VectorOf<Lanes> bytes) {
  using L = Lanes;
  const auto required = L::bit_or(L::bit_or(L::sub_saturated_u8(L::load(p - 1), L::splat(0xBF)),
                                            L::sub_saturated_u8(L::load(p - 2), L::splat(0xDF))),
                                  L::sub_saturated_u8(L::load(p - 3), L::splat(0xEF)));
  const auto free_lanes = L::equal8(required, L::zero());
  // As signed bytes the continuation bytes are the ones below 0xC0.
  const auto continuations = L::greater8(L::splat(0xC0), bytes);
  const auto window_max = L::max_u8(bytes, L::load(p - LONGEST_ANNOUNCEMENT));
  const auto beyond_characters = L::sub_saturated_u8(window_max, L::splat(LAST_CHARACTER_LEAD));
  return L::bit_or(L::equal8(continuations, free_lanes), beyond_characters);
}

// A vector of ASCII with five more bytes of ASCII before it: no structure
// to check.
template <typename Lanes>
[[gnu::always_inline]] inline bool ascii_after_ascii(const unsigned char *p, VectorOf<Lanes> bytes) {
  return Lanes::byte_mask(Lanes::bit_or(bytes, Lanes::load(p - LONGEST_ANNOUNCEMENT))) == 0;
}

// The binary class by a lookup of each nibble, where the width has a byte
// shuffle: the table of the low nibble has bit h set where the byte of
// high nibble h and that low nibble is binary, the table of the high
// nibble bit h at h, so that their entries share a bit exactly for the
// binary bytes.  A byte from 0x80 up finds 0 in both (the shuffle gives 0
// for an index with its top bit set, and the high nibbles 8 to 15 have no
// bit).
using NibbleTable = std::array<uint8_t, 16>;
constexpr NibbleTable BINARY_BY_LOW_NIBBLE = [] {
  NibbleTable table{};
  for (unsigned low = 0; low < 16; low++)
    for (unsigned high = 0; high < 8; high++)
      if (zuva_isbinary(static_cast<unsigned char>(high << 4 | low))) table[low] |= 1u << high;
  return table;
}();
constexpr NibbleTable SEVEN_BIT_HIGH_NIBBLE_BITS = {1, 2, 4, 8, 16, 32, 64, 128};

// Nonzero in the lanes of binary bytes: a control character other than
// the white space of text (tab, LF, form feed, CR), or DEL.  `cr` and `lf`
// are the lanes of the CR and LF bytes.
template <typename Lanes>
[[gnu::always_inline]] inline VectorOf<Lanes> binary_lanes(VectorOf<Lanes> bytes, VectorOf<Lanes> cr,
                                                           VectorOf<Lanes> lf) {
  using L = Lanes;
  if constexpr (L::HAS_BYTE_SHUFFLE) {
    const auto by_low = L::lookup16(L::table16(BINARY_BY_LOW_NIBBLE.data()), bytes);
    return L::bit_and(by_low,
                      L::lookup16(L::table16(SEVEN_BIT_HIGH_NIBBLE_BITS.data()), L::high_nibbles(bytes)));
  } else {
    const auto control = L::equal8(L::min_u8(bytes, L::splat(LAST_CONTROL)), bytes);
    const auto text_controls = L::bit_or(
        L::bit_or(cr, lf), L::bit_or(L::equal8(bytes, L::splat(TAB)), L::equal8(bytes, L::splat(FORM_FEED))));
    return L::bit_or(L::and_not(text_controls, control), L::equal8(bytes, L::splat(DEL)));
  }
}

// The loops count in byte lanes, which a run of at most this many
// vectors cannot overflow.
constexpr size_t VECTORS_PER_RUN = 255;

// Where the run of whole vectors that starts at `p` ends: as far towards
// `stop` as VECTORS_PER_RUN of them reach.
template <typename Lanes>
const unsigned char *end_of_run(const unsigned char *p, const unsigned char *stop) {
  return p + std::min(static_cast<size_t>(stop - p) / Lanes::BYTES, VECTORS_PER_RUN) * Lanes::BYTES;
}

// One run of at most VECTORS_PER_RUN vectors.  A vector of ASCII after
// ASCII needs only the test of binary bytes; the others first take the
// short test of the structure, and the whole one only where that finds a
// suspect.
template <typename Lanes>
bool survey_utf8_run(const unsigned char *p, const unsigned char *stop, Utf8VectorCounts &counts) {
  using L = Lanes;
  const auto zero = L::zero();
  auto cr_count = zero;
  auto lf_count = zero;
  auto lead_count = zero;
  auto character_count = zero;
  auto lf_alone = zero;
  for (; p < stop; p += L::BYTES) {
    const auto bytes = L::load(p);
    const auto cr = L::equal8(bytes, L::splat(CR));
    const auto lf = L::equal8(bytes, L::splat(LF));
    lf_alone = L::bit_or(lf_alone, L::and_not(L::equal8(L::load(p - 1), L::splat(CR)), lf));
    cr_count = L::sub8(cr_count, cr);
    lf_count = L::sub8(lf_count, lf);
    if (ascii_after_ascii<L>(p, bytes)) {
      if (L::any(binary_lanes<L>(bytes, cr, lf))) return false;
      continue;
    }
    lead_count = L::sub8(lead_count, at_least<L>(bytes, FIRST_LEAD));
    const auto from_first_character = at_least<L>(bytes, FIRST_CHARACTER_LEAD);
    const auto binary = binary_lanes<L>(bytes, cr, lf);
    // Valid text mostly passes the short test.
    if (!L::any(L::bit_or(binary, short_sequence_faults<L>(p, bytes)))) [[likely]] {
      character_count = L::sub8(character_count, from_first_character);
      continue;
    }
    if (L::any(L::bit_or(binary, structure_faults<L>(p, bytes)))) return false;
    const auto beyond_characters = at_least<L>(bytes, LAST_CHARACTER_LEAD + 1);
    character_count = L::sub8(character_count, L::and_not(beyond_characters, from_first_character));
  }
  counts.cr += L::sum8(cr_count);
  counts.lf += L::sum8(lf_count);
  counts.leads += L::sum8(lead_count);
  counts.characters += L::sum8(character_count);
  if (L::any_of_mask(lf_alone)) counts.lf_alone = true;
  return true;
}

// ---- byte classes ----

constexpr bool counts_class(ByteClasses classes, ByteClasses one) { return (classes & one) != 0; }

// At most VECTORS_PER_RUN vectors from `p` to `stop`, counted in byte lanes.
template <typename Lanes, ByteClasses CLASSES>
void survey_byte_class_run(const unsigned char *p, const unsigned char *stop, ByteClassVectorCounts &counts) {
  using L = Lanes;
  const auto zero = L::zero();
  auto binary = zero;
  auto low = zero;
  auto cr_count = zero;
  auto lf_count = zero;
  auto eight_bit = zero;
  auto from_lead = zero;
  auto from_long_lead = zero;
  auto from_never_lead = zero;
  for (; p < stop; p += L::BYTES) {
    const auto bytes = L::load(p);
    const auto cr = L::equal8(bytes, L::splat(CR));
    const auto lf = L::equal8(bytes, L::splat(LF));
    if constexpr (counts_class(CLASSES, BYTE_CLASS_BINARY))
      binary = L::bit_or(binary, binary_lanes<L>(bytes, cr, lf));
    if constexpr (counts_class(CLASSES, BYTE_CLASS_LOW))
      low = L::sub8(low, L::equal8(L::min_u8(bytes, L::splat(HIGHEST_PLAUSIBLE_HIGH_BYTE)), bytes));
    if constexpr (counts_class(CLASSES, BYTE_CLASS_LINE_ENDS)) {
      cr_count = L::sub8(cr_count, cr);
      lf_count = L::sub8(lf_count, lf);
    }
    if constexpr (counts_class(CLASSES, BYTE_CLASS_EIGHT_BIT))
      eight_bit = L::sub8(eight_bit, L::greater8(zero, bytes));
    if constexpr (counts_class(CLASSES, BYTE_CLASS_UTF8)) {
      from_lead = L::sub8(from_lead, at_least<L>(bytes, FIRST_LEAD));
      from_long_lead = L::sub8(from_long_lead, at_least<L>(bytes, FIRST_LONG_LEAD));
      from_never_lead = L::sub8(from_never_lead, at_least<L>(bytes, FIRST_NEVER_LEAD));
    }
  }
  counts.binary = counts.binary || L::any(binary);
  counts.low += L::sum8(low);
  counts.cr += L::sum8(cr_count);
  counts.lf += L::sum8(lf_count);
  counts.eight_bit += L::sum8(eight_bit);
  counts.from_lead += L::sum8(from_lead);
  counts.from_long_lead += L::sum8(from_long_lead);
  counts.from_never_lead += L::sum8(from_never_lead);
}

template <typename Lanes, ByteClasses CLASSES>
void survey_byte_class_runs(const unsigned char *p, const unsigned char *stop,
                            ByteClassVectorCounts &counts) {
  while (p < stop) {
    const unsigned char *run_end = end_of_run<Lanes>(p, stop);
    survey_byte_class_run<Lanes, CLASSES>(p, run_end, counts);
    p = run_end;
  }
}

// ---- 16-bit units ----

// Units, high byte above, of the pairs at `p` in order ORDER.
template <typename Lanes, unsigned ORDER>
[[gnu::always_inline]] inline VectorOf<Lanes> load_units(const unsigned char *p) {
  const auto pairs = Lanes::load(p);
  if constexpr (ORDER == 1) return pairs;
  return Lanes::swap_bytes16(pairs);
}

template <typename Lanes>
[[gnu::always_inline]] inline VectorOf<Lanes> units_between(VectorOf<Lanes> units, int first, int last) {
  return Lanes::bit_and(Lanes::greater16(units, Lanes::splat16(static_cast<uint16_t>(first - 1))),
                        Lanes::greater16(Lanes::splat16(static_cast<uint16_t>(last + 1)), units));
}

template <typename Lanes>
[[gnu::always_inline]] inline VectorOf<Lanes> unit_is(VectorOf<Lanes> units, uint16_t unit) {
  return Lanes::equal16(units, Lanes::splat16(unit));
}

// The signed comparisons hold for the units from 0x8000 up as well, which
// lie below every bound.
template <typename Lanes>
[[gnu::always_inline]] inline VectorOf<Lanes> plausible_units(VectorOf<Lanes> units) {
  using L = Lanes;
  const auto white = L::bit_or(L::bit_or(unit_is<L>(units, TAB), unit_is<L>(units, LF)),
                               L::bit_or(unit_is<L>(units, FORM_FEED), unit_is<L>(units, CR)));
  return L::bit_or(L::bit_or(units_between<L>(units, FIRST_PLAUSIBLE_ABOVE_ASCII, LAST_PLAUSIBLE_UNIT),
                             units_between<L>(units, FIRST_PRINTABLE, LAST_PRINTABLE)),
                   white);
}

template <typename Lanes, unsigned ORDER>
uint32_t count_ucs2_in_order(const unsigned char *buffer, uint32_t i, uint32_t stop, bool after_cr,
                             UnitVectorCounts &counts) {
  using L = Lanes;
  constexpr uint32_t BYTES = L::BYTES;
  auto plausible = L::zero();
  auto cr_count = L::zero();
  auto lf_count = L::zero();
  auto lf_alone = L::zero();
  for (; i < stop; i += BYTES) {
    const auto units = load_units<L, ORDER>(buffer + i);
    if (L::any_of_mask(L::bit_or(unit_is<L>(units, MARK), unit_is<L>(units, SWAPPED_MARK)))) break;
    const auto cr = unit_is<L>(units, CR);
    const auto lf = unit_is<L>(units, LF);
    lf_alone = L::bit_or(lf_alone, L::and_not(L::lanes16_before(cr, after_cr), lf));
    after_cr = (L::byte_mask(cr) >> (BYTES - 1)) != 0;
    plausible = L::sub16(plausible, plausible_units<L>(units));
    cr_count = L::sub16(cr_count, cr);
    lf_count = L::sub16(lf_count, lf);
  }
  counts.plausible += L::sum16(plausible);
  counts.cr += L::sum16(cr_count);
  counts.lf += L::sum16(lf_count);
  if (L::any_of_mask(lf_alone)) counts.lf_alone = true;
  return i;
}

// ---- the box-drawing sweep ----

// Bit h - 8 at entry h from 8 up: the column of a high nibble in the
// nibble tables of a sweep.
constexpr NibbleTable EIGHT_BIT_HIGH_NIBBLE_BITS = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, 128};

// The sweep's tables, each in every 16 bytes of a vector.
template <typename Lanes>
struct NibbleVectors {
  VectorOf<Lanes> horizontal_by_low_nibble;
  VectorOf<Lanes> vertical_by_low_nibble;
  VectorOf<Lanes> high_nibble_bits;
};

// The lanes of `bytes` that are not in the set of 8-bit bytes whose nibble
// table is `by_low_nibble`, for the column bits `high` of their high
// nibbles.
template <typename Lanes>
[[gnu::always_inline]] inline VectorOf<Lanes> outside_lanes(VectorOf<Lanes> by_low_nibble,
                                                            VectorOf<Lanes> low, VectorOf<Lanes> high) {
  return Lanes::equal8(Lanes::bit_and(Lanes::lookup16(by_low_nibble, low), high), Lanes::zero());
}

// What the sweep finds in the positions of one vector.
struct VectorSeeds {
  uint32_t seeds;
  uint32_t lone;
};

// The seeds of the positions of the vector from `p` on are those where a
// run may start.  An 8-bit byte between two 7-bit ones is a stretch of its
// own, which no horizontal pass touches and whose neighbours no row
// changes: it goes exactly when some row has it for a vertical character
// and white space surrounds it.  Those between low bytes (up to
// LAST_SPACE), which every white-space byte is, are gathered for that test, and need
// no closer look.  Reads the byte before the vector and the byte after.
template <typename Lanes>
[[gnu::always_inline]] inline VectorSeeds seed_lanes(const unsigned char *p,
                                                     const NibbleVectors<Lanes> &tables) {
  using L = Lanes;
  const auto here = L::load(p);
  const auto after = L::load(p + 1);
  const auto low = L::bit_and(here, L::splat(0x0F));
  const auto high = L::lookup16(tables.high_nibble_bits, L::high_nibbles(here));
  const auto runs =
      L::and_not(outside_lanes<L>(tables.horizontal_by_low_nibble, low, high), L::equal8(here, after));
  const auto window = L::max_u8(L::load(p - 1), after);
  const auto between = L::equal8(L::min_u8(window, L::splat(LAST_SPACE)), window);
  const auto lone = L::and_not(outside_lanes<L>(tables.vertical_by_low_nibble, low, high), between);
  return {L::byte_mask(runs), L::byte_mask(lone)};
}

}  // namespace

template <typename Lanes>
bool VectorLoops<Lanes>::utf8_structure_valid(const unsigned char *p, const unsigned char *stop) {
  for (; p < stop; p += Lanes::BYTES) {
    const auto bytes = Lanes::load(p);
    if (ascii_after_ascii<Lanes>(p, bytes)) continue;
    if (Lanes::byte_mask(structure_faults<Lanes>(p, bytes)) != 0) return false;
  }
  return true;
}

template <typename Lanes>
bool VectorLoops<Lanes>::survey_utf8(const unsigned char *p, const unsigned char *stop,
                                     Utf8VectorCounts &counts) {
  while (p < stop) {
    const unsigned char *run_end = end_of_run<Lanes>(p, stop);
    if (!survey_utf8_run<Lanes>(p, run_end, counts)) return false;
    p = run_end;
  }
  return true;
}

template <typename Lanes>
void VectorLoops<Lanes>::survey_byte_classes(const unsigned char *p, const unsigned char *stop,
                                             ByteClasses classes, ByteClassVectorCounts &counts) {
  switch (classes) {
    case UNIT_TEST_CLASSES:
      return survey_byte_class_runs<Lanes, UNIT_TEST_CLASSES>(p, stop, counts);
    case EIGHT_BIT_TEXT_CLASSES:
      return survey_byte_class_runs<Lanes, EIGHT_BIT_TEXT_CLASSES>(p, stop, counts);
    default:
      return survey_byte_class_runs<Lanes, ALL_BYTE_CLASSES>(p, stop, counts);
  }
}

template <typename Lanes>
const unsigned char *VectorLoops<Lanes>::find_zero_half(const unsigned char *p, const unsigned char *stop) {
  for (; p < stop; p += Lanes::BYTES)
    if (Lanes::any_of_mask(Lanes::equal16(Lanes::load(p), Lanes::zero()))) return p;
  return stop;
}

template <typename Lanes>
uint32_t VectorLoops<Lanes>::count_ucs2(const unsigned char *buffer, uint32_t i, uint32_t stop,
                                        unsigned order, bool after_cr, UnitVectorCounts &counts) {
  return order == 0 ? count_ucs2_in_order<Lanes, 0>(buffer, i, stop, after_cr, counts)
                    : count_ucs2_in_order<Lanes, 1>(buffer, i, stop, after_cr, counts);
}

// The counts of a row go a vector at a time, with the masks of the same
// pairs widened to the counts' lanes: a charset's known pairs are the sum
// of the counts whose mask has its bit.  Most pairs of byte values never
// occur in text, and their vectors of counts are passed over.  A lane
// sums counts of one sample, whose pairs number less than 2^32.
template <typename Lanes>
uint64_t VectorLoops<Lanes>::known_pairs_of_counts(const uint32_t *pair_counts, const uint8_t *pair_masks,
                                                   uint32_t ncharsets, uint32_t *known) {
  using L = Lanes;
  constexpr unsigned LANES = L::BYTES / sizeof(uint32_t);
  VectorOf<L> sums[8];
  for (auto &sum : sums) sum = L::zero();
  auto eight_bit = L::zero();
  for (unsigned second = 0; second < 256; second++) {
    for (unsigned first = 0; first < 256; first += LANES) {
      const uint32_t index =
          pair_index(static_cast<unsigned char>(first), static_cast<unsigned char>(second));
      const auto counts = L::load(pair_counts + index);
      if (!L::any(counts)) continue;
      const auto masks = L::widen8to32(pair_masks + index);
      for (uint32_t i = 0; i < ncharsets; i++) {
        const auto bit = L::splat32(1u << i);
        sums[i] = L::add32(sums[i], L::bit_and(L::equal32(L::bit_and(masks, bit), bit), counts));
      }
      if ((first | second) >= FIRST_NON_ASCII_BYTE) eight_bit = L::add32(eight_bit, counts);
    }
  }
  for (uint32_t i = 0; i < ncharsets; i++) known[i] = L::sum32(sums[i]);
  return L::sum32(eight_bit);
}

// The sums go by bands of columns, in as many registers as the band has
// vectors.
template <typename Lanes>
void VectorLoops<Lanes>::sum_pair_rows(const uint32_t *pair_counts, uint32_t *counts) {
  using L = Lanes;
  constexpr unsigned VECTORS_PER_BAND = 8;
  constexpr unsigned LANES = L::BYTES / sizeof(uint32_t);
  for (unsigned band = 0; band < NUMBER_OF_BYTE_VALUES; band += VECTORS_PER_BAND * LANES) {
    VectorOf<L> sums[VECTORS_PER_BAND];
    for (auto &sum : sums) sum = L::zero();
    for (unsigned second = 0; second < NUMBER_OF_BYTE_VALUES; second++) {
      const uint32_t *row = pair_counts + pair_index(0, static_cast<unsigned char>(second)) + band;
      for (unsigned k = 0; k < VECTORS_PER_BAND; k++) sums[k] = L::add32(sums[k], L::load(row + k * LANES));
    }
    for (unsigned k = 0; k < VECTORS_PER_BAND; k++) L::store(counts + band + k * LANES, sums[k]);
  }
}

// Takes the lone bytes `bits` of the block at `p` into `lone` if there is
// room for every position of a block; false if not.
inline bool take_lone(LonePositions &lone, uint32_t p, uint64_t bits) {
  if (bits == 0) return true;
  if (lone.count + 64 > lone.capacity) return false;
  for (; bits != 0; bits &= bits - 1)
    lone.positions[lone.count++] = p + static_cast<uint32_t>(std::countr_zero(bits));
  return true;
}

template <typename Lanes>
SweepBlock NibbleSweepLoops<Lanes>::find_block(const unsigned char *sample, uint32_t p, uint32_t size,
                                               uint32_t resume, const SweepNibbleTables &tables,
                                               LonePositions &lone) {
  using L = Lanes;
  constexpr uint32_t BYTES = L::BYTES;
  const NibbleVectors<L> vectors{L::table16(tables.horizontal_by_low_nibble),
                                 L::table16(tables.vertical_by_low_nibble),
                                 L::table16(EIGHT_BIT_HIGH_NIBBLE_BITS.data())};
  // Two registers a step: seeds are rare, and the test of the step's mask
  // is what the loop mostly waits on.
  while (size - p > 2 * BYTES) {
    const VectorSeeds first = seed_lanes<L>(sample + p, vectors);
    const VectorSeeds second = seed_lanes<L>(sample + p + BYTES, vectors);
    const uint64_t seeds = first.seeds | uint64_t{second.seeds} << BYTES;
    const uint64_t lone_bits = first.lone | uint64_t{second.lone} << BYTES;
    if (seeds != 0 || !take_lone(lone, p, lone_bits)) return {p, 2 * BYTES, seeds, lone_bits};
    p = std::max(p + 2 * BYTES, resume);
  }
  while (size - p > BYTES) {
    const VectorSeeds one = seed_lanes<L>(sample + p, vectors);
    if (one.seeds != 0 || !take_lone(lone, p, one.lone)) return {p, BYTES, one.seeds, one.lone};
    p = std::max(p + BYTES, resume);
  }
  return {p, 0, 0, 0};
}

#endif  // ZUVA_VECTOR_FORMS_H
