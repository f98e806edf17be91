// Czech letter weights.  They are written once, as letters; the tables of
// each charset are derived from them through the charset's Unicode map
// while the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"iso88592", "cp1250",  "ibm852", "keybcs2",
                                         "macce",    "koi8cs2", "cork"};

// The sum of every weight table.
constexpr int32_t WEIGHT_SUM = 28391;

// How often each weighted letter occurs in Czech text, on one scale
// for all charsets, most frequent first.
constexpr LetterWeight LETTER_WEIGHTS[] = {
    {u'í', 5975}, {u'á', 4600}, {u'ě', 3563}, {u'ž', 2506}, {u'ř', 2421}, {u'č', 2110},
    {u'é', 1874}, {u'š', 1751}, {u'ý', 1618}, {u'ů', 987},  {u'ú', 193},  {u'ď', 129},
    {u'ň', 121},  {u'ť', 121},  {u'ó', 73},   {u'Č', 63},   {u'Á', 56},   {u'Í', 56},
    {u'Ř', 42},   {u'Š', 37},   {u'Ú', 34},   {u'Ž', 33},   {u'É', 14},   {u'Ě', 14}};

constexpr WeightTable RAW_ISO88592 = derive_weights(unicode_map_named("iso88592"), LETTER_WEIGHTS);
constexpr WeightTable RAW_CP1250 = derive_weights(unicode_map_named("cp1250"), LETTER_WEIGHTS);
constexpr WeightTable RAW_IBM852 = derive_weights(unicode_map_named("ibm852"), LETTER_WEIGHTS);
constexpr WeightTable RAW_KEYBCS2 = derive_weights(unicode_map_named("keybcs2"), LETTER_WEIGHTS);
constexpr WeightTable RAW_MACCE = derive_weights(unicode_map_named("macce"), LETTER_WEIGHTS);
constexpr WeightTable RAW_KOI8CS2 = derive_weights(unicode_map_named("koi8cs2"), LETTER_WEIGHTS);
constexpr WeightTable RAW_CORK = derive_weights(unicode_map_named("cork"), LETTER_WEIGHTS);

constexpr const uint16_t *CHARSET_WEIGHTS[] = {RAW_ISO88592.data(), RAW_CP1250.data(), RAW_IBM852.data(),
                                               RAW_KEYBCS2.data(),  RAW_MACCE.data(),  RAW_KOI8CS2.data(),
                                               RAW_CORK.data()};
constexpr WeightTable SIGNIFICANT = sum_weight_tables(CHARSET_WEIGHTS);

static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(every_table_has_weighted_bytes(CHARSET_WEIGHTS, 24));
static_assert(nonzero_entries(SIGNIFICANT.data()) == 90);

}  // namespace

const ZuvaLanguageInfo ZUVA_LANGUAGE_CS = {
    .name = "cs",
    .humanname = "czech",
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