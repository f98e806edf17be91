// Belarusian: the letter weights, the letter pairs and the hooks, as
// letters.
#include "languages/language_builder.h"

namespace {

constexpr LanguageRecord
    BELARUSIAN =
        {
            .code = "be",
            .name = "belarusian",
            .charsets = {"cp1251", "ibm866", "iso88595", "koi8uni", "maccyr", "ibm855", "koi8u"},
            .weight_sum = 36720,
            .weights = {{u'а', 5987}, {u'н', 2360}, {u'ы', 1673}, {u'р', 1623}, {u'с', 1555}, {u'л', 1540},
                        {u'е', 1497}, {u'і', 1491}, {u'к', 1400}, {u'я', 1394}, {u'о', 1390}, {u'т', 1345},
                        {u'д', 1220}, {u'у', 1172}, {u'м', 1111}, {u'в', 1083}, {u'з', 1029}, {u'п', 1015},
                        {u'ў', 939},  {u'ц', 896},  {u'г', 728},  {u'б', 651},  {u'ь', 602},  {u'ч', 556},
                        {u'ш', 445},  {u'х', 424},  {u'э', 381},  {u'й', 380},  {u'ж', 282},  {u'ю', 227},
                        {u'ё', 187},  {u'А', 137}},
            // KOI8-U has no ў; Belarusian text in it writes ў as byte 0xA2 (╒ in
            // KOI8-U), so the letter's weight, class and followers stand there.
            .stand_ins = {{"koi8u", u'ў', u'╒'}},
            // The classes follow the byte order of windows-1251.
            .pairs = {.word_starts = u"пнсзадявтбкмігўрушлАчцхжПНСБёМВКЯУДЗТГІРХЛфШеЧЁ",
                      .followers =
                          {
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
                          }},
            // IBM 866 has no і (Belarusian text in it writes the Latin i): its
            // weights are the others' without і, and it has letter pairs and 49
            // classes of its own, in its byte order, the Latin I and i standing in
            // for І and і.
            .own_statistics = {{.charset = "ibm866",
                                .missing_letter = u'і',
                                .pairs = {.word_starts = u"пнiсзадявбткгмўЧрушАлчцхПжНIСБёУМКВЯДТГЗРХЛфЦШЁе",
                                          .followers =
                                              {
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
                                              }}}},
            // і я ў ё and the commonest capitals, which windows-1251 and Mac
            // Cyrillic place differently; then common letters, in the byte order
            // of each charset, in ISO-8859-5 and KOI8-U and in the two DOS code
            // pages.  The KOI8-U list ends in 0xAE, where KOI8-U has ╝ and KOI8-RU
            // has ў.
            .letter_hooks = {{u"і я ў ё А Н С П Б", {{"maccyr"}, {"cp1251"}}},
                             {nullptr,
                              {{"iso88595", u"н а р і ы я у т с п"}, {"koi8u", u"а н е л к о і д м ╝"}}},
                             {nullptr,
                              {{"ibm855", u"н л о і к я м з п ў ы"}, {"ibm866", u"н р е л о к т я з п ц"}}}},
            .alphabet = u"абвгдеёжзійклмнопрстуўфхцчшыьэюяАБВГДЕЁЖЗІЙКЛМНОПРСТУЎФХЦЧШЫЬЭЮЯ",
            .prevalence = {0, 6, 2, 1, 4, 5, 3},
};

using Belarusian = BuiltLanguage<BELARUSIAN>;

// Table 0 belongs to windows-1251, the first entry of charsets, which has a byte for each of the
// 32 weighted letters. The weights themselves add up to weight_sum, 36720, so adding or removing a
// letter means changing both that sum and this count.
static_assert(nonzero_entries(Belarusian::weights[0]) == 32);
// Table 1 is IBM 866, second in charsets: 32 letters less the missing і leave 31. The index
// follows the order of charsets, so reordering that list would put another charset's table under
// this check.
static_assert(nonzero_entries(Belarusian::weights[1]) == 31);
static_assert(every_table_has_weighted_bytes(std::span(Belarusian::weights).subspan(2), 32));
static_assert(nonzero_entries(Belarusian::significant.data()) == 87);
// One row for each letter that has listed followers: 18 for capitals and the letters ў, і and ё,
// and 29 for the other small letters. This is not the count of weighted letters; ф, for example,
// has a row but no weight.
static_assert(BELARUSIAN.pairs.followers.size() == 47);
static_assert(BELARUSIAN.own_statistics.begin()->pairs.followers.size() == 49);

// The IBM 866 weights that the rule derives are those that the table had
// when they were written out by hand, letter by letter.
constexpr bool ibm866_weights_are(std::initializer_list<LetterWeight> expected) {
  // Works out the IBM 866 weights through weights_of, at compile time, and compares them with the
  // expected list position by position. The order therefore counts as well as the values: the same
  // pairs in another order give false. The template argument is the full count of 32 letters,
  // while the result holds fewer because і is left out, so its own size field tells how many
  // entries are filled.
  const auto derived = weights_of<BELARUSIAN.weights.size()>(BELARUSIAN, "ibm866");
  // Must come before the loop, which indexes both lists with one counter. With a shorter expected
  // list the loop would read past its end, which is an error in a constant expression and not a
  // plain false.
  if (derived.size != expected.size()) return false;
  for (size_t i = 0; i < derived.size; i++) {
    // std::initializer_list has no subscript operator, so the entry is reached through the pointer
    // that begin() returns.
    const LetterWeight &entry = expected.begin()[i];
    // Either difference is enough to fail: a right weight on the wrong letter is as much a
    // mismatch as a wrong weight.
    if (derived.entries[i].letter != entry.letter || derived.entries[i].weight != entry.weight) return false;
  }
  return true;
}
// These 31 weights add up to 36720 again, the same as weight_sum: the 1491 of і is spread over the
// other letters and not lost. Without і the rest sum to 35229, so each grows by about 36720 /
// 35229, or 4 percent: а goes from 5987 to 6241 and А from 137 to 143. Rounding is not simply to
// the nearest, so after a change to the weights take the new numbers from weights_of and don't
// scale them by hand.
static_assert(ibm866_weights_are({{u'а', 6241}, {u'н', 2459}, {u'ы', 1744}, {u'р', 1692}, {u'с', 1621},
                                  {u'л', 1606}, {u'е', 1561}, {u'к', 1460}, {u'я', 1452}, {u'о', 1448},
                                  {u'т', 1401}, {u'д', 1272}, {u'у', 1222}, {u'м', 1159}, {u'в', 1128},
                                  {u'з', 1073}, {u'п', 1057}, {u'ў', 979},  {u'ц', 933},  {u'г', 759},
                                  {u'б', 679},  {u'ь', 628},  {u'ч', 580},  {u'ш', 463},  {u'х', 441},
                                  {u'э', 398},  {u'й', 397},  {u'ж', 293},  {u'ю', 237},  {u'ё', 194},
                                  {u'А', 143}}));

}  // namespace

// constinit makes the compiler reject the definition if the info cannot be initialized at compile
// time, so it is complete before any dynamic initialization runs.
constinit const ZuvaLanguageInfo ZUVA_LANGUAGE_BE = Belarusian::info;
// Takes the info defined just above. This definition has no constinit, so nothing here guarantees
// that the module itself is ready before other dynamic initializers run.
const LanguageModule LANGUAGE_MODULE_BE = Belarusian::module(ZUVA_LANGUAGE_BE);
