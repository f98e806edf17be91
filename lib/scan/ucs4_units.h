// The reading of a sample in 32-bit units in each of the four byte orders
// for the UCS-4 test (module ucs4_units).
#ifndef ZUVA_UCS4_UNITS_H
#define ZUVA_UCS4_UNITS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "core/cpu.h"
#include "core/zuva_private.h"

// The permutation that leads from byte order number `step` to the next,
// by step mod 2: reversing the four bytes of each unit, then swapping the
// bytes of each 16-bit half.
inline constexpr std::array<ZuvaSurface, 2> PERMS = {ZUVA_SURFACE_PERM_4321, ZUVA_SURFACE_PERM_21};
inline constexpr size_t UCS4_ORDERS = 4;

// The surface of byte order k is the composition of the permutations that
// led to it.  Both permutations and their product (swapping the halves)
// form a group in which composing is the exclusive or of the bits.
constexpr std::array<ZuvaSurface, UCS4_ORDERS> make_order_surfaces() {
  std::array<ZuvaSurface, UCS4_ORDERS> surfaces{};
  for (size_t k = 1; k < UCS4_ORDERS; k++) surfaces[k] = surfaces[k - 1] ^ PERMS[(k - 1) % PERMS.size()];
  return surfaces;
}

inline constexpr std::array<ZuvaSurface, UCS4_ORDERS> ORDER_SURFACES = make_order_surfaces();

static_assert(ORDER_SURFACES[0] == 0 && ORDER_SURFACES[1] == ZUVA_SURFACE_PERM_4321);
static_assert(ORDER_SURFACES[2] == (ZUVA_SURFACE_PERM_4321 | ZUVA_SURFACE_PERM_21));
static_assert(ORDER_SURFACES[3] == ZUVA_SURFACE_PERM_21);
// The last permutation brings the buffer back to the caller's byte order.
static_assert((ORDER_SURFACES[UCS4_ORDERS - 1] ^ PERMS[(UCS4_ORDERS - 1) % PERMS.size()]) == 0);

inline constexpr uint32_t UCS4_UNIT = 4;
inline constexpr uint64_t UCS4_PLAUSIBLE = 4;
inline constexpr std::array<unsigned char, UCS4_UNIT> UCS4_MARK = {0x00, 0x00, 0xFE, 0xFF};

// The plausibility counts of the UCS-4 test in its four byte orders (order
// 0 reads a unit as stored, 1 reversed, 2 with its halves swapped, 3 with
// the bytes of each half swapped): adds those of the 4-byte units of
// [begin, end), whose length is a multiple of 4, with the loop of kind
// `loop` (or the next narrower one); every kind adds alike.
using UnitOrderCounts = std::array<uint64_t, 4>;
void add_unit_counts(const unsigned char *begin, const unsigned char *end, UnitOrderCounts &counts,
                     LoopKind loop);
static_assert(std::tuple_size_v<UnitOrderCounts> == UCS4_ORDERS);

struct Ucs4Verdict {
  size_t best_order;
  int64_t net;      // the best order's count less the counts of the others
  ZuvaSurface eol;  // of the best order, when its count reaches `significant`
};

// Counts the plausible units of all four byte orders in one read of the
// sample, which stays as it is.  A unit can be plausible only in the orders
// that read two of its zero bytes first: orders 0 and 3 take bytes 0 and 1
// as the most significant, orders 1 and 2 bytes 3 and 2, so each half of
// the unit is tested once for zero and most units of other text are passed
// over at that test.  A byte-order mark read in an order at the start
// earns that order the mark bonus instead, and leaves the first unit out
// of its range.
Ucs4Verdict evaluate_ucs4_orders(const unsigned char *sample, uint32_t size, uint32_t significant,
                                 LoopKind loop);

#endif  // ZUVA_UCS4_UNITS_H
