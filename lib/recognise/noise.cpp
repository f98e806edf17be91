// The blanking of binary noise: the binary bytes of 8-bit text, and the
// bytes around them that are not yet text again, become blanks before the
// text is rated.

#include "recognise/noise.h"

#include <cstring>

#include "core/zuva_private.h"
#include "vector/vector.h"

namespace {

// After a binary byte, everything is blanked up to the first run of this
// many text bytes, which survives whole.
constexpr unsigned TEXT_RUN = 5;

// Where a binary byte may stand, from `i` on: the words that hold no
// control character and no DEL, and so no binary byte, are passed over
// eight bytes at a time.
uint32_t next_possible_binary(const unsigned char *buffer, uint32_t size, uint32_t i) {
  constexpr unsigned char LAST_CONTROL = 0x1F;
  constexpr unsigned char DEL = 0x7F;
  for (; size - i >= WORD_BYTES; i += WORD_BYTES) {
    const Word word = load_little_endian(buffer + i);
    if ((bytes_at_most(word, LAST_CONTROL) | zero_bytes(word ^ DEL * ONES)) != 0) break;
  }
  return i;
}

}  // namespace

// Blanks binary bytes and what surrounds them up to the next run of
// TEXT_RUN text bytes; returns the number of bytes left blank.
uint32_t blank_binary_noise(unsigned char *buffer, uint32_t size, CountChanges &changes) {
  uint32_t removed = 0;
  unsigned countdown = 0;
  unsigned char saved[TEXT_RUN - 1];
  unsigned nsaved = 0;
  const auto blank = [&](uint32_t i, unsigned char c) {
    buffer[i] = NOISE_BLANK;
    changes[c]--;
    changes[NOISE_BLANK]++;
    removed++;
  };
  for (uint32_t i = 0; i < size; i++) {
    if (countdown == 0) {
      // Until a binary byte, every byte stays as it is.
      i = next_possible_binary(buffer, size, i);
      if (i == size) break;
    }
    const unsigned char c = buffer[i];
    if (zuva_isbinary(c)) {
      blank(i, c);
      countdown = TEXT_RUN;
      nsaved = 0;
    } else if (countdown == 0) {
      continue;
    } else if (zuva_istext(c)) {
      if (--countdown == 0) {
        // A whole run of text: the bytes blanked so far come back.
        memcpy(buffer + i - nsaved, saved, nsaved);
        for (unsigned k = 0; k < nsaved; k++) {
          changes[saved[k]]++;
          changes[NOISE_BLANK]--;
        }
        removed -= nsaved;
        nsaved = 0;
      } else {
        saved[nsaved++] = c;
        blank(i, c);
      }
    } else {
      blank(i, c);
      countdown = TEXT_RUN;
      nsaved = 0;
    }
  }
  return removed;
}
