// The quoted-printable codec: the scan that tells whether a sample is
// written so, its decoding and the offsets of the decoded bytes in the
// encoded text.

#include "decode/quoted_printable.h"

#include <array>
#include <cstring>

#include "core/bytes.h"
#include "core/zuva_private.h"

namespace {

// One more than the value of an upper-case hexadecimal digit, 0 for every
// other byte: quoted-printable escapes are written in upper case, and a
// lower-case "=e9" is taken for plain text.
constexpr std::array<uint16_t, NUMBER_OF_BYTE_VALUES> make_hexdigits() {
  std::array<uint16_t, NUMBER_OF_BYTE_VALUES> table{};
  for (unsigned d = 0; d < 10; d++) table['0' + d] = static_cast<uint16_t>(d + 1);
  for (unsigned d = 0; d < 6; d++) table['A' + d] = static_cast<uint16_t>(d + 11);
  return table;
}
constexpr std::array<uint16_t, NUMBER_OF_BYTE_VALUES> HEXDIGITS = make_hexdigits();
static_assert(HEXDIGITS['0'] == 1 && HEXDIGITS['F'] == 16 && HEXDIGITS['f'] == 0 && HEXDIGITS['G'] == 0);

bool is_line_end(unsigned char c) { return c == CR || c == LF; }

bool is_blank(unsigned char c) { return c == ' ' || c == '\t'; }

// Position of the next "=" at or after `from`, or `size` if none.
uint32_t next_equals(const unsigned char *buffer, uint32_t size, uint32_t from) {
  if (from >= size) return size;
  if (buffer[from] == '=') return from;
  const void *found = memchr(buffer + from, '=', size - from);
  return found == nullptr ? size : static_cast<uint32_t>(static_cast<const unsigned char *>(found) - buffer);
}

// What an "=" of quoted-printable text stands for.
enum class EqualsSign {
  ESCAPE,      // "=" and two upper-case hexadecimal digits: one byte
  SOFT_BREAK,  // "=" at the end of a line: nothing
  ITSELF,      // "=" too near the end for an escape: the text may be cut inside one
  INVALID,     // anything else: the text is not quoted-printable
};

struct EqualsReading {
  EqualsSign sign;
  uint32_t end;  // the first byte after what the "=" starts
};

// Where the soft line break whose "=" is at `equals` ends, or 0 if the
// "=" ends no line.  Transport may have added spaces and tabs between the
// "=" and its line end; the break takes them and one line end (CR LF, LF
// or CR), never the blank lines after it.  The end of the text ends a
// line too: a final soft break leaves nothing behind.
uint32_t soft_break_end(const unsigned char *buffer, uint32_t size, uint32_t equals) {
  uint32_t q = equals + 1;
  while (q < size && is_blank(buffer[q])) q++;
  if (q == size) return q;
  if (buffer[q] == LF) return q + 1;
  if (buffer[q] != CR) return 0;
  return q + 1 < size && buffer[q + 1] == LF ? q + 2 : q + 1;
}

EqualsReading read_equals(const unsigned char *buffer, uint32_t size, uint32_t equals) {
  const bool room_for_escape = size - equals > 2;
  if (room_for_escape && HEXDIGITS[buffer[equals + 1]] != 0 && HEXDIGITS[buffer[equals + 2]] != 0)
    return {EqualsSign::ESCAPE, equals + 3};
  if (const uint32_t end = soft_break_end(buffer, size, equals); end != 0)
    return {EqualsSign::SOFT_BREAK, end};
  return {room_for_escape ? EqualsSign::INVALID : EqualsSign::ITSELF, equals + 1};
}

unsigned char escaped_byte(const unsigned char *buffer, uint32_t equals) {
  const unsigned high = HEXDIGITS[buffer[equals + 1]] - 1u;
  const unsigned low = HEXDIGITS[buffer[equals + 2]] - 1u;
  return static_cast<unsigned char>(high * 16 + low);
}

// The walk of decoding: `plain(from, count)` for each run of bytes that
// stand for themselves, `escaped(value, at)` for the byte of each escape
// at `at`.  Soft line breaks are skipped; an "=" that is neither an
// escape nor a soft break stands for itself, so that decoding loses
// nothing of text that is not quoted-printable throughout.
template <typename Plain, typename Escaped>
void walk_quoted_printable(const unsigned char *src, uint32_t size, Plain plain, Escaped escaped) {
  uint32_t read = 0;
  for (uint32_t p = next_equals(src, size, 0); p < size;) {
    const EqualsReading reading = read_equals(src, size, p);
    if (reading.sign == EqualsSign::ESCAPE || reading.sign == EqualsSign::SOFT_BREAK) {
      plain(read, p - read);
      if (reading.sign == EqualsSign::ESCAPE) escaped(escaped_byte(src, p), p);
      read = reading.end;
    }
    p = next_equals(src, size, reading.end);
  }
  plain(read, size - read);
}

// The HEXDIGITS entry of "7": an escape whose first digit is above it
// stands for a byte above 0x7F.
constexpr uint16_t EIGHT_BIT_HIGH_DIGIT = HEXDIGITS['7'];

// An encoder breaks lines of more than 76 bytes, each soft break ending
// a line of 73 to 75 (a few less before an escape, which it does not
// split); a line of this many bytes before its "=" is broken so.  Shorter
// ones are what an "=" at the end of a line of plain text makes: an
// assignment without a value, a line of base64 with its padding.
constexpr uint32_t LONG_LINE = 60;

bool ends_long_line(const unsigned char *buffer, uint32_t equals) {
  if (equals < LONG_LINE) return false;
  for (uint32_t i = equals - LONG_LINE; i < equals; i++)
    if (is_line_end(buffer[i])) return false;
  return true;
}

// Whether the escape at `equals` reads as "=" before a number of plain
// text ("key=DEADBEEF", "bg=FF0000", "size=90"): more hexadecimal digits
// behind it, or two decimal digits and no letter or escape behind.  An
// escape of a letter of text is followed by another letter, a space, a
// sign; the letters of a few code pages have escapes of decimal digits,
// and stand inside words as a rule.
bool reads_as_number(const unsigned char *buffer, uint32_t size, uint32_t equals) {
  const auto is_decimal = [](unsigned char c) { return c >= '0' && c <= '9'; };
  const uint32_t next = equals + 3;
  if (next < size && HEXDIGITS[buffer[next]] != 0) return true;
  if (!is_decimal(buffer[equals + 1]) || !is_decimal(buffer[equals + 2])) return false;
  return next == size || !(zuva_isalpha(buffer[next]) || buffer[next] == '=');
}

void count_escape(const unsigned char *buffer, uint32_t size, uint32_t equals, QuotedPrintableScan &scan) {
  scan.escapes++;
  scan.removed += 2;
  if (HEXDIGITS[buffer[equals + 1]] > EIGHT_BIT_HIGH_DIGIT) {
    scan.eight_bit_escapes++;
    if (reads_as_number(buffer, size, equals)) scan.number_escapes++;
  } else if (escaped_byte(buffer, equals) == '=') {
    scan.equals_escapes++;
  }
}

}  // namespace

// Jumps from "=" to "=": an "=" that is neither an escape nor a soft line
// break, and not too near the end for an escape, makes the sample plain
// text.
QuotedPrintableScan scan_quoted_printable(const unsigned char *buffer, uint32_t size) {
  QuotedPrintableScan scan{};
  scan.valid = true;
  for (uint32_t p = next_equals(buffer, size, 0); p < size;) {
    const EqualsReading reading = read_equals(buffer, size, p);
    if (reading.sign == EqualsSign::INVALID) {
      scan.valid = false;
      scan.invalid_at = p;
      return scan;
    }
    if (reading.sign == EqualsSign::ESCAPE) count_escape(buffer, size, p, scan);
    if (reading.sign == EqualsSign::SOFT_BREAK) {
      scan.soft_breaks++;
      if (ends_long_line(buffer, p)) scan.long_soft_breaks++;
      scan.removed += reading.end - p;
    }
    p = next_equals(buffer, size, reading.end);
  }
  return scan;
}

uint32_t decode_quoted_printable(const unsigned char *src, uint32_t size, unsigned char *dst) {
  uint32_t written = 0;
  walk_quoted_printable(
      src, size,
      [&](uint32_t from, uint32_t count) {
        memmove(dst + written, src + from, count);
        written += count;
      },
      [&](unsigned char value, uint32_t) { dst[written++] = value; });
  return written;
}

uint32_t quoted_printable_source_offset(const unsigned char *src, uint32_t size, uint32_t decoded_offset) {
  uint32_t decoded = 0;
  uint32_t found = size;
  walk_quoted_printable(
      src, size,
      [&](uint32_t from, uint32_t count) {
        if (found == size && decoded_offset >= decoded && decoded_offset - decoded < count)
          found = from + (decoded_offset - decoded);
        decoded += count;
      },
      [&](unsigned char, uint32_t at) {
        if (found == size && decoded == decoded_offset) found = at;
        decoded++;
      });
  return found;
}
