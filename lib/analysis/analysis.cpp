// The analysis of a sample as text of one language: the multibyte
// encodings, quoted-printable, the filters and the rating of the
// language's charsets, in the classic and the refined decisions.

#include "analysis/analysis.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <span>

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
#include "sample/sample.h"
#include "scan/byte_classes.h"
#include "statistics/statistics.h"

namespace {

bool is_seven_bit(const ZuvaAnalyserState *analyser) {
  return analyser->statistics.binary_bytes == 0 && analyser->statistics.eight_bit_bytes == 0;
}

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
  auto *decoded = static_cast<unsigned char *>(zuva_malloc(analyser->sample.size));
  const uint32_t decoded_size =
      decode_quoted_printable(analyser->sample.buffer, analyser->sample.size, decoded);
  const bool letters = refine_reads_escapes_as_letters(analyser, decoded, decoded_size);
  free(decoded);
  return letters;
}

// Decodes a seven-bit sample that is quoted-printable; false leaves it as
// it was.
bool try_quoted_printable(ZuvaAnalyserState *analyser) {
  const bool refined = analyser->options.refined != 0;
  const uint32_t minimum = analyser->options.significant;
  if (analyser->statistics.counts[static_cast<unsigned char>('=')] < (refined ? 1 : minimum)) return false;
  const QuotedPrintableScan scan = scan_quoted_printable(analyser->sample.buffer, analyser->sample.size);
  if (!scan.valid || !shows_quoted_printable(analyser, scan)) return false;

  analyser->result.surface |= ZUVA_SURFACE_QP;
  const uint32_t new_size = analyser->sample.size - scan.removed;
  const unsigned char *src = analyser->sample.buffer;
  if (analyser->options.const_buffer != 0 && analyser->sample.caller_buffer == nullptr) {
    make_private_copy(analyser, new_size, false);
    src = analyser->sample.caller_buffer;
  }
  const uint32_t decoded = decode_quoted_printable(src, analyser->sample.size, analyser->sample.buffer);
  zuva_assert(decoded == new_size);
  analyser->sample.size = new_size;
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
  const uint32_t *counts = analyser->statistics.counts;
  // Masked rather than tested, so that the loop has no branch to mispredict.
  for (unsigned b = 0; b < NUMBER_OF_BYTE_VALUES; b++) count += counts[b] & (significant[b] != 0 ? ~0u : 0u);
  return count;
}

// In ambiguity mode a close call stands when every close competitor of
// the best charset encodes the sample's bytes exactly as it does.
bool close_competitors_are_identical(const ZuvaAnalyserState *analyser) {
  const uint32_t best = analyser->statistics.order[0];
  for (uint32_t j = 0; j < analyser->ncharsets; j++) {
    if (j == best || !is_close_competitor(analyser, j)) continue;
    if (zuva_charsets_subset_identical(analyser->charsets[best], analyser->charsets[j],
                                       analyser->statistics.counts) == 0)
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
  analyser->result.charset = analyser->charsets[analyser->statistics.order[0]];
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

// What the analysis of one language works with: the analyser, whose
// buffer holds the sample's bytes until a step changes them, and the
// sample with its surveys and counts of those bytes.
struct Analysis {
  ZuvaAnalyserState *analyser;
  ZuvaSample &sample;
  // What the tests of 16- and 32-bit units did before the count.
  UnitsOutcome units = UnitsOutcome::NOT_TRIED;
};

// A step decides the analysis, with the error code of a failure, or leaves
// it to the next step (nullopt).
using Decision = std::optional<ZuvaErrno>;
using Step = Decision (*)(Analysis &);

bool multibyte_tests(const Analysis &analysis) { return analysis.analyser->options.multibyte != 0; }

Decision recognised(bool recognised) { return recognised ? Decision{ZUVA_EOK} : std::nullopt; }

// The 8-bit stage of a sample without binary bytes in a language that rates
// its charsets by its own procedure, from the survey of its byte classes
// instead of its counts.  The strict UTF-8 test has turned the sample
// away; nothing is blanked, as there is no binary byte and the charsets of
// such a language have no box-drawing rows; the line ends and the tolerant
// UTF-8 test read only the counts below 0x20 (of which only CR and LF can
// be nonzero) and the continuation bytes.
ZuvaErrno analyse_uncounted_eight_bit(ZuvaAnalyserState *analyser, const ByteClassSurvey &survey) {
  analyser->statistics.sample_counted = false;
  analyser->statistics.uncounted_utf8_characters = 0;
  analyser->statistics.binary_bytes = 0;
  analyser->statistics.eight_bit_bytes = static_cast<uint32_t>(survey.eight_bit);
  std::array<uint32_t, NUMBER_OF_BYTE_VALUES> line_counts{};
  line_counts[CR] = static_cast<uint32_t>(survey.cr);
  line_counts[LF] = static_cast<uint32_t>(survey.lf);
  analyser->result.surface |=
      zuva_eol_surface(analyser->sample.buffer, analyser->sample.size, line_counts.data());
  if (!tolerant_utf8_fails_unread(analyser, survey) &&
      looks_like_utf8_with(analyser, survey.continuations, line_counts.data()) != 0) {
    // What the candidates of a UTF-8 answer read.
    analyser->statistics.uncounted_utf8_characters =
        count_character_leads(analyser->sample.buffer, analyser->sample.buffer + analyser->sample.size);
    return ZUVA_EOK;
  }
  return rate_charsets(analyser);
}

// ---- before the count ----
//
// UTF-8 is recognised before the count when it can be: the strict test
// needs only a few of the counts, which one pass finds with the structure,
// and the whole histogram would cost more than that pass.  So are 16- and
// 32-bit units, and the 8-bit text of a language that rates its charsets
// from the pairs of the sample, whose steps need only a few counts too.

Decision uncounted_utf8(Analysis &analysis) {
  if (!multibyte_tests(analysis)) return std::nullopt;
  return recognised(recognise_uncounted_utf8(analysis.analyser, sample_utf8_survey(analysis.sample)) != 0);
}

// The tests of units before the count, which a sample that does not
// start like units is not surveyed for.
UnitsOutcome try_uncounted_units(ZuvaAnalyserState *analyser, ZuvaSample &sample) {
  if (sample.size == 0 || !starts_like_units(sample.bytes, sample.size)) return UnitsOutcome::NOT_TRIED;
  return recognise_uncounted_units(analyser, sample_unit_survey(sample));
}

Decision uncounted_units(Analysis &analysis) {
  if (!multibyte_tests(analysis)) return std::nullopt;
  analysis.units = try_uncounted_units(analysis.analyser, analysis.sample);
  return recognised(analysis.units == UnitsOutcome::RECOGNISED);
}

// The tests of units look at a sample with binary bytes, and have not
// seen one here: the survey of the 8-bit text may find none either.
Decision uncounted_own_rating(Analysis &analysis) {
  ZuvaAnalyserState *analyser = analysis.analyser;
  if (!multibyte_tests(analysis) || analysis.units != UnitsOutcome::NOT_TRIED || analyser->ncharsets == 0 ||
      !rates_by_own_procedure(analyser->lang))
    return std::nullopt;
  const ByteClassSurvey &survey = sample_eight_bit_text_survey(analysis.sample);
  if (survey.binary || survey.eight_bit == 0) return std::nullopt;
  return analyse_uncounted_eight_bit(analyser, survey);
}

// The refined decisions look for 16- and 32-bit units in a sample with
// 8-bit bytes before anything else.  Where it reads as none, they decide
// as the classic ones on the roads that need no count: UTF-8, and the
// 8-bit text of a language that rates its charsets by its own procedure
// (such a language has no refined data).  Where no road decides, or the
// sample reads as units, it is counted and analysed from the start.
Decision refined_uncounted(Analysis &analysis) {
  if (!multibyte_tests(analysis)) return std::nullopt;
  ZuvaAnalyserState *analyser = analysis.analyser;
  const ZuvaEncoding before = analyser->result;
  if (recognise_uncounted_utf8(analyser, sample_utf8_survey(analysis.sample)) != 0) {
    // A clean UTF-8 survey saw no binary byte, and so no zero byte.
    if (!refine_reads_as_units(analyser, false)) return ZUVA_EOK;
    analyser->result = before;
    return std::nullopt;
  }
  if (analyser->ncharsets == 0 || !rates_by_own_procedure(analyser->lang)) return std::nullopt;
  const ByteClassSurvey &survey = sample_eight_bit_text_survey(analysis.sample);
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
         analyser->sample.size >= PAIR_COUNTED_SAMPLE;
}

Decision count(Analysis &analysis) {
  count_sample(analysis.analyser, analysis.sample, counts_by_pairs(analysis.analyser));
  return std::nullopt;
}

// ---- after the count ----

Decision refined_units(Analysis &analysis) {
  ZuvaAnalyserState *analyser = analysis.analyser;
  if (!multibyte_tests(analysis) || is_seven_bit(analyser)) return std::nullopt;
  return recognised(refine_unicode_units(analyser));
}

// A seven-bit sample that no test took for a multibyte encoding, and that
// quoted-printable decoding left seven-bit, is plain ASCII.
Decision plain_ascii(ZuvaAnalyserState *analyser) {
  if (!is_seven_bit(analyser)) return std::nullopt;
  analyser->result.charset = CS_ASCII;
  analyser->result.surface |=
      zuva_eol_surface(analyser->sample.buffer, analyser->sample.size, analyser->statistics.counts);
  return ZUVA_EOK;
}

// A decoded quoted-printable sample is classified anew, without the
// seven-bit tests.
Decision seven_bit(Analysis &analysis) {
  ZuvaAnalyserState *analyser = analysis.analyser;
  if (!is_seven_bit(analyser)) return std::nullopt;
  if (run_tests(analyser, ZUVA_MULTIBYTE_TESTS_ASCII)) return ZUVA_EOK;
  if (analyser->options.interpreted_surfaces != 0) try_quoted_printable(analyser);
  return plain_ascii(analyser);
}

// The refined decisions decode first: 8-bit text sent quoted-printable
// keeps the backslashes, tildes and plus signs among its bytes, which the
// seven-bit tests would take for TeX, HZ or UTF-7.
Decision refined_seven_bit(Analysis &analysis) {
  ZuvaAnalyserState *analyser = analysis.analyser;
  if (!is_seven_bit(analyser)) return std::nullopt;
  const bool decoded = analyser->options.interpreted_surfaces != 0 && try_quoted_printable(analyser);
  if (!decoded) {
    if (run_tests(analyser, ZUVA_MULTIBYTE_TESTS_ASCII)) return ZUVA_EOK;
    if (multibyte_tests(analysis) && refine_utf7(analyser)) return ZUVA_EOK;
  }
  return plain_ascii(analyser);
}

// The multibyte tests of a sample with binary bytes, unless the tests of
// units turned it away before the count, or of 8-bit text.
Decision counted_multibyte(Analysis &analysis) {
  ZuvaAnalyserState *analyser = analysis.analyser;
  if (analyser->statistics.binary_bytes == 0)
    return recognised(run_tests(analyser, ZUVA_MULTIBYTE_TESTS_8BIT));
  if (analysis.units != UnitsOutcome::TRIED && run_tests(analyser, ZUVA_MULTIBYTE_TESTS_BINARY))
    return ZUVA_EOK;
  if (analyser->options.interpreted_surfaces == 0) return ZUVA_EGARBAGE;
  return std::nullopt;
}

// The 8-bit stage begins with the filters.  They write the sample only
// where they blank bytes, first taking a private copy where the caller's
// buffer must stay as it is: most samples hold nothing to blank, and need
// no copy.  The counts from before the filters decide the line ends.
Decision filters(Analysis &analysis) {
  ZuvaAnalyserState *analyser = analysis.analyser;
  CountChanges changes{};
  uint32_t removed = 0;
  if (analyser->options.filtering != 0) {
    if (analyser->statistics.binary_bytes > 0) {
      forget_pair_counts(analyser);
      removed = blank_binary_noise(writable_sample(analyser), analyser->sample.size, changes);
    }
    if (removed > 0) analyser->result.surface |= ZUVA_SURFACE_EOL_BIN;
    removed +=
        filter_boxdraw_counted(analyser, NOISE_BLANK, SampleWrites::COPY_ON_WRITE, fastest_loop(), changes);
  }
  if (removed > 0) pair_counts_changing(analysis.sample, analyser);
  if (too_little_left(analyser->sample.size, removed)) return ZUVA_EFILTERED;

  analyser->result.surface |=
      zuva_eol_surface(analyser->sample.buffer, analyser->sample.size, analyser->statistics.counts);
  if (removed == 0) return std::nullopt;
  apply_count_changes(analyser, changes);
  if (analyser->statistics.eight_bit_bytes > 0) return std::nullopt;
  analyser->result.charset = CS_ASCII;
  analyser->result.surface |= ZUVA_SURFACE_EOL_BIN;
  return ZUVA_EOK;
}

Decision tolerant_utf8(Analysis &analysis) {
  ZuvaAnalyserState *analyser = analysis.analyser;
  return recognised(analyser->statistics.eight_bit_bytes > 0 &&
                    run_tests(analyser, ZUVA_MULTIBYTE_TESTS_8BIT_TOLERANT));
}

Decision no_charsets(Analysis &analysis) {
  if (analysis.analyser->ncharsets == 0) return ZUVA_ENOCS8;
  return std::nullopt;
}

// A language without weight tables has no refined data, and is rated as
// the classic decisions rate it.
Decision refined_choice(Analysis &analysis) {
  ZuvaAnalyserState *analyser = analysis.analyser;
  if (analyser->lang->weights == nullptr) return std::nullopt;
  return refine_choose_charset(analyser);
}

Decision significance(Analysis &analysis) {
  const ZuvaAnalyserState *analyser = analysis.analyser;
  if (analyser->lang->significant != nullptr &&
      significant_characters(analyser) < analyser->options.significant)
    return ZUVA_ESIGNIF;
  return std::nullopt;
}

Decision pair_analysis(Analysis &analysis) { return recognised(zuva_pair_analyse(analysis.analyser) != 0); }

Decision rating(Analysis &analysis) { return rate_charsets(analysis.analyser); }

// The decisions, step by step: each table ends in the rating of the
// language's charsets, which always decides.
constexpr Step CLASSIC_STEPS[] = {
    uncounted_utf8, uncounted_units, uncounted_own_rating, count,        seven_bit,     counted_multibyte,
    filters,        tolerant_utf8,   no_charsets,          significance, pair_analysis, rating,
};
constexpr Step REFINED_STEPS[] = {
    refined_uncounted, count,       refined_units,  refined_seven_bit, counted_multibyte, filters,
    tolerant_utf8,     no_charsets, refined_choice, significance,      pair_analysis,     rating,
};

ZuvaErrno decide(Analysis &analysis) {
  const std::span<const Step> steps =
      analysis.analyser->options.refined != 0 ? std::span<const Step>(REFINED_STEPS) : CLASSIC_STEPS;
  Decision decided;
  for (const Step step : steps)
    if ((decided = step(analysis))) break;
  zuva_assert(decided.has_value());
  return *decided;
}

// The analyser holds the sample's bytes, for the steps to read and change.
void begin_analysis(ZuvaAnalyserState *analyser, const ZuvaSample &sample) {
  analyser->sample.caller_buffer = nullptr;
  analyser->sample.caller_size = 0;
  analyser->sample.buffer = const_cast<unsigned char *>(sample.bytes);
  analyser->sample.size = sample.size;
}

void analyse(ZuvaAnalyserState *analyser, ZuvaSample &sample) {
  analyser->error_code = ZUVA_EOK;
  begin_analysis(analyser, sample);
  Analysis analysis{analyser, sample};
  const ZuvaErrno outcome = decide(analysis);

  release_sample(analyser);
  analyser->error_code = outcome;
  if (outcome != ZUVA_EOK) {
    analyser->closest_surface = analyser->result.surface;
    analyser->result = ZuvaEncoding{ZUVA_CS_UNKNOWN, 0};
  }
}

}  // namespace

// Keeps what the candidates read of the analysis just made, apart from the
// error code and the options that later calls may change.
ZuvaEncoding record_analysis(ZuvaAnalyserState *analyser) {
  analyser->last_analysis = ZuvaAnalysisRecord{analyser->error_code, analyser->options};
  return analyser->result;
}

ZuvaEncoding analyse_one_language(ZuvaAnalyserState *analyser, ZuvaSample &sample, int32_t const_buffer) {
  analyser->options.const_buffer = const_buffer;
  analyser->result = ZuvaEncoding{ZUVA_CS_UNKNOWN, 0};
  if (sample.size == 0) {
    analyser->error_code = ZUVA_EEMPTY;
  } else {
    analyse(analyser, sample);
  }
  return record_analysis(analyser);
}

bool units_recognised_uncounted(ZuvaAnalyserState *analyser, ZuvaSample &sample,
                                const ZuvaAnalyserOptions &options) {
  analyser->options = options;
  analyser->options.const_buffer = 1;
  begin_analysis(analyser, sample);
  analyser->result = ZuvaEncoding{ZUVA_CS_UNKNOWN, 0};
  const UnitsOutcome outcome = try_uncounted_units(analyser, sample);
  release_sample(analyser);
  return outcome == UnitsOutcome::RECOGNISED;
}
