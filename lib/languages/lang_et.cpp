// Estonian: the letter weights and the hooks, as letters.
#include "languages/language_builder.h"

namespace {

constexpr LanguageRecord ESTONIAN = {
    .code = "et",
    .name = "estonian",
    .charsets = {"iso88594", "cp1257", "ibm775", "iso885913", "macce", "baltic"},
    .weight_sum = 17251,
    .weights = {{u'ä', 5657},
                {u'õ', 5588},
                {u'ü', 3469},
                {u'ö', 2041},
                {u'Ü', 169},
                {u'š', 143},
                {u'Õ', 66},
                {u'ž', 63},
                {u'Ä', 33},
                {u'Ö', 8},
                {u'Š', 8},
                {u'Ž', 6}},
    // š ž Š Ž in the four Baltic charsets; ISO-8859-13 and windows-1257
    // share their bytes, and the line ends decide between those two.
    .letter_hooks = {{u"š ž Š Ž", {{"iso88594"}, {"iso885913"}, {"baltic"}, {"cp1257"}}}},
    // ISO-8859-13 goes with LF line ends, windows-1257 with any other.
    .line_ends_after_letters = {"iso885913", ZUVA_SURFACE_EOL_LF, "cp1257"},
    // ISO-8859-4 goes with LF line ends, windows-1257 with any other.
    .line_ends_on_tie = {"iso88594", ZUVA_SURFACE_EOL_LF, "cp1257"},
    .alphabet = u"äõöüšžÄÕÖÜŠŽ",
    .prevalence = {1, 3, 0, 2, 5, 4},
};

using Estonian = BuiltLanguage<ESTONIAN>;

static_assert(every_table_has_weighted_bytes(Estonian::weights, 12));
static_assert(nonzero_entries(Estonian::significant.data()) == 39);
// The largest significance of all languages: it must stay far from the
// 16-bit limit.
static_assert(largest_entry(Estonian::significant) == 28359);

}  // namespace

constinit const ZuvaLanguageInfo ZUVA_LANGUAGE_ET = Estonian::info;
const LanguageModule LANGUAGE_MODULE_ET = Estonian::module(ZUVA_LANGUAGE_ET);
