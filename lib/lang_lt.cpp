// Lithuanian letter weights.  They are written once, as letters; the tables
// of each charset are derived from them through the charset's Unicode map
// while the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"cp1257", "iso88594", "ibm775", "iso885913", "macce", "baltic"};

// What each weight table sums to: the scale of the garbage test.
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

static_assert(std::size(CHARSET_WEIGHTS) == std::size(CHARSET_NAMES));
static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(every_table_has_weighted_bytes(CHARSET_WEIGHTS, 18));
static_assert(nonzero_entries(SIGNIFICANT.data()) == 59);

}  // namespace

// ------------------------------------------------------------------
// Hooks: the few bytes and the line ends that separate charsets that the
// letter weights rate alike
// ------------------------------------------------------------------

namespace {

// The bytes of š, ž, č and other letters in the three Baltic charsets;
// ISO-8859-13 and windows-1257 share theirs, and the line ends decide
// between those two.
constexpr unsigned char list_cp1257[] = {0xF0, 0xFE, 0xEB, 0xE8, 0xD0, 0xDE, 0xC8};
constexpr unsigned char list_iso885913[] = {0xF0, 0xFE, 0xEB, 0xE8, 0xD0, 0xDE, 0xC8};
constexpr unsigned char list_baltic[] = {0xF9, 0xEA, 0xE7, 0xD9, 0xCA, 0xC7, 0xC0};
constinit ZuvaLanguageHookData1CS hookdata_1[] = {hook_bytes("cp1257", list_cp1257),
                                                  hook_bytes("iso885913", list_iso885913),
                                                  hook_bytes("baltic", list_baltic)};

// The letters that ISO-8859-4 and the Baltic charset place apart.
constexpr unsigned char list_iso88594[] = {0xEC, 0xB9, 0xBE, 0xB1, 0xFE, 0xE8, 0xA9, 0xAE, 0xC8};
constexpr unsigned char list_baltic_2[] = {0xE1, 0xF8, 0xE6, 0xE0, 0xFB, 0xEB, 0xD9, 0xCA, 0xC0};
constinit ZuvaLanguageHookData1CS hookdata_2[] = {hook_bytes("iso88594", list_iso88594),
                                                  hook_bytes("baltic", list_baltic_2)};

// ISO-8859-13 goes with LF line ends, windows-1257 with any other.
constinit ZuvaLanguageHookDataEOL eol_iso885913_cp1257[] = {hook_line_ends("iso885913", ZUVA_SURFACE_EOL_LF),
                                                            hook_line_ends("cp1257", ZUVA_SURFACE_MASK_EOL)};

// Each ncs call acts only when its charsets are the best rated, so a later
// one is tried only when the earlier declined; the line ends are always
// consulted.
int32_t hook(ZuvaAnalyserState *analyser) {
  int32_t changed = hook_ncs(analyser, hookdata_1);
  if (changed == 0) changed = hook_ncs(analyser, hookdata_2);
  changed += hook_eol(analyser, eol_iso885913_cp1257);
  return changed;
}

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
    .hook = hook,
    .eolhook = nullptr,
    .lcuchook = nullptr,
    .ratinghook = nullptr,
};