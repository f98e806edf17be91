// Croatian: the letter weights and the hooks, as letters.
#include "languages/language_builder.h"

namespace {

constexpr LanguageRecord CROATIAN = {
    .code = "hr",
    .name = "croatian",
    .charsets = {"cp1250", "iso88592", "ibm852", "macce", "cork"},
    .weight_sum = 24496,
    .weights = {{u'č', 6857},
                {u'ć', 5403},
                {u'š', 5188},
                {u'ž', 3876},
                {u'đ', 1415},
                {u'Č', 587},
                {u'Š', 414},
                {u'Ž', 409},
                {u'Ć', 263},
                {u'Đ', 84}},
    // Mac OS Central European has no đ and Đ; Croatian text in it writes
    // them at the codes of ū and of the en dash.  Cork has no Đ of its
    // own: it shares the code of Ð.
    .stand_ins = {{"macce", u'đ', u'ū'}, {"macce", u'Đ', u'–'}, {"cork", u'Đ', u'Ð'}},
    // š ž Š Ž, which ISO-8859-2 and windows-1250 place at different bytes.
    .letter_hooks = {{u"š ž Š Ž", {{"iso88592"}, {"cp1250"}}}},
    // windows-1250 goes with the CR LF line ends of Windows, ISO-8859-2
    // with any other.
    .line_ends_on_tie = {"cp1250", ZUVA_SURFACE_EOL_CRLF, "iso88592"},
    .alphabet = u"čćđšžČĆĐŠŽ",
    .prevalence = {0, 1, 2, 3, 4},
};

using Croatian = BuiltLanguage<CROATIAN>;

static_assert(every_table_has_weighted_bytes(Croatian::weights, 10));
static_assert(nonzero_entries(Croatian::significant.data()) == 37);

}  // namespace

constinit const ZuvaLanguageInfo ZUVA_LANGUAGE_HR = Croatian::info;
const LanguageModule LANGUAGE_MODULE_HR = Croatian::module(ZUVA_LANGUAGE_HR);
