// The survey of the byte classes of a sample that has not been counted
// (module byte_classes).
#ifndef ZUVA_BYTE_CLASSES_H
#define ZUVA_BYTE_CLASSES_H

#include <cstdint>

#include "core/cpu.h"
#include "vector/vector_loops.h"

// Counts of byte classes that the analysis of a sample that has not been
// counted reads, over the whole of [begin, end): whether it has binary
// bytes, and its bytes 0x00 to 0x04 (the high bytes of plausible 16-bit
// units), CR and LF bytes, bytes from 0x80 up, and of these the
// continuation bytes of UTF-8 (0x80 to 0xBF), its lead bytes of any
// sequence and of sequences of three bytes or more.
struct ByteClassSurvey {
  bool binary = false;  // whether there is one
  uint64_t low = 0;
  uint64_t eight_bit = 0;
  uint64_t cr = 0;
  uint64_t lf = 0;
  uint64_t continuations = 0;
  uint64_t leads = 0;       // 0xC0 to 0xFD
  uint64_t long_leads = 0;  // 0xE0 to 0xFD
};
// Which of them a survey counts (BYTE_CLASS_..., vector_loops.h); the
// others stay 0.
// With the loop of kind `loop` (a kind that the build or the processor
// lacks falls back to the next narrower one); every kind counts alike.
// `classes` is one of the three sets above.
ByteClassSurvey survey_byte_classes(const unsigned char *begin, const unsigned char *end, ByteClasses classes,
                                    LoopKind loop);

#endif  // ZUVA_BYTE_CLASSES_H
