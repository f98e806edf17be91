// The loops that read many bytes at once, written once over the vector
// width (vector_forms.h) and compiled for each width that the build has:
// SSE2 in vector_sse2.cpp, AVX2 in vector_avx2.cpp.  A module picks the
// width with with_vector_width (vector.h) and runs its portable form, the
// reference, where there is none.  Each loop reads whole vectors only; the
// modules read the bytes before and after with their portable forms.
#ifndef ZUVA_VECTOR_LOOPS_H
#define ZUVA_VECTOR_LOOPS_H

#include <cstddef>
#include <cstdint>

#include "vector/vector.h"

// Bytes that the loops test.
inline constexpr unsigned char TAB = 0x09;
inline constexpr unsigned char FORM_FEED = 0x0C;
inline constexpr unsigned char LAST_CONTROL = 0x1F;
inline constexpr unsigned char DEL = 0x7F;
// The highest byte of the white-space class.
inline constexpr unsigned char LAST_SPACE = 0x20;

// Byte values 0x00..0x04: the high bytes of the UCS-2 units of U+0000 to
// U+04FF, where nearly all text of the supported languages lies.
inline constexpr unsigned HIGHEST_PLAUSIBLE_HIGH_BYTE = 0x04;

// Bytes from 0xC0 up, two leading ones or more: in a structurally valid
// range, the lead bytes of UTF-8; from 0xE0 those of three bytes or more;
// 0xFE and 0xFF lead nothing.
inline constexpr unsigned char FIRST_LEAD = 0xC0;
inline constexpr unsigned char FIRST_LONG_LEAD = 0xE0;
inline constexpr unsigned char FIRST_NEVER_LEAD = 0xFE;
// Lead bytes announce up to this many continuation bytes.
inline constexpr unsigned LONGEST_ANNOUNCEMENT = 5;
// The lead bytes of UTF-8's multibyte characters as they are written: the
// lead bytes below are those of overlong forms, the ones above lead beyond
// U+10FFFF.
inline constexpr unsigned char FIRST_CHARACTER_LEAD = 0xC2;
inline constexpr unsigned char LAST_CHARACTER_LEAD = 0xF4;

// The byte classes that a survey of them counts (survey_byte_classes).
using ByteClasses = unsigned;
inline constexpr ByteClasses BYTE_CLASS_BINARY = 1;
inline constexpr ByteClasses BYTE_CLASS_LOW = 2;
inline constexpr ByteClasses BYTE_CLASS_EIGHT_BIT = 4;
inline constexpr ByteClasses BYTE_CLASS_LINE_ENDS = 8;  // CR and LF
inline constexpr ByteClasses BYTE_CLASS_UTF8 = 16;      // continuations and lead bytes
inline constexpr ByteClasses ALL_BYTE_CLASSES = 31;
// What the tests of 16- and 32-bit units read; what the 8-bit stage of a
// language rated by its own procedure reads.
inline constexpr ByteClasses UNIT_TEST_CLASSES = BYTE_CLASS_BINARY | BYTE_CLASS_LOW;
inline constexpr ByteClasses EIGHT_BIT_TEXT_CLASSES =
    BYTE_CLASS_BINARY | BYTE_CLASS_EIGHT_BIT | BYTE_CLASS_LINE_ENDS | BYTE_CLASS_UTF8;

// What the UTF-8 survey counts in whole vectors.
struct Utf8VectorCounts {
  uint64_t cr = 0;
  uint64_t lf = 0;
  uint64_t leads = 0;
  uint64_t characters = 0;
  bool lf_alone = false;  // an LF that does not follow a CR
};

// What the survey of byte classes counts in whole vectors; the classes
// that it is not asked for stay 0.
struct ByteClassVectorCounts {
  bool binary = false;
  uint64_t low = 0;
  uint64_t cr = 0;
  uint64_t lf = 0;
  uint64_t eight_bit = 0;
  uint64_t from_lead = 0;
  uint64_t from_long_lead = 0;
  uint64_t from_never_lead = 0;
};

// The counts of the units of 16 bits in one byte order (ORDER 1: little
// endian) of whole vectors: each unit's weight, CR and LF units, and
// whether an LF unit does not follow a CR unit.
struct UnitVectorCounts {
  uint64_t plausible = 0;
  uint64_t cr = 0;
  uint64_t lf = 0;
  bool lf_alone = false;
};
inline constexpr size_t UCS2_VECTORS_PER_RUN = 4096;
inline constexpr uint16_t MARK = 0xFEFF;
inline constexpr uint16_t SWAPPED_MARK = 0xFFFE;
// The plausible units: U+0100 to the last unit of the plausible high
// bytes, printable ASCII and the white space of text.
inline constexpr uint16_t FIRST_PLAUSIBLE_ABOVE_ASCII = 0x0100;
inline constexpr uint16_t LAST_PLAUSIBLE_UNIT = (HIGHEST_PLAUSIBLE_HIGH_BYTE << 8) | 0xFF;
inline constexpr uint16_t FIRST_PRINTABLE = 0x20;
inline constexpr uint16_t LAST_PRINTABLE = 0x7E;
// The loops at the width `Lanes`, over whole vectors only.
template <typename Lanes>
struct VectorLoops {
  // Whether [p, stop), with five bytes of the range before p, is
  // structurally valid UTF-8 as far as the lead bytes before each position
  // tell (utf8_structure_valid).
  static bool utf8_structure_valid(const unsigned char *p, const unsigned char *stop);

  // Adds [p, stop), with five bytes of the range before p, to `counts`;
  // false at a binary byte or a break in the structure, and then the
  // counts are those of the runs of vectors read before it.
  static bool survey_utf8(const unsigned char *p, const unsigned char *stop, Utf8VectorCounts &counts);

  // Adds the byte classes `classes` (UNIT_TEST_CLASSES,
  // EIGHT_BIT_TEXT_CLASSES or ALL_BYTE_CLASSES) of [p, stop) to `counts`.
  static void survey_byte_classes(const unsigned char *p, const unsigned char *stop, ByteClasses classes,
                                  ByteClassVectorCounts &counts);

  // The first vector from `p` on that holds an aligned 16-bit half of
  // zeros; `stop` if none does.
  static const unsigned char *find_zero_half(const unsigned char *p, const unsigned char *stop);

  // Adds the units of [buffer + i, buffer + stop), at most
  // UCS2_VECTORS_PER_RUN vectors, in byte order `order` to `counts`,
  // `after_cr` telling whether a CR unit comes before; stops at the first
  // vector that holds a mark of either order, and returns where it stopped.
  static uint32_t count_ucs2(const unsigned char *buffer, uint32_t i, uint32_t stop, unsigned order,
                             bool after_cr, UnitVectorCounts &counts);

  // known[c] = the sum of the pair counts whose mask has bit c, for the
  // `ncharsets` (at most 8) charsets; returns the sum of the counts of
  // pairs with an 8-bit byte.
  static uint64_t known_pairs_of_counts(const uint32_t *pair_counts, const uint8_t *pair_masks,
                                        uint32_t ncharsets, uint32_t *known);

  // counts[first] = the sum of the pair counts of that first byte.
  static void sum_pair_rows(const uint32_t *pair_counts, uint32_t *counts);
};

// A block of the box-drawing sweep with something for the filter to look
// at: its position and length, the seeds of the stretches to filter and
// the lone 8-bit bytes between low bytes that a row has for a vertical
// character, bit k for position p + k.  `bytes` is 0 where no whole block
// was left.
struct SweepBlock {
  uint32_t p;
  uint32_t bytes;
  uint64_t seeds;
  uint64_t lone;
};

// Where the sweep gathers the positions of lone bytes: `count` of
// `capacity` are taken.
struct LonePositions {
  uint32_t *positions;
  size_t capacity;
  size_t count;
};

// The box-drawing rows of a sweep as nibble tables: bit h - 8 of entry l
// stands for the 8-bit byte 0xhl.
struct SweepNibbleTables {
  const uint8_t *horizontal_by_low_nibble;
  const uint8_t *vertical_by_low_nibble;
};

// The box-drawing sweep's search for seeds by a lookup of each nibble, at
// the widths that have a byte shuffle (HAS_BYTE_SHUFFLE).
template <typename Lanes>
struct NibbleSweepLoops {
  // The first block from `p` on, of two vectors while a block and the
  // byte after it are left before `size`, then of one, that holds a seed,
  // or lone bytes that `lone` has no room left for (64 positions); the lone
  // bytes of the blocks before it go to `lone`.  A block without seeds
  // goes on at the block's end, or at `resume` if that is further.  Reads
  // the byte before each block.
  static SweepBlock find_block(const unsigned char *sample, uint32_t p, uint32_t size, uint32_t resume,
                               const SweepNibbleTables &tables, LonePositions &lone);
};

#endif  // ZUVA_VECTOR_LOOPS_H
