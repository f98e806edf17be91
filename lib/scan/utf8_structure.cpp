// The structure test of UTF-8 over the lanes of a word (word_lanes.h), and
// over vectors with the loops of the vector layer.

#include "scan/utf8_structure.h"

#include <algorithm>
#include <cstddef>

#include "scan/utf8_form.h"
#include "scan/word_lanes.h"
#include "vector/vector.h"
#include "vector/vector_loops.h"

bool utf8_structure_valid_portable(const unsigned char *context, const unsigned char *from,
                                   const unsigned char *end) {
  Announcements before = announcements(load_lanes_before(context, from));
  const unsigned char *p = from;
  for (; end - p >= static_cast<ptrdiff_t>(LANES); p += LANES) {
    const Word word = load_little_endian(p);
    // ASCII after a word without lead bytes: nothing to check.
    if ((word & LANE_HIGH_BITS) == 0 && before.at_least[0] == 0) continue;
    const Announcements now = announcements(word);
    const Word wrong =
        (required_lanes(now, before) ^ continuation_lanes(word)) | never_valid_lanes(now, word);
    if (wrong != 0) return false;
    before = now;
  }
  if (p == end) return true;
  // The last bytes, in the low lanes of a word: lanes past the end may be
  // required (a cut-off sequence) and are not examined.
  const auto n = static_cast<size_t>(end - p);
  const Word word = load_little_endian(p, n);
  const Announcements now = announcements(word);
  const Word wrong = (required_lanes(now, before) ^ continuation_lanes(word)) | never_valid_lanes(now, word);
  const Word present = LANE_HIGH_BITS >> (LANE_BITS * (LANES - n));
  return (wrong & present) == 0;
}

namespace {

// The vector forms read the first vector and the bytes after the last
// whole one with the portable form: the first vector's look-back would
// reach before the range.
template <typename Lanes>
bool utf8_structure_valid_with(const unsigned char *begin, const unsigned char *end) {
  if constexpr (IS_PORTABLE<Lanes>) {
    return utf8_structure_valid_portable(begin, begin, end);
  } else {
    constexpr ptrdiff_t BYTES = Lanes::BYTES;
    if (end - begin < 2 * BYTES) return utf8_structure_valid_portable(begin, begin, end);
    if (!utf8_structure_valid_portable(begin, begin, begin + BYTES)) return false;
    const unsigned char *p = begin + BYTES;
    const unsigned char *stop = p + (end - p) / BYTES * BYTES;
    if (!VectorLoops<Lanes>::utf8_structure_valid(p, stop)) return false;
    return utf8_structure_valid_portable(begin, stop, end);
  }
}

}  // namespace

bool utf8_structure_valid(const unsigned char *begin, const unsigned char *end, LoopKind loop) {
  return with_vector_width(
      loop, [&](auto lanes) { return utf8_structure_valid_with<decltype(lanes)>(begin, end); });
}

bool utf8_structure_valid(const unsigned char *begin, const unsigned char *end) {
  return utf8_structure_valid(begin, end, fastest_loop());
}

// Only the last LONGEST_SEQUENCE - 1 bytes can hold a lead byte that is cut
// off.
bool last_sequence_cut_off(const unsigned char *begin, const unsigned char *end) {
  const ptrdiff_t look_back = std::min<ptrdiff_t>(end - begin, LONGEST_SEQUENCE - 1);
  for (const unsigned char *p = end - look_back; p < end; p++) {
    const unsigned expected = UTF8_CONTINUATIONS[*p];
    if (expected != NOT_A_LEAD && expected >= static_cast<size_t>(end - p)) return true;
  }
  return false;
}
