// The survey of a sample for the strict UTF-8 test (module utf8_survey):
// the structure and the counts that the test and the analysis read, in
// one pass, for a sample that has not been counted.
#ifndef ZUVA_UTF8_SURVEY_H
#define ZUVA_UTF8_SURVEY_H

#include <cstdint>

#include "core/cpu.h"

// What one pass over the range [begin, end) of a sample that has not been
// counted tells the strict UTF-8 test: whether the range is structurally
// valid (as utf8_structure_valid) and holds no binary byte, and, when it
// is clean, its lead bytes (0xC0 and up; a clean range holds 8-bit bytes
// exactly when it holds lead bytes) and those of characters among them,
// its CR and LF bytes, and whether every
// LF after its first byte follows a CR.
// The pass stops where the range shows that it is not clean, and then the
// counts are those of the part that it read.
struct Utf8Survey {
  bool clean = false;
  uint64_t leads = 0;
  uint64_t characters = 0;  // lead bytes of characters (FIRST_CHARACTER_LEAD on)
  uint64_t cr = 0;
  uint64_t lf = 0;
  bool every_lf_after_cr = true;
};
// With the loop of kind `loop` (a kind that the build or the processor
// lacks falls back to the next narrower one); every kind gives the same
// survey of a clean range.
Utf8Survey survey_utf8(const unsigned char *begin, const unsigned char *end, LoopKind loop);

// Whether the `size` bytes at `buffer` begin with UTF-8's byte-order mark.
bool starts_with_utf8_mark(const unsigned char *buffer, uint32_t size);

// The survey that the strict UTF-8 test reads of a sample of `size` bytes:
// of what follows its byte-order mark, or of the whole sample without one.
Utf8Survey survey_utf8_after_mark(const unsigned char *buffer, uint32_t size, LoopKind loop);

#endif  // ZUVA_UTF8_SURVEY_H
