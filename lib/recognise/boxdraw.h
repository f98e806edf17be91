// The box-drawing filter over a sample (module boxdraw): every row of the
// language's charsets in one sweep, only where a row can change a byte.
#ifndef ZUVA_BOXDRAW_H
#define ZUVA_BOXDRAW_H

#include <cstdint>

#include "core/cpu.h"
#include "core/zuva_private.h"
#include "statistics/statistics.h"

// How the box-drawing filter may write the analyser's sample.
enum class SampleWrites {
  IN_PLACE,      // into analyser->buffer
  COPY_ON_WRITE  // into writable_sample(analyser), taken at the first blank
};

// zuva_filter_boxdraw with the sweep's loop chosen and the sample written
// as `writes` says, only where a byte is blanked; adds to `changes` what
// the blanks did to the counts and returns how many bytes it blanked.
uint32_t filter_boxdraw_counted(ZuvaAnalyserState *analyser, unsigned char fill_char, SampleWrites writes,
                                LoopKind loop, CountChanges &changes);

#endif  // ZUVA_BOXDRAW_H
