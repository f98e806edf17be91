// The hook engines on records of the tests' own, and every language's hook
// procedures on real text with the ratings tied where the hooks must act.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/zuva_private.h"
#include "sample_text.h"

namespace {

using zuva_test::Analyser;
using zuva_test::charset_id;
using zuva_test::encode;
using zuva_test::load_sample;
using zuva_test::make_analyser;

using Ratings = std::vector<std::pair<const char *, double>>;

// An analyser of a language with a sample under analysis and the ratings
// as the rating step would leave them: the charsets named get the ratings
// given, every other one `others`, and the order is sorted.
struct Rated {
  Analyser analyser;
  std::string sample;

  Rated(const char *lang, std::string bytes, const Ratings &ratings, double others = 1.0)
      : analyser(make_analyser(lang)), sample(std::move(bytes)) {
    load_sample(analyser.get(), sample);
    std::fill_n(analyser->statistics.ratings, analyser->ncharsets, others);
    for (const auto &[name, rating] : ratings) analyser->statistics.ratings[index(name)] = rating;
    analyser->result = {ZUVA_CS_UNKNOWN, 0};
    if (analyser->ncharsets > 0) zuva_find_max_sec(analyser.get());
  }

  uint32_t index(const char *name) const { return zuva_test::charset_index(analyser.get(), name); }
  double rating(const char *name) const { return analyser->statistics.ratings[index(name)]; }
  std::vector<double> ratings() const {
    return {analyser->statistics.ratings, analyser->statistics.ratings + analyser->ncharsets};
  }
  int32_t best() const { return analyser->charsets[analyser->statistics.order[0]]; }
};

// Records of the tests' own, fresh for every test: the languages' records
// keep the indices they resolved for the life of the process.  `list` is
// a literal, which outlives the record.
ZuvaLanguageHookData1CS bytes_record(const char *name, const char *list) {
  return {name, static_cast<uint32_t>(strlen(list)), reinterpret_cast<const unsigned char *>(list),
          UNRESOLVED_CHARSET_INDEX};
}

ZuvaLanguageHookDataEOL eol_record(const char *name, ZuvaSurface eol) {
  return {name, eol, UNRESOLVED_CHARSET_INDEX};
}

// ------------------------------------------------------------------
// The ncs engine

TEST(HookNcs, CapitalsOfWindows1251PushMacCyrillicDown) {
  const std::string text = encode("cp1251", u"Александр Сергеевич Пушкин родился в Москве.");
  Rated rated("ru", text, {{"cp1251", 100.0}, {"maccyr", 100.0}}, 10.0);
  EXPECT_EQ(ZUVA_LANGUAGE_RU.hook(rated.analyser.get()), 1);
  // А, С, П and the я of "родился" are the only bytes of either list in
  // the sample, all four windows-1251 ones: max = 4, and Mac Cyrillic
  // falls 4 short.
  const double q = 0.5 * 100.0 / (4 + MARGIN);
  EXPECT_DOUBLE_EQ(rated.rating("cp1251"), 100.0);
  EXPECT_DOUBLE_EQ(rated.rating("maccyr"), 100.0 - q * 4);
  EXPECT_EQ(rated.best(), charset_id("cp1251"));
  EXPECT_EQ(rated.analyser->charsets[rated.analyser->statistics.order[1]], charset_id("maccyr"));
}

TEST(HookNcs, Decisions) {
  // One record for each of three Russian charsets, each with one ASCII
  // byte of its own so that the sample sets the counts.
  struct Case {
    const char *what;
    std::string sample;
    Ratings ratings;
    int32_t result;
    std::vector<double> after;  // koi8r, cp1251, iso88595, ibm866, maccyr
  };
  const double q = 0.5 * 100.0 / (2 + MARGIN);
  const Case cases[] = {
      // the best rating at entry sets the scale once: koi8r loses first
      // and iso88595 still loses on the scale of 100
      {"shortfalls",
       "yzz",
       {{"koi8r", 100}, {"cp1251", 90}, {"iso88595", 80}},
       1,
       {100 - 2 * q, 90 - q, 80, 0, 0}},
      {"any order among the best",
       "yzz",
       {{"iso88595", 100}, {"cp1251", 90}, {"koi8r", 80}},
       1,
       {80 - 2 * q, 90 - q, 100, 0, 0}},
      {"equal sums", "xyz", {{"koi8r", 100}, {"cp1251", 90}, {"iso88595", 80}}, 1, {100, 90, 80, 0, 0}},
      {"no listed byte", "abc", {{"koi8r", 100}, {"cp1251", 90}, {"iso88595", 80}}, 0, {100, 90, 80, 0, 0}},
      // a record's charset outside the three best stops the engine
      {"not the best three", "yzz", {{"koi8r", 100}, {"cp1251", 90}, {"maccyr", 80}}, 0, {100, 90, 0, 0, 80}},
      {"one more among the best",
       "yzz",
       {{"koi8r", 100}, {"cp1251", 90}, {"maccyr", 90}, {"iso88595", 80}},
       0,
       {100, 90, 80, 0, 90}},
      // a loss of up to half the best rating takes a small one below zero
      {"negative",
       "zzzz",
       {{"koi8r", 3}, {"cp1251", 0.4}, {"iso88595", 0.2}},
       1,
       {3 - 1.5 * 4 / (4 + MARGIN), 0.4 - 1.5 * 4 / (4 + MARGIN), 0.2, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Rated rated("ru", c.sample, c.ratings, 0.0);
    ZuvaLanguageHookData1CS records[] = {bytes_record("koi8r", "x"), bytes_record("cp1251", "y"),
                                         bytes_record("iso88595", "z")};
    EXPECT_EQ(zuva_language_hook_ncs(rated.analyser.get(), 3, records), c.result);
    const std::vector<double> after = rated.ratings();
    ASSERT_EQ(after.size(), c.after.size());
    for (size_t i = 0; i < after.size(); i++)
      EXPECT_NEAR(after[i], c.after[i], 1e-9) << "charset index " << i;
    // The order is sorted again whenever the engine acted.
    for (uint32_t i = 1; i < rated.analyser->ncharsets; i++)
      EXPECT_GE(after[rated.analyser->statistics.order[i - 1]], after[rated.analyser->statistics.order[i]]);
  }
}

TEST(HookNcs, FewerThanTwoRecordsDoNothing) {
  Rated rated("ru", "xyz", {{"koi8r", 100}});
  ZuvaLanguageHookData1CS records[] = {bytes_record("koi8r", "x")};
  EXPECT_EQ(zuva_language_hook_ncs(rated.analyser.get(), 0, nullptr), 0);
  EXPECT_EQ(zuva_language_hook_ncs(rated.analyser.get(), 1, records), 0);
  EXPECT_EQ(records[0].cs, UNRESOLVED_CHARSET_INDEX);
  EXPECT_DOUBLE_EQ(rated.rating("koi8r"), 100.0);
}

// Records are resolved in order, as the engine reaches them: the first
// misfit stops the resolution.
TEST(HookRecords, ResolvedInOrderUpToTheFirstMisfit) {
  Rated rated("ru", "xyz", {{"cp1251", 10}, {"maccyr", 9}});
  ZuvaLanguageHookData1CS records[] = {bytes_record("koi8r", "x"), bytes_record("cp1251", "y")};
  EXPECT_EQ(zuva_language_hook_ncs(rated.analyser.get(), 2, records), 0);
  EXPECT_EQ(records[0].cs, rated.index("koi8r"));
  EXPECT_EQ(records[1].cs, UNRESOLVED_CHARSET_INDEX);

  ZuvaLanguageHookDataEOL eol_records[] = {eol_record("maccyr", ZUVA_SURFACE_EOL_CR),
                                           eol_record("cp1251", ZUVA_SURFACE_MASK_EOL)};
  rated.analyser->statistics.ratings[rated.index("maccyr")] = 10;
  zuva_find_max_sec(rated.analyser.get());
  rated.analyser->result.surface = ZUVA_SURFACE_EOL_CR;
  EXPECT_EQ(zuva_language_hook_eol(rated.analyser.get(), 2, eol_records), 1);
  EXPECT_EQ(eol_records[0].cs, rated.index("maccyr"));
  EXPECT_EQ(eol_records[1].cs, rated.index("cp1251"));
}

// ------------------------------------------------------------------
// The eol engine

TEST(HookEol, Decisions) {
  struct Case {
    const char *what;
    Ratings ratings;
    ZuvaSurface surface;
    int32_t result;
    double iso88592;
    double cp1250;
  };
  const Case cases[] = {
      {"CR LF picks windows-1250", {{"iso88592", 5}, {"cp1250", 5}}, ZUVA_SURFACE_EOL_CRLF, 1, 0, 5},
      {"LF", {{"iso88592", 5}, {"cp1250", 5}}, ZUVA_SURFACE_EOL_LF, 1, 5, 0},
      {"CR", {{"iso88592", 5}, {"cp1250", 5}}, ZUVA_SURFACE_EOL_CR, 1, 5, 0},
      {"mixed", {{"iso88592", 5}, {"cp1250", 5}}, ZUVA_SURFACE_EOL_MIX, 1, 5, 0},
      {"binary", {{"iso88592", 5}, {"cp1250", 5}}, ZUVA_SURFACE_EOL_BIN, 1, 5, 0},
      {"line ends with other bits",
       {{"iso88592", 5}, {"cp1250", 5}},
       ZUVA_SURFACE_EOL_CRLF | ZUVA_SURFACE_QP,
       1,
       0,
       5},
      {"no line-end bit", {{"iso88592", 5}, {"cp1250", 5}}, ZUVA_SURFACE_QP, 0, 5, 5},
      {"within the margin", {{"iso88592", 5}, {"cp1250", 5 + 0.5e-6}}, ZUVA_SURFACE_EOL_LF, 1, 5, 0},
      {"beyond the margin", {{"iso88592", 5}, {"cp1250", 5 + 2e-6}}, ZUVA_SURFACE_EOL_LF, 0, 5, 5 + 2e-6},
      // a rating that is not positive is left as it is
      {"zero ratings", {{"iso88592", 0}, {"cp1250", 0}}, ZUVA_SURFACE_EOL_CRLF, 0, 0, 0},
      {"negative ratings", {{"iso88592", -1}, {"cp1250", -1}}, ZUVA_SURFACE_EOL_CRLF, 0, -1, -1},
      {"not the best two", {{"iso88592", 5}, {"ibm852", 5}, {"cp1250", 4}}, ZUVA_SURFACE_EOL_LF, 0, 5, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Rated rated("cs", "", c.ratings, -2.0);
    rated.analyser->result.surface = c.surface;
    ZuvaLanguageHookDataEOL records[] = {eol_record("cp1250", ZUVA_SURFACE_EOL_CRLF),
                                         eol_record("iso88592", ZUVA_SURFACE_MASK_EOL)};
    EXPECT_EQ(zuva_language_hook_eol(rated.analyser.get(), 2, records), c.result);
    EXPECT_DOUBLE_EQ(rated.rating("iso88592"), c.iso88592);
    EXPECT_DOUBLE_EQ(rated.rating("cp1250"), c.cp1250);
    if (c.result != 0) {
      EXPECT_EQ(rated.best(), charset_id(c.iso88592 == 0 ? "cp1250" : "iso88592"));
    }
  }
}

TEST(HookEol, TiesAreTakenStepByStep) {
  // 5, 5 + 0.8e-6 and 5 + 1.6e-6 tie step by step, though the ends differ
  // by more than the margin.
  Rated rated("cs", "", {{"iso88592", 5}, {"cp1250", 5 + 0.8e-6}, {"ibm852", 5 + 1.6e-6}});
  rated.analyser->result.surface = ZUVA_SURFACE_EOL_LF;
  ZuvaLanguageHookDataEOL records[] = {eol_record("ibm852", ZUVA_SURFACE_EOL_LF),
                                       eol_record("cp1250", ZUVA_SURFACE_MASK_EOL),
                                       eol_record("iso88592", ZUVA_SURFACE_MASK_EOL)};
  EXPECT_EQ(zuva_language_hook_eol(rated.analyser.get(), 3, records), 1);
  EXPECT_EQ(rated.best(), charset_id("ibm852"));
  EXPECT_DOUBLE_EQ(rated.rating("cp1250"), 0.0);
  EXPECT_DOUBLE_EQ(rated.rating("iso88592"), 0.0);
}

TEST(HookEnginesDeathTest, ImpossibleTables) {
  struct Case {
    const char *lang;
    const char *first;
    const char *second;
    uint32_t ncs;
    const char *message;
  };
  const Case cases[] = {
      {"__", "koi8r", "cp1251", 2, "ncharsets > 0"},
      {"bg", "koi8r", "cp1251", 6, "ncs <= ncharsets"},
      {"ru", "no such charset", "cp1251", 2, "id != ZUVA_CS_UNKNOWN"},
      {"ru", "utf8", "cp1251", 2, "k < ncharsets"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    Rated rated(c.lang, "x", {});
    const std::string pattern = std::string("filters:[0-9]+: assertion failed: ") + c.message;
    // Room for more records than the call names, so that only the
    // engine's checks stop it.
    std::vector<ZuvaLanguageHookData1CS> records(8, bytes_record(c.second, "x"));
    std::vector<ZuvaLanguageHookDataEOL> eol_records(8, eol_record(c.second, ZUVA_SURFACE_MASK_EOL));
    records[0] = bytes_record(c.first, "x");
    eol_records[0] = eol_record(c.first, ZUVA_SURFACE_MASK_EOL);
    EXPECT_DEATH(zuva_language_hook_ncs(rated.analyser.get(), c.ncs, records.data()), pattern);
    EXPECT_DEATH(zuva_language_hook_eol(rated.analyser.get(), c.ncs, eol_records.data()), pattern);
  }
}

// ------------------------------------------------------------------
// The languages' hooks

// Text in each charset of an ncs call, with the call's charsets tied at the
// top and the sample's line ends unknown (so that no eol call acts): the
// text's own charset keeps the best rating and some other charset of the
// call falls behind.
TEST(LanguageHooks, TextKeepsItsCharsetOnTop) {
  struct Case {
    const char *lang;
    std::vector<const char *> call;
    std::u16string text;
  };
  const Case cases[] = {
      {"be",
       {"maccyr", "cp1251"},
       u"Сёння ў Мінску ідзе снег, і дзеці бягуць на вуліцу. Нарэшце прыйшла зіма!"},
      {"be", {"iso88595", "koi8u"}, u"Добры дзень, як справы? Сёння на вуліцы цёпла, і мы пойдзем на рэчку."},
      {"be", {"ibm855", "ibm866"}, u"Добры вечар, мы пойдзем на рэчку разам з сябрам."},
      {"bg",
       {"cp1251", "maccyr"},
       u"Съединението прави силата. Ние сме в България, а София е нашата столица."},
      {"cs", {"iso88592", "cp1250"}, u"Příliš žluťoučký kůň úpěl ďábelské ódy."},
      {"cs", {"ibm852", "keybcs2"}, u"Příliš žluťoučký kůň úpěl ďábelské ódy."},
      {"et",
       {"iso88594", "iso885913", "baltic", "cp1257"},
       u"Šokolaad ja žürii: Tšehhi maletaja võitis turniiri."},
      {"hr", {"iso88592", "cp1250"}, u"Šišmiš žuri kroz noć, a Željko čita."},
      {"hu", {"iso88592", "cp1250", "cork"}, u"Árvíztűrő tükörfúrógép. Őszintén szólva, ő nyűgös."},
      {"lt", {"cp1257", "iso885913", "baltic"}, u"Šiandien žiemą Čiurlionis ėjo į mokyklą; šuo žiūrėjo."},
      {"lt", {"iso88594", "baltic"}, u"Ąžuolas ūžė, o šuo ėjo į kiemą; ten žydi gėlės."},
      {"lv", {"cp1257", "iso885913", "baltic"}, u"Ēdienu šodien gatavo Žanis; ņemiet, lūdzu, zivis."},
      {"pl", {"iso88592", "cp1250"}, u"Zażółć gęślą jaźń. Świetnie, że już jesteś."},
      {"pl", {"baltic", "iso885913"}, u"Zażółć gęślą jaźń. Świetnie, że już jesteś."},
      {"ru", {"maccyr", "cp1251"}, u"Александр Сергеевич Пушкин родился в Москве. Я помню чудное мгновенье."},
      {"sk", {"iso88592", "cp1250"}, u"Kŕdeľ šťastných ďatľov učí pri ústí Váhu mĺkveho koňa obhrýzať kôru."},
      {"sk", {"ibm852", "keybcs2"}, u"Kŕdeľ šťastných ďatľov učí pri ústí Váhu mĺkveho koňa obhrýzať kôru."},
      {"uk", {"maccyr", "cp1251"}, u"Їжак і я ходимо в ліс. Вечір тихий, Павло співає."},
      {"uk", {"iso88595", "koi8u"}, u"Доброго ранку, мої друзі! Сьогодні ми підемо до парку."},
      {"uk", {"cp1125", "ibm855"}, u"Доброго ранку, мої друзі! Сьогодні ми підемо до парку."},
  };
  constexpr double TIED = 10.0;
  for (const Case &c : cases) {
    for (const char *charset : c.call) {
      SCOPED_TRACE(std::string(c.lang) + " in " + charset);
      Ratings ratings;
      for (const char *name : c.call) ratings.emplace_back(name, TIED);
      Rated rated(c.lang, encode(charset, c.text), ratings);
      ASSERT_NE(rated.analyser->lang->hook, nullptr);
      EXPECT_EQ(rated.analyser->lang->hook(rated.analyser.get()), 1);
      EXPECT_DOUBLE_EQ(rated.rating(charset), TIED);
      EXPECT_DOUBLE_EQ(rated.analyser->statistics.ratings[rated.analyser->statistics.order[0]], TIED);
      bool one_fell = false;
      for (const char *name : c.call) one_fell = one_fell || rated.rating(name) < TIED;
      EXPECT_TRUE(one_fell);
    }
  }
}

// The hooks that consult the line ends after the bytes: the bytes leave
// the two charsets that share them tied, and the line ends then decide.
// The result counts both engine calls.
TEST(LanguageHooks, LineEndsFollowTheBytes) {
  struct Case {
    const char *lang;
    std::vector<const char *> call;
    const char *charset;
    std::u16string text;
    ZuvaSurface surface;
    const char *winner;
    int32_t result;
  };
  const char16_t *estonian = u"Šokolaad ja žürii: Tšehhi maletaja võitis turniiri.";
  const char16_t *hungarian = u"Őszintén szólva, ő nyűgös.";
  const char16_t *lithuanian = u"Šiandien žiemą šuo žiūrėjo.";
  const char16_t *latvian = u"Ēdienu šodien gatavo Žanis; ņemiet, lūdzu.";
  const std::vector<const char *> et = {"iso88594", "iso885913", "baltic", "cp1257"};
  const std::vector<const char *> baltic3 = {"cp1257", "iso885913", "baltic"};
  const std::vector<const char *> hu = {"iso88592", "cp1250", "cork"};
  const Case cases[] = {
      {"et", et, "cp1257", estonian, ZUVA_SURFACE_EOL_LF, "iso885913", 2},
      {"et", et, "cp1257", estonian, ZUVA_SURFACE_EOL_CRLF, "cp1257", 2},
      // no listed byte: the bytes decide nothing, the line ends still do
      {"et", {"iso885913", "cp1257"}, "cp1257", u"Tere hommikust", ZUVA_SURFACE_EOL_LF, "iso885913", 1},
      {"hu", hu, "cp1250", hungarian, ZUVA_SURFACE_EOL_CRLF, "cp1250", 2},
      {"hu", hu, "cp1250", hungarian, ZUVA_SURFACE_EOL_CR, "iso88592", 2},
      {"lt", baltic3, "cp1257", lithuanian, ZUVA_SURFACE_EOL_LF, "iso885913", 2},
      {"lt", baltic3, "cp1257", lithuanian, ZUVA_SURFACE_EOL_MIX, "cp1257", 2},
      {"lv", baltic3, "iso885913", latvian, ZUVA_SURFACE_EOL_LF, "iso885913", 2},
      {"lv", baltic3, "iso885913", latvian, ZUVA_SURFACE_EOL_CRLF, "cp1257", 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " to " + c.winner);
    Ratings ratings;
    for (const char *name : c.call) ratings.emplace_back(name, 10.0);
    Rated rated(c.lang, encode(c.charset, c.text), ratings);
    rated.analyser->result.surface = c.surface;
    EXPECT_EQ(rated.analyser->lang->hook(rated.analyser.get()), c.result);
    EXPECT_EQ(rated.best(), charset_id(c.winner));
  }
}

// The line-end hooks on two charsets that encode the sample alike: the
// first goes with its line ends, the second with any other.
TEST(LanguageHooks, EolHooksSettleATie) {
  struct Case {
    const char *lang;
    const char *selected;
    ZuvaSurface eol;
    const char *other;
  };
  const Case cases[] = {
      {"bg", "maccyr", ZUVA_SURFACE_EOL_CR, "cp1251"},
      {"cs", "cp1250", ZUVA_SURFACE_EOL_CRLF, "iso88592"},
      {"et", "iso88594", ZUVA_SURFACE_EOL_LF, "cp1257"},
      {"hr", "cp1250", ZUVA_SURFACE_EOL_CRLF, "iso88592"},
      {"pl", "cp1250", ZUVA_SURFACE_EOL_CRLF, "iso88592"},
      {"ru", "maccyr", ZUVA_SURFACE_EOL_CR, "cp1251"},
      {"sk", "cp1250", ZUVA_SURFACE_EOL_CRLF, "iso88592"},
      {"sl", "cp1250", ZUVA_SURFACE_EOL_CRLF, "iso88592"},
      {"uk", "maccyr", ZUVA_SURFACE_EOL_CR, "cp1251"},
  };
  for (const Case &c : cases) {
    for (ZuvaSurface surface :
         {ZUVA_SURFACE_EOL_CR, ZUVA_SURFACE_EOL_LF, ZUVA_SURFACE_EOL_CRLF, ZUVA_SURFACE_EOL_MIX}) {
      SCOPED_TRACE(std::string(c.lang) + " with line-end bit " + std::to_string(surface));
      Rated rated(c.lang, "plain", {{c.selected, 10.0}, {c.other, 10.0}});
      rated.analyser->result.surface = surface;
      ASSERT_NE(rated.analyser->lang->eolhook, nullptr);
      EXPECT_EQ(rated.analyser->lang->eolhook(rated.analyser.get()), 1);
      const char *winner = surface == c.eol ? c.selected : c.other;
      const char *loser = surface == c.eol ? c.other : c.selected;
      EXPECT_EQ(rated.best(), charset_id(winner));
      EXPECT_DOUBLE_EQ(rated.rating(winner), 10.0);
      EXPECT_DOUBLE_EQ(rated.rating(loser), 0.0);
    }
  }
}

TEST(LanguageHooks, LanguagesWithoutSomeHook) {
  for (const char *lang : {"be", "hu", "lt", "lv"}) {
    Analyser analyser = make_analyser(lang);
    EXPECT_EQ(analyser->lang->eolhook, nullptr) << lang;
    EXPECT_NE(analyser->lang->hook, nullptr) << lang;
  }
  Analyser slovenian = make_analyser("sl");
  EXPECT_EQ(slovenian->lang->hook, nullptr);
}

}  // namespace
