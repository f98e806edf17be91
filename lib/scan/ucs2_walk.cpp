// The walk over the pairs of a sample in the byte order in force, which a
// byte-order mark of the other order switches: the plausible units, the
// marks and the line ends, four pairs at a time from a table of every
// unit or a vector at a time.

#include "scan/ucs2_walk.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/bytes.h"
#include "scan/unit_form.h"
#include "vector/vector.h"
#include "vector/vector_loops.h"

namespace {

struct Ucs2LineEnds {
  uint64_t cr_units = 0;
  uint64_t lf_units = 0;
  bool every_lf_after_cr = true;
};

// What a unit that is no byte-order mark adds to the plausibility count:
// by its high byte from 1 up, by its low byte when the high one is 0.
constexpr uint8_t UCS2_PLAUSIBLE = 2;
constexpr uint8_t ucs2_unit_weight(unsigned char high, unsigned char low) {
  return is_plausible_value(high, low) ? UCS2_PLAUSIBLE : 0;
}

// Both bytes are 0xFE or 0xFF and they differ: a byte-order mark in one
// order or the other.
constexpr bool is_either_mark(unsigned char high, unsigned char low) {
  return (high & low) >= 0xFE && high != low;
}

constexpr bool is_line_end_unit(unsigned char high, unsigned char low) {
  return high == 0 && (low == CR || low == LF);
}

// Every 16-bit unit, high byte first, classed for the walk: its weight, or
// UCS2_SPECIAL for a mark (of either order) and a CR or LF unit, which
// need more than a weight.  Four weights sum to at most 8, so a sum of
// four entries reaches UCS2_SPECIAL exactly when one of them is special.
constexpr uint8_t UCS2_SPECIAL = 0x40;
constexpr std::array<uint8_t, 65536> UCS2_UNIT_CLASS = [] {
  // Only the units below U+0500 weigh anything, and only four are special:
  // the table is filled from them, the rest stay 0.
  std::array<uint8_t, 65536> classes{};
  for (unsigned unit = 0; unit < (HIGHEST_PLAUSIBLE_HIGH_BYTE + 1) << 8; unit++)
    classes[unit] =
        ucs2_unit_weight(static_cast<unsigned char>(unit >> 8), static_cast<unsigned char>(unit & 0xFF));
  for (const unsigned unit : {0xFEFFu, 0xFFFEu, unsigned{CR}, unsigned{LF}}) classes[unit] = UCS2_SPECIAL;
  return classes;
}();
static_assert(4 * UCS2_PLAUSIBLE < UCS2_SPECIAL);

// Walks the pairs from `i` on in byte order ORDER (0 takes the first byte
// of a pair as the high one, 1 the second) until a mark of the other order
// switches it; returns where the walk goes on, and whether it switched.
// The order is fixed inside, so that a pair costs no test of it.
struct Ucs2Stop {
  uint32_t next;
  bool switched;
};

// One pair, the unit at `i`; returns whether it switched the order.
template <unsigned ORDER>
bool step_ucs2_pair(const unsigned char *buffer, uint32_t i, uint32_t bonus, Ucs2Walk &walk,
                    Ucs2LineEnds &ends) {
  const unsigned char high = buffer[i + ORDER];
  const unsigned char low = buffer[i + 1 - ORDER];
  if (is_either_mark(high, low)) {
    if (i == 0)
      walk.plausible += bonus;
    else
      walk.marks++;
    return high == 0xFF;
  }
  walk.plausible += ucs2_unit_weight(high, low);
  if (!is_line_end_unit(high, low)) return false;
  if (low == CR) {
    ends.cr_units++;
    return false;
  }
  ends.lf_units++;
  // The unit before, read in the order now in force.
  const bool after_cr = i > 0 && buffer[i - 2 + ORDER] == 0 && buffer[i - 1 - ORDER] == CR;
  if (i > 0 && !after_cr) ends.every_lf_after_cr = false;
  return false;
}

// The pairs go four at a time, from one 8-byte load and four lookups in
// UCS2_UNIT_CLASS, wherever none of them is special; a block that holds a
// special one is walked pair by pair.
constexpr uint32_t UCS2_BLOCK = 8;

template <unsigned ORDER>
uint32_t ucs2_block_sum(const unsigned char *p) {
  const Word word = load_little_endian(p);
  uint32_t sum = 0;
  for (unsigned k = 0; k < UCS2_BLOCK / 2; k++) {
    // The pair's first byte is the low one of the 16-bit window.
    const auto window = static_cast<uint16_t>(word >> (16 * k));
    const uint16_t unit = ORDER == 0 ? static_cast<uint16_t>(window >> 8 | window << 8) : window;
    sum += UCS2_UNIT_CLASS[unit];
  }
  return sum;
}

template <unsigned ORDER>
Ucs2Stop walk_ucs2_in_order(const unsigned char *buffer, uint32_t size, uint32_t i, uint32_t bonus,
                            Ucs2Walk &walk, Ucs2LineEnds &ends) {
  while (size - i >= UCS2_BLOCK) {
    const uint32_t sum = ucs2_block_sum<ORDER>(buffer + i);
    if (sum < UCS2_SPECIAL) {
      walk.plausible += sum;
      i += UCS2_BLOCK;
      continue;
    }
    for (const uint32_t stop = i + UCS2_BLOCK; i < stop; i += 2)
      if (step_ucs2_pair<ORDER>(buffer, i, bonus, walk, ends)) return {i + 2, true};
  }
  for (; i < size; i += 2)
    if (step_ucs2_pair<ORDER>(buffer, i, bonus, walk, ends)) return {i + 2, true};
  return {size, false};
}

// The vector loops take the units of a byte order at once: each unit's
// weight, the CR and LF units, and the LF units that do not follow a CR
// unit; a vector that holds a mark of either order is walked pair by pair,
// as a mark may switch the order.  The first pair, whose mark earns the
// bonus, is always walked alone.  Lanes count in 16 bits, which a run of
// at most UCS2_VECTORS_PER_RUN vectors cannot overflow.
static_assert(is_plausible_value(0, FIRST_PRINTABLE) && is_plausible_value(0, LAST_PRINTABLE) &&
              !is_plausible_value(0, LAST_PRINTABLE + 1) && !is_plausible_value(0, FIRST_PRINTABLE - 1));

// Whether the pair before `i` (at least 2) is a CR unit in order ORDER.
template <unsigned ORDER>
bool follows_cr_unit(const unsigned char *buffer, uint32_t i) {
  return buffer[i - 2 + ORDER] == 0 && buffer[i - 1 - ORDER] == CR;
}

// Walks the pairs of [i, i + bytes) one by one.
template <unsigned ORDER>
Ucs2Stop walk_pairs(const unsigned char *buffer, uint32_t i, uint32_t bytes, uint32_t bonus, Ucs2Walk &walk,
                    Ucs2LineEnds &ends) {
  for (const uint32_t stop = i + bytes; i < stop; i += 2)
    if (step_ucs2_pair<ORDER>(buffer, i, bonus, walk, ends)) return {i + 2, true};
  return {i, false};
}

template <typename Lanes, unsigned ORDER>
Ucs2Stop walk_ucs2_with(const unsigned char *buffer, uint32_t size, uint32_t i, uint32_t bonus,
                        Ucs2Walk &walk, Ucs2LineEnds &ends) {
  if constexpr (IS_PORTABLE<Lanes>) {
    return walk_ucs2_in_order<ORDER>(buffer, size, i, bonus, walk, ends);
  } else {
    constexpr uint32_t BYTES = Lanes::BYTES;
    if (i == 0 && step_ucs2_pair<ORDER>(buffer, 0, bonus, walk, ends)) return {2, true};
    if (i == 0) i = 2;
    while (size - i >= BYTES) {
      const uint32_t stop =
          i + static_cast<uint32_t>(std::min<size_t>((size - i) / BYTES, UCS2_VECTORS_PER_RUN)) * BYTES;
      UnitVectorCounts counts;
      i = VectorLoops<Lanes>::count_ucs2(buffer, i, stop, ORDER, follows_cr_unit<ORDER>(buffer, i), counts);
      walk.plausible += UCS2_PLAUSIBLE * counts.plausible;
      ends.cr_units += counts.cr;
      ends.lf_units += counts.lf;
      if (counts.lf_alone) ends.every_lf_after_cr = false;
      if (i < stop) {
        // The vector at i holds a mark.
        const Ucs2Stop marked = walk_pairs<ORDER>(buffer, i, BYTES, bonus, walk, ends);
        if (marked.switched) return marked;
        i = marked.next;
      }
    }
    return walk_pairs<ORDER>(buffer, i, size - i, bonus, walk, ends);
  }
}

template <unsigned ORDER>
Ucs2Stop walk_ucs2_with(const unsigned char *buffer, uint32_t size, uint32_t i, uint32_t bonus,
                        Ucs2Walk &walk, Ucs2LineEnds &ends, LoopKind loop) {
  return with_vector_width(loop, [&](auto lanes) {
    return walk_ucs2_with<decltype(lanes), ORDER>(buffer, size, i, bonus, walk, ends);
  });
}

}  // namespace

// Reads the pairs in the byte order in force, which a mark of the other
// order switches for the rest of the sample.
Ucs2Walk walk_ucs2(const unsigned char *buffer, uint32_t size, uint32_t bonus, LoopKind loop) {
  // Without a mark, a first character that reads as printable ASCII in
  // little-endian order decides for that order.
  unsigned order = ucs2_starts_little_endian(buffer) ? 1 : 0;
  Ucs2Walk walk;
  Ucs2LineEnds ends;
  for (uint32_t i = 0; i < size;) {
    const Ucs2Stop stop = order == 0 ? walk_ucs2_with<0>(buffer, size, i, bonus, walk, ends, loop)
                                     : walk_ucs2_with<1>(buffer, size, i, bonus, walk, ends, loop);
    if (stop.switched) order ^= 1;
    i = stop.next;
  }
  walk.swapped = order == 1;
  walk.eol = unit_eol_surface(ends.cr_units, ends.lf_units, ends.every_lf_after_cr);
  return walk;
}
