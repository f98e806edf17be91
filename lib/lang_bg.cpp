// Bulgarian letter weights and letter pairs.  They are written once, as
// letters; the tables of each charset are derived from them through the
// charset's Unicode map while the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"cp1251", "iso88595", "ibm855", "maccyr", "ecma113"};

// What each weight table sums to: the scale of the garbage test.
constexpr int32_t WEIGHT_SUM = 48367;

// How often each weighted letter occurs in Bulgarian text, on one scale
// for all charsets, most frequent first.
constexpr LetterWeight LETTER_WEIGHTS[] = {
    {u'а', 5956}, {u'е', 4455}, {u'о', 4364}, {u'и', 4081}, {u'т', 3471}, {u'н', 3203}, {u'с', 2364},
    {u'р', 2168}, {u'в', 2084}, {u'к', 1679}, {u'л', 1654}, {u'д', 1638}, {u'п', 1306}, {u'м', 1291},
    {u'з', 1148}, {u'ъ', 992},  {u'я', 893},  {u'г', 731},  {u'б', 713},  {u'у', 676},  {u'ч', 669},
    {u'ж', 396},  {u'х', 376},  {u'ш', 376},  {u'щ', 324},  {u'й', 299},  {u'ц', 224},  {u'Н', 170},
    {u'Т', 135},  {u'А', 125},  {u'С', 107},  {u'И', 104},  {u'П', 98},   {u'В', 97}};

constexpr WeightTable RAW_CP1251 = derive_weights(unicode_map_named("cp1251"), LETTER_WEIGHTS);
constexpr WeightTable RAW_ISO88595 = derive_weights(unicode_map_named("iso88595"), LETTER_WEIGHTS);
constexpr WeightTable RAW_IBM855 = derive_weights(unicode_map_named("ibm855"), LETTER_WEIGHTS);
constexpr WeightTable RAW_MACCYR = derive_weights(unicode_map_named("maccyr"), LETTER_WEIGHTS);
constexpr WeightTable RAW_ECMA113 = derive_weights(unicode_map_named("ecma113"), LETTER_WEIGHTS);

constexpr const uint16_t *CHARSET_WEIGHTS[] = {RAW_CP1251.data(), RAW_ISO88595.data(), RAW_IBM855.data(),
                                               RAW_MACCYR.data(), RAW_ECMA113.data()};
constexpr WeightTable SIGNIFICANT = sum_weight_tables(CHARSET_WEIGHTS);

static_assert(std::size(CHARSET_WEIGHTS) == std::size(CHARSET_NAMES));
static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(every_table_has_weighted_bytes(CHARSET_WEIGHTS, 34));
static_assert(nonzero_entries(SIGNIFICANT.data()) == 83);

// The letter pairs: the letters that commonly begin a word, then the
// classified letters, which are classes 1 to 37 in this order (the byte
// order of windows-1251), each with the letters that commonly follow it;
// '.' means that the letter commonly ends a word.
constexpr char16_t NON_LETTER_FOLLOWERS[] = u"снпдивоткмзбегрчНалуТПСВДАКщИМхЗжБОяцРфГЕшХЛЧУ";
constexpr LetterFollowers LETTER_FOLLOWERS[] = {
    {u'А', u"."},
    {u'В', u".и"},
    {u'З', u"а"},
    {u'И', u"."},
    {u'К', u"ао"},
    {u'М', u"а"},
    {u'Н', u"еаои"},
    {u'П', u"ор"},
    {u'Т', u"о"},
    {u'а', u".тнвлкзмрсдшйпхбчщгжеяц"},
    {u'б', u"еироаъляву"},
    {u'в', u"аеио.ъсрнялт"},
    {u'г', u"оалирн.ъ"},
    {u'д', u"аеио.нръвуяс"},
    {u'е', u".нтдлсрмшзкгчщжвпбйхцо"},
    {u'ж', u"еидан."},
    {u'з', u"аивн.педлмокбгр"},
    {u'и', u".тнзялесчмквргцдхшжщоп"},
    {u'й', u".тнск"},
    {u'к', u"аои.ървтлун"},
    {u'л', u"иеао.някуъю"},
    {u'м', u"еа.иоунъя"},
    {u'н', u"аиео.ятсндцк"},
    {u'о', u".твсрлбгдйнкжмчпязиещ"},
    {u'п', u"ораиъелу"},
    {u'р', u"аеиоъ.уянвтдсмк"},
    {u'с', u"теи.ълаквнпмояр"},
    {u'т', u"оае.ирвнъяуктл"},
    {u'у', u".свчмдгкрпбшлжнт"},
    {u'ф', u"и"},
    {u'х', u".аонв"},
    {u'ц', u"иеа"},
    {u'ч', u"еаинкуо"},
    {u'ш', u"е.иа"},
    {u'щ', u"еоаи"},
    {u'ъ', u"рлтмскзднвщпжгб"},
    {u'я', u".тквхмлсбн"},
};

constexpr size_t FOLLOWER_WIDTH = follower_text_width(NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);

constexpr LetterTable LETTER_CP1251 = derive_letter_classes(unicode_map_named("cp1251"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_CP1251 =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("cp1251"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_CP1251 = follower_pointers(FOLLOWERS_CP1251);

constexpr LetterTable LETTER_ISO88595 =
    derive_letter_classes(unicode_map_named("iso88595"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_ISO88595 =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("iso88595"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_ISO88595 = follower_pointers(FOLLOWERS_ISO88595);

constexpr LetterTable LETTER_IBM855 = derive_letter_classes(unicode_map_named("ibm855"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_IBM855 =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("ibm855"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_IBM855 = follower_pointers(FOLLOWERS_IBM855);

constexpr LetterTable LETTER_MACCYR = derive_letter_classes(unicode_map_named("maccyr"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_MACCYR =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("maccyr"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_MACCYR = follower_pointers(FOLLOWERS_MACCYR);

constexpr LetterTable LETTER_ECMA113 = derive_letter_classes(unicode_map_named("ecma113"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_ECMA113 =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("ecma113"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_ECMA113 = follower_pointers(FOLLOWERS_ECMA113);

constexpr const uint8_t *CHARSET_LETTERS[] = {LETTER_CP1251.data(), LETTER_ISO88595.data(),
                                              LETTER_IBM855.data(), LETTER_MACCYR.data(),
                                              LETTER_ECMA113.data()};
constexpr const char *const *CHARSET_PAIRS[] = {PAIR_CP1251.data(), PAIR_ISO88595.data(), PAIR_IBM855.data(),
                                                PAIR_MACCYR.data(), PAIR_ECMA113.data()};

static_assert(std::size(CHARSET_LETTERS) == std::size(CHARSET_NAMES) &&
              std::size(CHARSET_PAIRS) == std::size(CHARSET_NAMES));
static_assert(std::size(LETTER_FOLLOWERS) == 37);
static_assert(every_table_has_each_class_once(CHARSET_LETTERS, 37));
static_assert(every_pair_table_filled(CHARSET_PAIRS, 37));

}  // namespace

// ------------------------------------------------------------------
// Hooks: the few bytes and the line ends that separate charsets that the
// letter weights rate alike
// ------------------------------------------------------------------

namespace {

// The bytes of я and the commonest capitals, which windows-1251 and Mac
// Cyrillic place differently.
constexpr unsigned char list_cp1251[] = {0xFF, 0xCD, 0xD2, 0xC0, 0xD1, 0xC8, 0xCF, 0xC2};
constexpr unsigned char list_maccyr[] = {0xDF, 0x8D, 0x92, 0x80, 0x91, 0x88, 0x8F, 0x82};
constinit ZuvaLanguageHookData1CS hookdata[] = {hook_bytes("cp1251", list_cp1251),
                                                hook_bytes("maccyr", list_maccyr)};

// Mac Cyrillic goes with the CR line ends of the Mac, windows-1251 with any other.
constinit ZuvaLanguageHookDataEOL eol_maccyr_cp1251[] = {hook_line_ends("maccyr", ZUVA_SURFACE_EOL_CR),
                                                         hook_line_ends("cp1251", ZUVA_SURFACE_MASK_EOL)};

int32_t hook(ZuvaAnalyserState *analyser) { return hook_ncs(analyser, hookdata); }

int32_t hook_winmac(ZuvaAnalyserState *analyser) { return hook_eol(analyser, eol_maccyr_cp1251); }

}  // namespace

const ZuvaLanguageInfo ZUVA_LANGUAGE_BG = {
    .name = "bg",
    .humanname = "bulgarian",
    .ncharsets = std::size(CHARSET_NAMES),
    .csnames = CHARSET_NAMES,
    .weights = CHARSET_WEIGHTS,
    .significant = SIGNIFICANT.data(),
    .letters = CHARSET_LETTERS,
    .pairs = CHARSET_PAIRS,
    .weight_sum = WEIGHT_SUM,
    .hook = hook,
    .eolhook = hook_winmac,
    .lcuchook = nullptr,
    .ratinghook = nullptr,
};