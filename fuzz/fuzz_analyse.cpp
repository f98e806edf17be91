// The analysis on arbitrary samples.  Three leading bytes choose the
// language, the options and the entry point; the rest is the sample.  Past
// surviving the sample, the answer must keep the promises of the
// interface: a constant sample stays as it was, a failure carries an
// analysis error code and an empty surface, a success names a charset that
// the analysis can give for the language, and neither the analyser's past
// nor the entry point changes the answer.

#include <cstring>
#include <vector>

#include "analysis_input.h"
#include "fuzz_support.h"
#include "statistics/charset_readings.h"
#include "zuva.h"

namespace {

using zuva_fuzz::Answer;
using zuva_fuzz::Bytes;
using zuva_fuzz::length_of;
using zuva_fuzz::require;
using zuva_fuzz::Setup;

// The charsets that the multibyte tests and the plain-text verdict give,
// besides the language's own.
constexpr const char *MULTIBYTE_ANSWERS[] = {"ascii", "UTF-8", "UTF-7", "UCS-2", "UCS-4", "TeX", "HZ"};

// The sample in a block of its own, exactly as long as the sample, so that
// a read past either end is caught.
Answer analyse_const(ZuvaAnalyserState *analyser, const Bytes &original) {
  const Bytes sample = original;
  const ZuvaEncoding e = zuva_analyse_const(analyser, sample.data(), length_of(sample));
  require(sample == original, "zuva_analyse_const leaves the sample byte for byte as it was");
  return {e.charset, e.surface, zuva_errno(analyser)};
}

Answer analyse_in_place(ZuvaAnalyserState *analyser, const Bytes &original) {
  Bytes sample = original;
  const ZuvaEncoding e = zuva_analyse(analyser, sample.data(), length_of(sample));
  return {e.charset, e.surface, zuva_errno(analyser)};
}

bool is_analysis_error(ZuvaErrno error) {
  switch (error) {
    case ZUVA_EEMPTY:
    case ZUVA_EFILTERED:
    case ZUVA_ENOCS8:
    case ZUVA_ESIGNIF:
    case ZUVA_EWINNER:
    case ZUVA_EGARBAGE:
      return true;
    default:
      return false;
  }
}

bool is_language_charset(const char *language, int32_t charset) {
  uint32_t n = 0;
  int32_t *charsets = zuva_get_language_charsets(language, &n);
  bool found = false;
  for (uint32_t i = 0; i < n; i++) found = found || charsets[i] == charset;
  free(charsets);
  return found;
}

// The refined decisions may name a charset that they consider beside the
// language's own.
bool is_refined_charset(const ZuvaAnalyserState *analyser, const Setup &setup, int32_t charset) {
  if ((setup.options & zuva_fuzz::OPTION_REFINED) == 0) return false;
  for (const char *name : refined_charsets(analyser->lang))
    if (zuva_name_to_charset(name) == charset) return true;
  return false;
}

bool is_multibyte_answer(int32_t charset) {
  for (const char *name : MULTIBYTE_ANSWERS)
    if (zuva_name_to_charset(name) == charset) return true;
  return false;
}

constexpr ZuvaSurface REPORTED_SURFACES = ZUVA_SURFACE_MASK_EOL | ZUVA_SURFACE_MASK_PERM | ZUVA_SURFACE_QP;

void check_answer(const ZuvaAnalyserState *analyser, const Setup &setup, const Answer &answer) {
  if (answer.error != ZUVA_EOK) {
    require(is_analysis_error(answer.error), "a failed analysis reports one of the analysis error codes");
    require(answer.charset == ZUVA_CS_UNKNOWN, "a failed analysis gives ZUVA_CS_UNKNOWN");
    require(answer.surface == 0, "a failed analysis gives surface 0");
    return;
  }
  const auto ncharsets = static_cast<int32_t>(zuva_number_of_charsets());
  require(answer.charset >= 0 && answer.charset < ncharsets, "a success names a charset of the catalogue");
  require((answer.surface & ~REPORTED_SURFACES) == 0, "a success reports only line-end, order and QP bits");
  const bool language_charset = is_language_charset(setup.language, answer.charset) ||
                                is_refined_charset(analyser, setup, answer.charset);
  require(language_charset || is_multibyte_answer(answer.charset),
          "an 8-bit answer is one of the language's charsets");
  if ((zuva_charset_properties(answer.charset) & ZUVA_CHARSET_REGULAR) != 0)
    require(language_charset, "a code-page answer is the language's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  zuva_fuzz::InputHeader header(data, size);
  const Setup setup = zuva_fuzz::read_setup(header);
  const Bytes sample(header.rest(), header.rest() + header.rest_size());

  ZuvaAnalyserState *analyser = zuva_analyser_alloc(setup.language);
  require(analyser != nullptr, "every listed language has an analyser");
  zuva_fuzz::apply_options(analyser, setup);

  const bool const_entry = (setup.options & zuva_fuzz::ENTRY_CONST) != 0;
  const Answer first = const_entry ? analyse_const(analyser, sample) : analyse_in_place(analyser, sample);
  check_answer(analyser, setup, first);

  // The same analyser again, through both entry points: what the last
  // analysis left behind must not change the answer, and neither may the
  // private copy that the constant entry works on.
  const Answer again = const_entry ? analyse_const(analyser, sample) : analyse_in_place(analyser, sample);
  require(again == first, "the same sample analysed twice gives the same answer");
  const Answer other = const_entry ? analyse_in_place(analyser, sample) : analyse_const(analyser, sample);
  require(other == first, "both entry points give the same answer");

  zuva_analyser_free(analyser);
  return 0;
}
