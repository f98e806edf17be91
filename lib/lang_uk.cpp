// Ukrainian letter weights and letter pairs.  They are written once, as letters; the tables of
// each charset are derived from them through the charset's Unicode map
// while the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"cp1251", "ibm855", "iso88595", "cp1125", "koi8u", "maccyr"};

// The sum of every weight table.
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

static_assert(std::size(LETTER_FOLLOWERS) == 48);
static_assert(every_table_has_each_class_once(CHARSET_LETTERS, 48));
static_assert(every_pair_table_filled(CHARSET_PAIRS, 48));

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
    .hook = nullptr,
    .eolhook = nullptr,
    .lcuchook = nullptr,
    .ratinghook = nullptr,
};