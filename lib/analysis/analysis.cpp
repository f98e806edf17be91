// The analysis of a sample as text of one language: the multibyte
// encodings, quoted-printable, the filters and the rating of the
// language's charsets, in the classic and the refined decisions.

#include "analysis/analysis.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "catalogue/charsets.h"
#include "core/zuva_private.h"
#include "decode/quoted_printable.h"
#include "recognise/boxdraw.h"
#include "recognise/noise.h"
#include "recognise/qp_escapes.h"
#include "recognise/refine.h"
#include "recognise/units.h"
#include "recognise/units_refined.h"
#include "recognise/utf7_refined.h"
#include "recognise/utf8_strict.h"
#include "recognise/utf8_tolerant.h"
#include "scan/byte_classes.h"
#include "statistics/statistics.h"

namespace {
bool is_seven_bit(const ZuvaAnalyserState *analyser) { return analyser->bin == 0 && analyser->up == 0; }

// Runs the tests of a null-terminated list until one recognises the sample.
bool run_tests(ZuvaAnalyserState *analyser, const ZuvaMultibyteTest *tests) {
  if (analyser->options.multibyte == 0) return false;
  for (const ZuvaMultibyteTest *test = tests; *test != nullptr; test++)
    if ((*test)(analyser) != 0) return true;
  return false;
}

// What real quoted-printable shows, beyond every "=" being an escape or
// a soft break.  The classic decisions count escapes: the significance
// minimum of them.  The refined ones count the escapes that an encoder
// writes and plain text hardly holds: of "=", and of 8-bit bytes that do
// not read as a number after "=".  They ask for the minimum of those, or
// one of them beside a soft break of a long line, or two of the 8-bit ones
// that decode to letters of the language.  A lone "=XX" in 7-bit text, such
// as "key=DEADBEEF", is an assignment, and stays as it is.
bool shows_quoted_printable(const ZuvaAnalyserState *analyser, const QuotedPrintableScan &scan) {
  const uint32_t minimum = analyser->options.significant;
  if (analyser->options.refined == 0) return scan.escapes >= minimum;
  const uint32_t word_escapes = scan.eight_bit_escapes - scan.number_escapes;
  const uint32_t telling = word_escapes + scan.equals_escapes;
  if (telling >= minimum) return true;
  if (telling > 0 && scan.long_soft_breaks > 0) return true;
  if (word_escapes < 2) return false;
  auto *decoded = static_cast<unsigned char *>(zuva_malloc(analyser->size));
  const uint32_t decoded_size = decode_quoted_printable(analyser->buffer, analyser->size, decoded);
  const bool letters = refine_reads_escapes_as_letters(analyser, decoded, decoded_size);
  free(decoded);
  return letters;
}

// Decodes a seven-bit sample that is quoted-printable; false leaves it as
// it was.
bool try_quoted_printable(ZuvaAnalyserState *analyser) {
  const bool refined = analyser->options.refined != 0;
  const uint32_t minimum = analyser->options.significant;
  if (analyser->counts[static_cast<unsigned char>('=')] < (refined ? 1 : minimum)) return false;
  const QuotedPrintableScan scan = scan_quoted_printable(analyser->buffer, analyser->size);
  if (!scan.valid || !shows_quoted_printable(analyser, scan)) return false;

  analyser->result.surface |= ZUVA_SURFACE_QP;
  const uint32_t new_size = analyser->size - scan.removed;
  const unsigned char *src = analyser->buffer;
  if (analyser->options.const_buffer != 0 && analyser->buffer2 == nullptr) {
    make_private_copy(analyser, new_size, false);
    src = analyser->buffer2;
  }
  const uint32_t decoded = decode_quoted_printable(src, analyser->size, analyser->buffer);
  zuva_assert(decoded == new_size);
  analyser->size = new_size;
  count_characters(analyser);
  return true;
}

// Filtering must leave at least the square root of the sample's length.
bool too_little_left(uint32_t size, uint32_t removed) {
  const uint64_t left = removed < size ? size - removed : 0;
  return left * left < size;
}

// Number of the sample's bytes that the language counts as significant.
uint64_t significant_characters(const ZuvaAnalyserState *analyser) {
  uint64_t count = 0;
  const uint16_t *significant = analyser->lang->significant;
  const uint32_t *counts = analyser->counts;
  // Masked rather than tested, so that the loop has no branch to mispredict.
  for (unsigned b = 0; b < NUMBER_OF_BYTE_VALUES; b++) count += counts[b] & (significant[b] != 0 ? ~0u : 0u);
  return count;
}

// In ambiguity mode a close call stands when every close competitor of
// the best charset encodes the sample's bytes exactly as it does.
bool close_competitors_are_identical(const ZuvaAnalyserState *analyser) {
  const uint32_t best = analyser->order[0];
  for (uint32_t j = 0; j < analyser->ncharsets; j++) {
    if (j == best || !is_close_competitor(analyser, j)) continue;
    if (zuva_charsets_subset_identical(analyser->charsets[best], analyser->charsets[j], analyser->counts) ==
        0)
      return false;
  }
  return true;
}

ZuvaErrno choose_winner(ZuvaAnalyserState *analyser) {
  const ZuvaLanguageInfo *lang = analyser->lang;
  if (!is_clear_winner(analyser)) {
    if (analyser->options.ambiguity == 0 || lang->weights == nullptr) return ZUVA_EWINNER;
    if (!close_competitors_are_identical(analyser)) return ZUVA_EWINNER;
    if (lang->eolhook != nullptr) lang->eolhook(analyser);
  }
  analyser->result.charset = analyser->charsets[analyser->order[0]];
  return ZUVA_EOK;
}

// Rates the language's charsets and picks the one that the sample's
// letters point to.
ZuvaErrno rate_charsets(ZuvaAnalyserState *analyser) {
  const ZuvaLanguageInfo *lang = analyser->lang;
  if (lang->weights != nullptr) {
    compute_ratings(analyser);
  } else {
    zuva_assert(analyser->lang->ratinghook);
    lang->ratinghook(analyser);
  }
  zuva_find_max_sec(analyser);
  if (analyser->ncharsets > 1 && lang->hook != nullptr) lang->hook(analyser);
  if (lang->weights != nullptr && analyser->options.garbage_test != 0 && is_garbage(analyser))
    return ZUVA_EGARBAGE;
  return choose_winner(analyser);
}

// The 8-bit stage: filters, line ends, the tolerant UTF-8 test, then the
// language's own charsets.
ZuvaErrno analyse_eight_bit(ZuvaAnalyserState *analyser) {
  const ZuvaAnalyserOptions &options = analyser->options;
  // The filters write the sample only where they blank bytes, first taking
  // a private copy where the caller's buffer must stay as it is: most
  // samples hold nothing to blank, and need no copy.
  CountChanges changes{};
  uint32_t removed = 0;
  if (options.filtering != 0) {
    if (analyser->bin > 0) {
      forget_pair_counts(analyser);
      removed = blank_binary_noise(writable_sample(analyser), analyser->size, changes);
    }
    if (removed > 0) analyser->result.surface |= ZUVA_SURFACE_EOL_BIN;
    removed +=
        filter_boxdraw_counted(analyser, NOISE_BLANK, SampleWrites::COPY_ON_WRITE, fastest_loop(), changes);
  }
  if (too_little_left(analyser->size, removed)) return ZUVA_EFILTERED;

  // The counts from before the filters decide the line ends.
  analyser->result.surface |= zuva_eol_surface(analyser->buffer, analyser->size, analyser->counts);
  if (removed > 0) {
    apply_count_changes(analyser, changes);
    if (analyser->up == 0) {
      analyser->result.charset = CS_ASCII;
      analyser->result.surface |= ZUVA_SURFACE_EOL_BIN;
      return ZUVA_EOK;
    }
  }
  if (analyser->up > 0 && run_tests(analyser, ZUVA_MULTIBYTE_TESTS_8BIT_TOLERANT)) return ZUVA_EOK;
  if (analyser->ncharsets == 0) return ZUVA_ENOCS8;
  if (options.refined != 0 && analyser->lang->weights != nullptr) return refine_choose_charset(analyser);
  if (analyser->lang->significant != nullptr && significant_characters(analyser) < options.significant)
    return ZUVA_ESIGNIF;
  if (zuva_pair_analyse(analyser) != 0) return ZUVA_EOK;
  return rate_charsets(analyser);
}

ZuvaErrno analyse_counted(ZuvaAnalyserState *analyser, bool units_tried) {
  const bool refined = analyser->options.refined != 0;
  const bool multibyte = analyser->options.multibyte != 0;
  const bool interpreted = analyser->options.interpreted_surfaces != 0;
  if (refined && multibyte && !is_seven_bit(analyser) && refine_unicode_units(analyser)) return ZUVA_EOK;
  if (is_seven_bit(analyser)) {
    // A decoded quoted-printable sample is classified anew, without the
    // seven-bit tests.  The refined decisions decode first: 8-bit text sent
    // quoted-printable keeps the backslashes, tildes and plus signs among
    // its bytes, which the seven-bit tests would take for TeX, HZ or UTF-7.
    const bool decoded_first = refined && interpreted && try_quoted_printable(analyser);
    if (!decoded_first) {
      if (run_tests(analyser, ZUVA_MULTIBYTE_TESTS_ASCII)) return ZUVA_EOK;
      if (refined && multibyte && refine_utf7(analyser)) return ZUVA_EOK;
      if (!refined && interpreted) try_quoted_printable(analyser);
    }
    if (is_seven_bit(analyser)) {
      analyser->result.charset = CS_ASCII;
      analyser->result.surface |= zuva_eol_surface(analyser->buffer, analyser->size, analyser->counts);
      return ZUVA_EOK;
    }
  }
  if (analyser->bin > 0) {
    if (!units_tried && run_tests(analyser, ZUVA_MULTIBYTE_TESTS_BINARY)) return ZUVA_EOK;
    if (analyser->options.interpreted_surfaces == 0) return ZUVA_EGARBAGE;
  } else if (run_tests(analyser, ZUVA_MULTIBYTE_TESTS_8BIT)) {
    return ZUVA_EOK;
  }
  return analyse_eight_bit(analyser);
}

// The 8-bit stage of a sample without binary bytes in a language that rates
// its charsets by its own procedure, from the survey of its byte classes
// instead of its counts.  The strict UTF-8 test has turned the sample
// away; nothing is blanked, as there is no binary byte and the charsets of
// such a language have no box-drawing rows; the line ends and the tolerant
// UTF-8 test read only the counts below 0x20 (of which only CR and LF can
// be nonzero) and the continuation bytes.
ZuvaErrno analyse_uncounted_eight_bit(ZuvaAnalyserState *analyser, const ByteClassSurvey &survey) {
  analyser->sample_counted = false;
  analyser->uncounted_utf8_characters = 0;
  analyser->bin = 0;
  analyser->up = static_cast<uint32_t>(survey.eight_bit);
  std::array<uint32_t, NUMBER_OF_BYTE_VALUES> line_counts{};
  line_counts[CR] = static_cast<uint32_t>(survey.cr);
  line_counts[LF] = static_cast<uint32_t>(survey.lf);
  analyser->result.surface |= zuva_eol_surface(analyser->buffer, analyser->size, line_counts.data());
  if (!tolerant_utf8_fails_unread(analyser, survey) &&
      looks_like_utf8_with(analyser, survey.continuations, line_counts.data()) != 0) {
    // What the candidates of a UTF-8 answer read.
    analyser->uncounted_utf8_characters =
        count_character_leads(analyser->buffer, analyser->buffer + analyser->size);
    return ZUVA_EOK;
  }
  return rate_charsets(analyser);
}

// The refined decisions look for 16- and 32-bit units in a sample with
// 8-bit bytes before anything else.  Where it reads as none, they decide
// as the classic ones on the roads that need no count: UTF-8, and the
// 8-bit text of a language that rates its charsets by its own procedure
// (such a language has no refined data).  Null where no road decides, or
// the sample reads as units: it is counted and analysed from the start.
std::optional<ZuvaErrno> analyse_refined_uncounted(ZuvaAnalyserState *analyser) {
  const ZuvaEncoding before = analyser->result;
  if (recognise_uncounted_utf8(analyser, fastest_loop()) != 0) {
    // A clean UTF-8 survey saw no binary byte, and so no zero byte.
    if (!refine_reads_as_units(analyser, false)) return ZUVA_EOK;
    analyser->result = before;
    return std::nullopt;
  }
  if (analyser->ncharsets == 0 || !rates_by_own_procedure(analyser->lang)) return std::nullopt;
  const ByteClassSurvey survey = survey_byte_classes(analyser->buffer, analyser->buffer + analyser->size,
                                                     EIGHT_BIT_TEXT_CLASSES, fastest_loop());
  if (survey.binary != 0 || survey.eight_bit == 0 || refine_reads_as_units(analyser, false))
    return std::nullopt;
  return analyse_uncounted_eight_bit(analyser, survey);
}

// A long sample of a language with letter pairs is counted by pairs of
// bytes, which the pair analysis reads later: the pass costs what the byte
// count alone would, and saves the pair analysis its own.  The refined
// decisions have no pair analysis.
bool counts_by_pairs(const ZuvaAnalyserState *analyser) {
  return analyser->options.refined == 0 && analyser->lang->pair_masks != nullptr &&
         analyser->size >= PAIR_COUNTED_SAMPLE;
}

// UTF-8 is recognised before the count when it can be: the strict test
// needs only a few of the counts, which one pass finds with the structure,
// and the whole histogram would cost more than that pass.  So are 16- and
// 32-bit units, and the 8-bit text of a language that rates its charsets
// from the pairs of the sample, whose steps need only a few counts too.
// The refined decisions look for 16- and 32-bit units before any of these.
ZuvaErrno analyse_sample(ZuvaAnalyserState *analyser) {
  const ZuvaAnalyserOptions &options = analyser->options;
  if (options.multibyte != 0 && options.refined != 0) {
    if (const std::optional<ZuvaErrno> decided = analyse_refined_uncounted(analyser)) return *decided;
  }
  const bool uncounted = options.multibyte != 0 && options.refined == 0;
  if (uncounted && recognise_uncounted_utf8(analyser, fastest_loop()) != 0) return ZUVA_EOK;
  const UnitsOutcome units =
      uncounted ? recognise_uncounted_units(analyser, fastest_loop()) : UnitsOutcome::NOT_TRIED;
  if (units == UnitsOutcome::RECOGNISED) return ZUVA_EOK;
  if (uncounted && units == UnitsOutcome::NOT_TRIED && analyser->ncharsets > 0 &&
      rates_by_own_procedure(analyser->lang)) {
    const ByteClassSurvey survey = survey_byte_classes(analyser->buffer, analyser->buffer + analyser->size,
                                                       EIGHT_BIT_TEXT_CLASSES, fastest_loop());
    if (!survey.binary && survey.eight_bit > 0) return analyse_uncounted_eight_bit(analyser, survey);
  }
  if (counts_by_pairs(analyser))
    count_characters_by_pairs(analyser, fastest_loop());
  else
    count_characters(analyser);
  return analyse_counted(analyser, units == UnitsOutcome::TRIED);
}

ZuvaEncoding analyse(ZuvaAnalyserState *analyser, unsigned char *buffer, uint32_t size) {
  analyser->gerrno = ZUVA_EOK;
  analyser->buffer2 = nullptr;
  analyser->size2 = 0;
  analyser->buffer = buffer;
  analyser->size = size;
  const ZuvaErrno outcome = analyse_sample(analyser);

  release_sample(analyser);
  analyser->gerrno = outcome;
  if (outcome != ZUVA_EOK) {
    analyser->closest_surface = analyser->result.surface;
    analyser->result = ZuvaEncoding{ZUVA_CS_UNKNOWN, 0};
  }
  return analyser->result;
}

}  // namespace

// Keeps what the candidates read of the analysis just made, apart from the
// error code and the options that later calls may change.
ZuvaEncoding record_analysis(ZuvaAnalyserState *analyser) {
  analyser->last_analysis = ZuvaAnalysisRecord{analyser->gerrno, analyser->options};
  return analyser->result;
}

ZuvaEncoding analyse_one_language(ZuvaAnalyserState *analyser, unsigned char *buffer, uint32_t size,
                                  int32_t const_buffer) {
  analyser->options.const_buffer = const_buffer;
  analyser->result = ZuvaEncoding{ZUVA_CS_UNKNOWN, 0};
  if (size == 0) {
    analyser->gerrno = ZUVA_EEMPTY;
  } else {
    analyse(analyser, buffer, size);
  }
  return record_analysis(analyser);
}
