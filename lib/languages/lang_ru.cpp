// Russian: the letter weights, the letter pairs and the hooks, as letters.
#include "languages/language_builder.h"

namespace {

constexpr LanguageRecord RUSSIAN = {
    .code = "ru",
    .name = "russian",
    .charsets = {"koi8r", "cp1251", "iso88595", "ibm866", "maccyr"},
    .weight_sum = 56712,
    .weights = {{u'о', 5972}, {u'е', 5075}, {u'а', 4711}, {u'и', 3824}, {u'т', 3628}, {u'н', 3538},
                {u'с', 2929}, {u'р', 2752}, {u'л', 2651}, {u'в', 2406}, {u'к', 2062}, {u'д', 1917},
                {u'м', 1688}, {u'у', 1580}, {u'п', 1529}, {u'ы', 1284}, {u'я', 1262}, {u'ь', 1202},
                {u'з', 969},  {u'б', 935},  {u'г', 896},  {u'й', 819},  {u'ч', 754},  {u'х', 597},
                {u'ж', 570},  {u'ш', 500},  {u'ю', 418},  {u'ц', 244}},
    // The classes follow the byte order of KOI8-R.
    .pairs = {.word_starts = u"пснвоиткдбмВНПзрСчугОКИТлМДеАэяРБжаГЗЯЧхУЭЛшЕХфЖФцШ",
              .followers =
                  {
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
                  }},
    // я and the commonest capitals, which windows-1251 and Mac Cyrillic
    // place differently.
    .letter_hooks = {{u"я В П Н А С И", {{"maccyr"}, {"cp1251"}}}},
    // Mac Cyrillic goes with the CR line ends of the Mac, windows-1251
    // with any other.
    .line_ends_on_tie = {"maccyr", ZUVA_SURFACE_EOL_CR, "cp1251"},
    .alphabet = u"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
    .prevalence = {1, 0, 3, 2, 4},
    .refined_extra_charsets = {"ibm855"},
};

using Russian = BuiltLanguage<RUSSIAN>;

static_assert(every_table_has_weighted_bytes(Russian::weights, 28));
static_assert(nonzero_entries(Russian::significant.data()) == 75);
// о, the commonest letter, sits at 0xCF in KOI8-R and at 0xEE in
// windows-1251; at 0xEE the other charsets have ю or о too.
static_assert(Russian::weight_tables[0][0xCF] == 5972 && Russian::weight_tables[1][0xEE] == 5972);
static_assert(Russian::significant[0xEE] == 12780 && Russian::significant[0xCF] == 5972);
static_assert(RUSSIAN.pairs.followers.size() == 60);

// The classes follow the KOI8-R byte order: the lower-case letters 0xC0 to
// 0xDE are 1 to 31, the capitals 0xE0 to 0xFE 32 to 60; ё, ъ, Ц, Ф and
// their pairs are left out, and no other byte is a letter.
constexpr bool koi8r_classes_follow_byte_order() {
  constexpr unsigned LEFT_OUT[] = {0xA3, 0xB3, 0xDF, 0xE3, 0xE6, 0xFF};
  const LetterTable &koi8r = Russian::letter_tables[0];
  uint8_t next_class = 1;
  for (unsigned byte = 0; byte < 256; byte++) {
    const bool left_out = std::find(std::begin(LEFT_OUT), std::end(LEFT_OUT), byte) != std::end(LEFT_OUT);
    uint8_t expected = 0;
    if (left_out) {
      expected = UNCLASSIFIED_LETTER;
    } else if (byte >= 0xC0) {
      expected = next_class++;
    }
    if (koi8r[byte] != expected) return false;
  }
  return next_class == 61;
}
static_assert(koi8r_classes_follow_byte_order());

}  // namespace

constinit const ZuvaLanguageInfo ZUVA_LANGUAGE_RU = Russian::info;
const LanguageModule LANGUAGE_MODULE_RU = Russian::module(ZUVA_LANGUAGE_RU);
