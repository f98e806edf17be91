// The language hook engines, which separate charsets that the letter
// weights rate (nearly) alike, and the box-drawing filter as a step of the
// low-level interface (its sweep is recognise/boxdraw).

#include <algorithm>
#include <atomic>
#include <cmath>

#include "catalogue/charsets.h"
#include "core/zuva_private.h"
#include "recognise/boxdraw.h"
#include "statistics/statistics.h"

// ------------------------------------------------------------------
// Hook engines
// ------------------------------------------------------------------

namespace {

// The share of the best rating that a charset loses when none of its
// distinguishing bytes occurs, while the best-placed charset has some.
constexpr double SHORTFALL_PENALTY = 0.5;

// The cached indices are shared by every analyser of a language, so they
// are read and written atomically.
static_assert(std::atomic_ref<uint32_t>::required_alignment <= alignof(uint32_t));

// The index of charset `name` in the analyser's language.  A hook record
// names its charset (its layout is public, and callers of the engines
// write their own), so its first use looks the name up.
uint32_t charset_index(const ZuvaAnalyserState *analyser, const char *name) {
  const int32_t id = zuva_name_to_charset(name);
  zuva_assert(id != ZUVA_CS_UNKNOWN);
  const uint32_t ncharsets = analyser->ncharsets;
  uint32_t k = 0;
  while (k < ncharsets && analyser->charsets[k] != id) k++;
  zuva_assert(k < ncharsets);
  return k;
}

// The charset index cached in a hook record, resolved on first use.  The
// index depends on the language alone, so threads that resolve the same
// record at once all store the same value: an atomic store is all the
// protection that the shared record needs.
uint32_t record_index(const ZuvaAnalyserState *analyser, const char *name, uint32_t &cache) {
  std::atomic_ref<uint32_t> cs(cache);
  uint32_t k = cs.load(std::memory_order_relaxed);
  if (k == UNRESOLVED_CHARSET_INDEX) {
    k = charset_index(analyser, name);
    cs.store(k, std::memory_order_relaxed);
  }
  return k;
}

uint32_t record_index(const ZuvaAnalyserState *analyser, ZuvaLanguageHookData1CS &record) {
  return record_index(analyser, record.name, record.cs);
}

uint32_t record_index(const ZuvaAnalyserState *analyser, ZuvaLanguageHookDataEOL &record) {
  return record_index(analyser, record.name, record.cs);
}

// Tables that ask for more records than the language has charsets would
// make the engines read past the end of `order`.
void check_record_count(const ZuvaAnalyserState *analyser, uint32_t ncs) {
  const uint32_t ncharsets = analyser->ncharsets;
  zuva_assert(ncharsets > 0);
  zuva_assert(ncs <= ncharsets);
}

// The preconditions that both engines check first; false when fewer than
// two records leave nothing to separate.
template <typename Record>
bool has_charsets_to_separate(const ZuvaAnalyserState *analyser, uint32_t ncs, const Record *hookdata) {
  zuva_assert(analyser != NULL);
  if (ncs <= 1) return false;
  zuva_assert(hookdata != NULL);
  check_record_count(analyser, ncs);
  return true;
}

// Is charset index `k` one of the `ncs` best rated?
bool is_among_best(const ZuvaAnalyserState *analyser, uint32_t ncs, uint32_t k) {
  const uint32_t *order = analyser->statistics.order;
  return std::find(order, order + ncs, k) != order + ncs;
}

// Resolves the records one by one, in order, and tells whether their
// charsets are exactly the `ncs` best rated; a record after the first
// misfit stays unresolved.
template <typename Record>
bool records_are_the_best(const ZuvaAnalyserState *analyser, uint32_t ncs, Record *hookdata) {
  for (uint32_t j = 0; j < ncs; j++)
    if (!is_among_best(analyser, ncs, record_index(analyser, hookdata[j]))) return false;
  return true;
}

// How often the record's distinguishing bytes occur in the sample (in
// unsigned 32-bit arithmetic, wrapping like the counts themselves).
uint32_t distinguishing_count(const uint32_t *counts, const ZuvaLanguageHookData1CS &record) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < record.size; i++) sum += counts[record.list[i]];
  return sum;
}

// Do the `ncs` best ratings equal each other, step by step, within the margin?
bool best_ratings_tie(const ZuvaAnalyserState *analyser, uint32_t ncs) {
  const double *ratings = analyser->statistics.ratings;
  const uint32_t *order = analyser->statistics.order;
  for (uint32_t i = 1; i < ncs; i++)
    if (std::abs(ratings[order[i - 1]] - ratings[order[i]]) > MARGIN) return false;
  return true;
}

// The first record whose line endings the sample has, or null.
const ZuvaLanguageHookDataEOL *matching_eol_record(const ZuvaAnalyserState *analyser, uint32_t ncs,
                                                   const ZuvaLanguageHookDataEOL *hookdata) {
  for (uint32_t j = 0; j < ncs; j++)
    if ((hookdata[j].eol & analyser->result.surface) != 0) return &hookdata[j];
  return nullptr;
}

}  // namespace

extern "C" {

ZUVA_API int32_t zuva_language_hook_ncs(ZuvaAnalyserState *analyser, uint32_t ncs,
                                        ZuvaLanguageHookData1CS *hookdata) {
  if (!has_charsets_to_separate(analyser, ncs, hookdata)) return 0;
  if (!records_are_the_best(analyser, ncs, hookdata)) return 0;

  uint32_t max = 0;
  for (uint32_t j = 0; j < ncs; j++)
    max = std::max(max, distinguishing_count(analyser->statistics.counts, hookdata[j]));
  if (max == 0) return 0;

  // Each charset loses in proportion to how far its count falls short of
  // the best one, scaled once from the best rating at entry.
  double *ratings = analyser->statistics.ratings;
  const double q = SHORTFALL_PENALTY * ratings[analyser->statistics.order[0]] / (max + MARGIN);
  for (uint32_t j = 0; j < ncs; j++) {
    const uint32_t shortfall = max - distinguishing_count(analyser->statistics.counts, hookdata[j]);
    ratings[record_index(analyser, hookdata[j])] -= q * shortfall;
  }
  zuva_find_max_sec(analyser);
  return 1;
}

ZUVA_API int32_t zuva_language_hook_eol(ZuvaAnalyserState *analyser, uint32_t ncs,
                                        ZuvaLanguageHookDataEOL *hookdata) {
  if (!has_charsets_to_separate(analyser, ncs, hookdata)) return 0;
  if (!best_ratings_tie(analyser, ncs)) return 0;
  if (!records_are_the_best(analyser, ncs, hookdata)) return 0;

  const ZuvaLanguageHookDataEOL *chosen = matching_eol_record(analyser, ncs, hookdata);
  if (chosen == nullptr) return 0;

  // A rating that is already 0 or below cannot get in the chosen
  // charset's way; it stays as it is.
  double *ratings = analyser->statistics.ratings;
  bool changed = false;
  for (uint32_t j = 0; j < ncs; j++) {
    if (&hookdata[j] == chosen) continue;
    const uint32_t k = record_index(analyser, hookdata[j]);
    if (ratings[k] > 0.0) {
      ratings[k] = 0.0;
      changed = true;
    }
  }
  if (!changed) return 0;
  zuva_find_max_sec(analyser);
  return 1;
}

}  // extern "C"

// ------------------------------------------------------------------
// Box-drawing filter
// ------------------------------------------------------------------

extern "C" {

// A constant sample is blanked in the analysis's private copy, taken at
// the first blank, as every step that writes a constant sample does.
ZUVA_API uint32_t zuva_filter_boxdraw(ZuvaAnalyserState *analyser, unsigned char fill_char) {
  zuva_assert(analyser != NULL);
  if (analyser->ncharsets == 0) return 0;
  zuva_assert(zuva_isspace(fill_char));
  const SampleWrites writes =
      analyser->options.const_buffer != 0 ? SampleWrites::COPY_ON_WRITE : SampleWrites::IN_PLACE;
  CountChanges changes{};
  return filter_boxdraw_counted(analyser, fill_char, writes, fastest_loop(), changes);
}

}  // extern "C"
