// Latvian: the letter weights and the hooks, as letters.
#include "languages/language_builder.h"

namespace {

constexpr LanguageRecord LATVIAN = {
    .code = "lv",
    .name = "latvian",
    .charsets = {"cp1257", "iso88594", "ibm775", "iso885913", "macce", "baltic"},
    .weight_sum = 20426,
    .weights = {{u'ā', 5926}, {u'ī', 3465}, {u'ē', 3448}, {u'š', 2015}, {u'ņ', 1786}, {u'ū', 1363},
                {u'ļ', 837},  {u'ķ', 567},  {u'ž', 382},  {u'ŗ', 172},  {u'č', 145},  {u'Š', 102},
                {u'ģ', 69},   {u'Ķ', 68},   {u'Ī', 22},   {u'Ē', 14},   {u'Ā', 11},   {u'Ū', 11},
                {u'Č', 6},    {u'Ļ', 6},    {u'Ž', 6},    {u'Ņ', 3},    {u'Ģ', 2}},
    // ISO-IR-179 has no ŗ; Latvian text in it writes ŗ at the code of the
    // left double quotation mark.
    .stand_ins = {{"baltic", u'ŗ', u'“'}},
    // ē š ņ ž and capitals in the three Baltic charsets (the Baltic charset
    // counts Ē for Ž); ISO-8859-13 and windows-1257 share their bytes, and
    // the line ends decide between those two.
    .letter_hooks = {{u"ē š ņ ž Š Ž", {{"cp1257"}, {"iso885913"}, {"baltic", u"ē š ņ ž Š Ē"}}}},
    // ISO-8859-13 goes with LF line ends, windows-1257 with any other.
    .line_ends_after_letters = {"iso885913", ZUVA_SURFACE_EOL_LF, "cp1257"},
    .alphabet = u"āčēģīķļņōŗšūžĀČĒĢĪĶĻŅŌŖŠŪŽ",
    .prevalence = {0, 3, 1, 2, 5, 4},
};

using Latvian = BuiltLanguage<LATVIAN>;

static_assert(every_table_has_weighted_bytes(Latvian::weights, 23));
static_assert(nonzero_entries(Latvian::significant.data()) == 66);

}  // namespace

constinit const ZuvaLanguageInfo ZUVA_LANGUAGE_LV = Latvian::info;
const LanguageModule LANGUAGE_MODULE_LV = Latvian::module(ZUVA_LANGUAGE_LV);
