// Polish: the letter weights and the hooks, as letters.
#include "languages/language_builder.h"

namespace {

constexpr LanguageRecord POLISH = {
    .code = "pl",
    .name = "polish",
    .charsets = {"iso88592", "cp1250", "ibm852", "macce", "iso885913", "iso885916", "baltic", "cork"},
    .weight_sum = 19313,
    .weights = {{u'ł', 5859},
                {u'ę', 3257},
                {u'ą', 2437},
                {u'ż', 2137},
                {u'ó', 1816},
                {u'ś', 1720},
                {u'ć', 1351},
                {u'ń', 401},
                {u'ź', 211},
                {u'Ż', 70},
                {u'Ś', 31},
                {u'Ł', 23}},
    // ą ś ź Ś, which ISO-8859-2 and windows-1250 place at different bytes;
    // then ł, ę or ą, ń, ź in the Baltic charset and ISO-8859-13.
    .letter_hooks = {{u"ą ś ź Ś", {{"iso88592"}, {"cp1250"}}},
                     {nullptr, {{"baltic", u"ł ę ń ź"}, {"iso885913", u"ł ą ń ź"}}}},
    // windows-1250 goes with the CR LF line ends of Windows, ISO-8859-2
    // with any other.
    .line_ends_on_tie = {"cp1250", ZUVA_SURFACE_EOL_CRLF, "iso88592"},
    .alphabet = u"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ",
    .prevalence = {1, 0, 2, 3, 4, 5, 6, 7},
};

using Polish = BuiltLanguage<POLISH>;

static_assert(every_table_has_weighted_bytes(Polish::weights, 12));
static_assert(nonzero_entries(Polish::significant.data()) == 57);

}  // namespace

constinit const ZuvaLanguageInfo ZUVA_LANGUAGE_PL = Polish::info;
const LanguageModule LANGUAGE_MODULE_PL = Polish::module(ZUVA_LANGUAGE_PL);
