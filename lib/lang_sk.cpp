// Slovak letter weights.  They are written once, as letters; the tables of
// each charset are derived from them through the charset's Unicode map
// while the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"cp1250", "iso88592", "ibm852", "keybcs2",
                                         "macce",  "koi8cs2",  "cork"};

// The sum of every weight table.
constexpr int32_t WEIGHT_SUM = 32383;

// How often each weighted letter occurs in Slovak text, on one scale
// for all charsets, most frequent first.
constexpr LetterWeight LETTER_WEIGHTS[] = {
    {u'á', 5864}, {u'í', 3503}, {u'č', 3401}, {u'ž', 2996}, {u'š', 2984}, {u'ý', 2794},
    {u'ú', 2386}, {u'ť', 2032}, {u'é', 1955}, {u'ľ', 1413}, {u'ď', 639},  {u'ň', 515},
    {u'ô', 510},  {u'ó', 327},  {u'ä', 254},  {u'Á', 171},  {u'Č', 167},  {u'É', 127},
    {u'Š', 115},  {u'Ž', 98},   {u'Ú', 47},   {u'ŕ', 36},   {u'Ľ', 33},   {u'Ť', 16}};

constexpr WeightTable RAW_CP1250 = derive_weights(unicode_map_named("cp1250"), LETTER_WEIGHTS);
constexpr WeightTable RAW_ISO88592 = derive_weights(unicode_map_named("iso88592"), LETTER_WEIGHTS);
constexpr WeightTable RAW_IBM852 = derive_weights(unicode_map_named("ibm852"), LETTER_WEIGHTS);
constexpr WeightTable RAW_KEYBCS2 = derive_weights(unicode_map_named("keybcs2"), LETTER_WEIGHTS);
constexpr WeightTable RAW_MACCE = derive_weights(unicode_map_named("macce"), LETTER_WEIGHTS);
constexpr WeightTable RAW_KOI8CS2 = derive_weights(unicode_map_named("koi8cs2"), LETTER_WEIGHTS);
constexpr WeightTable RAW_CORK = derive_weights(unicode_map_named("cork"), LETTER_WEIGHTS);

constexpr const uint16_t *CHARSET_WEIGHTS[] = {RAW_CP1250.data(),  RAW_ISO88592.data(), RAW_IBM852.data(),
                                               RAW_KEYBCS2.data(), RAW_MACCE.data(),    RAW_KOI8CS2.data(),
                                               RAW_CORK.data()};
constexpr WeightTable SIGNIFICANT = sum_weight_tables(CHARSET_WEIGHTS);

static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(every_table_has_weighted_bytes(CHARSET_WEIGHTS, 24));
static_assert(nonzero_entries(SIGNIFICANT.data()) == 92);

}  // namespace

const ZuvaLanguageInfo ZUVA_LANGUAGE_SK = {
    .name = "sk",
    .humanname = "slovak",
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