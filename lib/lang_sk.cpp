// Slovak letter weights.  They are written once, as letters; the tables of
// each charset are derived from them through the charset's Unicode map while
// the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"cp1250", "iso88592", "ibm852", "keybcs2",
                                         "macce",  "koi8cs2",  "cork"};

// What each weight table sums to: the scale of the garbage test.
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

static_assert(std::size(CHARSET_WEIGHTS) == std::size(CHARSET_NAMES));
static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(every_table_has_weighted_bytes(CHARSET_WEIGHTS, 24));
static_assert(nonzero_entries(SIGNIFICANT.data()) == 92);

}  // namespace

// ------------------------------------------------------------------
// Hooks: the few bytes and the line ends that separate charsets that the
// letter weights rate alike
// ------------------------------------------------------------------

namespace {

// The bytes of š, ť, ž or ľ, and Š, Ž: letters that ISO-8859-2 and windows-1250 place at
// different bytes.
constexpr unsigned char list_iso88592[] = {0xB9, 0xBB, 0xB5, 0xA9, 0xAE};
constexpr unsigned char list_cp1250[] = {0x9E, 0x9A, 0x9D, 0x8A, 0x8E};
constinit ZuvaLanguageHookData1CS hookdata_1[] = {hook_bytes("iso88592", list_iso88592),
                                                  hook_bytes("cp1250", list_cp1250)};

// Common accented letters at their bytes in the two DOS code pages.
constexpr unsigned char list_ibm852[] = {0xA7, 0xE7, 0xEC, 0x9C, 0x96, 0xD4, 0xE5};
constexpr unsigned char list_keybcs2[] = {0x87, 0x91, 0xA8, 0x98, 0x8C, 0x83, 0xA4};
constinit ZuvaLanguageHookData1CS hookdata_2[] = {hook_bytes("ibm852", list_ibm852),
                                                  hook_bytes("keybcs2", list_keybcs2)};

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
    .hook = hook,
    .eolhook = eol_hook,
    .lcuchook = nullptr,
    .ratinghook = nullptr,
};