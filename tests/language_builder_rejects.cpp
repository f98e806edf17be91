// A toy language whose record the builder accepts, and in each case one
// part of it spoilt: compiled once per case by a test that expects the
// compiler to stop with the builder's reason.  The accepted record shows
// that nothing else in the file stops it.

#include "languages/language_builder.h"

namespace {

constexpr LanguageRecord RECORD = {
    .code = "xx",
    .name = "toy",
#if defined(CHARSET_TWICE)
    .charsets = {"koi8r", "cp1251", "koi8r"},
#else
    .charsets = {"koi8r", "cp1251"},
#endif
#if defined(WRONG_WEIGHT_SUM)
    .weight_sum = 8,
#else
    .weight_sum = 7,
#endif
#if defined(UNENCODABLE_WEIGHT)
    .weights = {{u'ў', 7}},  // KOI8-R has no ў
#else
    .weights = {{u'о', 7}},
#endif
#if defined(UNENCODABLE_HOOK_LETTER)
    .letter_hooks = {{u"о ў", {{"koi8r"}, {"cp1251"}}}},
#elif defined(FOREIGN_HOOK_CHARSET)
    .letter_hooks = {{u"о", {{"koi8r"}, {"maccyr"}}}},
#elif defined(LONE_HOOK_CHARSET)
    .letter_hooks = {{u"о", {{"koi8r"}}}},
#else
    .letter_hooks = {{u"о", {{"koi8r"}, {"cp1251"}}}},
#endif
#if defined(FOREIGN_LINE_END_CHARSET)
    .line_ends_on_tie = {"maccyr", ZUVA_SURFACE_EOL_CR, "cp1251"},
#else
    .line_ends_on_tie = {"koi8r", ZUVA_SURFACE_EOL_LF, "cp1251"},
#endif
    .alphabet = u"оО",
#if defined(PREVALENCE_TWICE)
    .prevalence = {1, 1},
#elif defined(CHARSET_TWICE)
    .prevalence = {1, 0, 2},
#else
    .prevalence = {1, 0},
#endif
};

using Built = BuiltLanguage<RECORD>;
constexpr ZuvaLanguageInfo INFO = Built::info;
static_assert(INFO.ncharsets >= 2);

}  // namespace
