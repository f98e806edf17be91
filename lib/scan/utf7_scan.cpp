// The scan of UTF-7's shifted runs: where they start, whether they are
// well formed, how many 16-bit units they carry.

#include "scan/utf7_scan.h"

#include "scan/byte_search.h"
#include "scan/utf7_form.h"

static_assert(BASE64_ALPHABET.size() == 64);
static_assert(BASE64['A'] == 1 && BASE64['a'] == 27 && BASE64['0'] == 53);
static_assert(BASE64['+'] == 63 && BASE64['/'] == 64 && BASE64['='] == 0 && BASE64['-'] == 0);

namespace {

// The run's bits beyond its last whole byte must be zero: an encoder pads
// with zero bits, so anything else is not UTF-7.
bool has_clean_tail(const unsigned char *last, uint64_t bits) {
  const unsigned spare = static_cast<unsigned>(bits % 8);
  const unsigned mask = 0x3Fu >> (BASE64_BITS - spare);
  return ((static_cast<unsigned>(BASE64[*last]) - 1) & mask) == 0;
}

}  // namespace

Utf7Scan scan_utf7(const unsigned char *begin, const unsigned char *end) {
  uint64_t units = 0;
  const unsigned char *plus = find_byte(begin, end, UTF7_SHIFT_IN);
  while (plus != nullptr) {
    const unsigned char *run = plus + 1;
    if (run == end) return {true, true, units};
    if (*run == UTF7_SHIFT_OUT) {
      plus = find_byte(run, end, UTF7_SHIFT_IN);
      continue;
    }
    const unsigned char *stop = run;
    while (stop < end && BASE64[*stop] != 0) stop++;
    if (stop == end) return {true, true, units};
    if (stop == run) return {false, false, units};
    const uint64_t bits = BASE64_BITS * static_cast<uint64_t>(stop - run);
    if (!has_clean_tail(stop - 1, bits)) return {false, false, units};
    units += bits / UTF7_UNIT_BITS;
    plus = find_byte(stop, end, UTF7_SHIFT_IN);
  }
  return {true, false, units};
}
