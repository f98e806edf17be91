// Byte statistics, ratings and ranking, the line-end surface and the
// analysis's private copy of the sample (module statistics).
#ifndef ZUVA_STATISTICS_H
#define ZUVA_STATISTICS_H

#include <array>
#include <cstdint>
#include <span>

#include "core/bytes.h"
#include "core/cpu.h"
#include "core/zuva_private.h"

// counts[256] = occurrences of each byte value in buffer[0..size).
void count_bytes(const unsigned char *buffer, uint32_t size, uint32_t *counts);
// Fills counts, binary_bytes and eight_bit_bytes from the analyser's buffer and size.
void count_characters(ZuvaAnalyserState *analyser);

// Fills counts, binary_bytes and eight_bit_bytes from `counts`, the byte counts of the
// analyser's buffer as made elsewhere.
void take_counts(ZuvaAnalyserState *analyser, const uint32_t *counts);

// A sample of a language with letter pairs is counted by byte pairs from
// this length on: one pass then gives both the byte counts and the pairs
// that the pair analysis reads, for a fixed cost (clearing and summing
// 65536 counters) that a shorter sample would not win back.
inline constexpr uint32_t PAIR_COUNTED_SAMPLE = 128 << 10;

// pair_counts[pair_index(buffer[j], buffer[j + 1])] = how often each pair
// of neighbouring bytes occurs in buffer[0..size).
void count_byte_pairs(const unsigned char *buffer, uint32_t size, uint32_t *pair_counts);
// counts[b] = the pairs that begin with byte b, by the pair counts, plus 1
// for `last`, the sample's last byte, which begins none.  The loop has
// portable, SSE2 and AVX2 forms.
void byte_counts_of_pairs(const uint32_t *pair_counts, unsigned char last, uint32_t *counts, LoopKind loop);
// Fills the analyser's pair counts and, from them, counts, binary_bytes and eight_bit_bytes: the
// analysis of a long sample of a language with letter pairs counts so.
// The pair counts then describe the sample until the next count, the
// filters keeping them in step with what they blank.
void count_characters_by_pairs(ZuvaAnalyserState *analyser, LoopKind loop);
// The same from `pair_counts` and `counts`, the pair and byte counts of
// the analyser's buffer as another analyser made them.
void take_pair_counts(ZuvaAnalyserState *analyser, const uint32_t *pair_counts, const uint32_t *counts);
// The pair counts of `sample` (the analyser's buffer as it is) less (or,
// with `add`, plus) those of the pairs from position `from` to `to`: the
// pairs that a filter may change are taken out before it runs and put
// back after.
void adjust_pair_counts(ZuvaAnalyserState *analyser, const unsigned char *sample, uint32_t from, uint32_t to,
                        bool add);
// Position `position` of `sample` (the analyser's buffer as it is) is about
// to change from `was` to `now`: its two pairs are moved in the pair
// counts.
void replace_in_pair_counts(ZuvaAnalyserState *analyser, const unsigned char *sample, uint32_t position,
                            unsigned char was, unsigned char now);

// The same for the bytes at `positions`, ascending and none next to
// another, which all change to `now`: the pairs that the change makes with
// `now` on both sides are counted once for all of them.
void replace_apart_in_pair_counts(ZuvaAnalyserState *analyser, const unsigned char *sample,
                                  std::span<const uint32_t> positions, unsigned char now);

// For a change of the sample that the pair counts do not follow: the pair
// analysis then counts the pairs of the sample anew.
inline void forget_pair_counts(ZuvaAnalyserState *analyser) { analyser->statistics.pairs_counted = false; }

// The line-end surface of a text without binary bytes below 0x20, from
// its numbers of CR and LF bytes and whether every LF after its first
// byte follows a CR (which matters only when the numbers are equal).
ZuvaSurface line_end_surface(uint64_t cr, uint64_t lf, bool every_lf_after_cr);
// Rates every charset of a language with weight tables.
void compute_ratings(ZuvaAnalyserState *analyser);
// After zuva_find_max_sec: does order[0] beat order[1] by the threshold?
bool is_clear_winner(const ZuvaAnalyserState *analyser);
// Does charset index `charset_index` come within the threshold of order[0]?
bool is_close_competitor(const ZuvaAnalyserState *analyser, uint32_t charset_index);
// Are the sample's 8-bit bytes too rare in the charset order[0]?
bool is_garbage(const ZuvaAnalyserState *analyser);

// What a filter did to the byte counts of the sample that it changed: the
// occurrences that each byte value gained less those that it lost, modulo
// 2^32 like the counts to which they are added.
using CountChanges = std::array<uint32_t, NUMBER_OF_BYTE_VALUES>;

// The counts of a filtered sample: the analyser's counts with `changes`
// applied, and binary_bytes and eight_bit_bytes summed anew.
void apply_count_changes(ZuvaAnalyserState *analyser, const CountChanges &changes);

// Gives the analysis its private copy of the caller's sample: a block of
// `new_size` bytes, filled with the sample unless decoding will fill it.
// The caller's buffer waits in caller_buffer.
void make_private_copy(ZuvaAnalyserState *analyser, uint32_t new_size, bool copy_contents);

// The analyser's sample, ready to be written: first given a private copy
// where the caller's buffer must stay as it is.
unsigned char *writable_sample(ZuvaAnalyserState *analyser);

// Ends an analysis's hold on its sample: the private copy is released, and
// the caller's buffer, which may be freed or changed as soon as the
// analysis returns, is no longer referred to.  Between analyses the
// analyser so holds an empty sample, in which the steps that read one find
// nothing.
void release_sample(ZuvaAnalyserState *analyser);

#endif  // ZUVA_STATISTICS_H
