// Hungarian: the letter weights and the hooks, as letters.
#include "languages/language_builder.h"

namespace {

constexpr LanguageRecord HUNGARIAN = {
    .code = "hu",
    .name = "hungarian",
    .charsets = {"iso88592", "cp1250", "ibm852", "macce", "cork"},
    .weight_sum = 19676,
    .weights = {{u'á', 5950},
                {u'é', 5523},
                {u'ö', 2019},
                {u'ó', 1611},
                {u'ő', 1444},
                {u'ü', 1016},
                {u'í', 846},
                {u'ú', 612},
                {u'ű', 316},
                {u'É', 162},
                {u'Á', 65},
                {u'Ö', 49},
                {u'Ú', 35},
                {u'Ő', 28}},
    // ő ű Ő, which ISO-8859-2 and windows-1250 share and the Cork encoding
    // places elsewhere; the line ends decide between the first two.
    .letter_hooks = {{u"ő ű Ő", {{"iso88592"}, {"cp1250"}, {"cork"}}}},
    // windows-1250 goes with the CR LF line ends of Windows, ISO-8859-2
    // with any other.
    .line_ends_after_letters = {"cp1250", ZUVA_SURFACE_EOL_CRLF, "iso88592"},
    .alphabet = u"áéíóöőúüűÁÉÍÓÖŐÚÜŰ",
    .prevalence = {1, 0, 2, 3, 4},
};

using Hungarian = BuiltLanguage<HUNGARIAN>;

static_assert(every_table_has_weighted_bytes(Hungarian::weights, 14));
static_assert(nonzero_entries(Hungarian::significant.data()) == 41);

}  // namespace

constinit const ZuvaLanguageInfo ZUVA_LANGUAGE_HU = Hungarian::info;
const LanguageModule LANGUAGE_MODULE_HU = Hungarian::module(ZUVA_LANGUAGE_HU);
