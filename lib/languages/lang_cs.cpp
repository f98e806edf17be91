// Czech: the letter weights and the hooks, as letters.
#include "languages/language_builder.h"

namespace {

constexpr LanguageRecord CZECH = {
    .code = "cs",
    .name = "czech",
    .charsets = {"iso88592", "cp1250", "ibm852", "keybcs2", "macce", "koi8cs2", "cork"},
    .weight_sum = 28391,
    .weights = {{u'í', 5975}, {u'á', 4600}, {u'ě', 3563}, {u'ž', 2506}, {u'ř', 2421}, {u'č', 2110},
                {u'é', 1874}, {u'š', 1751}, {u'ý', 1618}, {u'ů', 987},  {u'ú', 193},  {u'ď', 129},
                {u'ň', 121},  {u'ť', 121},  {u'ó', 73},   {u'Č', 63},   {u'Á', 56},   {u'Í', 56},
                {u'Ř', 42},   {u'Š', 37},   {u'Ú', 34},   {u'Ž', 33},   {u'É', 14},   {u'Ě', 14}},
    // ž š ť Š Ž, which ISO-8859-2 and windows-1250 place at different
    // bytes; then common accented letters in the two DOS code pages, in the
    // byte order of each.
    .letter_hooks = {{u"ž š ť Š Ž", {{"iso88592"}, {"cp1250"}}},
                     {nullptr, {{"ibm852", u"ě ž ř š č ý ů"}, {"keybcs2", u"ě ž ř č š ý ů"}}}},
    // windows-1250 goes with the CR LF line ends of Windows, ISO-8859-2
    // with any other.
    .line_ends_on_tie = {"cp1250", ZUVA_SURFACE_EOL_CRLF, "iso88592"},
    .alphabet = u"áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ",
    .prevalence = {1, 0, 2, 3, 4, 5, 6},
};

using Czech = BuiltLanguage<CZECH>;

static_assert(every_table_has_weighted_bytes(Czech::weights, 24));
static_assert(nonzero_entries(Czech::significant.data()) == 90);

}  // namespace

constinit const ZuvaLanguageInfo ZUVA_LANGUAGE_CS = Czech::info;
const LanguageModule LANGUAGE_MODULE_CS = Czech::module(ZUVA_LANGUAGE_CS);
