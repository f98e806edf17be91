// What else a sample could be: the candidates of the last analysis, best
// first, each with the chance that it decodes the sample right.
//
// Nothing here runs during an analysis.  The candidates are made when
// asked for, from what the analysis leaves in the analyser: the answer or
// the error, the byte counts of the sample as last rated, and the ratings
// of a language rated by its own procedure (Chinese).

#include "pipeline/candidates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "catalogue/charsets.h"
#include "generated/calibration.h"
#include "languages/lang_ja.h"
#include "languages/lang_ko.h"
#include "languages/lang_zh.h"
#include "maps/unicodemap.h"
#include "maps/unicodemap_tables.h"
#include "models/langguess.h"
#include "recognise/likelihood.h"
#include "vector/vector_loops.h"

namespace {

// The bytes of real text are not independent of each other, as the byte
// models take them to be: a word's letters come together.  Dividing the
// log-likelihoods by this brings the chances that they give in line with
// how often the answers are right on real text.
constexpr double LIKELIHOOD_TEMPERATURE = 3.0;

// A UTF-8 sample could be 8-bit text whose bytes happen to form valid
// sequences; each further multibyte character makes that less likely by
// this factor.
constexpr double UTF8_DOUBT = 0.3;
// Sixteen- and thirty-two-bit units are recognised from their zero bytes
// and byte order, which 8-bit text does not imitate.
constexpr double UNIT_CONFIDENCE = 0.99;
// The 7-bit encodings are recognised by their escapes, which plain text
// sometimes holds as well ("C++", "~{").
constexpr double SEVEN_BIT_ENCODING_CONFIDENCE = 0.9;
// Plain 7-bit text reads the same in nearly every charset; a "+", a "~"
// or an "=" may start an escape (UTF-7, HZ, quoted-printable) that the
// 7-bit encodings' tests found too rare to accept.
constexpr double ASCII_CONFIDENCE = 0.95;
constexpr double ASCII_WITH_ESCAPES_CONFIDENCE = 0.3;
constexpr char ESCAPE_STARTS[] = "+~=";
// What remains of a sample whose 8-bit bytes the filters blanked says
// little about what they were.
constexpr double FILTERED_ASCII_CONFIDENCE = 0.5;
// The Chinese rating drops a charset at the first pair that it cannot
// encode; a charset that is left alone is right as a rule.
constexpr double SOLE_CHINESE_CHARSET_CONFIDENCE = 0.95;
// An escape byte starts the shifts of the ISO-2022 encodings, which the
// catalogue lacks: 7-bit text that holds one is doubtful ASCII.
constexpr unsigned char ESCAPE_BYTE = 0x1B;

// How typical the sample's letters are of the answer (see
// letter_typicality), in bands that the calibration keeps apart.  Fewer
// 8-bit bytes (Chinese: pairs) than FEW_LETTERS read alike as text of
// many languages: too few to tell.  Real text of the answer's language
// falls below DOUBTFUL_TYPICALITY about once in ten samples and below
// ATYPICAL_TYPICALITY about once in twenty; text of another language
// read as it, mostly far below.
constexpr uint64_t FEW_LETTERS = 8;
constexpr double ATYPICAL_TYPICALITY = -3.0;
constexpr double DOUBTFUL_TYPICALITY = -1.5;

// A letter outside the answer's alphabet, read where the sample has a
// letter of another language (French è à ê read as Slovak č ŕ ę): the
// typicality averages a few of them away among the common letters that
// both languages share.  Real text of the library's languages holds such
// letters in names and loanwords, seldom more than FOREIGN_LETTER_SHARE
// of its 8-bit bytes: on the development corpus, 0.5 % of the right
// answers with 8 or more 8-bit bytes have more, against 40 % of the
// answers for text in languages the library does not know.  More of them
// put the answer in a band of its own, FOREIGN, whatever its typicality:
// three in four such answers are wrong, and of those that the byte models
// are surest of, about half (right where a charset of the catalogue reads
// the text alike: Serbian as Bulgarian, Swedish as Estonian).  A coin flip
// is a weak answer: a FOREIGN answer's confidence stays below
// ZUVA_WEAK_CONFIDENCE (FAILED_CEILING) whatever its calibration map.
constexpr double FOREIGN_LETTER_SHARE = 0.05;

constexpr uint32_t MAX_RATED = NUMBER_OF_RATED_LANGUAGES * MAX_LANGUAGE_CHARSETS + 1;

struct Rated {
  int32_t charset;  // ZUVA_CS_UNKNOWN for a model of no one charset
  const char *language;
  double log_likelihood;
  double confidence;
};

// Text in a charset that none of the models describes reads as bytes
// spread evenly over the upper half: this model stands for it, so that a
// sample that fits no charset well gets no high confidence in any.
ByteModel other_charset_model() {
  ByteModel model;
  model.fill(std::log(1.0 / UPPER_BYTE_VALUES));
  return model;
}

struct RatedList {
  std::array<Rated, MAX_RATED> entries;
  uint32_t size = 0;

  void add(const Rated &rated) {
    zuva_assert(size < MAX_RATED);
    entries[size++] = rated;
  }
  Rated *begin() { return entries.data(); }
  Rated *end() { return entries.data() + size; }
};

struct CandidateList {
  std::array<ZuvaCandidate, MAX_RATED> entries;
  uint32_t size = 0;
  // How many entries lead the list with the answer's chance: the answer,
  // and the charsets that read the sample as it does.
  uint32_t sharing = 0;

  void add(const ZuvaCandidate &candidate) {
    zuva_assert(size < MAX_RATED);
    entries[size++] = candidate;
  }
};

struct KnownCharsets {
  int32_t ascii = CS_ASCII;
  int32_t utf8 = CS_UTF8;
  int32_t ucs2 = CS_UCS2;
  int32_t ucs4 = CS_UCS4;
};

const KnownCharsets &known_charsets() {
  static const KnownCharsets known;
  return known;
}

bool is_language_charset(const ZuvaAnalyserState *analyser, int32_t charset) {
  const int32_t *begin = analyser->charsets;
  const int32_t *end = begin + analyser->ncharsets;
  return analyser->ncharsets > 0 && std::find(begin, end, charset) != end;
}

// Whether the answer came from the 8-bit stage: an 8-bit charset of the
// language, or one with a Unicode map (which no multibyte test answers).
// HZ, a charset of Chinese, is 7-bit and recognised by its own test.
bool is_eight_bit_answer(const ZuvaAnalyserState *analyser, int32_t charset) {
  const bool eight_bit = (zuva_charset_properties(charset) & ZUVA_CHARSET_8BIT) != 0;
  return (eight_bit && is_language_charset(analyser, charset)) || find_charset_map(charset) != nullptr;
}

uint64_t count_range(const uint32_t *counts, unsigned first, unsigned last) {
  uint64_t sum = 0;
  for (unsigned b = first; b <= last; b++) sum += counts[b];
  return sum;
}

// The multibyte characters of the sample that the analysis recognised as
// UTF-8, from its counts or, if it did so before counting, from what it
// kept.
uint64_t utf8_characters(const ZuvaAnalyserState *analyser) {
  if (!analyser->statistics.sample_counted) return analyser->statistics.uncounted_utf8_characters;
  return count_range(analyser->statistics.counts, FIRST_CHARACTER_LEAD, LAST_CHARACTER_LEAD);
}

double multibyte_confidence(const ZuvaAnalyserState *analyser) {
  const KnownCharsets &known = known_charsets();
  const int32_t charset = analyser->result.charset;
  const uint32_t *counts = analyser->statistics.counts;
  if (charset == known.utf8) {
    const double characters = static_cast<double>(utf8_characters(analyser));
    return 1.0 - std::pow(UTF8_DOUBT, characters);
  }
  if (charset == known.ucs2 || charset == known.ucs4) return UNIT_CONFIDENCE;
  if (charset == known.ascii) {
    if ((analyser->result.surface & ZUVA_SURFACE_EOL_BIN) != 0) return FILTERED_ASCII_CONFIDENCE;
    bool escapes = false;
    for (const char *c = ESCAPE_STARTS; *c != '\0'; c++)
      escapes = escapes || counts[static_cast<unsigned char>(*c)] != 0;
    escapes = escapes || counts[ESCAPE_BYTE] != 0;
    return escapes ? ASCII_WITH_ESCAPES_CONFIDENCE : ASCII_CONFIDENCE;
  }
  return SEVEN_BIT_ENCODING_CONFIDENCE;
}

// Every charset of every language in `models`, and the other charsets,
// with the log-likelihood of the sample under each: of its 8-bit bytes,
// and of where they stand in it (`layout`, all zero where the language
// was given).  Text in another charset is taken to stand as that of the
// likeliest language.
void rate_languages(std::span<const LanguageModel> models, const uint32_t *counts,
                    const EightBitLayout &layout, RatedList &rated) {
  double likeliest_layout = -std::numeric_limits<double>::infinity();
  const UpperCounts upper = upper_counts(counts);
  // The languages rated by their characters share one byte model of
  // double-byte text: it counts once, for the first of them.
  bool double_byte_rated = false;
  for (const LanguageModel &language : models) {
    if (!language.single_byte) {
      if (double_byte_rated) continue;
      double_byte_rated = true;
    }
    const double layout_likelihood = layout_log_likelihood(language, layout);
    likeliest_layout = std::max(likeliest_layout, layout_likelihood);
    for (uint32_t c = 0; c < language.ncharsets; c++) {
      const double likelihood =
          log_likelihood(language.models[c], upper) + language.log_priors[c] + layout_likelihood;
      rated.add({language.charsets[c], language.lang->name, likelihood, 0.0});
    }
  }
  static const ByteModel other = other_charset_model();
  rated.add({ZUVA_CS_UNKNOWN, nullptr, log_likelihood(other, counts) + likeliest_layout, 0.0});
}

// Whether two entries decode the sample alike; a model of no one charset
// is alike only with itself.
bool alike(const RatedList &rated, uint32_t i, uint32_t j, const PresentBytes &present) {
  const int32_t first = rated.entries[i].charset;
  const int32_t second = rated.entries[j].charset;
  if (first == ZUVA_CS_UNKNOWN || second == ZUVA_CS_UNKNOWN) return i == j;
  return read_alike(first, second, present);
}

// Turns the log-likelihoods into chances, and gives each charset the
// chance of all the charsets that read the sample as it does.  Reading
// alike holds between every two members of a group or none (each byte of
// the sample reads as one character in all of them), so each entry is
// compared with the first entry of each group found so far, not with
// every other entry: with "auto", a fraction of the comparisons.
void assign_confidence(RatedList &rated, const PresentBytes &present) {
  double best = -std::numeric_limits<double>::infinity();
  for (const Rated &entry : rated) best = std::max(best, entry.log_likelihood);
  std::array<double, MAX_RATED> chance{};
  double total = 0.0;
  for (uint32_t i = 0; i < rated.size; i++) {
    chance[i] = std::exp((rated.entries[i].log_likelihood - best) / LIKELIHOOD_TEMPERATURE);
    total += chance[i];
  }
  // The first entry of each group, and of each entry its group's first.
  std::array<uint32_t, MAX_RATED> firsts{};
  uint32_t groups = 0;
  std::array<uint32_t, MAX_RATED> first_of{};
  std::array<double, MAX_RATED> group_chance{};
  for (uint32_t i = 0; i < rated.size; i++) {
    uint32_t g = 0;
    while (g < groups && !alike(rated, firsts[g], i, present)) g++;
    if (g == groups) firsts[groups++] = i;
    first_of[i] = firsts[g];
    group_chance[firsts[g]] += chance[i];
  }
  for (uint32_t i = 0; i < rated.size; i++)
    rated.entries[i].confidence = std::min(1.0, group_chance[first_of[i]] / total);
}

bool listed(const CandidateList &list, int32_t charset) {
  for (uint32_t i = 0; i < list.size; i++)
    if (list.entries[i].charset == charset) return true;
  return false;
}

// Whether `entry` names a charset that the list does not hold yet.
bool unlisted(const CandidateList &list, const Rated &entry) {
  return entry.charset != ZUVA_CS_UNKNOWN && !listed(list, entry.charset);
}

// The answer first when there is one, then the charsets that read the
// sample as it does, which are just as right whatever the byte models made
// of each and share its chance, then the others by falling chance: each
// charset once, in the language that rates it best.  Equal chances keep
// the order of the likelihoods, then that of the languages and their
// charsets.  The refined decisions and "auto" may answer a charset that
// the byte models rate below others: its group still leads, and the
// calibration keeps the others below it.
void list_rated(RatedList &rated, const ZuvaAnalyserState *source, int32_t answer,
                const PresentBytes &present, bool answered, ZuvaSurface surface, CandidateList &list) {
  std::stable_sort(rated.begin(), rated.end(), [](const Rated &a, const Rated &b) {
    if (a.confidence != b.confidence) return a.confidence > b.confidence;
    return a.log_likelihood > b.log_likelihood;
  });
  if (answered) {
    // The answer, of the language that gave it: with "auto" it may be a
    // code page of another language that reads the sample as the
    // language's own answer does.
    for (const Rated &entry : rated) {
      if (entry.charset != answer) continue;
      list.add({entry.charset, surface, entry.confidence, source->lang->name});
      break;
    }
    for (const Rated &entry : rated) {
      if (list.size > 0 && unlisted(list, entry) && read_alike(answer, entry.charset, present))
        list.add({entry.charset, surface, list.entries[0].confidence, entry.language});
    }
  }
  list.sharing = list.size;
  const double ceiling = answered ? 1.0 : FAILED_CEILING;
  for (const Rated &entry : rated) {
    if (unlisted(list, entry))
      list.add({entry.charset, surface, std::min(entry.confidence, ceiling), entry.language});
  }
}

// How typical the sample's 8-bit bytes are of text that `model`
// describes: the sample's log-likelihood under it against what such text
// of as many 8-bit bytes would get, in standard deviations (below zero:
// less likely than such text).  The chance that the models give one
// charset against another says nothing of this: text in a language of no
// model still fits one of them best.
double letter_typicality(const ByteModel &model, const uint32_t *counts) {
  double total = 0.0, mean = 0.0, square = 0.0;
  uint64_t bytes = 0;
  for (unsigned i = 0; i < UPPER_BYTE_VALUES; i++) {
    const double chance = std::exp(model[i]);
    total += chance;
    mean += chance * model[i];
    square += chance * model[i] * model[i];
    bytes += counts[FIRST_NON_ASCII_BYTE + i];
  }
  mean /= total;
  const double variance = square / total - mean * mean;
  if (bytes == 0 || variance <= 0.0) return 0.0;
  const auto n = static_cast<double>(bytes);
  return (log_likelihood(model, counts) - n * mean) / std::sqrt(n * variance);
}

// The model of the answer in its language.
ByteModel answer_model(const ZuvaAnalyserState *source) {
  const LanguageModel *own = models_of(source->lang);
  const int32_t answer = source->result.charset;
  for (uint32_t c = 0; c < own->ncharsets; c++)
    if (own->charsets[c] == answer) return own->models[c];
  return mapped_charset_model(source->lang, source->charsets[0], answer);
}

// The spread of the score of one character of the language's text.
ScoreSpread character_spread(const ZuvaLanguageInfo *lang) {
  static const lang_zh::PairScoreSpread chinese = lang_zh::pair_score_spread();
  static const ScoreSpread japanese = lang_ja::character_score_spread();
  static const ScoreSpread korean = lang_ko::character_score_spread();
  if (lang == &ZUVA_LANGUAGE_JA) return japanese;
  if (lang == &ZUVA_LANGUAGE_KO) return korean;
  return {chinese.mean, chinese.variance};
}

// How typical of its language the sample's characters are: its rating in
// the answer's charset against what text of the language of as many
// characters gets, in standard deviations.  Japanese and Korean read as
// GBK or Big5 hold few of the common Chinese characters.
double chinese_typicality(const ZuvaAnalyserState *source) {
  uint32_t index = 0;
  while (index < source->ncharsets && source->charsets[index] != source->result.charset) index++;
  if (index >= std::size(source->statistics.pair_scores) || source->statistics.rated_pairs == 0) return 0.0;
  const ScoreSpread spread = character_spread(source->lang);
  const auto pairs = static_cast<double>(source->statistics.rated_pairs);
  return (source->statistics.pair_scores[index] - pairs * spread.mean) / std::sqrt(pairs * spread.variance);
}

// How many of the sample's 8-bit bytes read in `charset` as letters that
// the alphabet of `lang` lacks.
uint64_t foreign_letters(const ZuvaLanguageInfo *lang, int32_t charset, const uint32_t *counts) {
  const ZuvaUnicodeMap *umap = find_charset_map(charset);
  if (umap == nullptr || lang->refined == nullptr) return 0;
  uint64_t foreign = 0;
  for (unsigned byte = FIRST_NON_ASCII_BYTE; byte < 256; byte++) {
    if (counts[byte] == 0) continue;
    const uint16_t code_point = map_code_point(*umap, byte);
    if (is_map_letter(code_point) && !in_alphabet(*lang->refined, code_point)) foreign += counts[byte];
  }
  return foreign;
}

bool too_many_foreign(uint64_t foreign, uint64_t letters) {
  return static_cast<double>(foreign) > FOREIGN_LETTER_SHARE * static_cast<double>(letters);
}

TypicalityBand band_of(double typicality, uint64_t letters, uint64_t foreign) {
  if (letters < FEW_LETTERS) return TypicalityBand::FEW;
  if (too_many_foreign(foreign, letters)) return TypicalityBand::FOREIGN;
  if (typicality < ATYPICAL_TYPICALITY) return TypicalityBand::ATYPICAL;
  if (typicality < DOUBTFUL_TYPICALITY) return TypicalityBand::DOUBTFUL;
  return TypicalityBand::TYPICAL;
}

// How typical of the answer the letters of a rated answer are: of its
// language in its charset, or of Chinese.
AnswerEvidence rated_evidence(const ZuvaAnalyserState *source, double chance) {
  AnswerEvidence evidence{chance, 0.0, 0, 0, TypicalityBand::TYPICAL};
  if (source->lang->weights != nullptr) {
    evidence.letters = count_range(source->statistics.counts, FIRST_NON_ASCII_BYTE,
                                   FIRST_NON_ASCII_BYTE + UPPER_BYTE_VALUES - 1);
    evidence.typicality = letter_typicality(answer_model(source), source->statistics.counts);
    evidence.foreign_letters =
        foreign_letters(source->lang, source->result.charset, source->statistics.counts);
  } else {
    evidence.letters = source->statistics.rated_pairs;
    evidence.typicality = chinese_typicality(source);
  }
  evidence.band = band_of(evidence.typicality, evidence.letters, evidence.foreign_letters);
  return evidence;
}

// The candidates of a language with weight tables, or with "auto" of
// every language, from the sample's 8-bit bytes.
void letter_candidates(const ZuvaAnalyserState *analyser, const ZuvaAnalyserState *source, bool answered,
                       ZuvaSurface surface, CandidateList &list) {
  RatedList rated;
  const LanguageModel *own = models_of(source->lang);
  zuva_assert(own != NULL);
  const std::span<const LanguageModel> models =
      analyser->detection.languages != nullptr ? language_models() : std::span<const LanguageModel>(own, 1);
  rate_languages(models, source->statistics.counts, analyser->detection.eight_bit_layout, rated);
  // The refined decisions may answer a charset that the language's list
  // leaves out.
  const int32_t answer = source->result.charset;
  if (answered && !is_language_charset(source, answer)) {
    const ByteModel model = mapped_charset_model(source->lang, source->charsets[0], answer);
    rated.add({answer, source->lang->name, log_likelihood(model, source->statistics.counts), 0.0});
  }
  const PresentBytes present = present_bytes(source->statistics.counts);
  assign_confidence(rated, present);
  list_rated(rated, source, analyser->result.charset, present, answered, surface, list);
}

// The candidates of Chinese, from its own ratings: the answer, then the
// charsets that the sample does not rule out, best rated first, each in
// proportion to its score.
void chinese_candidates(const ZuvaAnalyserState *source, bool answered, ZuvaSurface surface, double scale,
                        CandidateList &list) {
  double total = 0.0;
  uint32_t valid = 0;
  for (uint32_t c = 0; c < source->ncharsets; c++) {
    if (source->statistics.ratings[c] < 0.0) continue;
    total += source->statistics.ratings[c];
    valid++;
  }
  const double ceiling = answered ? 1.0 : FAILED_CEILING;
  const auto add = [&](uint32_t c) {
    const double rating = std::max(0.0, source->statistics.ratings[c]);
    const double share =
        valid == 1 ? SOLE_CHINESE_CHARSET_CONFIDENCE : (total > 0.0 ? rating / total : 1.0 / valid);
    list.add({source->charsets[c], surface, std::min(share * scale, ceiling), source->lang->name});
  };
  if (answered) {
    for (uint32_t c = 0; c < source->ncharsets; c++)
      if (source->charsets[c] == source->result.charset) add(c);
  }
  list.sharing = list.size;
  for (uint32_t i = 0; i < source->ncharsets; i++) {
    const uint32_t c = source->statistics.order[i];
    if (source->statistics.ratings[c] >= 0.0 && !listed(list, source->charsets[c])) add(c);
  }
}

// With "auto", the chance that the sample is Chinese at all, against the
// byte models of the other languages.
double chinese_share(const uint32_t *counts, const EightBitLayout &layout) {
  RatedList rated;
  rate_languages(language_models(), counts, layout, rated);
  assign_confidence(rated, present_bytes(counts));
  for (const Rated &entry : rated)
    if (entry.charset == ZUVA_CS_UNKNOWN && entry.language != nullptr) return entry.confidence;
  return 1.0;
}

// Whether a failed analysis got as far as rating the language's charsets.
bool failed_after_rating(const ZuvaAnalyserState *source) {
  if (source->ncharsets == 0) return false;
  switch (source->last_analysis.outcome) {
    case ZUVA_EGARBAGE:
    case ZUVA_EWINNER:
      return true;
    case ZUVA_ESIGNIF:
      return source->lang->weights != nullptr;
    default:
      return false;
  }
}

// The answer's confidence, as the byte models or its test give it, through
// the calibration map, and that of the charsets that read the sample as it
// does.  The other candidates keep their chances in the room that the
// answer leaves, all scaled alike: by the room left over the room the
// uncalibrated chance left, or less where that would lift one above the
// answer (a weak answer whose runner-up had most of the chance), so that
// none exceeds the answer and they keep their proportions; the answer
// not above `ceiling`.  A failed analysis has no answer to calibrate.
void calibrate_list(CandidateList &list, std::span<const CalibrationKnot> knots, double ceiling,
                    bool answered) {
  if (!answered || list.size == 0) return;
  const double raw = list.entries[0].confidence;
  const double calibrated = std::min(ceiling, calibrate(raw, knots));
  double scale = raw < 1.0 ? (1.0 - calibrated) / (1.0 - raw) : 1.0;
  double best_other = 0.0;
  for (uint32_t i = list.sharing; i < list.size; i++)
    best_other = std::max(best_other, list.entries[i].confidence);
  if (best_other * scale > calibrated) scale = calibrated / best_other;
  for (uint32_t i = 0; i < list.size; i++) {
    double &confidence = list.entries[i].confidence;
    confidence = i < list.sharing ? calibrated : std::min(calibrated, confidence * scale);
  }
}

// The candidates with their uncalibrated chances, and what the answer's
// confidence is calibrated from.
struct UncalibratedCandidates {
  CandidateList list;
  bool answered = false;
  bool rated = false;
  AnswerEvidence evidence{};
};

UncalibratedCandidates uncalibrated_candidates(const ZuvaAnalyserState *analyser,
                                               const ZuvaAnalyserState *source) {
  UncalibratedCandidates made;
  CandidateList &list = made.list;
  const bool answered = source->last_analysis.outcome == ZUVA_EOK;
  made.answered = answered;
  if (answered && source->result.charset == ZUVA_CS_UNKNOWN) return made;
  if (answered && !is_eight_bit_answer(source, source->result.charset)) {
    const char *language = analyser->detection.languages != nullptr ? "__" : source->lang->name;
    const double chance = multibyte_confidence(source);
    list.add({source->result.charset, source->result.surface, chance, language});
    list.sharing = 1;
    // A multibyte test reads the sample whatever its language.
    made.evidence = {chance, 0.0, 0, 0, TypicalityBand::TYPICAL};
    return made;
  }
  if (!answered && !failed_after_rating(source)) return made;
  made.rated = true;
  const ZuvaSurface surface = answered ? source->result.surface : source->closest_surface;
  if (source->lang->weights != nullptr) {
    letter_candidates(analyser, source, answered, surface, list);
  } else {
    const double scale = analyser->detection.languages != nullptr
                             ? chinese_share(source->statistics.counts, analyser->detection.eight_bit_layout)
                             : 1.0;
    chinese_candidates(source, answered, surface, scale, list);
  }
  if (answered && list.size > 0) made.evidence = rated_evidence(source, list.entries[0].confidence);
  return made;
}

CandidateList make_candidates(const ZuvaAnalyserState *analyser, const ZuvaAnalyserState *source) {
  UncalibratedCandidates made = uncalibrated_candidates(analyser, source);
  const TypicalityBand band = made.evidence.band;
  const double ceiling = band == TypicalityBand::FOREIGN ? FAILED_CEILING : 1.0;
  if (made.answered && made.list.size > 0)
    calibrate_list(made.list, calibration_map(analyser, made.rated, band), ceiling, made.answered);
  return made.list;
}

const ZuvaAnalyserState *answering_analysis(const ZuvaAnalyserState *analyser) {
  return analyser->detection.languages != nullptr ? analyser->detection.answering : analyser;
}

double log_odds(double chance) {
  if (chance <= 0.0) return -CALIBRATION_LOG_ODDS_LIMIT;
  if (chance >= 1.0) return CALIBRATION_LOG_ODDS_LIMIT;
  return std::clamp(std::log(chance) - std::log1p(-chance), -CALIBRATION_LOG_ODDS_LIMIT,
                    CALIBRATION_LOG_ODDS_LIMIT);
}

}  // namespace

double calibrate(double raw, std::span<const CalibrationKnot> knots) {
  zuva_assert(!knots.empty());
  const double x = log_odds(raw);
  const CalibrationKnot &first = knots.front();
  const CalibrationKnot &last = knots.back();
  double y = 0.0;
  if (x <= first.raw_log_odds) {
    y = first.log_odds + CALIBRATION_FLAT_SLOPE * (x - first.raw_log_odds);
  } else if (x >= last.raw_log_odds) {
    y = last.log_odds + CALIBRATION_FLAT_SLOPE * (x - last.raw_log_odds);
  } else {
    size_t k = 1;
    while (knots[k].raw_log_odds < x) k++;
    const CalibrationKnot &low = knots[k - 1];
    const CalibrationKnot &high = knots[k];
    y = low.log_odds +
        (high.log_odds - low.log_odds) * (x - low.raw_log_odds) / (high.raw_log_odds - low.raw_log_odds);
  }
  return 1.0 / (1.0 + std::exp(-y));
}

// The generated maps stand in the order of the bands.
static_assert(static_cast<size_t>(TypicalityBand::FEW) == CALIBRATION_BAND_FEW);
static_assert(static_cast<size_t>(TypicalityBand::ATYPICAL) == CALIBRATION_BAND_ATYPICAL);
static_assert(static_cast<size_t>(TypicalityBand::DOUBTFUL) == CALIBRATION_BAND_DOUBTFUL);
static_assert(static_cast<size_t>(TypicalityBand::TYPICAL) == CALIBRATION_BAND_TYPICAL);
static_assert(static_cast<size_t>(TypicalityBand::FOREIGN) == CALIBRATION_BAND_FOREIGN);

std::span<const CalibrationKnot> calibration_map(const ZuvaAnalyserState *analyser, bool rated,
                                                 TypicalityBand band) {
  const size_t mode =
      analyser->detection.languages != nullptr
          ? CALIBRATION_AUTO
          : (analyser->last_analysis.options.refined != 0 ? CALIBRATION_REFINED : CALIBRATION_CLASSIC);
  const size_t kind = rated ? CALIBRATION_RATED : CALIBRATION_MULTIBYTE;
  return CALIBRATION_MAPS[mode][kind][static_cast<size_t>(band)];
}

extern "C" {

ZUVA_API uint32_t zuva_get_candidates(const ZuvaAnalyserState *analyser, ZuvaCandidate *out, uint32_t max) {
  zuva_assert(analyser != NULL);
  zuva_assert(out != NULL || max == 0);
  const ZuvaAnalyserState *source = answering_analysis(analyser);
  if (source == nullptr) return 0;
  const CandidateList list = make_candidates(analyser, source);
  std::copy_n(list.entries.data(), std::min(max, list.size), out);
  return list.size;
}

ZUVA_API int32_t zuva_get_answer_evidence(const ZuvaAnalyserState *analyser, ZuvaAnswerEvidence *out) {
  zuva_assert(analyser != NULL);
  zuva_assert(out != NULL);
  const ZuvaAnalyserState *source = answering_analysis(analyser);
  if (source == nullptr) return 0;
  const UncalibratedCandidates made = uncalibrated_candidates(analyser, source);
  if (!made.answered || made.list.size == 0) return 0;
  out->chance = made.evidence.chance;
  out->typicality = made.evidence.typicality;
  out->letters = made.evidence.letters;
  out->foreign_letters = made.evidence.foreign_letters;
  out->band = static_cast<int32_t>(made.evidence.band);
  out->rated = made.rated ? 1 : 0;
  return 1;
}

ZUVA_API const char *zuva_get_detected_language(const ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  return analyser->detection.detected_language;
}

}  // extern "C"
