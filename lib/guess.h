// The analysis pipeline's own steps (module guess), for its tests.
#ifndef ZUVA_GUESS_H
#define ZUVA_GUESS_H

#include <cstdint>

#include "statistics.h"

// Blanks binary bytes and the noise around them, up to the next run of
// five text bytes, in place; returns the number of bytes left blank and
// adds to `changes` what that did to the counts.
uint32_t blank_binary_noise(unsigned char *buffer, uint32_t size, CountChanges &changes);

// Quoted-printable: "=" and two upper-case hexadecimal digits stand for a
// byte, "=" before a run of CR and LF bytes is a soft line break, and an
// "=" in the last two bytes stands for itself.  The scan tells whether a
// sample is written so (else where the first other "=" stands) and what
// decoding removes; decoding writes the decoded sample of a valid one to
// `dst`, which may be `src`, and returns its length.
struct QuotedPrintableScan {
  bool valid;
  uint32_t escapes;
  uint32_t removed;
  uint32_t invalid_at;         // where valid is false
  uint32_t eight_bit_escapes;  // escapes of bytes above 0x7F
};
QuotedPrintableScan scan_quoted_printable(const unsigned char *buffer, uint32_t size);
uint32_t decode_quoted_printable(const unsigned char *src, uint32_t size, unsigned char *dst);
// The offset in a valid sample of what decodes to byte `decoded_offset`.
uint32_t quoted_printable_source_offset(const unsigned char *src, uint32_t size, uint32_t decoded_offset);

#endif  // ZUVA_GUESS_H
