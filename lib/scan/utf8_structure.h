// The structure of UTF-8 (module utf8_structure): whether every lead byte
// of a range has the continuation bytes it announces, a word or a vector
// at a time, and whether the last sequence is cut off.
#ifndef ZUVA_UTF8_STRUCTURE_H
#define ZUVA_UTF8_STRUCTURE_H

#include "core/cpu.h"

// The structure check of the strict UTF-8 test: whether every continuation
// byte of [begin, end) follows a lead byte that announces it and every
// lead byte that is not cut off by `end` has all that it announces, with
// no 0xFE or 0xFF byte.  The portable loop examines the positions from
// `from` on, reading the bytes from `context` to `from` only as the lead
// bytes before them.  utf8_structure_valid runs the form that
// fastest_loop asks for.
bool utf8_structure_valid(const unsigned char *begin, const unsigned char *end);
bool utf8_structure_valid_portable(const unsigned char *context, const unsigned char *from,
                                   const unsigned char *end);
// With the loop of kind `loop` (a kind that the build or the processor
// lacks falls back to the next narrower one).
bool utf8_structure_valid(const unsigned char *begin, const unsigned char *end, LoopKind loop);

// Does the last lead byte of a structurally valid range announce more
// continuation bytes than the range has left?
bool last_sequence_cut_off(const unsigned char *begin, const unsigned char *end);

#endif  // ZUVA_UTF8_STRUCTURE_H
