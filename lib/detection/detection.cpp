// Detection without a language ("auto"): the sample goes to the analysis
// of the language that its bytes point to, or of no language, and the
// answer tells the language.

#include "detection/detection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "analysis/analysis.h"
#include "catalogue/charsets.h"
#include "core/zuva_private.h"
#include "decode/quoted_printable.h"
#include "maps/unicodemap.h"
#include "models/langguess.h"
#include "recognise/likelihood.h"
#include "recognise/units.h"
#include "registry/lang.h"
#include "sample/sample.h"
#include "scan/utf8_survey.h"
#include "statistics/statistics.h"

namespace {

ZuvaAnalyserState *analyser_of_language(const ZuvaAnalyserState *analyser, const ZuvaLanguageInfo *lang) {
  for (uint32_t i = 0; i < analyser->detection.nlanguages; i++)
    if (analyser->detection.languages[i]->lang == lang) return analyser->detection.languages[i];
  zuva_assert(lang == NULL);
  return nullptr;
}

// The candidates of "auto" weigh the counts of a sample that a language
// rated by its own procedure against the other languages; its analysis
// may have rated the sample without counting it.  An answer of a
// multibyte test needs no counts.
void count_for_candidates(ZuvaAnalyserState *language, ZuvaSample &sample) {
  if (language->statistics.sample_counted || !rates_by_own_procedure(language->lang)) return;
  const int32_t *charsets = language->charsets;
  const int32_t *charsets_end = charsets + language->ncharsets;
  const bool own_charset = std::find(charsets, charsets_end, language->result.charset) != charsets_end;
  if (language->error_code == ZUVA_EOK && !own_charset) return;
  take_counts(language, sample_byte_counts(sample).data());
}

// Analyses the sample as text of one language, with the options of the
// "auto" analyser.  The sample is treated as constant, so that every
// language that is tried sees it as the caller gave it.
const ZuvaAnalyserState *analyse_as(const ZuvaAnalyserState *analyser, ZuvaAnalyserState *language,
                                    ZuvaSample &sample) {
  language->options = analyser->options;
  analyse_one_language(language, sample, 1);
  count_for_candidates(language, sample);
  return language;
}

// Bytes from 0x80 up and no binary byte: text in an 8-bit charset or in
// UTF-8.
bool is_eight_bit_text(const uint32_t *counts) {
  bool eight_bit = false;
  for (unsigned b = 0; b < NUMBER_OF_BYTE_VALUES; b++) {
    if (counts[b] == 0) continue;
    if (zuva_isbinary(static_cast<unsigned char>(b))) return false;
    eight_bit = eight_bit || b >= FIRST_NON_ASCII_BYTE;
  }
  return eight_bit;
}

bool has_eight_bit_bytes(const uint32_t *counts) {
  for (unsigned b = FIRST_NON_ASCII_BYTE; b < NUMBER_OF_BYTE_VALUES; b++)
    if (counts[b] != 0) return true;
  return false;
}

// UTF-7 that the tests of no language took for plain text.
bool may_be_utf7(const ZuvaAnalyserState *analysed) {
  return analysed->result.charset == CS_ASCII &&
         analysed->statistics.counts[static_cast<unsigned char>('+')] != 0;
}

// HZ text is plain 7-bit text to a language without the HZ charset: its
// "~{" shifts are tried as Chinese.
bool may_be_hz(const ZuvaAnalyserState *analysed) {
  return analysed->result.charset == CS_ASCII &&
         analysed->statistics.counts[static_cast<unsigned char>('~')] != 0;
}

struct Detection {
  const ZuvaAnalyserState *answering;
  const char *language;
  EightBitLayout layout{};
};

Detection with_layout(Detection detection, const EightBitLayout &layout) {
  detection.layout = layout;
  return detection;
}

bool is_charset_of(const ZuvaAnalyserState *analysed, int32_t charset) {
  const int32_t *begin = analysed->charsets;
  const int32_t *end = begin + analysed->ncharsets;
  return analysed->ncharsets > 0 && std::find(begin, end, charset) != end;
}

// What an answer says of the language: the analysed one for a charset of
// its own (or another 8-bit charset that it reads), none for plain ASCII
// or a failure, and "__" for the multibyte encodings, which every
// language writes alike.
Detection detection_of(const ZuvaAnalyserState *answering) {
  if (answering->error_code != ZUVA_EOK || answering->result.charset == CS_ASCII) return {answering, nullptr};
  const int32_t charset = answering->result.charset;
  if (is_charset_of(answering, charset) || zuva_charset_has_ucs2_map(charset) != 0)
    return {answering, answering->lang->name};
  return {answering, registered_languages().back()->name};
}

bool is_unit_answer(const ZuvaAnalyserState *analysed) {
  const ZuvaCharsetFlags units = ZUVA_CHARSET_16BIT | ZUVA_CHARSET_32BIT;
  return analysed->error_code == ZUVA_EOK && (zuva_charset_properties(analysed->result.charset) & units) != 0;
}

// How many of the likeliest languages a sample of 16- or 32-bit units is
// tried as: the letters of its language rank it first as a rule, and each
// try is a whole analysis.
constexpr uint32_t UNIT_LANGUAGE_TRIES = 2;
// Text in 16- or 32-bit units of the alphabetic languages has a high byte
// of 0x00 (ASCII, Latin-1), 0x01 (Latin Extended-A) or 0x04 (Cyrillic) in
// every unit: half its bytes or more, and at least this share.
constexpr uint32_t HIGH_BYTE_SHARE_DIVISOR = 4;
constexpr unsigned char LATIN_EXTENDED_HIGH_BYTE = 0x01;
constexpr unsigned char CYRILLIC_HIGH_BYTE = 0x04;

bool may_be_units(const uint32_t *counts, uint32_t size) {
  const uint64_t high_bytes =
      static_cast<uint64_t>(counts[0]) + counts[LATIN_EXTENDED_HIGH_BYTE] + counts[CYRILLIC_HIGH_BYTE];
  return high_bytes * HIGH_BYTE_SHARE_DIVISOR >= size;
}

const ZuvaAnalyserState *analyse_as_units_of(const ZuvaAnalyserState *analyser, const ZuvaLanguageInfo *lang,
                                             ZuvaSample &sample) {
  const ZuvaAnalyserState *analysed = analyse_as(analyser, analyser_of_language(analyser, lang), sample);
  return is_unit_answer(analysed) ? analysed : nullptr;
}

// A sample with binary bytes, read as UTF-16 or UTF-32 text of the
// languages whose letters its units hold (the analysis may look for them
// in the units); null when none reads it so.
const ZuvaAnalyserState *analyse_as_units(const ZuvaAnalyserState *analyser, const ParityCounts &parity,
                                          ZuvaSample &sample) {
  // Chinese first where the high bytes are of its script; a table of box
  // drawing in Latin text has such high bytes too.
  if (guess_unit_script(parity) == UnitScript::CHINESE) {
    if (const ZuvaAnalyserState *chinese = analyse_as_units_of(analyser, &ZUVA_LANGUAGE_ZH, sample))
      return chinese;
  }
  const LanguageRanking ranking = rank_languages_of_units(sample.bytes, sample.size, parity);
  for (uint32_t i = 0; i < UNIT_LANGUAGE_TRIES; i++) {
    const ZuvaLanguageInfo *lang = language_models()[ranking[i]].lang;
    if (const ZuvaAnalyserState *analysed = analyse_as_units_of(analyser, lang, sample)) return analysed;
  }
  return nullptr;
}

// Text in 16- or 32-bit units is recognised before the sample is counted,
// as UTF-8 is: the whole count would cost more than the analysis.  Once
// the tests of the units recognise it, what is left to decide is the
// language, which the counts by parity of its first UNIT_RANKING_BYTES
// tell; a sample no longer than that is routed exactly as by its whole
// counts.  Null where the tests do not recognise the sample, or where its
// start has too few high bytes of letters' units: it is counted then, and
// goes to the 8-bit text or to the analysis of no language.
const ZuvaAnalyserState *detect_uncounted_units(const ZuvaAnalyserState *analyser, ZuvaSample &sample) {
  const ZuvaAnalyserOptions &options = analyser->options;
  if (options.multibyte == 0 || options.refined != 0) return nullptr;
  // The tests are tried with the analyser of no language.
  ZuvaAnalyserState *no_language = analyser->detection.languages[analyser->detection.nlanguages - 1];
  if (!units_recognised_uncounted(no_language, sample, options)) return nullptr;
  const uint32_t start = std::min(sample.size, UNIT_RANKING_BYTES);
  const ParityCounts &parity = sample_start_parity_counts(sample);
  std::array<uint32_t, NUMBER_OF_BYTE_VALUES> counts;
  for (unsigned b = 0; b < NUMBER_OF_BYTE_VALUES; b++) counts[b] = parity[0][b] + parity[1][b];
  if (!may_be_units(counts.data(), start)) return nullptr;
  return analyse_as_units(analyser, parity, sample);
}

bool is_utf7_answer(const ZuvaAnalyserState *analysed) {
  return analysed->error_code == ZUVA_EOK && analysed->result.charset == CS_UTF7;
}

// A 7-bit sample that reads as plain ASCII to an analyser of no language
// but whose "+" shifts hold letters: UTF-7 of the languages whose letters
// they are, which the analysis may look for in the shifts; null when none
// reads it so.
const ZuvaAnalyserState *analyse_as_utf7(const ZuvaAnalyserState *analyser, ZuvaSample &sample) {
  const Utf7Letters letters = rank_languages_of_utf7(sample.bytes, sample.size);
  if (!letters.any) return nullptr;
  for (uint32_t i = 0; i < UNIT_LANGUAGE_TRIES; i++) {
    const ZuvaLanguageInfo *lang =
        letters.chinese ? &ZUVA_LANGUAGE_ZH : language_models()[letters.ranking[i]].lang;
    const ZuvaAnalyserState *analysed = analyse_as(analyser, analyser_of_language(analyser, lang), sample);
    if (is_utf7_answer(analysed)) return analysed;
    if (letters.chinese) break;
  }
  return nullptr;
}

// The layout of the 8-bit bytes of a sample as an analysis that failed
// for want of 8-bit charsets read it: decoded, if it was quoted-printable.
EightBitLayout layout_as_analysed(const ZuvaAnalyserState *analysed, ZuvaSample &sample) {
  if ((analysed->closest_surface & ZUVA_SURFACE_QP) == 0) return sample_eight_bit_layout(sample);
  unsigned char *decoded = static_cast<unsigned char *>(zuva_malloc(sample.size));
  const uint32_t decoded_size = decode_quoted_printable(sample.bytes, sample.size, decoded);
  const EightBitLayout layout = survey_eight_bit_layout(decoded, decoded_size);
  free(decoded);
  return layout;
}

// 8-bit text (which UTF-8 is too) in the language where its bytes and
// their layout are likeliest, whose analysis tries the multibyte
// encodings first.
// The language to try after the likeliest of `ranking`: the next one,
// passing over the languages rated by their characters that share the
// likeliest one's byte model, which the East Asian choice has weighed.
uint32_t next_likeliest(const LanguageRanking &ranking) {
  const std::span<const LanguageModel> models = language_models();
  if (models[ranking[0]].single_byte) return ranking[1];
  for (uint32_t i = 1; i < ranking.size(); i++)
    if (models[ranking[i]].single_byte) return ranking[i];
  return ranking[1];
}

// The sample analysed as text of the likeliest language of `ranking`, or
// of the next one if the likeliest reads it as no text of its own.
const ZuvaAnalyserState *analyse_as_likeliest(const ZuvaAnalyserState *analyser,
                                              const LanguageRanking &ranking, ZuvaSample &sample) {
  const ZuvaAnalyserState *analysed =
      analyse_as(analyser, analyser_of_language(analyser, language_models()[ranking[0]].lang), sample);
  if (analysed->error_code == ZUVA_EOK) return analysed;
  const ZuvaAnalyserState *next = analyse_as(
      analyser, analyser_of_language(analyser, language_models()[next_likeliest(ranking)].lang), sample);
  return next->error_code == ZUVA_EOK ? next : analysed;
}

// The East Asian language that 8-bit text is written in, when its
// characters read likelier so than its bytes as letters of any language
// that writes a letter in one byte, or when the ranking takes it for
// double-byte text; null otherwise.  The languages rated by their
// characters share one byte model, by which the ranking cannot tell them
// apart.
// How much likelier its characters must make a sample than any language of
// single-byte letters before it is taken for East Asian text: a few bytes
// from 0x80 up, a cut word or a sign, read as one character as readily.
const double EAST_ASIAN_MARGIN = std::log(1000.0);
// The least mean log-chance of the characters of East Asian text: text of
// the language has most of its characters among the listed ones, random
// bytes read as unlisted ones nearly throughout.
constexpr double LEAST_MEAN_LOG_CHANCE = -9.0;

const ZuvaLanguageInfo *east_asian_language(const LanguageRanking &ranking, const uint32_t *counts,
                                            const unsigned char *bytes, uint32_t size) {
  const EastAsianGuess guess = guess_east_asian(bytes, size);
  if (guess.lang == nullptr || guess.characters == 0) return nullptr;
  // Bytes that read as rare characters throughout are no text of these
  // languages, whichever reads them least badly.
  if (guess.log_likelihood < LEAST_MEAN_LOG_CHANCE * static_cast<double>(guess.characters)) return nullptr;
  if (!language_models()[ranking[0]].single_byte) return guess.lang;
  return guess.log_likelihood > best_single_byte_log_likelihood(counts) + EAST_ASIAN_MARGIN ? guess.lang
                                                                                            : nullptr;
}

// The sample analysed as text of `lang` when one of its charsets answers
// it; null otherwise.  What the language's multibyte tests answer, the
// analysis of the likeliest language answers as well.
const ZuvaAnalyserState *analyse_as_own_charset(const ZuvaAnalyserState *analyser,
                                                const ZuvaLanguageInfo *lang, ZuvaSample &sample) {
  const ZuvaAnalyserState *analysed = analyse_as(analyser, analyser_of_language(analyser, lang), sample);
  const int32_t *own = analysed->charsets;
  const int32_t *own_end = own + analysed->ncharsets;
  const bool own_charset = std::find(own, own_end, analysed->result.charset) != own_end;
  return analysed->error_code == ZUVA_EOK && own_charset ? analysed : nullptr;
}

Detection detect_eight_bit(const ZuvaAnalyserState *analyser, ZuvaSample &sample) {
  const uint32_t *counts = sample_byte_counts(sample).data();
  const EightBitLayout &layout = sample_eight_bit_layout(sample);
  const LanguageRanking ranking = rank_languages(counts, layout);
  if (const ZuvaLanguageInfo *east = east_asian_language(ranking, counts, sample.bytes, sample.size)) {
    if (const ZuvaAnalyserState *analysed = analyse_as_own_charset(analyser, east, sample))
      return with_layout(detection_of(analysed), layout);
  }
  const ZuvaAnalyserState *analysed = analyse_as_likeliest(analyser, ranking, sample);
  // Chinese in 16-bit units has a zero byte only where a unit is ASCII,
  // and its 8-bit bytes beside the high bytes of ideographs, which are
  // ASCII letters, pass for Latin text; its control bytes tell it.
  if (analysed->error_code != ZUVA_EOK && !is_eight_bit_text(counts)) {
    if (const ZuvaAnalyserState *chinese = analyse_as_units_of(analyser, &ZUVA_LANGUAGE_ZH, sample))
      return detection_of(chinese);
  }
  return with_layout(detection_of(analysed), layout);
}

// The sample, whose 8-bit bytes showed once quoted-printable was decoded
// or the binary bytes blanked, analysed as East Asian text where those
// bytes read as such; null otherwise.
const ZuvaAnalyserState *analyse_as_east_asian_decoded(const ZuvaAnalyserState *analyser,
                                                       const ZuvaAnalyserState *analysed,
                                                       const LanguageRanking &ranking, ZuvaSample &sample) {
  const bool quoted = (analysed->closest_surface & ZUVA_SURFACE_QP) != 0;
  unsigned char *decoded = quoted ? static_cast<unsigned char *>(zuva_malloc(sample.size)) : nullptr;
  const uint32_t size = quoted ? decode_quoted_printable(sample.bytes, sample.size, decoded) : sample.size;
  const ZuvaLanguageInfo *east =
      east_asian_language(ranking, analysed->statistics.counts, quoted ? decoded : sample.bytes, size);
  free(decoded);
  return east != nullptr ? analyse_as_own_charset(analyser, east, sample) : nullptr;
}

// 8-bit text as above; 7-bit and binary samples first as an analyser of
// no language sees them.
Detection detect(const ZuvaAnalyserState *analyser, ZuvaSample &sample) {
  // UTF-8 reads alike in every language and is recognised without a count:
  // a sample that is UTF-8 throughout goes to the analysis of no language
  // before it is counted for the languages.
  const Utf8Survey &utf8 = sample_utf8_survey(sample);
  if (utf8.clean && (utf8.leads > 0 || starts_with_utf8_mark(sample.bytes, sample.size))) {
    const ZuvaAnalyserState *multibyte_only =
        analyse_as(analyser, analyser->detection.languages[analyser->detection.nlanguages - 1], sample);
    if (multibyte_only->error_code == ZUVA_EOK && multibyte_only->result.charset == CS_UTF8)
      return detection_of(multibyte_only);
  }
  if (const ZuvaAnalyserState *units = detect_uncounted_units(analyser, sample)) return detection_of(units);
  // Counted by parity, for the units of UTF-16 and UTF-32; summed, the
  // sample's byte counts.
  const ParityCounts &parity = sample_parity_counts(sample);
  const uint32_t *counts = sample_byte_counts(sample).data();
  // 8-bit text with a few binary bytes too: the language's analysis
  // blanks them.
  const bool units = may_be_units(counts, sample.size);
  if (is_eight_bit_text(counts) || (has_eight_bit_bytes(counts) && !units))
    return detect_eight_bit(analyser, sample);
  if (units) {
    if (const ZuvaAnalyserState *analysed = analyse_as_units(analyser, parity, sample))
      return detection_of(analysed);
  }
  const ZuvaAnalyserState *multibyte_only =
      analyse_as(analyser, analyser->detection.languages[analyser->detection.nlanguages - 1], sample);
  if (may_be_hz(multibyte_only)) {
    const ZuvaAnalyserState *chinese =
        analyse_as(analyser, analyser_of_language(analyser, &ZUVA_LANGUAGE_ZH), sample);
    if (chinese->error_code == ZUVA_EOK && chinese->result.charset != CS_ASCII) return detection_of(chinese);
  }
  if (may_be_utf7(multibyte_only)) {
    if (const ZuvaAnalyserState *analysed = analyse_as_utf7(analyser, sample)) return detection_of(analysed);
  }
  if (multibyte_only->error_code != ZUVA_ENOCS8) return detection_of(multibyte_only);

  // A sample whose 8-bit bytes showed once the binary ones were blanked,
  // or once quoted-printable was decoded.
  const EightBitLayout layout = layout_as_analysed(multibyte_only, sample);
  const LanguageRanking ranking = rank_languages(multibyte_only->statistics.counts, layout);
  if (const ZuvaAnalyserState *east =
          analyse_as_east_asian_decoded(analyser, multibyte_only, ranking, sample))
    return with_layout(detection_of(east), layout);
  return with_layout(detection_of(analyse_as_likeliest(analyser, ranking, sample)), layout);
}

// Whether the analysis of `answering`'s language weighed `charset`: its
// refined decisions' charsets, or its own.
bool language_weighs(const ZuvaAnalyserState *answering, int32_t charset) {
  if (const ZuvaRefinedLanguage *refined = answering->lang->refined; refined != nullptr)
    return std::find(refined->ids, refined->ids + refined->charsets.size(), charset) !=
           refined->ids + refined->charsets.size();
  return std::find(answering->charsets, answering->charsets + answering->ncharsets, charset) !=
         answering->charsets + answering->ncharsets;
}

// The answer of `answering`, a code page of its language, or the most
// common code page of another language that reads the sample alike: the
// text is as much in one as in the other, and the language chose among
// its own charsets already.
int32_t most_common_alike(const ZuvaAnalyserState *answering) {
  const int32_t answer = answering->result.charset;
  const PresentBytes present = present_bytes(answering->statistics.counts);
  for (const int32_t charset : CODE_PAGES_BY_PREVALENCE) {
    if (charset == answer) break;
    if (!language_weighs(answering, charset) && read_alike(answer, charset, present)) return charset;
  }
  return answer;
}

}  // namespace

ZuvaEncoding analyse_without_language(ZuvaAnalyserState *analyser, ZuvaSample &sample) {
  analyser->detection.answering = nullptr;
  analyser->detection.detected_language = nullptr;
  analyser->detection.eight_bit_layout = EightBitLayout{};
  analyser->result = ZuvaEncoding{ZUVA_CS_UNKNOWN, 0};
  if (sample.size == 0) {
    analyser->error_code = ZUVA_EEMPTY;
    return record_analysis(analyser);
  }
  const Detection detection = detect(analyser, sample);
  analyser->detection.answering = detection.answering;
  analyser->detection.detected_language = detection.language;
  analyser->detection.eight_bit_layout = detection.layout;
  analyser->error_code = detection.answering->error_code;
  analyser->result = detection.answering->result;
  if (analyser->options.refined != 0 && analyser->error_code == ZUVA_EOK &&
      find_charset_map(analyser->result.charset) != nullptr)
    analyser->result.charset = most_common_alike(detection.answering);
  return record_analysis(analyser);
}
