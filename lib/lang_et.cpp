// Estonian letter weights.  They are written once, as letters; the tables of
// each charset are derived from them through the charset's Unicode map while
// the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"iso88594", "cp1257", "ibm775", "iso885913", "macce", "baltic"};

// What each weight table sums to: the scale of the garbage test.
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

static_assert(std::size(CHARSET_WEIGHTS) == std::size(CHARSET_NAMES));
static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(every_table_has_weighted_bytes(CHARSET_WEIGHTS, 12));
static_assert(nonzero_entries(SIGNIFICANT.data()) == 39);
// The largest significance of all languages: it must stay far from the
// 16-bit limit.
static_assert(largest_entry(SIGNIFICANT) == 28359);

}  // namespace

// ------------------------------------------------------------------
// Hooks: the few bytes and the line ends that separate charsets that the
// letter weights rate alike
// ------------------------------------------------------------------

namespace {

// The bytes of š, ž, Š, Ž in the four Baltic charsets; ISO-8859-13 and
// windows-1257 share theirs, and the line ends decide between those two.
constexpr unsigned char list_iso88594[] = {0xB9, 0xBE, 0xA9, 0xAE};
constexpr unsigned char list_iso885913[] = {0xF0, 0xFE, 0xD0, 0xDE};
constexpr unsigned char list_baltic[] = {0xF9, 0xEA, 0xD9, 0xCA};
constexpr unsigned char list_cp1257[] = {0xF0, 0xFE, 0xD0, 0xDE};
constinit ZuvaLanguageHookData1CS hookdata[] = {
    hook_bytes("iso88594", list_iso88594), hook_bytes("iso885913", list_iso885913),
    hook_bytes("baltic", list_baltic), hook_bytes("cp1257", list_cp1257)};

// ISO-8859-13 goes with LF line ends, windows-1257 with any other.
constinit ZuvaLanguageHookDataEOL eol_iso885913_cp1257[] = {hook_line_ends("iso885913", ZUVA_SURFACE_EOL_LF),
                                                            hook_line_ends("cp1257", ZUVA_SURFACE_MASK_EOL)};

// ISO-8859-4 goes with LF line ends, windows-1257 with any other.
constinit ZuvaLanguageHookDataEOL eol_iso88594_cp1257[] = {hook_line_ends("iso88594", ZUVA_SURFACE_EOL_LF),
                                                           hook_line_ends("cp1257", ZUVA_SURFACE_MASK_EOL)};

// The line ends are consulted whatever the bytes decided.
int32_t hook(ZuvaAnalyserState *analyser) {
  int32_t changed = hook_ncs(analyser, hookdata);
  changed += hook_eol(analyser, eol_iso885913_cp1257);
  return changed;
}

int32_t eol_hook(ZuvaAnalyserState *analyser) { return hook_eol(analyser, eol_iso88594_cp1257); }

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
    .hook = hook,
    .eolhook = eol_hook,
    .lcuchook = nullptr,
    .ratinghook = nullptr,
};