// The Unicode forms to UTF-8: UTF-8 itself (validated), UTF-7, UCS-2 (read
// as UTF-16) and UCS-4, in the byte orders that the surfaces name.

#include <algorithm>
#include <array>
#include <cstring>

#include "decode/convert_unicode.h"
#include "scan/ucs2_walk.h"
#include "scan/utf7_form.h"

namespace {

// ------------------------------------------------------------------
// UTF-8
// ------------------------------------------------------------------

// The well-formed sequences: by lead byte, their length and the range of
// their second byte (every later byte is 0x80..0xBF).  Overlong forms,
// surrogates and values above U+10FFFF are what the narrower ranges of the
// leads 0xE0, 0xED, 0xF0 and 0xF4 leave out.
struct LeadRule {
  uint8_t length;  // 0: not a lead byte
  uint8_t second_low;
  uint8_t second_high;
};

constexpr uint8_t FIRST_CONTINUATION = 0x80;
constexpr uint8_t LAST_CONTINUATION = 0xBF;
constexpr unsigned char SURROGATE_LEAD = 0xED;

constexpr LeadRule lead_rule(unsigned lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, FIRST_CONTINUATION, LAST_CONTINUATION};
  if (lead == 0xE0) return {3, 0xA0, LAST_CONTINUATION};
  if (lead == SURROGATE_LEAD) return {3, FIRST_CONTINUATION, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, FIRST_CONTINUATION, LAST_CONTINUATION};
  if (lead == 0xF0) return {4, 0x90, LAST_CONTINUATION};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, FIRST_CONTINUATION, LAST_CONTINUATION};
  if (lead == 0xF4) return {4, FIRST_CONTINUATION, 0x8F};
  return {0, 0, 0};
}

constexpr std::array<LeadRule, 256> LEAD_RULES = [] {
  std::array<LeadRule, 256> rules{};
  for (unsigned b = 0; b < 256; b++) rules[b] = lead_rule(b);
  return rules;
}();

struct SequenceCheck {
  ZuvaConvertError error;
  size_t length;  // of the sequence, or of the longest start of one that is broken
};

// The sequence that starts with a byte from 0x80 up at `in`.
SequenceCheck check_sequence(const unsigned char *in, const unsigned char *end) {
  const LeadRule rule = LEAD_RULES[*in];
  if (rule.length == 0) return {ZUVA_CONVERT_EILSEQ, 1};
  const size_t available = static_cast<size_t>(end - in);
  for (size_t k = 1; k < rule.length; k++) {
    if (k == available) return {ZUVA_CONVERT_ETRUNCATED, k};
    const uint8_t low = k == 1 ? rule.second_low : FIRST_CONTINUATION;
    const uint8_t high = k == 1 ? rule.second_high : LAST_CONTINUATION;
    if (in[k] >= low && in[k] <= high) continue;
    // A surrogate in UTF-8 form: its lead byte, with a second byte in
    // 0xA0..0xBF, stands for half a UTF-16 pair.
    const bool surrogate = k == 1 && *in == SURROGATE_LEAD && in[1] > high && in[1] <= LAST_CONTINUATION;
    return {surrogate ? ZUVA_CONVERT_ESURROGATE : ZUVA_CONVERT_EILSEQ, k};
  }
  return {ZUVA_CONVERT_OK, rule.length};
}

// ------------------------------------------------------------------
// UTF-16 units
// ------------------------------------------------------------------

char32_t join_surrogates(char32_t high, char32_t low) {
  return 0x10000 + ((high - FIRST_SURROGATE) << 10) + (low - FIRST_LOW_SURROGATE);
}

// Writes one unit of UTF-16 text, the high half of a pair waiting for the
// low one; a half without the other is a problem at its position.
struct Utf16Writer {
  char32_t high = 0;
  const unsigned char *high_at = nullptr;

  bool put(Conversion &c, char32_t unit, const unsigned char *at, unsigned char *&out) {
    if (high != 0) {
      const char32_t waiting = high;
      high = 0;
      if (unit >= FIRST_LOW_SURROGATE && unit <= LAST_SURROGATE) {
        out = put_utf8(out, join_surrogates(waiting, unit));
        return true;
      }
      if (!replace(c, ZUVA_CONVERT_ESURROGATE, high_at, out)) return false;
    }
    if (is_high_surrogate(unit)) {
      high = unit;
      high_at = at;
      return true;
    }
    if (is_surrogate(unit)) return replace(c, ZUVA_CONVERT_ESURROGATE, at, out);
    out = put_utf8(out, unit);
    return true;
  }

  // The text or a run of units ends: a high half still waiting is alone,
  // or cut off when the text itself ends.
  bool close(Conversion &c, ZuvaConvertError error, unsigned char *&out) {
    if (high == 0) return true;
    high = 0;
    return replace(c, error, high_at, out);
  }
};

// ------------------------------------------------------------------
// UCS-2
// ------------------------------------------------------------------

constexpr char32_t REVERSED_MARK = 0xFFFE;

char32_t read_unit(const unsigned char *in, bool little_endian) {
  return little_endian ? in[0] | char32_t{in[1]} << 8 : char32_t{in[0]} << 8 | in[1];
}

// The common case, units that are neither surrogates nor marks, goes
// PLAIN_UNITS at a time in a loop of its own, with the byte order fixed
// and none of the state of the general step; it stops before any other
// unit.  Returns the number of bytes read.
constexpr size_t PLAIN_UNITS = 16;

constexpr bool needs_general_step(char32_t unit) {
  return is_surrogate(unit) || unit == BYTE_ORDER_MARK || unit >= REVERSED_MARK;
}

template <bool LITTLE_ENDIAN_UNITS>
size_t put_plain_units(const unsigned char *in, const unsigned char *end, unsigned char *&out) {
  const size_t units = std::min(static_cast<size_t>(end - in) / 2, PLAIN_UNITS);
  unsigned char *o = out;
  size_t k = 0;
  for (; k < units; k++) {
    const unsigned char *p = in + 2 * k;
    const char32_t unit = LITTLE_ENDIAN_UNITS ? p[0] | char32_t{p[1]} << 8 : char32_t{p[0]} << 8 | p[1];
    if (unit < 0x80) {
      *o++ = static_cast<unsigned char>(unit);
    } else if (unit < 0x800) {
      o[0] = static_cast<unsigned char>(0xC0 | unit >> 6);
      o[1] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
      o += 2;
    } else if (!needs_general_step(unit)) {
      o = put_utf8(o, unit);
    } else {
      break;
    }
  }
  out = o;
  return 2 * k;
}

// ------------------------------------------------------------------
// UCS-4
// ------------------------------------------------------------------

constexpr size_t UCS4_UNIT = 4;

// Where each byte of a unit stands, most significant first, in the byte
// order of each permutation surface.
struct Ucs4Order {
  ZuvaSurface surface;
  std::array<uint8_t, UCS4_UNIT> positions;
};
constexpr Ucs4Order UCS4_ORDERS[] = {
    {0, {0, 1, 2, 3}},
    {ZUVA_SURFACE_PERM_4321, {3, 2, 1, 0}},
    {ZUVA_SURFACE_PERM_4321 | ZUVA_SURFACE_PERM_21, {2, 3, 0, 1}},
    {ZUVA_SURFACE_PERM_21, {1, 0, 3, 2}},
};

// The order of the surface's permutation bits, null for a mixed one.
const Ucs4Order *ucs4_order(ZuvaSurface surface) {
  for (const Ucs4Order &order : UCS4_ORDERS)
    if (order.surface == (surface & ZUVA_SURFACE_MASK_PERM)) return &order;
  return nullptr;
}

// ------------------------------------------------------------------
// UTF-7
// ------------------------------------------------------------------

// The state of a base64 run between the steps that read it byte by byte.
struct Utf7Run {
  bool open = false;
  uint32_t bits = 0;
  unsigned bit_count = 0;
  Utf16Writer units;
};

// A run ends before `at`: what is left of its bits must be the zero
// padding of its last unit, fewer than one base64 byte carries.
bool close_run(Conversion &c, Utf7Run &run, const unsigned char *at, unsigned char *&out) {
  run.open = false;
  if (!run.units.close(c, ZUVA_CONVERT_ESURROGATE, out)) return false;
  const bool padding = run.bit_count < BASE64_BITS && run.bits == 0;
  run.bits = 0;
  run.bit_count = 0;
  return padding || replace(c, ZUVA_CONVERT_EILSEQ, at, out);
}

bool utf7_direct_step(Conversion &c, Utf7Run &run, const unsigned char *&in, unsigned char *&out) {
  const unsigned char b = *in;
  if (b >= 0x80) {
    in++;
    return replace(c, ZUVA_CONVERT_EUNMAPPED, in - 1, out);
  }
  if (b != UTF7_SHIFT_IN) {
    *out++ = b;
    in++;
    return true;
  }
  if (in + 1 == c.end) {
    in++;
    return replace(c, ZUVA_CONVERT_ETRUNCATED, in - 1, out);
  }
  if (in[1] == UTF7_SHIFT_OUT) {
    *out++ = UTF7_SHIFT_IN;
    in += 2;
    return true;
  }
  if (BASE64[in[1]] == 0) {
    in++;
    return replace(c, ZUVA_CONVERT_EILSEQ, in - 1, out);
  }
  run.open = true;
  in++;
  return true;
}

bool utf7_run_step(Conversion &c, Utf7Run &run, const unsigned char *&in, unsigned char *&out) {
  const int16_t value = BASE64[*in];
  if (value == 0) {
    // The byte that ends the run is text, unless it is the "-" that only
    // marks the end.
    const unsigned char *at = in;
    if (*in == UTF7_SHIFT_OUT) in++;
    return close_run(c, run, at, out);
  }
  run.bits = run.bits << BASE64_BITS | static_cast<uint32_t>(value - 1);
  run.bit_count += BASE64_BITS;
  in++;
  if (run.bit_count < UTF7_UNIT_BITS) return true;
  run.bit_count -= UTF7_UNIT_BITS;
  const char32_t unit = run.bits >> run.bit_count;
  run.bits &= (1u << run.bit_count) - 1;
  return run.units.put(c, unit, in - 1, out);
}

}  // namespace

void convert_utf8(Conversion &c) {
  convert_steps(c, [&c](const unsigned char *&in, unsigned char *&out) {
    if (copy_ascii_word(in, c.end, out)) return true;
    if (*in < 0x80) {
      *out++ = *in++;
      return true;
    }
    const SequenceCheck check = check_sequence(in, c.end);
    const unsigned char *at = in;
    in += check.length;
    if (check.error != ZUVA_CONVERT_OK) return replace(c, check.error, at, out);
    memcpy(out, at, check.length);
    out += check.length;
    return true;
  });
}

void convert_ucs2(Conversion &c) {
  const bool mixed = (c.surface & ZUVA_SURFACE_PERM_MIX) != 0;
  const bool keep_marks = (c.flags & ZUVA_CONVERT_KEEP_BOM) != 0;
  bool little_endian = (c.surface & ZUVA_SURFACE_PERM_21) != 0;
  if (mixed && c.end - c.begin >= 2) little_endian = ucs2_starts_little_endian(c.begin);
  Utf16Writer writer;
  convert_steps(c, [&](const unsigned char *&in, unsigned char *&out) {
    if (writer.high == 0) {
      const size_t plain =
          little_endian ? put_plain_units<true>(in, c.end, out) : put_plain_units<false>(in, c.end, out);
      in += plain;
      if (plain > 0) return true;
    }
    if (c.end - in < 2) {
      in = c.end;
      return writer.close(c, ZUVA_CONVERT_ETRUNCATED, out) &&
             replace(c, ZUVA_CONVERT_ETRUNCATED, in - 1, out);
    }
    const char32_t unit = read_unit(in, little_endian);
    const unsigned char *at = in;
    in += 2;
    if (mixed && (unit == BYTE_ORDER_MARK || unit == REVERSED_MARK)) {
      // Each chunk begins with its mark: the one of the whole text is
      // dropped afterwards with a leading mark, the others here.
      if (unit == REVERSED_MARK) little_endian = !little_endian;
      if (at == c.begin || keep_marks) out = put_utf8(out, BYTE_ORDER_MARK);
      return true;
    }
    return writer.put(c, unit, at, out);
  });
  // A high half that the text ends with is cut off from its low one.
  if (!c.stopped) writer.close(c, ZUVA_CONVERT_ETRUNCATED, c.finished);
}

void convert_ucs4(Conversion &c) {
  const Ucs4Order *order = ucs4_order(c.surface);
  zuva_assert(order != NULL);
  const std::array<uint8_t, UCS4_UNIT> &positions = order->positions;
  convert_steps(c, [&](const unsigned char *&in, unsigned char *&out) {
    const unsigned char *at = in;
    if (static_cast<size_t>(c.end - in) < UCS4_UNIT) {
      in = c.end;
      return replace(c, ZUVA_CONVERT_ETRUNCATED, at, out);
    }
    char32_t value = 0;
    for (const uint8_t position : positions) value = value << 8 | in[position];
    in += UCS4_UNIT;
    if (value > LARGEST_CODE_POINT) return replace(c, ZUVA_CONVERT_EILSEQ, at, out);
    if (is_surrogate(value)) return replace(c, ZUVA_CONVERT_ESURROGATE, at, out);
    out = put_utf8(out, value);
    return true;
  });
}

void convert_utf7(Conversion &c) {
  Utf7Run run;
  convert_steps(c, [&](const unsigned char *&in, unsigned char *&out) {
    return run.open ? utf7_run_step(c, run, in, out) : utf7_direct_step(c, run, in, out);
  });
  // A run may end with the text.
  if (!c.stopped && run.open) close_run(c, run, c.end, c.finished);
}
