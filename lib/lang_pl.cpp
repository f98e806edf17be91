// Polish letter weights.  They are written once, as letters; the tables of
// each charset are derived from them through the charset's Unicode map while
// the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"iso88592",  "cp1250",    "ibm852", "macce",
                                         "iso885913", "iso885916", "baltic", "cork"};

// What each weight table sums to: the scale of the garbage test.
constexpr int32_t WEIGHT_SUM = 19313;

// How often each weighted letter occurs in Polish text, on one scale
// for all charsets, most frequent first.
constexpr LetterWeight LETTER_WEIGHTS[] = {{u'ł', 5859}, {u'ę', 3257}, {u'ą', 2437}, {u'ż', 2137},
                                           {u'ó', 1816}, {u'ś', 1720}, {u'ć', 1351}, {u'ń', 401},
                                           {u'ź', 211},  {u'Ż', 70},   {u'Ś', 31},   {u'Ł', 23}};

constexpr WeightTable RAW_ISO88592 = derive_weights(unicode_map_named("iso88592"), LETTER_WEIGHTS);
constexpr WeightTable RAW_CP1250 = derive_weights(unicode_map_named("cp1250"), LETTER_WEIGHTS);
constexpr WeightTable RAW_IBM852 = derive_weights(unicode_map_named("ibm852"), LETTER_WEIGHTS);
constexpr WeightTable RAW_MACCE = derive_weights(unicode_map_named("macce"), LETTER_WEIGHTS);
constexpr WeightTable RAW_ISO885913 = derive_weights(unicode_map_named("iso885913"), LETTER_WEIGHTS);
constexpr WeightTable RAW_ISO885916 = derive_weights(unicode_map_named("iso885916"), LETTER_WEIGHTS);
constexpr WeightTable RAW_BALTIC = derive_weights(unicode_map_named("baltic"), LETTER_WEIGHTS);
constexpr WeightTable RAW_CORK = derive_weights(unicode_map_named("cork"), LETTER_WEIGHTS);

constexpr const uint16_t *CHARSET_WEIGHTS[] = {
    RAW_ISO88592.data(),  RAW_CP1250.data(),    RAW_IBM852.data(), RAW_MACCE.data(),
    RAW_ISO885913.data(), RAW_ISO885916.data(), RAW_BALTIC.data(), RAW_CORK.data()};
constexpr WeightTable SIGNIFICANT = sum_weight_tables(CHARSET_WEIGHTS);

static_assert(std::size(CHARSET_WEIGHTS) == std::size(CHARSET_NAMES));
static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(every_table_has_weighted_bytes(CHARSET_WEIGHTS, 12));
static_assert(nonzero_entries(SIGNIFICANT.data()) == 57);

}  // namespace

// ------------------------------------------------------------------
// Hooks: the few bytes and the line ends that separate charsets that the
// letter weights rate alike
// ------------------------------------------------------------------

namespace {

// The bytes of ą, ś, ź, Ś: letters that ISO-8859-2 and windows-1250 place at
// different bytes.
constexpr unsigned char list_iso88592[] = {0xB1, 0xB6, 0xBC, 0xA6};
constexpr unsigned char list_cp1250[] = {0xB9, 0x9C, 0x9F, 0x8C};
constinit ZuvaLanguageHookData1CS hookdata_1[] = {hook_bytes("iso88592", list_iso88592),
                                                  hook_bytes("cp1250", list_cp1250)};

// The bytes of ł, ą or ę, ń, ź in the Baltic charset and ISO-8859-13.
constexpr unsigned char list_baltic[] = {0xF0, 0xEB, 0xF2, 0xFE};
constexpr unsigned char list_iso885913[] = {0xF9, 0xE0, 0xF1, 0xEA};
constinit ZuvaLanguageHookData1CS hookdata_2[] = {hook_bytes("baltic", list_baltic),
                                                  hook_bytes("iso885913", list_iso885913)};

// windows-1250 goes with the CR LF line ends of Windows, ISO-8859-2 with any other.
constinit ZuvaLanguageHookDataEOL eol_cp1250_iso88592[] = {hook_line_ends("cp1250", ZUVA_SURFACE_EOL_CRLF),
                                                           hook_line_ends("iso88592", ZUVA_SURFACE_MASK_EOL)};

// Each call acts only when its charsets are the best rated, so a later one
// is tried only when the earlier declined.
int32_t hook(ZuvaAnalyserState *analyser) {
  int32_t changed = hook_ncs(analyser, hookdata_1);
  if (changed == 0) changed = hook_ncs(analyser, hookdata_2);
  return changed;
}

int32_t eol_hook(ZuvaAnalyserState *analyser) { return hook_eol(analyser, eol_cp1250_iso88592); }

}  // namespace

const ZuvaLanguageInfo ZUVA_LANGUAGE_PL = {
    .name = "pl",
    .humanname = "polish",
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