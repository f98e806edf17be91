// The refined reading of 16- and 32-bit units (module units_refined),
// which the analysis takes instead of the UCS-2 and UCS-4 tests (units)
// when the analyser's `refined` option is set.
#ifndef ZUVA_UNITS_REFINED_H
#define ZUVA_UNITS_REFINED_H

#include "core/zuva_private.h"

// A sample of 16- or 32-bit units that begins with a byte-order mark, or
// whose units in one byte order read as the language's text: recognises
// it as UCS-2 or UCS-4 (true), with the byte order and the line ends.
bool refine_unicode_units(ZuvaAnalyserState *analyser);

// Whether refine_unicode_units would recognise the sample, which it reads
// without the counts, and leaves as it is.  Without zero bytes (false),
// which every 32-bit unit of text has, the sample is read in 16-bit units
// alone.
bool refine_reads_as_units(const ZuvaAnalyserState *analyser, bool zero_bytes);

#endif  // ZUVA_UNITS_REFINED_H
