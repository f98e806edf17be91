// The bytes of a 64-bit word as lanes, for the word loops of the UTF-8
// structure test and of the surveys: which lanes announce continuation
// bytes, which must be continuation bytes, and which hold bytes of a class.
//
// Lane k of a word holds the byte at p[k] (load_little_endian): later
// bytes are in higher lanes.  A test of a lane sets the lane's high bit.
#ifndef ZUVA_WORD_LANES_H
#define ZUVA_WORD_LANES_H

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/zuva_private.h"
#include "vector/vector.h"
#include "vector/vector_loops.h"

inline constexpr Word LANE_HIGH_BITS = HIGH_BITS;
inline constexpr unsigned LANE_BITS = 8;
inline constexpr unsigned LANES = WORD_BYTES;

// ------------------------------------------------------------------
// The structure of UTF-8
// ------------------------------------------------------------------
//
// A range is structurally valid when each byte is a continuation byte
// (0x80..0xBF) exactly where one of the five bytes before it is a lead byte
// that announces continuation bytes reaching that far: a byte from 0xC0
// announces at least one, from 0xE0 two, from 0xF0 three, from 0xF8 four,
// from 0xFC five; and no byte is 0xFE or 0xFF.  That is the walk from lead
// byte to lead byte, stated for every position at once, so that it can be
// tested on many positions in parallel.

// The lanes of the bytes before `from`, down to `context`, in the highest
// lanes of a word (the byte just before `from` in lane 7); missing bytes
// read as 0, which announces nothing.
inline Word load_lanes_before(const unsigned char *context, const unsigned char *from) {
  const auto n = static_cast<size_t>(std::min<ptrdiff_t>(from - context, LANES));
  return n == 0 ? 0 : load_little_endian(from - n, n) << (LANE_BITS * (LANES - n));
}

// The high bit of every lane whose byte announces at least k + 1
// continuation bytes, for k = 0 .. 4.  In `word << s` the high bit of a
// lane is bit 7 - s of that same lane, so the tests stay within lanes.
struct Announcements {
  std::array<Word, LONGEST_ANNOUNCEMENT> at_least{};
};

inline Announcements announcements(Word word) {
  Announcements a;
  Word lanes = word & LANE_HIGH_BITS;
  for (unsigned k = 0; k < LONGEST_ANNOUNCEMENT; k++) {
    lanes &= word << (k + 1);
    a.at_least[k] = lanes;
  }
  return a;
}

inline Word continuation_lanes(Word word) { return word & ~(word << 1) & LANE_HIGH_BITS; }

// 0xFE and 0xFF: six or more leading ones.
inline Word never_valid_lanes(const Announcements &a, Word word) {
  return a.at_least[LONGEST_ANNOUNCEMENT - 1] & (word << (LONGEST_ANNOUNCEMENT + 1));
}

// The lanes of `word` that the lead bytes of `word` and of the word before
// it require to be continuation bytes.
inline Word required_lanes(const Announcements &now, const Announcements &before) {
  Word required = 0;
  for (unsigned k = 0; k < LONGEST_ANNOUNCEMENT; k++) {
    const unsigned shift = LANE_BITS * (k + 1);
    required |= now.at_least[k] << shift | before.at_least[k] >> (LANE_BITS * LANES - shift);
  }
  return required;
}

// ------------------------------------------------------------------
// Classes of bytes
// ------------------------------------------------------------------

// The binary class as the loops test it: a control character other than
// the white space of text (tab, LF, form feed, CR), or DEL.
constexpr bool is_binary_by_lanes(unsigned c) {
  const bool text_control = c == TAB || c == LF || c == FORM_FEED || c == CR;
  return (c <= LAST_CONTROL && !text_control) || c == DEL;
}
static_assert([] {
  for (unsigned c = 0; c < 256; c++)
    if (is_binary_by_lanes(c) != zuva_isbinary(static_cast<unsigned char>(c))) return false;
  return true;
}());

inline Word lanes_equal_to(Word word, unsigned char c) { return zero_bytes(word ^ (c * ONES)); }

inline Word binary_lanes(Word word) {
  const Word text_controls = lanes_equal_to(word, TAB) | lanes_equal_to(word, LF) |
                             lanes_equal_to(word, FORM_FEED) | lanes_equal_to(word, CR);
  return (bytes_at_most(word, LAST_CONTROL) & ~text_controls) | lanes_equal_to(word, DEL);
}

// In a structurally valid range, the lead bytes are those from FIRST_LEAD
// up.
inline Word lead_lanes(Word word) { return word & (word << 1) & LANE_HIGH_BITS; }

// The lead bytes from FIRST_CHARACTER_LEAD to LAST_CHARACTER_LEAD: not the
// two below (0xC0 and 0xC1, equal but for their last bit), nor those
// whose complement is at most the complement of the first byte beyond.
inline Word character_lead_lanes(Word word) {
  static_assert((FIRST_CHARACTER_LEAD - FIRST_LEAD) == 2 && (FIRST_LEAD & 1) == 0);
  const Word overlong = lanes_equal_to(word & ~ONES, FIRST_LEAD);
  const Word beyond = bytes_at_most(~word, static_cast<unsigned char>(~(LAST_CHARACTER_LEAD + 1)));
  return lead_lanes(word) & ~overlong & ~beyond;
}

inline uint64_t count_lanes(Word lanes) { return static_cast<uint64_t>(std::popcount(lanes)); }

// The high bit of every byte of `word` that is at least `c`, a byte from
// 0x80 up: those whose complement is at most that of `c`.
inline Word lanes_at_least(Word word, unsigned char c) {
  return bytes_at_most(~word, static_cast<unsigned char>(~c & 0xFF));
}

#endif  // ZUVA_WORD_LANES_H
