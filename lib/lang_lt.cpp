// Lithuanian letter weights.  They are written once, as letters; the tables of
// each charset are derived from them through the charset's Unicode map
// while the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"cp1257", "iso88594", "ibm775", "iso885913", "macce", "baltic"};

// The sum of every weight table.
constexpr int32_t WEIGHT_SUM = 27706;

// How often each weighted letter occurs in Lithuanian text, on one scale
// for all charsets, most frequent first.
constexpr LetterWeight LETTER_WEIGHTS[] = {
    {u'ė', 5758}, {u'š', 5069}, {u'ų', 3943}, {u'ž', 3408}, {u'ą', 2811}, {u'į', 2122},
    {u'ū', 1589}, {u'č', 1527}, {u'ę', 866},  {u'Š', 313},  {u'Ž', 188},  {u'Į', 51},
    {u'Č', 40},   {u'Ė', 9},    {u'Ą', 4},    {u'Ū', 4},    {u'Ų', 3},    {u'Ę', 1}};

constexpr WeightTable RAW_CP1257 = derive_weights(unicode_map_named("cp1257"), LETTER_WEIGHTS);
constexpr WeightTable RAW_ISO88594 = derive_weights(unicode_map_named("iso88594"), LETTER_WEIGHTS);
constexpr WeightTable RAW_IBM775 = derive_weights(unicode_map_named("ibm775"), LETTER_WEIGHTS);
constexpr WeightTable RAW_ISO885913 = derive_weights(unicode_map_named("iso885913"), LETTER_WEIGHTS);
constexpr WeightTable RAW_MACCE = derive_weights(unicode_map_named("macce"), LETTER_WEIGHTS);
constexpr WeightTable RAW_BALTIC = derive_weights(unicode_map_named("baltic"), LETTER_WEIGHTS);

constexpr const uint16_t *CHARSET_WEIGHTS[] = {RAW_CP1257.data(),    RAW_ISO88594.data(), RAW_IBM775.data(),
                                               RAW_ISO885913.data(), RAW_MACCE.data(),    RAW_BALTIC.data()};
constexpr WeightTable SIGNIFICANT = sum_weight_tables(CHARSET_WEIGHTS);

static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(every_table_has_weighted_bytes(CHARSET_WEIGHTS, 18));
static_assert(nonzero_entries(SIGNIFICANT.data()) == 59);

}  // namespace

const ZuvaLanguageInfo ZUVA_LANGUAGE_LT = {
    .name = "lt",
    .humanname = "lithuanian",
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