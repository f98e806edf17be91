// What the escapes of a quoted-printable sample decode to (module
// qp_escapes): the refined evidence that the pipeline's try of
// quoted-printable asks for before it takes a decoding.
#ifndef ZUVA_QP_ESCAPES_H
#define ZUVA_QP_ESCAPES_H

#include <cstdint>

#include "core/zuva_private.h"

// Whether two or more of the 8-bit bytes of `decoded`, a sample of 7-bit
// text decoded as quoted-printable (each of them an escape), read as
// letters of the language: in UTF-8, each byte of a letter counting, or in
// one of its charsets that reads every one of them as text.  What "="
// before a number of plain text decodes to is not counted: a byte
// followed by an upper-case hexadecimal digit, and in a charset a byte
// whose escape has two decimal digits.  True for a language without
// refined data, whose letters are not known.
bool refine_reads_escapes_as_letters(const ZuvaAnalyserState *analyser, const unsigned char *decoded,
                                     uint32_t size);

#endif  // ZUVA_QP_ESCAPES_H
