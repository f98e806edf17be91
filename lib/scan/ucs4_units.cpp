// The plausible units of a sample in the four byte orders of UCS-4, read
// in one pass: a unit counts only where two of its bytes are zero, which
// a word or a vector at a time passes over elsewhere.

#include "scan/ucs4_units.h"

#include <cstddef>

#include "core/bytes.h"
#include "scan/mark_bonus.h"
#include "scan/unit_form.h"
#include "vector/vector.h"
#include "vector/vector_loops.h"

namespace {

// Where byte order k reads the bytes of a stored unit, most significant
// first.  Order 0 reads the unit as it is stored; each next order is the
// one before it permuted by PERMS, which reverses the unit or swaps the
// bytes of its halves.
using UnitView = std::array<uint8_t, UCS4_UNIT>;
constexpr std::array<UnitView, UCS4_ORDERS> ORDER_VIEWS = [] {
  std::array<UnitView, UCS4_ORDERS> views{};
  views[0] = {0, 1, 2, 3};
  for (size_t k = 1; k < UCS4_ORDERS; k++) {
    const UnitView &before = views[k - 1];
    views[k] = PERMS[(k - 1) % PERMS.size()] == ZUVA_SURFACE_PERM_4321
                   ? UnitView{before[3], before[2], before[1], before[0]}
                   : UnitView{before[1], before[0], before[3], before[2]};
  }
  return views;
}();
static_assert(ORDER_VIEWS[1] == UnitView{3, 2, 1, 0} && ORDER_VIEWS[2] == UnitView{2, 3, 0, 1} &&
              ORDER_VIEWS[3] == UnitView{1, 0, 3, 2});

// The unit at `unit` as byte order k reads it.
UnitView read_unit(const unsigned char *unit, size_t order) {
  const UnitView &view = ORDER_VIEWS[order];
  return {unit[view[0]], unit[view[1]], unit[view[2]], unit[view[3]]};
}

// The two most significant bytes of a plausible unit are 0; the value of
// the other two is plausible by the last two bytes alone.
uint64_t plausible_low_half(unsigned char third, unsigned char fourth) {
  return is_plausible_value(third, fourth) ? UCS4_PLAUSIBLE : 0;
}

uint64_t plausible_unit(const UnitView &unit) {
  return unit[0] == 0 && unit[1] == 0 ? plausible_low_half(unit[2], unit[3]) : 0;
}

bool is_ucs4_char(const UnitView &unit, unsigned char c) {
  return unit[0] == 0 && unit[1] == 0 && unit[2] == 0 && unit[3] == c;
}

// The line terminators of the units [begin, end) in byte order `order`.
ZuvaSurface ucs4_eol_surface(const unsigned char *begin, const unsigned char *end, size_t order) {
  uint64_t cr_units = 0;
  uint64_t lf_units = 0;
  bool every_lf_after_cr = true;
  bool previous_is_cr = false;
  for (const unsigned char *unit = begin; unit < end; unit += UCS4_UNIT) {
    const UnitView read = read_unit(unit, order);
    const bool is_cr = is_ucs4_char(read, CR);
    if (is_cr) cr_units++;
    if (is_ucs4_char(read, LF)) {
      lf_units++;
      if (unit != begin && !previous_is_cr) every_lf_after_cr = false;
    }
    previous_is_cr = is_cr;
  }
  return unit_eol_surface(cr_units, lf_units, every_lf_after_cr);
}

// The units of [begin, end) in one order after the other.
void add_unit_counts_by_unit(const unsigned char *begin, const unsigned char *end, UnitOrderCounts &counts) {
  for (const unsigned char *u = begin; u < end; u += UCS4_UNIT) {
    if ((u[0] | u[1]) == 0) {
      counts[0] += plausible_low_half(u[2], u[3]);
      counts[3] += plausible_low_half(u[3], u[2]);
    }
    if ((u[2] | u[3]) == 0) {
      counts[1] += plausible_low_half(u[1], u[0]);
      counts[2] += plausible_low_half(u[0], u[1]);
    }
  }
}

// A unit counts in an order only when its two bytes read first are 0, an
// aligned 16-bit half of zeros; the text of other encodings seldom has
// one, so the units are passed over a word or a vector at a time until one
// holds such a half, and only that word or vector is read unit by unit.
constexpr Word HALF_LOW_BITS = 0x0001000100010001;
constexpr Word HALF_HIGH_BITS = 0x8000800080008000;

bool has_zero_half(Word word) { return ((word - HALF_LOW_BITS) & ~word & HALF_HIGH_BITS) != 0; }

void add_unit_counts_portable(const unsigned char *p, const unsigned char *end, UnitOrderCounts &counts) {
  for (; end - p >= static_cast<ptrdiff_t>(WORD_BYTES); p += WORD_BYTES)
    if (has_zero_half(load_little_endian(p))) add_unit_counts_by_unit(p, p + WORD_BYTES, counts);
  add_unit_counts_by_unit(p, end, counts);
}

template <typename Lanes>
void add_unit_counts_with(const unsigned char *p, const unsigned char *end, UnitOrderCounts &counts) {
  if constexpr (!IS_PORTABLE<Lanes>) {
    const unsigned char *stop = p + static_cast<size_t>(end - p) / Lanes::BYTES * Lanes::BYTES;
    while ((p = VectorLoops<Lanes>::find_zero_half(p, stop)) != stop) {
      add_unit_counts_by_unit(p, p + Lanes::BYTES, counts);
      p += Lanes::BYTES;
    }
  }
  add_unit_counts_portable(p, end, counts);
}

}  // namespace

void add_unit_counts(const unsigned char *begin, const unsigned char *end, UnitOrderCounts &counts,
                     LoopKind loop) {
  with_vector_width(loop, [&](auto lanes) { add_unit_counts_with<decltype(lanes)>(begin, end, counts); });
}

Ucs4Verdict evaluate_ucs4_orders(const unsigned char *sample, uint32_t size, uint32_t significant,
                                 LoopKind loop) {
  UnitOrderCounts counts{};
  std::array<bool, UCS4_ORDERS> marked{};
  for (size_t k = 0; k < UCS4_ORDERS; k++) {
    const UnitView first = read_unit(sample, k);
    marked[k] = first == UCS4_MARK;
    counts[k] = marked[k] ? mark_bonus(size, UCS4_MARK_DIVISOR) : plausible_unit(first);
  }
  add_unit_counts(sample + UCS4_UNIT, sample + size, counts, loop);

  Ucs4Verdict verdict{0, 0, 0};
  uint64_t total = 0;
  for (size_t k = 0; k < UCS4_ORDERS; k++) {
    total += counts[k];
    // Strictly more: on a tie the order counted first stays best.
    if (counts[k] > counts[verdict.best_order]) verdict.best_order = k;
  }
  const size_t best = verdict.best_order;
  verdict.net = 2 * static_cast<int64_t>(counts[best]) - static_cast<int64_t>(total);
  // Only the best order's line terminators can be reported, and only when
  // its count reaches the minimum: below it the sample is turned away.
  if (counts[best] / UCS4_PLAUSIBLE >= significant) {
    const unsigned char *begin = sample + (marked[best] ? UCS4_UNIT : 0);
    verdict.eol = ucs4_eol_surface(begin, sample + size, best);
  }
  return verdict;
}
