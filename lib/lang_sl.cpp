// Slovene letter weights.  They are written once, as letters; the tables of
// each charset are derived from them through the charset's Unicode map while
// the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"iso88592", "cp1250", "ibm852", "macce", "cork"};

// What each weight table sums to: the scale of the garbage test.
constexpr int32_t WEIGHT_SUM = 13374;

// How often each weighted letter occurs in Slovene text, on one scale
// for all charsets, most frequent first.
constexpr LetterWeight LETTER_WEIGHTS[] = {{u'č', 5282}, {u'š', 4575}, {u'ž', 3045},
                                           {u'Č', 214},  {u'Š', 162},  {u'Ž', 96}};

constexpr WeightTable RAW_ISO88592 = derive_weights(unicode_map_named("iso88592"), LETTER_WEIGHTS);
constexpr WeightTable RAW_CP1250 = derive_weights(unicode_map_named("cp1250"), LETTER_WEIGHTS);
constexpr WeightTable RAW_IBM852 = derive_weights(unicode_map_named("ibm852"), LETTER_WEIGHTS);
constexpr WeightTable RAW_MACCE = derive_weights(unicode_map_named("macce"), LETTER_WEIGHTS);
constexpr WeightTable RAW_CORK = derive_weights(unicode_map_named("cork"), LETTER_WEIGHTS);

constexpr const uint16_t *CHARSET_WEIGHTS[] = {RAW_ISO88592.data(), RAW_CP1250.data(), RAW_IBM852.data(),
                                               RAW_MACCE.data(), RAW_CORK.data()};
constexpr WeightTable SIGNIFICANT = sum_weight_tables(CHARSET_WEIGHTS);

static_assert(std::size(CHARSET_WEIGHTS) == std::size(CHARSET_NAMES));
static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(every_table_has_weighted_bytes(CHARSET_WEIGHTS, 6));
static_assert(nonzero_entries(SIGNIFICANT.data()) == 27);

}  // namespace

// ------------------------------------------------------------------
// Hooks: the few bytes and the line ends that separate charsets that the
// letter weights rate alike
// ------------------------------------------------------------------

namespace {

// windows-1250 goes with the CR LF line ends of Windows, ISO-8859-2 with any other.
constinit ZuvaLanguageHookDataEOL eol_cp1250_iso88592[] = {hook_line_ends("cp1250", ZUVA_SURFACE_EOL_CRLF),
                                                           hook_line_ends("iso88592", ZUVA_SURFACE_MASK_EOL)};

int32_t eol_hook(ZuvaAnalyserState *analyser) { return hook_eol(analyser, eol_cp1250_iso88592); }

}  // namespace

const ZuvaLanguageInfo ZUVA_LANGUAGE_SL = {
    .name = "sl",
    .humanname = "slovene",
    .ncharsets = std::size(CHARSET_NAMES),
    .csnames = CHARSET_NAMES,
    .weights = CHARSET_WEIGHTS,
    .significant = SIGNIFICANT.data(),
    .letters = nullptr,
    .pairs = nullptr,
    .weight_sum = WEIGHT_SUM,
    .hook = nullptr,
    .eolhook = eol_hook,
    .lcuchook = nullptr,
    .ratinghook = nullptr,
};