// Hungarian letter weights.  They are written once, as letters; the tables
// of each charset are derived from them through the charset's Unicode map
// while the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"iso88592", "cp1250", "ibm852", "macce", "cork"};

// What each weight table sums to: the scale of the garbage test.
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

static_assert(std::size(CHARSET_WEIGHTS) == std::size(CHARSET_NAMES));
static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(every_table_has_weighted_bytes(CHARSET_WEIGHTS, 14));
static_assert(nonzero_entries(SIGNIFICANT.data()) == 41);

}  // namespace

// ------------------------------------------------------------------
// Hooks: the few bytes and the line ends that separate charsets that the
// letter weights rate alike
// ------------------------------------------------------------------

namespace {

// The bytes of ő, ű, Ő, which ISO-8859-2 and windows-1250 share and the Cork encoding
// places elsewhere; the line ends decide between the first two.
constexpr unsigned char list_iso88592[] = {0xF5, 0xFB, 0xD5};
constexpr unsigned char list_cp1250[] = {0xF5, 0xFB, 0xD5};
constexpr unsigned char list_cork[] = {0xAE, 0xB6, 0x8E};
constinit ZuvaLanguageHookData1CS hookdata[] = {
    hook_bytes("iso88592", list_iso88592), hook_bytes("cp1250", list_cp1250), hook_bytes("cork", list_cork)};

// windows-1250 goes with the CR LF line ends of Windows, ISO-8859-2 with any other.
constinit ZuvaLanguageHookDataEOL eol_cp1250_iso88592[] = {hook_line_ends("cp1250", ZUVA_SURFACE_EOL_CRLF),
                                                           hook_line_ends("iso88592", ZUVA_SURFACE_MASK_EOL)};

// The line ends are consulted whatever the bytes decided.
int32_t hook(ZuvaAnalyserState *analyser) {
  int32_t changed = hook_ncs(analyser, hookdata);
  changed += hook_eol(analyser, eol_cp1250_iso88592);
  return changed;
}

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
    .hook = hook,
    .eolhook = nullptr,
    .lcuchook = nullptr,
    .ratinghook = nullptr,
};