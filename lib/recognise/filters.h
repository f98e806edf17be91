// The box-drawing filter (module filters): its rows and loops, for the
// pipeline, its tests and benchmarks.
#ifndef ZUVA_FILTERS_H
#define ZUVA_FILTERS_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/cpu.h"
#include "core/zuva_private.h"
#include "statistics/statistics.h"

// One charset with box-drawing characters: the bytes that draw vertical
// lines, corners and junctions, and the two that draw horizontal lines.
struct ZuvaBoxDraw {
  const char *csname;
  const uint8_t *isvbox;  // 256 entries, nonzero for a vertical character
  unsigned char h1;
  unsigned char h2;  // may equal h1
};

inline constexpr size_t NUMBER_OF_BOXDRAW_ROWS = 8;
extern const std::array<ZuvaBoxDraw, NUMBER_OF_BOXDRAW_ROWS> BOXDRAW;

// One row's two passes over `size` (at least 2) bytes: the runs of
// horizontal line bytes, then the lone vertical characters; returns how
// many bytes they blanked.  The passes have portable and SSE2 forms.
uint32_t filter_boxdraw_row(unsigned char *buffer, uint32_t size, const ZuvaBoxDraw &row,
                            unsigned char fill_char, LoopKind loop);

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

#endif  // ZUVA_FILTERS_H
