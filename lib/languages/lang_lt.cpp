// Lithuanian: the letter weights and the hooks, as letters.
#include "languages/language_builder.h"

namespace {

constexpr LanguageRecord LITHUANIAN = {
    .code = "lt",
    .name = "lithuanian",
    .charsets = {"cp1257", "iso88594", "ibm775", "iso885913", "macce", "baltic"},
    .weight_sum = 27706,
    .weights = {{u'ė', 5758},
                {u'š', 5069},
                {u'ų', 3943},
                {u'ž', 3408},
                {u'ą', 2811},
                {u'į', 2122},
                {u'ū', 1589},
                {u'č', 1527},
                {u'ę', 866},
                {u'Š', 313},
                {u'Ž', 188},
                {u'Į', 51},
                {u'Č', 40},
                {u'Ė', 9},
                {u'Ą', 4},
                {u'Ū', 4},
                {u'Ų', 3},
                {u'Ę', 1}},
    // š ž ė č and capitals in the three Baltic charsets (the Baltic
    // charset counts Į for ė); ISO-8859-13 and windows-1257 share their
    // bytes, and the line ends decide between those two.  Then the letters
    // that ISO-8859-4 and the Baltic charset place apart.
    .letter_hooks = {{u"š ž ė č Š Ž Č", {{"cp1257"}, {"iso885913"}, {"baltic", u"š ž č Š Ž Č Į"}}},
                     {nullptr, {{"iso88594", u"ė š ž ą ū č Š Ž Č"}, {"baltic", u"ė ų ą į ū ę Š Ž Į"}}}},
    // ISO-8859-13 goes with LF line ends, windows-1257 with any other.
    .line_ends_after_letters = {"iso885913", ZUVA_SURFACE_EOL_LF, "cp1257"},
    .alphabet = u"ąčęėįšųūžĄČĘĖĮŠŲŪŽ",
    .prevalence = {0, 3, 1, 2, 5, 4},
};

using Lithuanian = BuiltLanguage<LITHUANIAN>;

static_assert(every_table_has_weighted_bytes(Lithuanian::weights, 18));
static_assert(nonzero_entries(Lithuanian::significant.data()) == 59);

}  // namespace

constinit const ZuvaLanguageInfo ZUVA_LANGUAGE_LT = Lithuanian::info;
const LanguageModule LANGUAGE_MODULE_LT = Lithuanian::module(ZUVA_LANGUAGE_LT);
