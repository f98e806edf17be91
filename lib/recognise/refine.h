// The refined decisions (module refine), which the pipeline takes instead
// of its classic steps when the analyser's `refined` option is set.
#ifndef ZUVA_REFINE_H
#define ZUVA_REFINE_H

#include <array>
#include <cstdint>
#include <span>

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

// A 7-bit sample whose shifted runs all read as the language's text, one
// at least: recognises it as UTF-7.
bool refine_utf7(ZuvaAnalyserState *analyser);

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

// Chooses the 8-bit charset among those that read every byte as text and
// the 8-bit letters as the language's, by the likelihood of what they
// read; ZUVA_EGARBAGE when none does.  For languages with weight tables.
ZuvaErrno refine_choose_charset(ZuvaAnalyserState *analyser);

// How many occurrences of a byte value stand alone, with a letter byte
// (an ASCII letter or a byte above 0x7F) after them, before them, and on
// both sides; the first byte of a sample has nothing before it, the last
// nothing after.
using NeighbourCounts = std::array<uint32_t, 4>;
using ByteNeighbourCounts = std::array<NeighbourCounts, 256>;

// The counts of every byte value, in one pass over the sample.
void count_byte_neighbours(const unsigned char *buffer, uint32_t size, ByteNeighbourCounts &rows);

// The counts of `values` alone, the other rows left as they were, from a
// search for each: faster than the pass where the values are rare.
void count_neighbours_of(const unsigned char *buffer, uint32_t size, std::span<const uint8_t> values,
                         ByteNeighbourCounts &rows);

// The names of the charsets that the refined decisions consider for the
// language `lang`, the most common first (empty for a language
// without refined data: Chinese, the pseudo-language).
std::span<const char *const> refined_charsets(const ZuvaLanguageInfo *lang);

#endif  // ZUVA_REFINE_H
