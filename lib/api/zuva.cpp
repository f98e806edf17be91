// The analyser's life: allocation, release and error reporting.  Each
// part of the library that keeps workspaces in the analyser sets them up
// and releases them itself; this module only calls the steps in order.

#include <array>
#include <cstdlib>
#include <span>

#include "core/zuva_private.h"
#include "registry/lang.h"

namespace {

// Indexed by error code.
constexpr std::array<const char *, 8> DESCRIPTION_LIST = {
    "OK",
    "Invalid value",
    "Sample is empty",
    "After filtering, (almost) nothing remained",
    "Multibyte tests failed, language contains no 8bit charsets",
    "Not enough significant characters",
    "No clear winner",
    "Sample is just garbage",
};

constexpr const char *UNKNOWN_ERROR = "Unknown error! (FIXME!)";

// An "auto" analyser runs an analyser of each registered language; they
// are made with it, so that an analysis allocates nothing.
void add_language_analysers(ZuvaAnalyserState *analyser) {
  const std::span<const ZuvaLanguageInfo *const> languages = registered_languages();
  analyser->detection.nlanguages = static_cast<uint32_t>(languages.size());
  analyser->detection.languages = zuva_new_array<ZuvaAnalyserState *>(analyser->detection.nlanguages);
  for (uint32_t i = 0; i < analyser->detection.nlanguages; i++) {
    analyser->detection.languages[i] = zuva_analyser_alloc(languages[i]->name);
    zuva_assert(analyser->detection.languages[i] != NULL);
  }
}

void free_language_analysers(ZuvaAnalyserState *analyser) {
  for (uint32_t i = 0; i < analyser->detection.nlanguages; i++)
    zuva_analyser_free(analyser->detection.languages[i]);
  free(analyser->detection.languages);
  analyser->detection.languages = nullptr;
  analyser->detection.nlanguages = 0;
  analyser->detection.answering = nullptr;
}

}  // namespace

extern "C" {

ZUVA_API ZuvaAnalyserState *zuva_analyser_alloc(const char *langname) {
  if (langname == nullptr) return nullptr;

  auto *analyser = static_cast<ZuvaAnalyserState *>(zuva_malloc(sizeof(ZuvaAnalyserState)));
  // The fields that only an analysis sets would otherwise hold garbage
  // until the first one.
  *analyser = ZuvaAnalyserState{};
  if (zuva_language_init(analyser, langname) == 0) {
    free(analyser);
    return nullptr;
  }
  zuva_guess_init(analyser);
  zuva_double_utf8_init(analyser);
  zuva_pair_init(analyser);
  if (analyser->lang == &AUTO_LANGUAGE) add_language_analysers(analyser);
  return analyser;
}

ZUVA_API void zuva_analyser_free(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  free_language_analysers(analyser);
  // The reverse of the allocation order: the language goes last, since the
  // other steps still read its number of charsets.
  zuva_pair_destroy(analyser);
  zuva_double_utf8_destroy(analyser);
  zuva_guess_destroy(analyser);
  zuva_language_destroy(analyser);
  free(analyser);
}

ZUVA_API ZuvaErrno zuva_errno(ZuvaAnalyserState *analyser) {
  zuva_assert(analyser != NULL);
  return analyser->error_code;
}

ZUVA_API const char *zuva_strerror(ZuvaAnalyserState *analyser, ZuvaErrno errnum) {
  // Taken as unsigned, every negative code is out of range too.
  const auto code = static_cast<uint32_t>(errnum);
  if (code >= DESCRIPTION_LIST.size()) {
    // Without an analyser there is nowhere to report the bad code.
    if (analyser != nullptr) analyser->error_code = ZUVA_EINVALUE;
    return UNKNOWN_ERROR;
  }
  return DESCRIPTION_LIST[code];
}

}  // extern "C"
