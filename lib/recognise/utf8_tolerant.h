// The tolerant UTF-8 test (module utf8_tolerant), which lets a share of
// the sequences be broken, and what the analysis asks of it before it
// reads a sample.
#ifndef ZUVA_UTF8_TOLERANT_H
#define ZUVA_UTF8_TOLERANT_H

#include <cstdint>

#include "core/zuva_private.h"
#include "scan/byte_classes.h"

// The tolerant UTF-8 test of a counted sample that is not empty, as the
// multibyte test looks_like_utf8 runs it.
int32_t recognise_tolerant_utf8(ZuvaAnalyserState *analyser);

// The tolerant UTF-8 test with what it reads of the counts given: the
// number of continuation bytes of the sample, and counts whose entries
// below 0x20 are those of the sample.
int32_t looks_like_utf8_with(ZuvaAnalyserState *analyser, uint64_t continuations,
                             const uint32_t *line_counts);

// Whether the byte classes of the sample (BYTE_CLASS_UTF8 among them) show
// that the tolerant UTF-8 test cannot recognise it, so that it need not
// be read: more continuation bytes than its lead bytes can take, in a
// share above the tolerance.
bool tolerant_utf8_fails_unread(const ZuvaAnalyserState *analyser, const ByteClassSurvey &survey);

// The lead bytes of characters of UTF-8 (FIRST_CHARACTER_LEAD to
// LAST_CHARACTER_LEAD) in [begin, end).
uint64_t count_character_leads(const unsigned char *begin, const unsigned char *end);

#endif  // ZUVA_UTF8_TOLERANT_H
