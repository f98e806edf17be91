// Estonian letter weights.  They are written once, as letters; the tables of
// each charset are derived from them through the charset's Unicode map
// while the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"iso88594", "cp1257", "ibm775", "iso885913", "macce", "baltic"};

// The sum of every weight table.
constexpr int32_t WEIGHT_SUM = 17251;

// How often each weighted letter occurs in Estonian text, on one scale
// for all charsets, most frequent first.
constexpr LetterWeight LETTER_WEIGHTS[] = {{u'ä', 5657}, {u'õ', 5588}, {u'ü', 3469}, {u'ö', 2041},
                                           {u'Ü', 169},  {u'š', 143},  {u'Õ', 66},   {u'ž', 63},
                                           {u'Ä', 33},   {u'Ö', 8},    {u'Š', 8},    {u'Ž', 6}};

constexpr WeightTable RAW_ISO88594 = derive_weights(unicode_map_named("iso88594"), LETTER_WEIGHTS);
constexpr WeightTable RAW_CP1257 = derive_weights(unicode_map_named("cp1257"), LETTER_WEIGHTS);
constexpr WeightTable RAW_IBM775 = derive_weights(unicode_map_named("ibm775"), LETTER_WEIGHTS);
constexpr WeightTable RAW_ISO885913 = derive_weights(unicode_map_named("iso885913"), LETTER_WEIGHTS);
constexpr WeightTable RAW_MACCE = derive_weights(unicode_map_named("macce"), LETTER_WEIGHTS);
constexpr WeightTable RAW_BALTIC = derive_weights(unicode_map_named("baltic"), LETTER_WEIGHTS);

constexpr const uint16_t *CHARSET_WEIGHTS[] = {RAW_ISO88594.data(),  RAW_CP1257.data(), RAW_IBM775.data(),
                                               RAW_ISO885913.data(), RAW_MACCE.data(),  RAW_BALTIC.data()};
constexpr WeightTable SIGNIFICANT = sum_weight_tables(CHARSET_WEIGHTS);

static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(every_table_has_weighted_bytes(CHARSET_WEIGHTS, 12));
static_assert(nonzero_entries(SIGNIFICANT.data()) == 39);
// The largest significance of all languages: it must stay far from the
// 16-bit limit.
static_assert(largest_entry(SIGNIFICANT) == 28359);

}  // namespace

const ZuvaLanguageInfo ZUVA_LANGUAGE_ET = {
    .name = "et",
    .humanname = "estonian",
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