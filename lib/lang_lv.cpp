// Latvian letter weights.  They are written once, as letters; the tables of
// each charset are derived from them through the charset's Unicode map while
// the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"cp1257", "iso88594", "ibm775", "iso885913", "macce", "baltic"};

// What each weight table sums to: the scale of the garbage test.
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

static_assert(std::size(CHARSET_WEIGHTS) == std::size(CHARSET_NAMES));
static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(every_table_has_weighted_bytes(CHARSET_WEIGHTS, 23));
static_assert(nonzero_entries(SIGNIFICANT.data()) == 66);

}  // namespace

// ------------------------------------------------------------------
// Hooks: the few bytes and the line ends that separate charsets that the
// letter weights rate alike
// ------------------------------------------------------------------

namespace {

// The bytes of ē, š, ņ, ž and capitals in the three Baltic charsets;
// ISO-8859-13 and windows-1257 share theirs, and the line ends decide
// between those two.
constexpr unsigned char list_cp1257[] = {0xE7, 0xF0, 0xF2, 0xFE, 0xD0, 0xDE};
constexpr unsigned char list_iso885913[] = {0xE7, 0xF0, 0xF2, 0xFE, 0xD0, 0xDE};
constexpr unsigned char list_baltic[] = {0xEC, 0xF9, 0xF1, 0xEA, 0xD9, 0xCC};
constinit ZuvaLanguageHookData1CS hookdata[] = {hook_bytes("cp1257", list_cp1257),
                                                hook_bytes("iso885913", list_iso885913),
                                                hook_bytes("baltic", list_baltic)};

// ISO-8859-13 goes with LF line ends, windows-1257 with any other.
constinit ZuvaLanguageHookDataEOL eol_iso885913_cp1257[] = {hook_line_ends("iso885913", ZUVA_SURFACE_EOL_LF),
                                                            hook_line_ends("cp1257", ZUVA_SURFACE_MASK_EOL)};

// The line ends are consulted whatever the bytes decided.
int32_t hook(ZuvaAnalyserState *analyser) {
  int32_t changed = hook_ncs(analyser, hookdata);
  changed += hook_eol(analyser, eol_iso885913_cp1257);
  return changed;
}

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
    .hook = hook,
    .eolhook = nullptr,
    .lcuchook = nullptr,
    .ratinghook = nullptr,
};