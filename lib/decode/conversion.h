// One conversion to UTF-8, as every decoder sees it: the growing output,
// the state of the conversion with its first problem, the chunked loop
// that every decoder runs and the writing of UTF-8.  The decoders
// (modules convert_unicode and convert_tables) and the entry points that
// choose among them (module convert) all build on it.
#ifndef ZUVA_CONVERSION_H
#define ZUVA_CONVERSION_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/zuva_private.h"
#include "vector/vector.h"

// The most bytes of UTF-8 that a text may take: its size is a uint32_t.
inline constexpr uint32_t LARGEST_TEXT = UINT32_MAX;

// The most UTF-8 that one input byte gives: three, for a byte of a code
// page above U+07FF and for U+FFFD in place of any byte.  Every decoder
// keeps within it.
inline constexpr uint64_t MOST_OUTPUT_PER_BYTE = 3;
// Room kept beyond that bound: a step that starts inside a chunk may read
// past its end, and a step may store a few bytes beyond what it keeps.
inline constexpr uint64_t STEP_SLACK = 64;
// Input bytes converted between two checks of the room left.
inline constexpr size_t CHUNK = 1 << 16;

// The UTF-8 text being written: a block that grows by doubling.  Its
// room is checked once a chunk, for the most that the chunk can give, and
// the limit on the text only where it counts: whether the text passed it.
class Utf8Output {
 public:
  explicit Utf8Output(uint32_t limit) : limit_(limit) {}
  Utf8Output(const Utf8Output &) = delete;
  Utf8Output &operator=(const Utf8Output &) = delete;
  ~Utf8Output() { free(block_); }

  unsigned char *begin() { return block_; }

  // Makes room at `at` (which moves with the block) for the UTF-8 of
  // CHUNK input bytes; false when the text has already passed the limit.
  bool make_room(unsigned char *&at);

  // Whether text ending at `at` (null before any room was made) is longer
  // than the limit.
  bool too_long(const unsigned char *at) const { return length(at) > limit_; }

  // The text ends at `at`: NUL-terminated, the block shrunk to fit, and
  // released to the caller with its length.
  unsigned char *release(unsigned char *at, uint32_t *size);

 private:
  uint64_t length(const unsigned char *at) const {
    return block_ == nullptr ? 0 : static_cast<uint64_t>(at - block_);
  }
  uint64_t limit_;
  unsigned char *block_ = nullptr;
  uint64_t capacity_ = 0;
};

// The block outgrows what zuva_realloc's 32-bit sizes reach only when the
// text is about to pass 4 GiB - 1 bytes; it comes from realloc itself, with
// an exhausted heap as fatal as in zuva_realloc.
inline bool Utf8Output::make_room(unsigned char *&at) {
  const uint64_t used = length(at);
  if (used > limit_) return false;
  const uint64_t wanted = used + CHUNK * MOST_OUTPUT_PER_BYTE + STEP_SLACK;
  if (wanted <= capacity_) return true;
  const uint64_t grown = std::max(wanted, capacity_ * 2);
  zuva_assert(grown <= SIZE_MAX);
  block_ = static_cast<unsigned char *>(realloc(block_, static_cast<size_t>(grown)));
  zuva_assert(block_ != NULL);
  capacity_ = grown;
  at = block_ + used;
  return true;
}

inline unsigned char *Utf8Output::release(unsigned char *at, uint32_t *size) {
  const uint64_t used = length(at);
  zuva_assert(used <= limit_);
  auto *text = static_cast<unsigned char *>(realloc(block_, static_cast<size_t>(used + 1)));
  zuva_assert(text != NULL);
  text[used] = 0;
  *size = static_cast<uint32_t>(used);
  block_ = nullptr;
  capacity_ = 0;
  return text;
}

// One conversion: the text (quoted-printable already undone), its
// options, the output and the first problem met.
struct Conversion {
  const unsigned char *begin;
  const unsigned char *end;
  ZuvaSurface surface;
  uint32_t flags;
  Utf8Output output;
  ZuvaConvertError error = ZUVA_CONVERT_OK;
  const unsigned char *error_at = nullptr;
  bool stopped = false;               // an error that no flag lets the conversion pass
  unsigned char *finished = nullptr;  // where the text ends, once complete

  Conversion(const unsigned char *text, uint32_t size, ZuvaSurface text_surface, uint32_t convert_flags,
             uint32_t limit)
      : begin(text), end(text + size), surface(text_surface), flags(convert_flags), output(limit) {}

  // Records that the bytes at `at` stand for no character.  True when
  // the conversion goes on, the caller writing U+FFFD in their place.
  bool problem(ZuvaConvertError code, const unsigned char *at) {
    if (error == ZUVA_CONVERT_OK) {
      error = code;
      error_at = at;
    }
    if ((flags & ZUVA_CONVERT_REPLACE) != 0) return true;
    stopped = true;
    return false;
  }

  // Records that the text ran out of room at `at`.
  void too_big(const unsigned char *at) {
    error = ZUVA_CONVERT_ETOOBIG;
    error_at = at;
    stopped = true;
  }
};

// Runs `step(in, out)` over the text: each call converts what starts at
// `in`, writing at `out`, moves both on, and returns false when the
// conversion stops.  A step may write at most MOST_OUTPUT_PER_BYTE bytes
// per byte it reads, and at most STEP_SLACK bytes more; so may whatever
// finishes the text at c.finished once the steps are done.
template <typename Step>
void convert_steps(Conversion &c, Step step) {
  const unsigned char *in = c.begin;
  unsigned char *out = c.output.begin();
  while (in < c.end) {
    if (!c.output.make_room(out)) return c.too_big(in);
    const unsigned char *stop = in + std::min(static_cast<size_t>(c.end - in), CHUNK);
    while (in < stop)
      if (!step(in, out)) return;
  }
  c.finished = out;
}

// ---- writing UTF-8 ----

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;
inline constexpr char32_t BYTE_ORDER_MARK = 0xFEFF;
inline constexpr char32_t LARGEST_CODE_POINT = 0x10FFFF;
inline constexpr char32_t FIRST_SURROGATE = 0xD800;
inline constexpr char32_t FIRST_LOW_SURROGATE = 0xDC00;
inline constexpr char32_t LAST_SURROGATE = 0xDFFF;

constexpr bool is_surrogate(char32_t c) { return c >= FIRST_SURROGATE && c <= LAST_SURROGATE; }
constexpr bool is_high_surrogate(char32_t c) { return c >= FIRST_SURROGATE && c < FIRST_LOW_SURROGATE; }

// Writes code point `c` (no surrogate, at most U+10FFFF) in UTF-8.
constexpr unsigned char *put_utf8(unsigned char *out, char32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<unsigned char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<unsigned char>(0xC0 | c >> 6);
    *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<unsigned char>(0xE0 | c >> 12);
    *out++ = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<unsigned char>(0xF0 | c >> 18);
    *out++ = static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  }
  return out;
}

inline unsigned char *put_replacement(unsigned char *out) { return put_utf8(out, REPLACEMENT_CHARACTER); }

// Records a problem at `at` and writes U+FFFD when the conversion goes on.
// Every decoder reports a character that the end of the text cuts short as
// ZUVA_CONVERT_ETRUNCATED, which under ZUVA_CONVERT_LENIENT_END is no
// problem: the character is dropped, nothing written in its place.
inline bool replace(Conversion &c, ZuvaConvertError error, const unsigned char *at, unsigned char *&out) {
  if (error == ZUVA_CONVERT_ETRUNCATED && (c.flags & ZUVA_CONVERT_LENIENT_END) != 0) return true;
  if (!c.problem(error, at)) return false;
  out = put_replacement(out);
  return true;
}

// Copies the eight bytes at `in` at once when they are all ASCII.
inline bool copy_ascii_word(const unsigned char *&in, const unsigned char *end, unsigned char *&out) {
  if (static_cast<size_t>(end - in) < sizeof(Word) || (load_little_endian(in) & HIGH_BITS) != 0) return false;
  memcpy(out, in, sizeof(Word));
  in += sizeof(Word);
  out += sizeof(Word);
  return true;
}

#endif  // ZUVA_CONVERSION_H
