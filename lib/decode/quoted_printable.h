// The quoted-printable codec (module quoted_printable): the transfer
// encoding of mail, which the analysis decodes before it reads a 7-bit
// sample and the conversion before it converts one.
#ifndef ZUVA_QUOTED_PRINTABLE_H
#define ZUVA_QUOTED_PRINTABLE_H

#include <cstdint>

// Quoted-printable: "=" and two upper-case hexadecimal digits stand for a
// byte; "=" at the end of a line, maybe with spaces and tabs between it
// and the line end, is a soft line break, which takes that one line end
// away (the end of the text ends a line too); an "=" that is neither
// stands for itself.  The scan tells whether a sample is written so, an
// "=" in its last two bytes standing for itself (else where the first
// other "=" stands), what decoding removes and what the escapes are;
// decoding writes the decoded sample to `dst`, which may be `src`, and
// returns its length.  Decoding and the offsets of the conversion's
// errors take the same walk.
struct QuotedPrintableScan {
  bool valid;
  uint32_t escapes;
  uint32_t removed;
  uint32_t invalid_at;         // where valid is false
  uint32_t eight_bit_escapes;  // escapes of bytes above 0x7F
  uint32_t number_escapes;     // of those, the ones that read as "=" before a number
  uint32_t equals_escapes;     // escapes of "=" itself
  uint32_t soft_breaks;
  uint32_t long_soft_breaks;  // those that end a line as long as an encoder breaks
};
QuotedPrintableScan scan_quoted_printable(const unsigned char *buffer, uint32_t size);
uint32_t decode_quoted_printable(const unsigned char *src, uint32_t size, unsigned char *dst);
// The offset in a valid sample of what decodes to byte `decoded_offset`.
uint32_t quoted_printable_source_offset(const unsigned char *src, uint32_t size, uint32_t decoded_offset);

#endif  // ZUVA_QUOTED_PRINTABLE_H
