// Slovak: the letter weights and the hooks, as letters.
#include "languages/language_builder.h"

namespace {

constexpr LanguageRecord SLOVAK = {
    .code = "sk",
    .name = "slovak",
    .charsets = {"cp1250", "iso88592", "ibm852", "keybcs2", "macce", "koi8cs2", "cork"},
    .weight_sum = 32383,
    .weights = {{u'á', 5864}, {u'í', 3503}, {u'č', 3401}, {u'ž', 2996}, {u'š', 2984}, {u'ý', 2794},
                {u'ú', 2386}, {u'ť', 2032}, {u'é', 1955}, {u'ľ', 1413}, {u'ď', 639},  {u'ň', 515},
                {u'ô', 510},  {u'ó', 327},  {u'ä', 254},  {u'Á', 171},  {u'Č', 167},  {u'É', 127},
                {u'Š', 115},  {u'Ž', 98},   {u'Ú', 47},   {u'ŕ', 36},   {u'Ľ', 33},   {u'Ť', 16}},
    // š ť and ľ or ž, and Š Ž, which ISO-8859-2 and windows-1250 place at
    // different bytes; then common accented letters in the two DOS code
    // pages, in the byte order of each.
    .letter_hooks = {{nullptr, {{"iso88592", u"š ť ľ Š Ž"}, {"cp1250", u"ž š ť Š Ž"}}},
                     {nullptr, {{"ibm852", u"ž š ý ť ľ ď ň"}, {"keybcs2", u"č ž š ý ľ ď ň"}}}},
    // windows-1250 goes with the CR LF line ends of Windows, ISO-8859-2
    // with any other.
    .line_ends_on_tie = {"cp1250", ZUVA_SURFACE_EOL_CRLF, "iso88592"},
    .alphabet = u"áäčďéíĺľňóôŕšťúýžÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ",
    .prevalence = {0, 1, 2, 3, 4, 5, 6},
};

using Slovak = BuiltLanguage<SLOVAK>;

static_assert(every_table_has_weighted_bytes(Slovak::weights, 24));
static_assert(nonzero_entries(Slovak::significant.data()) == 92);

}  // namespace

constinit const ZuvaLanguageInfo ZUVA_LANGUAGE_SK = Slovak::info;
const LanguageModule LANGUAGE_MODULE_SK = Slovak::module(ZUVA_LANGUAGE_SK);
