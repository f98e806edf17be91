// Russian letter weights and letter pairs.  They are written once, as
// letters; the tables of each charset are derived from them through the
// charset's Unicode map while the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"koi8r", "cp1251", "iso88595", "ibm866", "maccyr"};

// What each weight table sums to: the scale of the garbage test.
constexpr int32_t WEIGHT_SUM = 56712;

// How often each weighted letter occurs in Russian text, on one scale
// for all charsets, most frequent first.
constexpr LetterWeight LETTER_WEIGHTS[] = {
    {u'о', 5972}, {u'е', 5075}, {u'а', 4711}, {u'и', 3824}, {u'т', 3628}, {u'н', 3538}, {u'с', 2929},
    {u'р', 2752}, {u'л', 2651}, {u'в', 2406}, {u'к', 2062}, {u'д', 1917}, {u'м', 1688}, {u'у', 1580},
    {u'п', 1529}, {u'ы', 1284}, {u'я', 1262}, {u'ь', 1202}, {u'з', 969},  {u'б', 935},  {u'г', 896},
    {u'й', 819},  {u'ч', 754},  {u'х', 597},  {u'ж', 570},  {u'ш', 500},  {u'ю', 418},  {u'ц', 244}};

constexpr WeightTable RAW_KOI8R = derive_weights(unicode_map_named("koi8r"), LETTER_WEIGHTS);
constexpr WeightTable RAW_CP1251 = derive_weights(unicode_map_named("cp1251"), LETTER_WEIGHTS);
constexpr WeightTable RAW_ISO88595 = derive_weights(unicode_map_named("iso88595"), LETTER_WEIGHTS);
constexpr WeightTable RAW_IBM866 = derive_weights(unicode_map_named("ibm866"), LETTER_WEIGHTS);
constexpr WeightTable RAW_MACCYR = derive_weights(unicode_map_named("maccyr"), LETTER_WEIGHTS);

constexpr const uint16_t *CHARSET_WEIGHTS[] = {RAW_KOI8R.data(), RAW_CP1251.data(), RAW_ISO88595.data(),
                                               RAW_IBM866.data(), RAW_MACCYR.data()};
constexpr WeightTable SIGNIFICANT = sum_weight_tables(CHARSET_WEIGHTS);

static_assert(std::size(CHARSET_WEIGHTS) == std::size(CHARSET_NAMES));
static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(every_table_has_weighted_bytes(CHARSET_WEIGHTS, 28));
static_assert(nonzero_entries(SIGNIFICANT.data()) == 75);
// о, the commonest letter, sits at 0xCF in KOI8-R and at 0xEE in
// windows-1251; at 0xEE the other charsets have ю or о too.
static_assert(RAW_KOI8R[0xCF] == 5972 && RAW_CP1251[0xEE] == 5972);
static_assert(SIGNIFICANT[0xEE] == 12780 && SIGNIFICANT[0xCF] == 5972);

// The letter pairs: the letters that commonly begin a word, then the
// classified letters, which are classes 1 to 60 in this order (the byte
// order of KOI8-R), each with the letters that commonly follow it;
// '.' means that the letter commonly ends a word.
constexpr char16_t NON_LETTER_FOLLOWERS[] = u"пснвоиткдбмВНПзрСчугОКИТлМДеАэяРБжаГЗЯЧхУЭЛшЕХфЖФцШ";
constexpr LetterFollowers LETTER_FOLLOWERS[] = {
    {u'ю', u".тдщб"},
    {u'а', u".лткнзсмврдяеюжшхйбчпгущц"},
    {u'б', u"ыоеруаиля.н"},
    {u'ц', u"еиа.о"},
    {u'д', u"еаоиунр.выьляскц"},
    {u'е', u".нрлтсмгдйквзбчепшжщхцо"},
    {u'ф', u"ои"},
    {u'г', u"оалрди.уне"},
    {u'х', u".оаин"},
    {u'и', u".лтнкмсвзехдчйярцгишбожпаю"},
    {u'й', u".стнчд"},
    {u'к', u"ао.иуртлсен"},
    {u'л', u".иоаеьсяуюыкнл"},
    {u'м', u".оеаиуныя"},
    {u'н', u"аоеи.ыуняьтдскц"},
    {u'о', u".вртлснмдгйбкжчепзшияхощю"},
    {u'п', u"ореаилуыя"},
    {u'я', u".тлднсмвзщ"},
    {u'р', u"оаеиу.ынятьвмдкжсю"},
    {u'с', u"тяке.ьолипанвмсуыч"},
    {u'т', u"о.аеьирвыуснкял"},
    {u'у', u".лдтсмжгючркбпшвнхзщ"},
    {u'ж', u"еианд.у"},
    {u'в', u"ао.еиыснрулшзтдяк"},
    {u'ь', u".нксшеюя"},
    {u'ы', u".лйемхвтсшрб"},
    {u'з', u"ан.двоиеуымрягл"},
    {u'ш', u"еиаьклноу"},
    {u'э', u"т"},
    {u'щ', u"еиа"},
    {u'ч', u"етаинук.ь"},
    {u'Ю', u"."},
    {u'А', u".ЛТКНЗВСМРЯДн"},
    {u'Б', u"ЫОЕ"},
    {u'Д', u"ЕАОаИУ.оН"},
    {u'Е', u".РНЛТСМДГВЙБ"},
    {u'Г', u"Оо"},
    {u'Х', u".О"},
    {u'И', u".ЛТНСКМВДЕЗЧ"},
    {u'Й', u"."},
    {u'К', u"АО.ИаоУР"},
    {u'Л', u".ИОАЕЬС"},
    {u'М', u".аЕОАИУоН"},
    {u'Н', u"ЕАОИе.аЫУоНуЯ"},
    {u'О', u".ВнТНСЛРМДГЙБЖЕКЧП"},
    {u'П', u"ОРорЕаА"},
    {u'Я', u".Т"},
    {u'Р', u"ОАЕИУ.уа"},
    {u'С', u"Т.ЯКЕЬЛОПтИк"},
    {u'Т', u"О.АЬЕИРоВаЫУ"},
    {u'У', u".ДЛТ"},
    {u'Ж', u"Е"},
    {u'В', u".ОАЕИыЫоСиса"},
    {u'Ь', u"."},
    {u'Ы', u".ЛЙ"},
    {u'З', u"АаН."},
    {u'Ш', u"ЕИ"},
    {u'Э', u"тТ"},
    {u'Щ', u"Е"},
    {u'Ч', u"ЕТтАИ"},
};

constexpr size_t FOLLOWER_WIDTH = follower_text_width(NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);

constexpr LetterTable LETTER_KOI8R = derive_letter_classes(unicode_map_named("koi8r"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_KOI8R =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("koi8r"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_KOI8R = follower_pointers(FOLLOWERS_KOI8R);

constexpr LetterTable LETTER_CP1251 = derive_letter_classes(unicode_map_named("cp1251"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_CP1251 =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("cp1251"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_CP1251 = follower_pointers(FOLLOWERS_CP1251);

constexpr LetterTable LETTER_ISO88595 =
    derive_letter_classes(unicode_map_named("iso88595"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_ISO88595 =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("iso88595"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_ISO88595 = follower_pointers(FOLLOWERS_ISO88595);

constexpr LetterTable LETTER_IBM866 = derive_letter_classes(unicode_map_named("ibm866"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_IBM866 =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("ibm866"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_IBM866 = follower_pointers(FOLLOWERS_IBM866);

constexpr LetterTable LETTER_MACCYR = derive_letter_classes(unicode_map_named("maccyr"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_MACCYR =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("maccyr"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_MACCYR = follower_pointers(FOLLOWERS_MACCYR);

constexpr const uint8_t *CHARSET_LETTERS[] = {LETTER_KOI8R.data(), LETTER_CP1251.data(),
                                              LETTER_ISO88595.data(), LETTER_IBM866.data(),
                                              LETTER_MACCYR.data()};
constexpr const char *const *CHARSET_PAIRS[] = {PAIR_KOI8R.data(), PAIR_CP1251.data(), PAIR_ISO88595.data(),
                                                PAIR_IBM866.data(), PAIR_MACCYR.data()};

static_assert(std::size(CHARSET_LETTERS) == std::size(CHARSET_NAMES) &&
              std::size(CHARSET_PAIRS) == std::size(CHARSET_NAMES));
static_assert(std::size(LETTER_FOLLOWERS) == 60);
static_assert(every_table_has_each_class_once(CHARSET_LETTERS, 60));
static_assert(every_pair_table_filled(CHARSET_PAIRS, 60));

// The classes follow the KOI8-R byte order: the lower-case letters 0xC0 to
// 0xDE are 1 to 31, the capitals 0xE0 to 0xFE 32 to 60; ё, ъ, Ц, Ф and
// their pairs are left out, and no other byte is a letter.
constexpr bool koi8r_classes_follow_byte_order() {
  constexpr unsigned LEFT_OUT[] = {0xA3, 0xB3, 0xDF, 0xE3, 0xE6, 0xFF};
  uint8_t next_class = 1;
  for (unsigned byte = 0; byte < 256; byte++) {
    const bool left_out = std::find(std::begin(LEFT_OUT), std::end(LEFT_OUT), byte) != std::end(LEFT_OUT);
    uint8_t expected = 0;
    if (left_out) {
      expected = UNCLASSIFIED_LETTER;
    } else if (byte >= 0xC0) {
      expected = next_class++;
    }
    if (LETTER_KOI8R[byte] != expected) return false;
  }
  return next_class == 61;
}
static_assert(koi8r_classes_follow_byte_order());

}  // namespace

// ------------------------------------------------------------------
// Hooks: the few bytes and the line ends that separate charsets that the
// letter weights rate alike
// ------------------------------------------------------------------

namespace {

// The bytes of я and the commonest capitals, which windows-1251 and Mac
// Cyrillic place differently.
constexpr unsigned char list_maccyr[] = {0xDF, 0x82, 0x8F, 0x8D, 0x80, 0x91, 0x88};
constexpr unsigned char list_cp1251[] = {0xFF, 0xC2, 0xCF, 0xCD, 0xC0, 0xD1, 0xC8};
constinit ZuvaLanguageHookData1CS hookdata[] = {hook_bytes("maccyr", list_maccyr),
                                                hook_bytes("cp1251", list_cp1251)};

// Mac Cyrillic goes with the CR line ends of the Mac, windows-1251 with any other.
constinit ZuvaLanguageHookDataEOL eol_maccyr_cp1251[] = {hook_line_ends("maccyr", ZUVA_SURFACE_EOL_CR),
                                                         hook_line_ends("cp1251", ZUVA_SURFACE_MASK_EOL)};

int32_t hook(ZuvaAnalyserState *analyser) { return hook_ncs(analyser, hookdata); }

int32_t eol_hook(ZuvaAnalyserState *analyser) { return hook_eol(analyser, eol_maccyr_cp1251); }

}  // namespace

const ZuvaLanguageInfo ZUVA_LANGUAGE_RU = {
    .name = "ru",
    .humanname = "russian",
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