// Croatian letter weights.  They are written once, as letters; the tables of
// each charset are derived from them through the charset's Unicode map
// while the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"cp1250", "iso88592", "ibm852", "macce", "cork"};

// The sum of every weight table.
constexpr int32_t WEIGHT_SUM = 24496;

// How often each weighted letter occurs in Croatian text, on one scale
// for all charsets, most frequent first.
constexpr LetterWeight LETTER_WEIGHTS[] = {{u'č', 6857}, {u'ć', 5403}, {u'š', 5188}, {u'ž', 3876},
                                           {u'đ', 1415}, {u'Č', 587},  {u'Š', 414},  {u'Ž', 409},
                                           {u'Ć', 263},  {u'Đ', 84}};

// Mac OS Central European has no đ and Đ; Croatian text in it writes them
// at the codes of ū and of the en dash.
constexpr LetterPlacement MACCE_PLACEMENTS[] = {{u'đ', stand_in_byte(unicode_map_named("macce"), u'ū')},
                                                {u'Đ', stand_in_byte(unicode_map_named("macce"), u'–')}};

// Cork has no Đ of its own: it shares the code of Ð.
constexpr LetterPlacement CORK_PLACEMENTS[] = {{u'Đ', stand_in_byte(unicode_map_named("cork"), u'Ð')}};

constexpr WeightTable RAW_CP1250 = derive_weights(unicode_map_named("cp1250"), LETTER_WEIGHTS);
constexpr WeightTable RAW_ISO88592 = derive_weights(unicode_map_named("iso88592"), LETTER_WEIGHTS);
constexpr WeightTable RAW_IBM852 = derive_weights(unicode_map_named("ibm852"), LETTER_WEIGHTS);
constexpr WeightTable RAW_MACCE =
    derive_weights(unicode_map_named("macce"), LETTER_WEIGHTS, MACCE_PLACEMENTS);
constexpr WeightTable RAW_CORK = derive_weights(unicode_map_named("cork"), LETTER_WEIGHTS, CORK_PLACEMENTS);

constexpr const uint16_t *CHARSET_WEIGHTS[] = {RAW_CP1250.data(), RAW_ISO88592.data(), RAW_IBM852.data(),
                                               RAW_MACCE.data(), RAW_CORK.data()};
constexpr WeightTable SIGNIFICANT = sum_weight_tables(CHARSET_WEIGHTS);

static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(every_table_has_weighted_bytes(CHARSET_WEIGHTS, 10));
static_assert(nonzero_entries(SIGNIFICANT.data()) == 37);

}  // namespace

const ZuvaLanguageInfo ZUVA_LANGUAGE_HR = {
    .name = "hr",
    .humanname = "croatian",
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