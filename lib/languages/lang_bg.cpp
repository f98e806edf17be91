// Bulgarian: the letter weights, the letter pairs and the hooks, as letters.
#include "languages/language_builder.h"

namespace {

constexpr LanguageRecord BULGARIAN = {
    .code = "bg",
    .name = "bulgarian",
    .charsets = {"cp1251", "iso88595", "ibm855", "maccyr", "ecma113"},
    .weight_sum = 48367,
    .weights = {{u'а', 5956}, {u'е', 4455}, {u'о', 4364}, {u'и', 4081}, {u'т', 3471}, {u'н', 3203},
                {u'с', 2364}, {u'р', 2168}, {u'в', 2084}, {u'к', 1679}, {u'л', 1654}, {u'д', 1638},
                {u'п', 1306}, {u'м', 1291}, {u'з', 1148}, {u'ъ', 992},  {u'я', 893},  {u'г', 731},
                {u'б', 713},  {u'у', 676},  {u'ч', 669},  {u'ж', 396},  {u'х', 376},  {u'ш', 376},
                {u'щ', 324},  {u'й', 299},  {u'ц', 224},  {u'Н', 170},  {u'Т', 135},  {u'А', 125},
                {u'С', 107},  {u'И', 104},  {u'П', 98},   {u'В', 97}},
    // The classes follow the byte order of windows-1251.
    .pairs = {.word_starts = u"снпдивоткмзбегрчНалуТПСВДАКщИМхЗжБОяцРфГЕшХЛЧУ",
              .followers =
                  {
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
                  }},
    // я and the commonest capitals, which windows-1251 and Mac Cyrillic
    // place differently.
    .letter_hooks = {{u"я Н Т А С И П В", {{"cp1251"}, {"maccyr"}}}},
    // Mac Cyrillic goes with the CR line ends of the Mac, windows-1251
    // with any other.
    .line_ends_on_tie = {"maccyr", ZUVA_SURFACE_EOL_CR, "cp1251"},
    .alphabet = u"абвгдежзийклмнопрстуфхцчшщъьюяѝАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЬЮЯЍ",
    .prevalence = {0, 1, 2, 3, 4},
};

using Bulgarian = BuiltLanguage<BULGARIAN>;

// Covers all the tables in one check, since none of the five charsets lacks a weighted letter. The
// 34 weights add up to weight_sum, 48367; keep the list, the sum and this count in step.
static_assert(every_table_has_weighted_bytes(Bulgarian::weights, 34));
// Counts entries of the one table shared by the five charsets, so adding or dropping a charset can
// change it even when the weights stay the same.
static_assert(nonzero_entries(Bulgarian::significant.data()) == 83);
// Nine capitals and 28 small letters have followers listed. The small letters ь and ю have neither
// a row nor a weight, though both stand in the alphabet.
static_assert(BULGARIAN.pairs.followers.size() == 37);

}  // namespace

// Compile-time initialization is required here, so the info is already complete when the module
// below is built from it.
constinit const ZuvaLanguageInfo ZUVA_LANGUAGE_BG = Bulgarian::info;
const LanguageModule LANGUAGE_MODULE_BG = Bulgarian::module(ZUVA_LANGUAGE_BG);
