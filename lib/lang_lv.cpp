// Latvian letter weights.  They are written once, as letters; the tables of
// each charset are derived from them through the charset's Unicode map
// while the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"cp1257", "iso88594", "ibm775", "iso885913", "macce", "baltic"};

// The sum of every weight table.
constexpr int32_t WEIGHT_SUM = 20426;

// How often each weighted letter occurs in Latvian text, on one scale
// for all charsets, most frequent first.
constexpr LetterWeight LETTER_WEIGHTS[] = {
    {u'ā', 5926}, {u'ī', 3465}, {u'ē', 3448}, {u'š', 2015}, {u'ņ', 1786}, {u'ū', 1363},
    {u'ļ', 837},  {u'ķ', 567},  {u'ž', 382},  {u'ŗ', 172},  {u'č', 145},  {u'Š', 102},
    {u'ģ', 69},   {u'Ķ', 68},   {u'Ī', 22},   {u'Ē', 14},   {u'Ā', 11},   {u'Ū', 11},
    {u'Č', 6},    {u'Ļ', 6},    {u'Ž', 6},    {u'Ņ', 3},    {u'Ģ', 2}};

// ISO-IR-179 has no ŗ; Latvian text in it writes ŗ at the code of the left
// double quotation mark.
constexpr LetterPlacement BALTIC_PLACEMENTS[] = {{u'ŗ', stand_in_byte(unicode_map_named("baltic"), u'“')}};

constexpr WeightTable RAW_CP1257 = derive_weights(unicode_map_named("cp1257"), LETTER_WEIGHTS);
constexpr WeightTable RAW_ISO88594 = derive_weights(unicode_map_named("iso88594"), LETTER_WEIGHTS);
constexpr WeightTable RAW_IBM775 = derive_weights(unicode_map_named("ibm775"), LETTER_WEIGHTS);
constexpr WeightTable RAW_ISO885913 = derive_weights(unicode_map_named("iso885913"), LETTER_WEIGHTS);
constexpr WeightTable RAW_MACCE = derive_weights(unicode_map_named("macce"), LETTER_WEIGHTS);
constexpr WeightTable RAW_BALTIC =
    derive_weights(unicode_map_named("baltic"), LETTER_WEIGHTS, BALTIC_PLACEMENTS);

constexpr const uint16_t *CHARSET_WEIGHTS[] = {RAW_CP1257.data(),    RAW_ISO88594.data(), RAW_IBM775.data(),
                                               RAW_ISO885913.data(), RAW_MACCE.data(),    RAW_BALTIC.data()};
constexpr WeightTable SIGNIFICANT = sum_weight_tables(CHARSET_WEIGHTS);

static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(every_table_has_weighted_bytes(CHARSET_WEIGHTS, 23));
static_assert(nonzero_entries(SIGNIFICANT.data()) == 66);

}  // namespace

const ZuvaLanguageInfo ZUVA_LANGUAGE_LV = {
    .name = "lv",
    .humanname = "latvian",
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