// Croatian letter weights.  They are written once, as letters; the tables of
// each charset are derived from them through the charset's Unicode map while
// the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"cp1250", "iso88592", "ibm852", "macce", "cork"};

// What each weight table sums to: the scale of the garbage test.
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

static_assert(std::size(CHARSET_WEIGHTS) == std::size(CHARSET_NAMES));
static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(every_table_has_weighted_bytes(CHARSET_WEIGHTS, 10));
static_assert(nonzero_entries(SIGNIFICANT.data()) == 37);

}  // namespace

// ------------------------------------------------------------------
// Hooks: the few bytes and the line ends that separate charsets that the
// letter weights rate alike
// ------------------------------------------------------------------

namespace {

// The bytes of š, ž, Š, Ž: letters that ISO-8859-2 and windows-1250 place at
// different bytes.
constexpr unsigned char list_iso88592[] = {0xB9, 0xBE, 0xA9, 0xAE};
constexpr unsigned char list_cp1250[] = {0x9A, 0x9E, 0x8A, 0x8E};
constinit ZuvaLanguageHookData1CS hookdata[] = {hook_bytes("iso88592", list_iso88592),
                                                hook_bytes("cp1250", list_cp1250)};

// windows-1250 goes with the CR LF line ends of Windows, ISO-8859-2 with any other.
constinit ZuvaLanguageHookDataEOL eol_cp1250_iso88592[] = {hook_line_ends("cp1250", ZUVA_SURFACE_EOL_CRLF),
                                                           hook_line_ends("iso88592", ZUVA_SURFACE_MASK_EOL)};

int32_t hook(ZuvaAnalyserState *analyser) { return hook_ncs(analyser, hookdata); }

int32_t eol_hook(ZuvaAnalyserState *analyser) { return hook_eol(analyser, eol_cp1250_iso88592); }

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
    .hook = hook,
    .eolhook = eol_hook,
    .lcuchook = nullptr,
    .ratinghook = nullptr,
};