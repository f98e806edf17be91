// Hungarian letter weights.  They are written once, as letters; the tables of
// each charset are derived from them through the charset's Unicode map
// while the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"iso88592", "cp1250", "ibm852", "macce", "cork"};

// The sum of every weight table.
constexpr int32_t WEIGHT_SUM = 19676;

// How often each weighted letter occurs in Hungarian text, on one scale
// for all charsets, most frequent first.
constexpr LetterWeight LETTER_WEIGHTS[] = {
    {u'á', 5950}, {u'é', 5523}, {u'ö', 2019}, {u'ó', 1611}, {u'ő', 1444}, {u'ü', 1016}, {u'í', 846},
    {u'ú', 612},  {u'ű', 316},  {u'É', 162},  {u'Á', 65},   {u'Ö', 49},   {u'Ú', 35},   {u'Ő', 28}};

constexpr WeightTable RAW_ISO88592 = derive_weights(unicode_map_named("iso88592"), LETTER_WEIGHTS);
constexpr WeightTable RAW_CP1250 = derive_weights(unicode_map_named("cp1250"), LETTER_WEIGHTS);
constexpr WeightTable RAW_IBM852 = derive_weights(unicode_map_named("ibm852"), LETTER_WEIGHTS);
constexpr WeightTable RAW_MACCE = derive_weights(unicode_map_named("macce"), LETTER_WEIGHTS);
constexpr WeightTable RAW_CORK = derive_weights(unicode_map_named("cork"), LETTER_WEIGHTS);

constexpr const uint16_t *CHARSET_WEIGHTS[] = {RAW_ISO88592.data(), RAW_CP1250.data(), RAW_IBM852.data(),
                                               RAW_MACCE.data(), RAW_CORK.data()};
constexpr WeightTable SIGNIFICANT = sum_weight_tables(CHARSET_WEIGHTS);

static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(every_table_has_weighted_bytes(CHARSET_WEIGHTS, 14));
static_assert(nonzero_entries(SIGNIFICANT.data()) == 41);

}  // namespace

const ZuvaLanguageInfo ZUVA_LANGUAGE_HU = {
    .name = "hu",
    .humanname = "hungarian",
    .ncharsets = std::size(CHARSET_NAMES),
    .csnames = CHARSET_NAMES,
    .weights = CHARSET_WEIGHTS,
    .significant = SIGNIFICANT.data(),
    .letters = nullptr,
    .pairs = nullptr,
    .weight_sum = WEIGHT_SUM,
    .hook = nullptr,
    .eolhook = nullptr,
    .lcuchook = nullptr,
    .ratinghook = nullptr,
};