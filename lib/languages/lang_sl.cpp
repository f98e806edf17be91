// Slovene: the letter weights and the line-end hook.
#include "languages/language_builder.h"

namespace {

constexpr LanguageRecord SLOVENE = {
    .code = "sl",
    .name = "slovene",
    .charsets = {"iso88592", "cp1250", "ibm852", "macce", "cork"},
    .weight_sum = 13374,
    .weights = {{u'č', 5282}, {u'š', 4575}, {u'ž', 3045}, {u'Č', 214}, {u'Š', 162}, {u'Ž', 96}},
    // windows-1250 goes with the CR LF line ends of Windows, ISO-8859-2
    // with any other.
    .line_ends_on_tie = {"cp1250", ZUVA_SURFACE_EOL_CRLF, "iso88592"},
    .alphabet = u"čšžČŠŽ",
    .prevalence = {1, 0, 2, 3, 4},
};

using Slovene = BuiltLanguage<SLOVENE>;

static_assert(every_table_has_weighted_bytes(Slovene::weights, 6));
static_assert(nonzero_entries(Slovene::significant.data()) == 27);

}  // namespace

constinit const ZuvaLanguageInfo ZUVA_LANGUAGE_SL = Slovene::info;
const LanguageModule LANGUAGE_MODULE_SL = Slovene::module(ZUVA_LANGUAGE_SL);
