// Ukrainian letter weights and letter pairs.  They are written once, as
// letters; the tables of each charset are derived from them through the
// charset's Unicode map while the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"cp1251", "ibm855", "iso88595", "cp1125", "koi8u", "maccyr"};

// What each weight table sums to: the scale of the garbage test.
constexpr int32_t WEIGHT_SUM = 61670;

// How often each weighted letter occurs in Ukrainian text, on one scale
// for all charsets, most frequent first.
constexpr LetterWeight LETTER_WEIGHTS[] = {
    {u'о', 5884}, {u'а', 5321}, {u'н', 4802}, {u'и', 3981}, {u'т', 3518}, {u'і', 3416}, {u'р', 3331},
    {u'в', 3238}, {u'е', 3140}, {u'с', 2738}, {u'к', 2410}, {u'л', 2105}, {u'у', 1924}, {u'д', 1857},
    {u'м', 1772}, {u'п', 1587}, {u'я', 1401}, {u'з', 1219}, {u'ь', 1116}, {u'г', 922},  {u'б', 774},
    {u'ч', 762},  {u'й', 688},  {u'х', 596},  {u'ї', 587},  {u'ц', 507},  {u'ж', 485},  {u'ю', 424},
    {u'ш', 362},  {u'ф', 275},  {u'В', 274},  {u'П', 254}};

constexpr WeightTable RAW_CP1251 = derive_weights(unicode_map_named("cp1251"), LETTER_WEIGHTS);
constexpr WeightTable RAW_IBM855 = derive_weights(unicode_map_named("ibm855"), LETTER_WEIGHTS);
constexpr WeightTable RAW_ISO88595 = derive_weights(unicode_map_named("iso88595"), LETTER_WEIGHTS);
constexpr WeightTable RAW_CP1125 = derive_weights(unicode_map_named("cp1125"), LETTER_WEIGHTS);
constexpr WeightTable RAW_KOI8U = derive_weights(unicode_map_named("koi8u"), LETTER_WEIGHTS);
constexpr WeightTable RAW_MACCYR = derive_weights(unicode_map_named("maccyr"), LETTER_WEIGHTS);

constexpr const uint16_t *CHARSET_WEIGHTS[] = {RAW_CP1251.data(), RAW_IBM855.data(), RAW_ISO88595.data(),
                                               RAW_CP1125.data(), RAW_KOI8U.data(),  RAW_MACCYR.data()};
constexpr WeightTable SIGNIFICANT = sum_weight_tables(CHARSET_WEIGHTS);

static_assert(std::size(CHARSET_WEIGHTS) == std::size(CHARSET_NAMES));
static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(every_table_has_weighted_bytes(CHARSET_WEIGHTS, 32));
static_assert(nonzero_entries(SIGNIFICANT.data()) == 91);

// The letter pairs: the letters that commonly begin a word, then the
// classified letters, which are classes 1 to 48 in this order (the byte
// order of windows-1251), each with the letters that commonly follow it;
// '.' means that the letter commonly ends a word.
constexpr char16_t NON_LETTER_FOLLOWERS[] = u"впнсзтдмкброгійяулчщВаПцхжНАМТОСїКБІРшДГЗфУЯХєЧЕеШЛЦФ";
constexpr LetterFollowers LETTER_FOLLOWERS[] = {
    {u'І', u"."},
    {u'і', u".двлнтсйзмкячршїєхбжгоюа"},
    {u'є', u".т"},
    {u'ї', u".нхї"},
    {u'А', u".л"},
    {u'Б', u"а"},
    {u'В', u"иоі."},
    {u'Д', u"о"},
    {u'Е', u"л"},
    {u'З', u"а"},
    {u'К', u"о"},
    {u'М', u"ао"},
    {u'Н', u"ае"},
    {u'П', u"ро"},
    {u'Р', u"у"},
    {u'С', u"о"},
    {u'Т', u"ар"},
    {u'У', u"к"},
    {u'Я', u"."},
    {u'а', u".лнтврмксдєзйшхчбюпгжцїф"},
    {u'б', u"уаоіиелр.н"},
    {u'в', u".иаіоеснулжчтшдк"},
    {u'г', u"оаруліи.е"},
    {u'д', u"оиаен.іурвклясж"},
    {u'е', u".рнслтмзкдвпбйчжцго"},
    {u'ж', u"ен.иау"},
    {u'з', u"а.нвуиодеімрл"},
    {u'и', u".тнсмйвхклчрдцшпбзг"},
    {u'й', u".онст"},
    {u'к', u"оаи.урілтесн"},
    {u'л', u"иаоьеіяюу."},
    {u'м', u".аиоіуен"},
    {u'н', u"аоеиіяну.ьктцсдю"},
    {u'о', u".врглмдснбктзчїюжпхшц"},
    {u'п', u"ораеіилу."},
    {u'р', u"оаиеуі.тняксгмв"},
    {u'с', u"тяьиіокапевл.нум"},
    {u'т', u"иаьоеіру.вянктл"},
    {u'у', u".вдтсклмрхєпшжчгнбзю"},
    {u'ф', u"і.оа"},
    {u'х', u".оаиіу"},
    {u'ц', u"іеьяю"},
    {u'ч', u"иеаноіук."},
    {u'ш', u"иеакн.уоітл"},
    {u'щ', u"оеа"},
    {u'ь', u".ксноф"},
    {u'ю', u".тчд"},
    {u'я', u".ктчмднвгє"},
};

constexpr size_t FOLLOWER_WIDTH = follower_text_width(NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);

constexpr LetterTable LETTER_CP1251 = derive_letter_classes(unicode_map_named("cp1251"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_CP1251 =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("cp1251"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_CP1251 = follower_pointers(FOLLOWERS_CP1251);

constexpr LetterTable LETTER_IBM855 = derive_letter_classes(unicode_map_named("ibm855"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_IBM855 =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("ibm855"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_IBM855 = follower_pointers(FOLLOWERS_IBM855);

constexpr LetterTable LETTER_ISO88595 =
    derive_letter_classes(unicode_map_named("iso88595"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_ISO88595 =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("iso88595"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_ISO88595 = follower_pointers(FOLLOWERS_ISO88595);

constexpr LetterTable LETTER_CP1125 = derive_letter_classes(unicode_map_named("cp1125"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_CP1125 =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("cp1125"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_CP1125 = follower_pointers(FOLLOWERS_CP1125);

constexpr LetterTable LETTER_KOI8U = derive_letter_classes(unicode_map_named("koi8u"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_KOI8U =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("koi8u"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_KOI8U = follower_pointers(FOLLOWERS_KOI8U);

constexpr LetterTable LETTER_MACCYR = derive_letter_classes(unicode_map_named("maccyr"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_MACCYR =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("maccyr"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_MACCYR = follower_pointers(FOLLOWERS_MACCYR);

constexpr const uint8_t *CHARSET_LETTERS[] = {LETTER_CP1251.data(),   LETTER_IBM855.data(),
                                              LETTER_ISO88595.data(), LETTER_CP1125.data(),
                                              LETTER_KOI8U.data(),    LETTER_MACCYR.data()};
constexpr const char *const *CHARSET_PAIRS[] = {PAIR_CP1251.data(), PAIR_IBM855.data(), PAIR_ISO88595.data(),
                                                PAIR_CP1125.data(), PAIR_KOI8U.data(),  PAIR_MACCYR.data()};

static_assert(std::size(CHARSET_LETTERS) == std::size(CHARSET_NAMES) &&
              std::size(CHARSET_PAIRS) == std::size(CHARSET_NAMES));
static_assert(std::size(LETTER_FOLLOWERS) == 48);
static_assert(every_table_has_each_class_once(CHARSET_LETTERS, 48));
static_assert(every_pair_table_filled(CHARSET_PAIRS, 48));

}  // namespace

// ------------------------------------------------------------------
// Hooks: the few bytes and the line ends that separate charsets that the
// letter weights rate alike
// ------------------------------------------------------------------

namespace {

// The bytes of і, я, ї and the commonest capitals, which windows-1251
// and Mac Cyrillic place differently.
constexpr unsigned char list_maccyr[] = {0xB4, 0xDF, 0xBB, 0x82, 0x8F};
constexpr unsigned char list_cp1251[] = {0xB3, 0xFF, 0xBF, 0xC2, 0xCF};
constinit ZuvaLanguageHookData1CS hookdata_1[] = {hook_bytes("maccyr", list_maccyr),
                                                  hook_bytes("cp1251", list_cp1251)};

// Common letters at their ISO-8859-5 and KOI8-U bytes.
constexpr unsigned char list_iso88595[] = {0xDD, 0xE2, 0xF6, 0xE0, 0xDE, 0xE1, 0xE3, 0xDC, 0xDF, 0xEF, 0xEC};
constexpr unsigned char list_koi8u[] = {0xCF, 0xC1, 0xCE, 0xC9, 0xA6, 0xC5, 0xCB, 0xCC, 0xC4, 0xCD, 0xC7};
constinit ZuvaLanguageHookData1CS hookdata_2[] = {hook_bytes("iso88595", list_iso88595),
                                                  hook_bytes("koi8u", list_koi8u)};

// Common letters at their bytes in the two DOS code pages.
constexpr unsigned char list_cp1125[] = {0xAE, 0xAD, 0xE2, 0xF7, 0xE0, 0xA5, 0xAB, 0xAF, 0xEF, 0xAA, 0xA7};
constexpr unsigned char list_ibm855[] = {0xD6, 0xD4, 0xB7, 0x8A, 0xEB, 0xC6, 0xD0, 0xD2, 0xD8, 0xDE, 0xF3};
constinit ZuvaLanguageHookData1CS hookdata_3[] = {hook_bytes("cp1125", list_cp1125),
                                                  hook_bytes("ibm855", list_ibm855)};

// Mac Cyrillic goes with the CR line ends of the Mac, windows-1251 with any other.
constinit ZuvaLanguageHookDataEOL eol_maccyr_cp1251[] = {hook_line_ends("maccyr", ZUVA_SURFACE_EOL_CR),
                                                         hook_line_ends("cp1251", ZUVA_SURFACE_MASK_EOL)};

// Each call acts only when its charsets are the best rated, so a later one
// is tried only when the earlier declined.
int32_t hook(ZuvaAnalyserState *analyser) {
  int32_t changed = hook_ncs(analyser, hookdata_1);
  if (changed == 0) changed = hook_ncs(analyser, hookdata_2);
  if (changed == 0) changed = hook_ncs(analyser, hookdata_3);
  return changed;
}

int32_t eol_hook(ZuvaAnalyserState *analyser) { return hook_eol(analyser, eol_maccyr_cp1251); }

}  // namespace

const ZuvaLanguageInfo ZUVA_LANGUAGE_UK = {
    .name = "uk",
    .humanname = "ukrainian",
    .ncharsets = std::size(CHARSET_NAMES),
    .csnames = CHARSET_NAMES,
    .weights = CHARSET_WEIGHTS,
    .significant = SIGNIFICANT.data(),
    .letters = CHARSET_LETTERS,
    .pairs = CHARSET_PAIRS,
    .weight_sum = WEIGHT_SUM,
    .hook = hook,
    .eolhook = eol_hook,
    .lcuchook = nullptr,
    .ratinghook = nullptr,
};