// Ukrainian: the letter weights, the letter pairs and the hooks, as letters.
#include "languages/language_builder.h"

namespace {

// Describes Ukrainian in letters rather than bytes, so that one record serves six charsets that
// place the same letters at different bytes. BuiltLanguage expands it at compile time into the
// weight tables, the significance table and the hooks, and the assertions below pin the results to
// known counts. The two objects at the end hand them to the rest of the program. Some fields must
// change together: weight_sum is the total of the 32 weights, 5884 + 5321 + ... + 254 = 61670, and
// prevalence holds one entry, 0 to 5, for each of the six charsets.
constexpr LanguageRecord UKRAINIAN = {
    .code = "uk",
    .name = "ukrainian",
    .charsets = {"cp1251", "ibm855", "iso88595", "cp1125", "koi8u", "maccyr"},
    .weight_sum = 61670,
    .weights = {{u'о', 5884}, {u'а', 5321}, {u'н', 4802}, {u'и', 3981}, {u'т', 3518}, {u'і', 3416},
                {u'р', 3331}, {u'в', 3238}, {u'е', 3140}, {u'с', 2738}, {u'к', 2410}, {u'л', 2105},
                {u'у', 1924}, {u'д', 1857}, {u'м', 1772}, {u'п', 1587}, {u'я', 1401}, {u'з', 1219},
                {u'ь', 1116}, {u'г', 922},  {u'б', 774},  {u'ч', 762},  {u'й', 688},  {u'х', 596},
                {u'ї', 587},  {u'ц', 507},  {u'ж', 485},  {u'ю', 424},  {u'ш', 362},  {u'ф', 275},
                {u'В', 274},  {u'П', 254}},
    // The classes follow the byte order of windows-1251.
    .pairs = {.word_starts = u"впнсзтдмкброгійяулчщВаПцхжНАМТОСїКБІРшДГЗфУЯХєЧЕеШЛЦФ",
              .followers =
                  {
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
                  }},
    // і я ї and the commonest capitals, which windows-1251 and Mac
    // Cyrillic place differently; then common letters, in the byte order
    // of each charset, in ISO-8859-5 and KOI8-U and in the two DOS code
    // pages.
    .letter_hooks = {{u"і я ї В П", {{"maccyr"}, {"cp1251"}}},
                     {nullptr, {{"iso88595", u"н т і р о с у м п я ь"}, {"koi8u", u"о а н и і е к л д м г"}}},
                     {nullptr, {{"cp1125", u"о н т і р е л п я к з"}, {"ibm855", u"о н и і в к л м п я з"}}}},
    // Mac Cyrillic goes with the CR line ends of the Mac, windows-1251
    // with any other.
    .line_ends_on_tie = {"maccyr", ZUVA_SURFACE_EOL_CR, "cp1251"},
    .alphabet = u"абвгґдеєжзиіїйклмнопрстуфхцчшщьюяАБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯ",
    .prevalence = {0, 4, 3, 2, 1, 5},
};

using Ukrainian = BuiltLanguage<UKRAINIAN>;

// 32 is the number of letters in the weights list, so adding or dropping a letter there means
// changing it here too.
static_assert(every_table_has_weighted_bytes(Ukrainian::weights, 32));
// The significance table is indexed by byte value and shared by all charsets, so the 6 * 32 = 192
// letter placements fall on only 91 different bytes. For example, о is 0xEE in both windows-1251
// and Mac Cyrillic and takes one entry, not two.
static_assert(nonzero_entries(Ukrainian::significant.data()) == 91);
// Of the alphabet's 66 letters, 48 have a row of followers: 32 lower-case ones, all but ґ, and 16
// capitals.
static_assert(UKRAINIAN.pairs.followers.size() == 48);

}  // namespace

// constinit makes the build fail if this needs run-time initialisation, so the object is complete
// before any dynamic initialiser runs.
constinit const ZuvaLanguageInfo ZUVA_LANGUAGE_UK = Ukrainian::info;
// Without constinit, nothing here guarantees the same for the module; the info it is built from is
// ready in either case.
const LanguageModule LANGUAGE_MODULE_UK = Ukrainian::module(ZUVA_LANGUAGE_UK);
