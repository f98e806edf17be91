// Double-UTF-8 detection: ordinary and doubly encoded text of several
// languages, the lists that the first check builds, the reading of broken
// UTF-8, the choice of candidates, and broken preconditions.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/zuva_private.h"
#include "encoders.h"
#include "languages/language_builder.h"
#include "maps/unicodemap.h"
#include "recognise/utf8_double.h"
#include "sample_text.h"

namespace {

using zuva_test::Analyser;
using zuva_test::charset_id;
using zuva_test::make_analyser;

const unsigned char *bytes_of(const std::string &sample) {
  return reinterpret_cast<const unsigned char *>(sample.data());
}

int32_t check(ZuvaAnalyserState *analyser, const std::string &sample) {
  return zuva_double_utf8_check(analyser, bytes_of(sample), static_cast<uint32_t>(sample.size()));
}

// The candidates after a check that returned `count`: null exactly when
// there is none, otherwise `count` charsets of the language in its order.
std::vector<int32_t> candidates(ZuvaAnalyserState *analyser, int32_t count) {
  int32_t *array = zuva_double_utf8_get_candidates(analyser);
  std::vector<int32_t> result;
  if (count == 0) {
    EXPECT_EQ(array, nullptr);
  } else {
    EXPECT_NE(array, nullptr);
    if (array != nullptr) result.assign(array, array + count);
  }
  free(array);

  const int32_t *charsets = analyser->charsets;
  const int32_t *end = charsets + analyser->ncharsets;
  const int32_t *previous = charsets - 1;
  for (int32_t id : result) {
    const int32_t *position = std::find(charsets, end, id);
    EXPECT_NE(position, end) << "candidate " << id << " is no charset of the language";
    EXPECT_GT(position, previous) << "candidates out of the language's order";
    previous = position;
  }
  return result;
}

std::vector<int32_t> candidates_of(ZuvaAnalyserState *analyser, const std::string &sample) {
  return candidates(analyser, check(analyser, sample));
}

bool contains(const std::vector<int32_t> &ids, int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::array<uint32_t, 256> charset_map(int32_t charset) {
  std::array<uint32_t, 256> map{};
  EXPECT_EQ(zuva_charset_ucs2_map(charset, map.data()), 1) << charset;
  return map;
}

// UTF-8 text read as if it were in `charset` and converted to UTF-8 again.
// A byte that the charset leaves undefined becomes the character of the
// same value, as the converters that let such bytes through do.
std::string doubly_encoded(const std::string &utf8, int32_t charset) {
  const std::array<uint32_t, 256> map = charset_map(charset);
  std::string out;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    const uint32_t code_point = map[byte];
    zuva_test::append_utf8(out, code_point == UNMAPPED ? byte : code_point);
  }
  return out;
}

// The lead bytes of the UTF-8 sequences in `utf8`.
std::set<unsigned char> lead_bytes(const std::string &utf8) {
  std::set<unsigned char> leads;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xC0) leads.insert(byte);
  }
  return leads;
}

// ------------------------------------------------------------------
// Real text

struct LanguageSample {
  const char *language;
  const char *text;  // UTF-8
  // A charset that ordinary text of the language may already make a
  // candidate, or null.  ISO-8859-5 has а and б at 0xD0 and 0xD1, the
  // lead bytes of all Cyrillic letters, so its stand-ins for doubly
  // encoded text are the commonest letters themselves; Bulgarian and
  // Belarusian text uses а often enough to rate it below minus half the
  // best rating.
  const char *ordinary_suspect;
};

const LanguageSample SAMPLES[] = {
    {"ru",
     "Москва — столица России, крупнейший по численности населения город страны и её политический, "
     "экономический и культурный центр. Город расположен на реке Москве в центре Восточно-Европейской "
     "равнины. Летом здесь тепло, а зимой часто идёт снег, и жители катаются на лыжах в парках.",
     nullptr},
    {"uk",
     "Київ — столиця та найбільше місто України, розташоване на річці Дніпро. Це одне з найстаріших "
     "міст Східної Європи, відоме своїми соборами, зеленими парками та широкими бульварами. Щовесни тут "
     "цвітуть каштани, а влітку люди відпочивають на пляжах біля води й ґанків старих будинків.",
     nullptr},
    {"be",
     "Мінск — сталіца Беларусі і найбуйнейшы горад краіны. Ён размешчаны на рацэ Свіслач. У горадзе "
     "шмат паркаў, шырокіх праспектаў і помнікаў. Жыхары любяць гуляць па набярэжнай, а ўвечары "
     "збіраюцца ў кавярнях, каб пагаварыць пра жыццё і паслухаць музыку.",
     "iso88595"},
    {"bg",
     "София е столицата и най-големият град на България. Тя се намира в подножието на планината Витоша "
     "и е един от най-старите градове в Европа. В центъра на града се издига катедралата „Свети "
     "Александър Невски“, а по широките булеварди се разхождат хиляди хора през цялата година.",
     "iso88595"},
    {"cs",
     "Praha je hlavní a současně největší město České republiky. Leží na řece Vltavě a žije v ní "
     "přibližně jeden a čtvrt milionu obyvatel. Historické centrum s Karlovým mostem, Pražským hradem a "
     "úzkými uličkami každoročně přitahuje miliony návštěvníků ze všech koutů světa. Kůň běží po louce.",
     nullptr},
    {"sk",
     "Bratislava je hlavné mesto Slovenska a leží na oboch brehoch Dunaja. Mesto susedí s Rakúskom a "
     "Maďarskom, čo z neho robí jediné hlavné mesto na svete, ktoré hraničí s dvoma štátmi. Nad starým "
     "mestom sa týči hrad so štyrmi vežami a v uliciach je počuť ľudí hovoriť mnohými jazykmi.",
     nullptr},
    {"pl",
     "Kraków jest jednym z najstarszych i największych miast w Polsce. Leży nad Wisłą, a jego zabytkowe "
     "centrum z Rynkiem Głównym i Wawelem zostało wpisane na listę światowego dziedzictwa. Każdego roku "
     "miasto odwiedzają tysiące turystów, którzy chętnie próbują obwarzanków i spacerują wąskimi "
     "uliczkami.",
     nullptr},
    {"hu",
     "Budapest Magyarország fővárosa, az ország politikai, gazdasági és kulturális központja. A Duna két "
     "partján fekszik, a budai oldalon dombok és a Várhegy, a pesti oldalon síkság terül el. Híres "
     "fürdőiről, hídjairól és az Országházról, amely a világ egyik legszebb parlamenti épülete.",
     nullptr},
    {"hr",
     "Zagreb je glavni i najveći grad Republike Hrvatske. Smješten je između južnih obronaka Medvednice "
     "i rijeke Save. Gornji grad s crkvom svetog Marka i Kamenitim vratima čuva duh prošlosti, dok je "
     "Donji grad poznat po parkovima, kazalištima i kavanama u kojima ljudi rado provode slobodno "
     "vrijeme.",
     nullptr},
    {"sl",
     "Ljubljana je glavno mesto Slovenije in leži ob reki Ljubljanici. Nad starim mestnim jedrom se "
     "dviga grad, s katerega je lep razgled na Julijske Alpe. Mesto je znano po številnih mostovih, "
     "zelenih površinah in živahnih tržnicah, kjer domačini kupujejo sadje, zelenjavo in sveže cvetje.",
     nullptr},
    {"lt",
     "Vilnius yra Lietuvos sostinė ir didžiausias šalies miestas. Jis įsikūręs ten, kur Vilnia įteka į "
     "Nerį. Senamiestis su siauromis gatvelėmis, bažnyčiomis ir kiemeliais yra įtrauktas į pasaulio "
     "paveldo sąrašą. Čia gyvena daug studentų, todėl vakarais kavinės būna pilnos žmonių.",
     nullptr},
    {"lv",
     "Rīga ir Latvijas galvaspilsēta un lielākā pilsēta Baltijas valstīs. Tā atrodas pie Daugavas "
     "ietekas Rīgas līcī. Vecrīgā ir šauras bruģētas ieliņas, senas baznīcas un krāšņas jūgendstila "
     "ēkas. Vasarā cilvēki labprāt dodas uz Jūrmalu, kur var peldēties jūrā un staigāt gar smilšaino "
     "krastu.",
     nullptr},
    {"et",
     "Tallinn on Eesti pealinn ja suurim linn. See asub Soome lahe lõunarannikul. Tallinna vanalinn on "
     "üks paremini säilinud keskaegseid linnu Põhja-Euroopas ning kuulub maailmapärandi nimekirja. "
     "Suvel jalutavad inimesed meeleldi mööda müüre ja tornide vahel ning söövad kohvikutes kooki.",
     nullptr},
};

const char *text_of(const char *language) {
  for (const LanguageSample &sample : SAMPLES) {
    if (std::string(sample.language) == language) return sample.text;
  }
  ADD_FAILURE() << "no sample of " << language;
  return "";
}

class DoubleUtf8RealText : public ::testing::TestWithParam<LanguageSample> {};

TEST_P(DoubleUtf8RealText, ProperlyEncodedTextHasNoCandidate) {
  const LanguageSample &sample = GetParam();
  Analyser analyser = make_analyser(sample.language);
  const std::vector<int32_t> found = candidates_of(analyser.get(), sample.text);
  if (sample.ordinary_suspect == nullptr) {
    EXPECT_TRUE(found.empty());
  } else {
    for (int32_t id : found) EXPECT_EQ(id, charset_id(sample.ordinary_suspect));
  }
}

// The check tells charsets apart by the characters that they put at the
// lead bytes of the letters: every charset that doubles the text into the
// same characters must be found with the true one, and one that has none
// of those characters at any lead byte of the text must not.
TEST_P(DoubleUtf8RealText, DoublyEncodedTextNamesItsCharset) {
  const LanguageSample &sample = GetParam();
  Analyser analyser = make_analyser(sample.language);
  const std::set<unsigned char> leads = lead_bytes(sample.text);
  ASSERT_FALSE(leads.empty());

  for (uint32_t x = 0; x < analyser->ncharsets; x++) {
    const int32_t through = analyser->charsets[x];
    SCOPED_TRACE(zuva_charset_name(through, ZUVA_NAME_STYLE_ZUVA));
    const std::string doubled = doubly_encoded(sample.text, through);
    const std::vector<int32_t> found = candidates_of(analyser.get(), doubled);
    EXPECT_TRUE(contains(found, through));

    const std::array<uint32_t, 256> true_map = charset_map(through);
    for (uint32_t y = 0; y < analyser->ncharsets; y++) {
      const int32_t other = analyser->charsets[y];
      if (other == through) continue;
      SCOPED_TRACE(zuva_charset_name(other, ZUVA_NAME_STYLE_ZUVA));
      const std::array<uint32_t, 256> other_map = charset_map(other);
      const bool shares_a_lead = std::any_of(
          leads.begin(), leads.end(), [&](unsigned char lead) { return other_map[lead] == true_map[lead]; });
      if (doubly_encoded(sample.text, other) == doubled) {
        EXPECT_TRUE(contains(found, other));
      }
      if (!shares_a_lead) {
        EXPECT_FALSE(contains(found, other));
      }
    }
  }
}

// The parameters print as their names, so that the tests' names (which
// CTest takes from the printed values) stay the same from build to build.
void PrintTo(const LanguageSample &sample, std::ostream *os) { *os << sample.language; }

std::string language_name(const ::testing::TestParamInfo<LanguageSample> &info) {
  return info.param.language;
}

INSTANTIATE_TEST_SUITE_P(Languages, DoubleUtf8RealText, ::testing::ValuesIn(SAMPLES), language_name);

// ------------------------------------------------------------------
// The lists

double sum_of_weights(const ZuvaUTFCheckData &record) {
  double sum = 0.0;
  for (uint32_t i = 0; i < record.size; i++) sum += record.weights[i];
  return sum;
}

// Every language with weights gets its lists on the first check; they are
// ascending, non-ASCII, without a zero weight, and the work array is clear
// except at listed code points.  The others never build anything.
TEST(DoubleUtf8Lists, BuiltOnTheFirstCheckForEveryLanguageWithWeights) {
  uint32_t n = 0;
  const char **languages = zuva_get_languages(&n);
  for (uint32_t l = 0; l < n; l++) {
    SCOPED_TRACE(languages[l]);
    Analyser analyser = make_analyser(languages[l]);
    EXPECT_EQ(check(analyser.get(), "plain"), 0);
    if (analyser->ncharsets == 0 || analyser->lang->weights == nullptr) {
      EXPECT_EQ(analyser->statistics.double_utf8, nullptr);
      EXPECT_EQ(analyser->statistics.double_utf8_buffer, nullptr);
      EXPECT_EQ(zuva_double_utf8_get_candidates(analyser.get()), nullptr);
      continue;
    }
    ASSERT_NE(analyser->statistics.double_utf8, nullptr);
    ASSERT_NE(analyser->statistics.double_utf8_buffer, nullptr);
    std::vector<bool> listed(0x10000, false);
    for (uint32_t j = 0; j < analyser->ncharsets; j++) {
      const ZuvaUTFCheckData &record = analyser->statistics.double_utf8[j];
      ASSERT_GT(record.size, 0u);
      for (uint32_t i = 0; i < record.size; i++) {
        EXPECT_GE(record.ucs2[i], 0x80);
        EXPECT_LE(record.ucs2[i], 0xFFFF);
        if (i > 0) {
          EXPECT_LT(record.ucs2[i - 1], record.ucs2[i]);
        }
        EXPECT_NE(record.weights[i], 0);
        listed[static_cast<uint32_t>(record.ucs2[i])] = true;
      }
    }
    for (uint32_t code_point = 0; code_point < 0x10000; code_point++) {
      if (!listed[code_point]) {
        ASSERT_EQ(analyser->statistics.double_utf8_buffer[code_point], 0) << std::hex << code_point;
      }
    }
  }
  free(languages);
}

TEST(DoubleUtf8Lists, KeptUnchangedByLaterChecks) {
  Analyser analyser = make_analyser("pl");
  const std::string text = text_of("pl");
  check(analyser.get(), text);
  const ZuvaUTFCheckData *records = analyser->statistics.double_utf8;
  const int32_t *cells = analyser->statistics.double_utf8_buffer;
  std::vector<std::vector<int32_t>> lists;
  for (uint32_t j = 0; j < analyser->ncharsets; j++) {
    const ZuvaUTFCheckData &record = records[j];
    lists.emplace_back(record.ucs2, record.ucs2 + record.size);
    lists.back().insert(lists.back().end(), record.weights, record.weights + record.size);
  }

  check(analyser.get(), doubly_encoded(text, charset_id("cp1250")));
  check(analyser.get(), "");
  EXPECT_EQ(analyser->statistics.double_utf8, records);
  EXPECT_EQ(analyser->statistics.double_utf8_buffer, cells);
  for (uint32_t j = 0; j < analyser->ncharsets; j++) {
    const ZuvaUTFCheckData &record = records[j];
    std::vector<int32_t> now(record.ucs2, record.ucs2 + record.size);
    now.insert(now.end(), record.weights, record.weights + record.size);
    EXPECT_EQ(now, lists[j]) << j;
  }
}

// A sample with no listed character counts each one -1 times, whatever
// the previous check counted: the rating is minus the sum of the list.
// Such a sample shows no sign of double encoding, even where a list's sum
// is not 0 (Russian in ISO-8859-5).
TEST(DoubleUtf8Lists, SampleWithoutListedCharactersRatesMinusTheWeights) {
  const std::string no_listed[] = {"", "Plain ASCII, 123 & more.\r\n", "中文"};
  for (const char *language : {"ru", "cs", "pl"}) {
    SCOPED_TRACE(language);
    Analyser analyser = make_analyser(language);
    const std::string doubled = doubly_encoded(text_of(language), analyser->charsets[0]);
    for (const std::string &sample : no_listed) {
      SCOPED_TRACE(sample);
      ASSERT_GT(check(analyser.get(), doubled), 0);
      EXPECT_TRUE(candidates_of(analyser.get(), sample).empty());
      for (uint32_t j = 0; j < analyser->ncharsets; j++)
        EXPECT_EQ(analyser->statistics.double_utf8[j].rating,
                  -sum_of_weights(analyser->statistics.double_utf8[j]))
            << j;
    }
    // Nothing to read: the buffer may be null.
    EXPECT_EQ(zuva_double_utf8_check(analyser.get(), nullptr, 0), 0);
    for (uint32_t j = 0; j < analyser->ncharsets; j++)
      EXPECT_EQ(analyser->statistics.double_utf8[j].rating,
                -sum_of_weights(analyser->statistics.double_utf8[j]))
          << j;
  }
}

// ------------------------------------------------------------------
// Reading the sample as UTF-8

struct ScanCase {
  const char *name;
  std::string bytes;
  int32_t occurrences;  // of о, U+043E, listed in every Russian charset
};

const ScanCase SCAN_CASES[] = {
    {"two bytes", "\xD0\xBE", 1},
    {"three times among ASCII", "a\xD0\xBE b\xD0\xBE\xD0\xBE.", 3},
    {"overlong in three bytes", "\xE0\x90\xBE", 1},
    {"overlong in five bytes", "\xF8\x80\x80\x90\xBE", 1},
    {"overlong in six bytes", "\xFC\x80\x80\x80\x90\xBE", 1},
    {"lead after lead drops both", "\xD0\xD0\xBE", 0},
    {"scanning resumes after a dropped lead", "\xD0\xD0\xBE\xD0\xBE", 1},
    {"ASCII cuts a sequence", "\xD0\x41\xBE", 0},
    {"stray continuation", "\xBE", 0},
    {"0xFE and 0xFF lead nothing", "\xFE\xBE\xFF\xBE\xD0\xBE", 1},
    {"cut off by the end", "\xD0\xBE\xD0", 1},
    // U+1043E would be о if the value were cut to 16 bits.
    {"above 0xFFFF", "\xF0\x90\x90\xBE", 0},
};

class DoubleUtf8Scanner : public ::testing::TestWithParam<ScanCase> {};

TEST_P(DoubleUtf8Scanner, CountsCompleteSequencesOnly) {
  const ScanCase &scan = GetParam();
  Analyser analyser = make_analyser("ru");
  check(analyser.get(), scan.bytes);
  ASSERT_NE(analyser->statistics.double_utf8_buffer, nullptr);
  EXPECT_EQ(analyser->statistics.double_utf8_buffer[0x043E], scan.occurrences == 0 ? -1 : scan.occurrences);
}

void PrintTo(const ScanCase &scan, std::ostream *os) { *os << scan.name; }

std::string scan_name(const ::testing::TestParamInfo<ScanCase> &info) {
  std::string name;
  for (const char *c = info.param.name; *c != '\0'; c++)
    name += zuva_isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Sequences, DoubleUtf8Scanner, ::testing::ValuesIn(SCAN_CASES), scan_name);

// ------------------------------------------------------------------
// The candidates

TEST(DoubleUtf8Candidates, FollowTheLastCheck) {
  Analyser analyser = make_analyser("cs");
  EXPECT_EQ(zuva_double_utf8_get_candidates(analyser.get()), nullptr);

  const std::string text = text_of("cs");
  const int32_t count = check(analyser.get(), doubly_encoded(text, charset_id("iso88592")));
  // ISO-8859-2 and windows-1250 agree on 0xC0 to 0xFF, so both are found.
  EXPECT_GE(count, 2);
  const std::vector<int32_t> found = candidates(analyser.get(), count);
  for (uint32_t j = 0; j < analyser->ncharsets; j++)
    EXPECT_EQ(contains(found, analyser->charsets[j]), analyser->statistics.double_utf8[j].result == 1) << j;

  EXPECT_EQ(check(analyser.get(), text), 0);
  EXPECT_EQ(zuva_double_utf8_get_candidates(analyser.get()), nullptr);
  for (uint32_t j = 0; j < analyser->ncharsets; j++)
    EXPECT_EQ(analyser->statistics.double_utf8[j].result, 0) << j;
}

TEST(DoubleUtf8Candidates, NeverForChinese) {
  Analyser analyser = make_analyser("zh");
  const std::string russian = text_of("ru");
  for (const std::string &sample :
       {std::string("中文文本，双重编码。"), doubly_encoded("中文文本", charset_id("cp1251")),
        doubly_encoded(russian, charset_id("cp1251"))}) {
    EXPECT_EQ(check(analyser.get(), sample), 0);
    EXPECT_EQ(zuva_double_utf8_get_candidates(analyser.get()), nullptr);
  }
  EXPECT_EQ(analyser->statistics.double_utf8, nullptr);
  EXPECT_EQ(analyser->statistics.double_utf8_buffer, nullptr);
}

// A higher threshold admits fewer charsets beside the lowest rated one,
// which stays a candidate even where the limit's factor rounds to 1.
TEST(DoubleUtf8Candidates, HigherThresholdsNarrowTheChoice) {
  Analyser analyser = make_analyser("pl");
  const std::string text = text_of("pl");
  // Doubled through Cork, the text rates ISO-8859-13 and ISO-IR-179
  // almost as low, since they share two of Cork's three lead characters.
  const std::string doubled = doubly_encoded(text, charset_id("cork"));
  const double thresholds[] = {1.0, 1.4142, 2.0, 10.0, std::numeric_limits<double>::infinity()};

  std::vector<std::vector<int32_t>> found;
  for (double threshold : thresholds) {
    SCOPED_TRACE(threshold);
    ASSERT_EQ(zuva_set_threshold(analyser.get(), threshold), ZUVA_EOK);
    found.push_back(candidates_of(analyser.get(), doubled));
    double lowest = analyser->statistics.double_utf8[0].rating;
    for (uint32_t j = 1; j < analyser->ncharsets; j++)
      lowest = std::min(lowest, analyser->statistics.double_utf8[j].rating);
    for (uint32_t j = 0; j < analyser->ncharsets; j++) {
      if (analyser->statistics.double_utf8[j].rating == lowest) {
        EXPECT_TRUE(contains(found.back(), analyser->charsets[j])) << j;
      }
    }
    EXPECT_TRUE(contains(found.back(), charset_id("cork")));
  }
  for (size_t t = 1; t < found.size(); t++) {
    for (int32_t id : found[t]) EXPECT_TRUE(contains(found[t - 1], id)) << thresholds[t];
  }
  EXPECT_GT(found.front().size(), found.back().size());
}

// A made-up language of one letter, о, in KOI8-R and windows-1251: in
// KOI8-R о is listed at +W and п (at 0xD0, о's lead byte) at -W; in
// windows-1251 о at +W and Р (at 0xD0) at -W.  The ratings of a sample
// follow by hand.
constexpr uint16_t W = 100;
constexpr LetterWeight ONE_LETTER[] = {{u'о', W}};
constexpr WeightTable ONE_LETTER_KOI8R = derive_weights(unicode_map_named("koi8r"), ONE_LETTER);
constexpr WeightTable ONE_LETTER_CP1251 = derive_weights(unicode_map_named("cp1251"), ONE_LETTER);
constexpr const char *ONE_LETTER_CHARSETS[] = {"koi8r", "cp1251"};
constexpr const uint16_t *ONE_LETTER_WEIGHTS[] = {ONE_LETTER_KOI8R.data(), ONE_LETTER_CP1251.data()};
constexpr WeightTable ONE_LETTER_SIGNIFICANT = sum_weight_tables(ONE_LETTER_WEIGHTS);

const ZuvaLanguageInfo ONE_LETTER_LANGUAGE = {
    "ru",
    "one letter",
    2,
    ONE_LETTER_CHARSETS,
    ONE_LETTER_WEIGHTS,
    ONE_LETTER_SIGNIFICANT.data(),
    nullptr,
    nullptr,
    2 * W,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

struct OneLetterCase {
  const char *name;
  const char *sample;
  uint32_t ncharsets;  // the first 1 or both charsets of the language
  const char *candidate;
};

const OneLetterCase ONE_LETTER_CASES[] = {
    // KOI8-R rates 2W - 3W = -W.  Alone it is lowest and highest at once;
    // beside windows-1251 (2W + W = 3W) it is too weak to count.
    {"koi8r_alone", "пппоо", 1, "koi8r"},
    {"koi8r_beside_cp1251", "пппоо", 2, nullptr},
    // KOI8-R rates 2W - W = W: not negative.
    {"koi8r_not_negative", "оопx", 1, nullptr},
    // Every cell unseen: -W + W = 0, not below 0.
    {"every_cell_unseen", "", 1, nullptr},
    // windows-1251 rates W - 3W = -2W against KOI8-R's W + W = 2W; the
    // limit, 0.92 times -2W, leaves KOI8-R out.
    {"cp1251_beside_koi8r", "РРРо", 2, "cp1251"},
};

class DoubleUtf8OneLetterLanguage : public ::testing::TestWithParam<OneLetterCase> {};

TEST_P(DoubleUtf8OneLetterLanguage, DecidesOnTheLowestAndHighestRating) {
  const OneLetterCase &one = GetParam();
  Analyser analyser = make_analyser("ru");
  ASSERT_GE(analyser->ncharsets, one.ncharsets);
  analyser->lang = &ONE_LETTER_LANGUAGE;
  analyser->ncharsets = one.ncharsets;
  for (uint32_t j = 0; j < one.ncharsets; j++) analyser->charsets[j] = charset_id(ONE_LETTER_CHARSETS[j]);

  const std::vector<int32_t> found = candidates_of(analyser.get(), one.sample);
  if (one.candidate == nullptr) {
    EXPECT_TRUE(found.empty());
  } else {
    EXPECT_EQ(found, std::vector<int32_t>{charset_id(one.candidate)});
  }
}

void PrintTo(const OneLetterCase &one, std::ostream *os) { *os << one.name; }

std::string one_letter_name(const ::testing::TestParamInfo<OneLetterCase> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, DoubleUtf8OneLetterLanguage, ::testing::ValuesIn(ONE_LETTER_CASES),
                         one_letter_name);

// ------------------------------------------------------------------
// Broken preconditions

constexpr const char *IN_MODULE = "zuva: utf8_double:[0-9]+: assertion failed: ";

std::string assertion(const char *condition) { return std::string(IN_MODULE) + condition + "\n"; }

TEST(DoubleUtf8DeathTest, NullAnalyserOrBuffer) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const unsigned char byte = 'a';
  EXPECT_DEATH(zuva_double_utf8_check(nullptr, &byte, 1), assertion("analyser != NULL"));
  EXPECT_DEATH(zuva_double_utf8_get_candidates(nullptr), assertion("analyser != NULL"));
  EXPECT_DEATH(compute_double_utf8_weights(nullptr), assertion("analyser != NULL"));
  Analyser analyser = make_analyser("ru");
  EXPECT_DEATH(zuva_double_utf8_check(analyser.get(), nullptr, 1), assertion("buffer != NULL"));
}

TEST(DoubleUtf8DeathTest, ListsBuiltOnlyOnceAndOnlyFromMaps) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Analyser analyser = make_analyser("ru");
  EXPECT_DEATH(
      {
        analyser->lang = nullptr;
        compute_double_utf8_weights(analyser.get());
      },
      assertion("analyser->lang != NULL"));
  EXPECT_DEATH(
      {
        analyser->statistics.double_utf8_buffer = zuva_new_array<int32_t>(1);
        compute_double_utf8_weights(analyser.get());
      },
      assertion("analyser->statistics.double_utf8_buffer == NULL"));
  EXPECT_DEATH(
      {
        analyser->charsets[1] = charset_id("utf8");
        check(analyser.get(), "");
      },
      assertion("zuva_charset_has_ucs2_map\\(analyser->charsets\\[j\\]\\)"));
  check(analyser.get(), "");
  EXPECT_DEATH(compute_double_utf8_weights(analyser.get()),
               assertion("analyser->statistics.double_utf8 == NULL"));
}

}  // namespace
