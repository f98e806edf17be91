// Belarusian letter weights and letter pairs.  They are written once, as
// letters; the tables of each charset are derived from them through the
// charset's Unicode map while the library compiles.
#include "zuva_private.h"

namespace {

constexpr const char *CHARSET_NAMES[] = {"cp1251", "ibm866", "iso88595", "koi8uni",
                                         "maccyr", "ibm855", "koi8u"};

// What each weight table sums to: the scale of the garbage test.
constexpr int32_t WEIGHT_SUM = 36720;

// How often each weighted letter occurs in Belarusian text, on one scale
// for all charsets, most frequent first.
constexpr LetterWeight LETTER_WEIGHTS[] = {
    {u'а', 5987}, {u'н', 2360}, {u'ы', 1673}, {u'р', 1623}, {u'с', 1555}, {u'л', 1540}, {u'е', 1497},
    {u'і', 1491}, {u'к', 1400}, {u'я', 1394}, {u'о', 1390}, {u'т', 1345}, {u'д', 1220}, {u'у', 1172},
    {u'м', 1111}, {u'в', 1083}, {u'з', 1029}, {u'п', 1015}, {u'ў', 939},  {u'ц', 896},  {u'г', 728},
    {u'б', 651},  {u'ь', 602},  {u'ч', 556},  {u'ш', 445},  {u'х', 424},  {u'э', 381},  {u'й', 380},
    {u'ж', 282},  {u'ю', 227},  {u'ё', 187},  {u'А', 137}};

// IBM 866 has no і (Belarusian text in it writes the Latin i), so its
// 31 letters carry weights of their own, on the same scale.
constexpr LetterWeight IBM866_LETTER_WEIGHTS[] = {
    {u'а', 6241}, {u'н', 2459}, {u'ы', 1744}, {u'р', 1692}, {u'с', 1621}, {u'л', 1606}, {u'е', 1561},
    {u'к', 1460}, {u'я', 1452}, {u'о', 1448}, {u'т', 1401}, {u'д', 1272}, {u'у', 1222}, {u'м', 1159},
    {u'в', 1128}, {u'з', 1073}, {u'п', 1057}, {u'ў', 979},  {u'ц', 933},  {u'г', 759},  {u'б', 679},
    {u'ь', 628},  {u'ч', 580},  {u'ш', 463},  {u'х', 441},  {u'э', 398},  {u'й', 397},  {u'ж', 293},
    {u'ю', 237},  {u'ё', 194},  {u'А', 143}};

// KOI8-U has no ў; Belarusian text in it writes ў as byte 0xA2, so the
// letter's weight, class and followers stand there.
constexpr LetterPlacement KOI8U_PLACEMENTS[] = {{u'ў', 0xA2}};

constexpr WeightTable RAW_CP1251 = derive_weights(unicode_map_named("cp1251"), LETTER_WEIGHTS);
constexpr WeightTable RAW_IBM866 = derive_weights(unicode_map_named("ibm866"), IBM866_LETTER_WEIGHTS);
constexpr WeightTable RAW_ISO88595 = derive_weights(unicode_map_named("iso88595"), LETTER_WEIGHTS);
constexpr WeightTable RAW_KOI8UNI = derive_weights(unicode_map_named("koi8uni"), LETTER_WEIGHTS);
constexpr WeightTable RAW_MACCYR = derive_weights(unicode_map_named("maccyr"), LETTER_WEIGHTS);
constexpr WeightTable RAW_IBM855 = derive_weights(unicode_map_named("ibm855"), LETTER_WEIGHTS);
constexpr WeightTable RAW_KOI8U =
    derive_weights(unicode_map_named("koi8u"), LETTER_WEIGHTS, KOI8U_PLACEMENTS);

constexpr const uint16_t *CHARSET_WEIGHTS[] = {RAW_CP1251.data(),  RAW_IBM866.data(), RAW_ISO88595.data(),
                                               RAW_KOI8UNI.data(), RAW_MACCYR.data(), RAW_IBM855.data(),
                                               RAW_KOI8U.data()};
constexpr WeightTable SIGNIFICANT = sum_weight_tables(CHARSET_WEIGHTS);

static_assert(std::size(CHARSET_WEIGHTS) == std::size(CHARSET_NAMES));
static_assert(every_table_sums_to(CHARSET_WEIGHTS, WEIGHT_SUM));
static_assert(no_weight_below_0x80(CHARSET_WEIGHTS));
static_assert(nonzero_entries(RAW_CP1251.data()) == 32);
static_assert(nonzero_entries(RAW_IBM866.data()) == 31);
static_assert(nonzero_entries(RAW_ISO88595.data()) == 32);
static_assert(nonzero_entries(RAW_KOI8UNI.data()) == 32);
static_assert(nonzero_entries(RAW_MACCYR.data()) == 32);
static_assert(nonzero_entries(RAW_IBM855.data()) == 32);
static_assert(nonzero_entries(RAW_KOI8U.data()) == 32);
static_assert(nonzero_entries(SIGNIFICANT.data()) == 87);

// The letter pairs: the letters that commonly begin a word, then the
// classified letters, which are classes 1 to 47 in this order (the byte
// order of windows-1251), each with the letters that commonly follow it;
// '.' means that the letter commonly ends a word.
constexpr char16_t NON_LETTER_FOLLOWERS[] = u"пнсзадявтбкмігўрушлАчцхжПНСБёМВКЯУДЗТГІРХЛфШеЧЁ";
constexpr LetterFollowers LETTER_FOLLOWERS[] = {
    {u'ў', u".снлдшжвзк"},
    {u'Ё', u"н"},
    {u'І', u"."},
    {u'і', u".нклцсмхўрчявтдзш"},
    {u'ё', u"н.й"},
    {u'А', u".л"},
    {u'Б', u"еа"},
    {u'В', u"о"},
    {u'Г', u"э"},
    {u'З', u"а"},
    {u'К', u"а"},
    {u'М', u"а"},
    {u'Н', u"ае"},
    {u'П', u"ар"},
    {u'Р', u"а"},
    {u'Т', u"а"},
    {u'У', u"."},
    {u'Я', u"."},
    {u'а', u".лдрсўнмвкгцйбзтпчеяхюшжёфі"},
    {u'б', u"ыаео.руілян"},
    {u'в', u"аыеоіяу."},
    {u'г', u"аоэ.луріне"},
    {u'д', u"аз.ынуорквлжсэч"},
    {u'е', u".рнлдсцйўмктзшчвпежб"},
    {u'ж', u"аы.но"},
    {u'з', u"а.еінявьудрмбглы"},
    {u'й', u".ншс"},
    {u'к', u"а.іуорлтсн"},
    {u'л', u"аіьеяо.юыуё"},
    {u'м', u".аіеоуяынл"},
    {u'н', u"аеыі.яуноьтскцдшч"},
    {u'о', u".ўлдрвнсйгмжбткчезпшцх"},
    {u'п', u"ареоліыу.я"},
    {u'р', u"аыоуэ.нктшмгвс"},
    {u'с', u"тякацпь.улвіенёоым"},
    {u'т', u"аоыру.вкэн"},
    {u'у', u".сдлмтрюкпўцчжшнхбгзв"},
    {u'ф', u"а"},
    {u'х', u".аотіун"},
    {u'ц', u"ьаыіцея.кэ"},
    {u'ч', u"аынэу.ок"},
    {u'ш', u"тыча.клэн"},
    {u'ы', u".мялхнкцўсвтчрйпібгшдз"},
    {u'ь', u".нкцмшвс"},
    {u'э', u"тнр.лйбс"},
    {u'ю', u".чцд"},
    {u'я', u".кнгрлдўмцешсвтбзчпх"},
};

// IBM 866 has letter pairs and 49 classes of its own (in its byte order),
// the Latin I and i standing in for І and і.
constexpr char16_t IBM866_NON_LETTER_FOLLOWERS[] = u"пнiсзадявбткгмўЧрушАлчцхПжНIСБёУМКВЯДТГЗРХЛфЦШЁе";
constexpr LetterFollowers IBM866_LETTER_FOLLOWERS[] = {
    {u'I', u"."},
    {u'i', u".нскцлхмўячртвздш"},
    {u'А', u".л"},
    {u'Б', u"еа"},
    {u'В', u"о"},
    {u'Г', u"э"},
    {u'З', u"а"},
    {u'К', u"а"},
    {u'М', u"а"},
    {u'Н', u"ае"},
    {u'П', u"ар"},
    {u'Р', u"а"},
    {u'Т', u"а"},
    {u'У', u"."},
    {u'Ф', u"."},
    {u'Ч', u"."},
    {u'Я', u"."},
    {u'а', u".лдрсўнмвкгцйбзтпчеяхюшжiёф"},
    {u'б', u"ыаеорi.улян"},
    {u'в', u"аыеiояу"},
    {u'г', u"аоэiлур.не"},
    {u'д', u"аз.ынуорквлжсэч"},
    {u'е', u".рнлдсцйўмктзшчвпежб"},
    {u'ж', u"аы.но"},
    {u'з', u"а.еiнявьудрмбглы"},
    {u'й', u".ншс"},
    {u'к', u"аi.уорлтсн"},
    {u'л', u"iаьеяоюыу.ё"},
    {u'м', u".аiеоуяынл"},
    {u'н', u"аеыiя.уноьтскцдшч"},
    {u'о', u".ўлдрвнсйгмжбткчезпшцх"},
    {u'п', u"ареоiлыуя"},
    {u'р', u"аыоуэ.нктшмгвс"},
    {u'с', u"тякацпьiулв.енёоым"},
    {u'т', u"аоыру.вкэн"},
    {u'у', u".сдлмтрюкпўцчжшнхбгзв"},
    {u'ф', u"аi"},
    {u'х', u".аоiтун"},
    {u'ц', u"ьiаыцеякэё"},
    {u'ч', u"аынэу.ок"},
    {u'ш', u"тыча.клэн"},
    {u'ы', u".мялхнкцўсвтчiрйпбгшдз"},
    {u'ь', u".нкцмшвс"},
    {u'э', u"тнр.лйбс"},
    {u'ю', u".чцд"},
    {u'я', u".кнгрлдўмцешсвтбзчпхж"},
    {u'Ё', u"н"},
    {u'ё', u"н.й"},
    {u'ў', u".снлдшжвзк"},
};

constexpr size_t FOLLOWER_WIDTH = follower_text_width(NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr size_t IBM866_FOLLOWER_WIDTH =
    follower_text_width(IBM866_NON_LETTER_FOLLOWERS, IBM866_LETTER_FOLLOWERS);

constexpr LetterTable LETTER_CP1251 = derive_letter_classes(unicode_map_named("cp1251"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_CP1251 =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("cp1251"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_CP1251 = follower_pointers(FOLLOWERS_CP1251);

constexpr LetterTable LETTER_IBM866 =
    derive_letter_classes(unicode_map_named("ibm866"), IBM866_LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_IBM866 = derive_followers<IBM866_FOLLOWER_WIDTH>(
    unicode_map_named("ibm866"), IBM866_NON_LETTER_FOLLOWERS, IBM866_LETTER_FOLLOWERS);
constexpr auto PAIR_IBM866 = follower_pointers(FOLLOWERS_IBM866);

constexpr LetterTable LETTER_ISO88595 =
    derive_letter_classes(unicode_map_named("iso88595"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_ISO88595 =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("iso88595"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_ISO88595 = follower_pointers(FOLLOWERS_ISO88595);

constexpr LetterTable LETTER_KOI8UNI = derive_letter_classes(unicode_map_named("koi8uni"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_KOI8UNI =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("koi8uni"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_KOI8UNI = follower_pointers(FOLLOWERS_KOI8UNI);

constexpr LetterTable LETTER_MACCYR = derive_letter_classes(unicode_map_named("maccyr"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_MACCYR =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("maccyr"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_MACCYR = follower_pointers(FOLLOWERS_MACCYR);

constexpr LetterTable LETTER_IBM855 = derive_letter_classes(unicode_map_named("ibm855"), LETTER_FOLLOWERS);
constexpr auto FOLLOWERS_IBM855 =
    derive_followers<FOLLOWER_WIDTH>(unicode_map_named("ibm855"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS);
constexpr auto PAIR_IBM855 = follower_pointers(FOLLOWERS_IBM855);

constexpr LetterTable LETTER_KOI8U =
    derive_letter_classes(unicode_map_named("koi8u"), LETTER_FOLLOWERS, KOI8U_PLACEMENTS);
constexpr auto FOLLOWERS_KOI8U = derive_followers<FOLLOWER_WIDTH>(
    unicode_map_named("koi8u"), NON_LETTER_FOLLOWERS, LETTER_FOLLOWERS, KOI8U_PLACEMENTS);
constexpr auto PAIR_KOI8U = follower_pointers(FOLLOWERS_KOI8U);

constexpr const uint8_t *CHARSET_LETTERS[] = {
    LETTER_CP1251.data(), LETTER_IBM866.data(), LETTER_ISO88595.data(), LETTER_KOI8UNI.data(),
    LETTER_MACCYR.data(), LETTER_IBM855.data(), LETTER_KOI8U.data()};
constexpr const char *const *CHARSET_PAIRS[] = {PAIR_CP1251.data(),  PAIR_IBM866.data(), PAIR_ISO88595.data(),
                                                PAIR_KOI8UNI.data(), PAIR_MACCYR.data(), PAIR_IBM855.data(),
                                                PAIR_KOI8U.data()};

// IBM 866 numbers its classes apart from the other six charsets.
constexpr const uint8_t *SHARED_CLASS_LETTERS[] = {LETTER_CP1251.data(),  LETTER_ISO88595.data(),
                                                   LETTER_KOI8UNI.data(), LETTER_MACCYR.data(),
                                                   LETTER_IBM855.data(),  LETTER_KOI8U.data()};
constexpr const char *const *SHARED_CLASS_PAIRS[] = {PAIR_CP1251.data(),  PAIR_ISO88595.data(),
                                                     PAIR_KOI8UNI.data(), PAIR_MACCYR.data(),
                                                     PAIR_IBM855.data(),  PAIR_KOI8U.data()};

static_assert(std::size(CHARSET_LETTERS) == std::size(CHARSET_NAMES) &&
              std::size(CHARSET_PAIRS) == std::size(CHARSET_NAMES));
static_assert(std::size(LETTER_FOLLOWERS) == 47 && std::size(IBM866_LETTER_FOLLOWERS) == 49);
static_assert(every_table_has_each_class_once(SHARED_CLASS_LETTERS, 47));
static_assert(every_table_has_each_class_once(std::array{LETTER_IBM866.data()}, 49));
static_assert(every_pair_table_filled(SHARED_CLASS_PAIRS, 47));
static_assert(every_pair_table_filled(std::array{PAIR_IBM866.data()}, 49));

}  // namespace

// ------------------------------------------------------------------
// Hooks: the few bytes and the line ends that separate charsets that the
// letter weights rate alike
// ------------------------------------------------------------------

namespace {

// The bytes of і, я, ў, ё and the commonest capitals, which windows-1251
// and Mac Cyrillic place differently.
constexpr unsigned char list_maccyr[] = {0xB4, 0xDF, 0xD9, 0xDE, 0x80, 0x8D, 0x91, 0x8F, 0x81};
constexpr unsigned char list_cp1251[] = {0xB3, 0xFF, 0xA2, 0xB8, 0xC0, 0xCD, 0xD1, 0xCF, 0xC1};
constinit ZuvaLanguageHookData1CS hookdata_1[] = {hook_bytes("maccyr", list_maccyr),
                                                  hook_bytes("cp1251", list_cp1251)};

// Common letters at their ISO-8859-5 and KOI8-U bytes.
constexpr unsigned char list_iso88595[] = {0xDD, 0xD0, 0xE0, 0xF6, 0xEB, 0xEF, 0xE3, 0xE2, 0xE1, 0xDF};
constexpr unsigned char list_koi8u[] = {0xC1, 0xCE, 0xC5, 0xCC, 0xCB, 0xCF, 0xA6, 0xC4, 0xCD, 0xAE};
constinit ZuvaLanguageHookData1CS hookdata_2[] = {hook_bytes("iso88595", list_iso88595),
                                                  hook_bytes("koi8u", list_koi8u)};

// Common letters at their bytes in the two DOS code pages.
constexpr unsigned char list_ibm855[] = {0xD4, 0xD0, 0xD6, 0x8A, 0xC6, 0xDE, 0xD2, 0xF3, 0xD8, 0x98, 0xF1};
constexpr unsigned char list_ibm866[] = {0xAD, 0xE0, 0xA5, 0xAB, 0xAE, 0xAA, 0xE2, 0xEF, 0xA7, 0xAF, 0xE6};
constinit ZuvaLanguageHookData1CS hookdata_3[] = {hook_bytes("ibm855", list_ibm855),
                                                  hook_bytes("ibm866", list_ibm866)};

// Each call acts only when its charsets are the best rated, so a later one
// is tried only when the earlier declined.
int32_t hook(ZuvaAnalyserState *analyser) {
  int32_t changed = hook_ncs(analyser, hookdata_1);
  if (changed == 0) changed = hook_ncs(analyser, hookdata_2);
  if (changed == 0) changed = hook_ncs(analyser, hookdata_3);
  return changed;
}

}  // namespace

const ZuvaLanguageInfo ZUVA_LANGUAGE_BE = {
    .name = "be",
    .humanname = "belarusian",
    .ncharsets = std::size(CHARSET_NAMES),
    .csnames = CHARSET_NAMES,
    .weights = CHARSET_WEIGHTS,
    .significant = SIGNIFICANT.data(),
    .letters = CHARSET_LETTERS,
    .pairs = CHARSET_PAIRS,
    .weight_sum = WEIGHT_SUM,
    .hook = hook,
    .eolhook = nullptr,
    .lcuchook = nullptr,
    .ratinghook = nullptr,
};