// Analysers on many threads at once, in a process where no cache has been
// filled yet: the identifier of "ascii", those of the multibyte tests, of
// the box-drawing rows and of the Unicode maps, the charset indices in the
// languages' hook records and the readings of the refined decisions are all
// filled for the first time while the threads race for them.  Every thread must get the answers that one
// thread gets alone, and those answers must be right.  Under
// ThreadSanitizer the same run shows any unguarded first fill.

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "encoders.h"
#include "fixture_samples.h"
#include "statistics/statistics.h"

namespace {

using zuva_test::Bytes;

// ---- the samples ----

// A sample with the answer that the analysis must give, where the class of
// the sample alone decides it.  An 8-bit sample names the charset it was
// written in; the answer may be any charset that reads its bytes alike.
struct Case {
  std::string language;
  std::string label;
  Bytes sample;
  int32_t charset;
  ZuvaSurface surface;
  bool eight_bit = false;
  bool ambiguity = false;
  bool refined = false;
};

Bytes units(const std::u32string &text, int width, bool big_endian) {
  Bytes out;
  for (const char32_t c : text) {
    for (int k = 0; k < width; k++) {
      const int shift = 8 * (big_endian ? width - 1 - k : k);
      out.push_back(static_cast<unsigned char>((c >> shift) & 0xFF));
    }
  }
  return out;
}

Bytes through_iconv(const Bytes &utf8, const char *to) {
  iconv_t cd = iconv_open(to, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv lacks " << to;
    return {};
  }
  Bytes out(utf8.size() * 4 + 16);
  char *in = reinterpret_cast<char *>(const_cast<unsigned char *>(utf8.data()));
  size_t in_left = utf8.size();
  char *outp = reinterpret_cast<char *>(out.data());
  size_t out_left = out.size();
  EXPECT_NE(iconv(cd, &in, &in_left, &outp, &out_left), static_cast<size_t>(-1)) << to;
  iconv(cd, nullptr, nullptr, &outp, &out_left);
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

Bytes bytes_of(const std::string &text) { return Bytes(text.begin(), text.end()); }

int32_t id(const char *name) { return zuva_name_to_charset(name); }

// Every 8-bit charset of every language, with and without ambiguity; the
// first one in the refined decisions too.
void add_code_page_cases(std::vector<Case> &cases) {
  uint32_t nlanguages = 0;
  const char **languages = zuva_get_languages(&nlanguages);
  for (uint32_t l = 0; l < nlanguages; l++) {
    const std::string language = languages[l];
    uint32_t n = 0;
    int32_t *charsets = zuva_get_language_charsets(language.c_str(), &n);
    const std::u32string text = zuva_test::decode_utf8(zuva_test::read_fixture(language));
    for (uint32_t i = 0; i < n; i++) {
      // A text whose letters a charset lacks has no sample in it.
      const std::optional<Bytes> sample = zuva_test::encode_code_page(text, charsets[i]);
      if (!sample.has_value()) continue;
      const std::string name = zuva_charset_name(charsets[i], ZUVA_NAME_STYLE_ZUVA);
      for (const bool ambiguity : {false, true}) {
        cases.push_back({language, name + (ambiguity ? " ambiguity" : ""), *sample, charsets[i],
                         ZUVA_SURFACE_EOL_LF, true, ambiguity});
      }
      // The refined decisions read the sample through every charset of
      // the language at once: one sample of each language fills their cache.
      if (i == 0)
        cases.push_back(
            {language, name + " refined", *sample, charsets[i], ZUVA_SURFACE_EOL_LF, true, false, true});
    }
    free(charsets);
  }
  free(languages);
}

// A frame of box-drawing characters in KOI8-R around `inside`.
std::optional<Bytes> framed(const std::u32string &inside) {
  const std::u32string frame = U"┌──────────────────┐\n│ " + inside + U" │\n└──────────────────┘\n";
  return zuva_test::encode_code_page(frame, id("KOI8-R"));
}

void add_other_cases(std::vector<Case> &cases) {
  const Bytes czech = zuva_test::read_fixture("cs");
  const std::u32string russian = zuva_test::decode_utf8(zuva_test::read_fixture("ru"));
  const Bytes gb2312 = through_iconv(zuva_test::read_fixture("zh_hans"), "GB2312");
  const std::string tex =
      "P\\v{r}\\'{\\i}li\\v{s} \\v{z}lu\\v{t}ou\\v{c}k\\'y k\\r{u}\\v{n} \\'up\\v{e}l "
      "\\v{d}\\'abelsk\\'e \\'ody.\n";
  constexpr ZuvaSurface lf = ZUVA_SURFACE_EOL_LF;
  const std::vector<Case> more = {
      {"cs", "7-bit", bytes_of("Plain seven-bit text, nothing more.\nA second line.\n"), id("ascii"), lf},
      {"cs", "quoted-printable UTF-8", zuva_test::encode_quoted_printable(czech), id("UTF-8"),
       lf | ZUVA_SURFACE_QP},
      {"cs", "UTF-7", through_iconv(czech, "UTF-7"), id("UTF-7"), lf},
      {"cs", "TeX", bytes_of(tex + tex), id("TeX"), lf},
      {"zh", "HZ", zuva_test::encode_hz(gb2312), id("HZ"), lf},
      {"zh", "GBK", through_iconv(zuva_test::read_fixture("zh_hans"), "GBK"), id("GBK"), lf},
      {"zh", "Big5", through_iconv(zuva_test::read_fixture("zh_hant"), "BIG5"), id("BIG5"), lf},
      {"ja", "Shift_JIS", through_iconv(zuva_test::read_fixture("ja"), "CP932"), id("SHIFT_JIS"), lf},
      {"ja", "EUC-JP", through_iconv(zuva_test::read_fixture("ja"), "EUC-JP"), id("EUC-JP"), lf},
      {"ko", "EUC-KR", through_iconv(zuva_test::read_fixture("ko"), "EUC-KR"), id("EUC-KR"), lf},
      {"ru", "UCS-2", units(russian, 2, true), id("UCS-2"), lf},
      // Swapped units of Cyrillic letters need the byte-order mark.
      {"ru", "UCS-2 swapped", units(U"\uFEFF" + russian, 2, false), id("UCS-2"), lf | ZUVA_SURFACE_PERM_21},
      {"ru", "UCS-4", units(russian, 4, true), id("UCS-4"), lf},
      {"ru", "UCS-4 swapped", units(russian, 4, false), id("UCS-4"), lf | ZUVA_SURFACE_PERM_4321},
      {"ru", "UTF-8", zuva_test::read_fixture("ru"), id("UTF-8"), lf},
      {"__", "UTF-8", zuva_test::read_fixture("uk"), id("UTF-8"), lf},
      {"__", "8-bit", *zuva_test::encode_code_page(russian, id("KOI8-R")), ZUVA_CS_UNKNOWN, 0},
      {"ru", "box drawing alone", *framed(U"plain ASCII inside"), id("ascii"), lf | ZUVA_SURFACE_EOL_BIN},
      {"ru", "box drawing around KOI8-R", *framed(russian.substr(0, 200)), id("KOI8-R"), 0, true},
  };
  cases.insert(cases.end(), more.begin(), more.end());
}

std::vector<Case> every_case() {
  std::vector<Case> cases;
  add_code_page_cases(cases);
  add_other_cases(cases);
  return cases;
}

// ---- the run ----

struct Answer {
  int32_t charset;
  ZuvaSurface surface;
  ZuvaErrno error;

  bool operator==(const Answer &) const = default;
};

std::string describe(const Answer &a) {
  const char *name = zuva_charset_name(a.charset, ZUVA_NAME_STYLE_ZUVA);
  return std::string(name != nullptr ? name : "?") + " surface " + std::to_string(a.surface) + " (" +
         zuva_strerror(nullptr, a.error) + ")";
}

Answer analyse(ZuvaAnalyserState *analyser, const Case &c) {
  zuva_set_ambiguity(analyser, c.ambiguity);
  zuva_set_refined(analyser, c.refined);
  const ZuvaEncoding e =
      zuva_analyse_const(analyser, c.sample.data(), static_cast<uint32_t>(c.sample.size()));
  return {e.charset, e.surface, zuva_errno(analyser)};
}

// One thread's work: an analyser of every language, every case analysed,
// and the double-UTF-8 check, the other user of the Unicode maps.
std::vector<Answer> analyse_all(const std::vector<Case> &cases, size_t first) {
  uint32_t nlanguages = 0;
  const char **languages = zuva_get_languages(&nlanguages);
  std::vector<ZuvaAnalyserState *> analysers;
  for (uint32_t l = 0; l < nlanguages; l++) analysers.push_back(zuva_analyser_alloc(languages[l]));

  std::vector<Answer> answers(cases.size());
  for (size_t k = 0; k < cases.size(); k++) {
    const size_t i = (first + k) % cases.size();
    uint32_t l = 0;
    while (l < nlanguages && cases[i].language != languages[l]) l++;
    answers[i] = analyse(analysers[l], cases[i]);
    zuva_double_utf8_check(analysers[l], cases[i].sample.data(),
                           static_cast<uint32_t>(cases[i].sample.size()));
  }
  for (ZuvaAnalyserState *analyser : analysers) zuva_analyser_free(analyser);
  free(languages);
  return answers;
}

// Whether another charset of the case's language weights every byte of
// its sample as the case's charset does, so that the two rate it alike.
bool language_rates_alike(const Case &c, const uint32_t *counts) {
  ZuvaAnalyserState *analyser = zuva_analyser_alloc(c.language.c_str());
  const ZuvaLanguageInfo *lang = analyser->lang;
  uint32_t own = 0;
  while (own < analyser->ncharsets && analyser->charsets[own] != c.charset) own++;
  bool alike = false;
  for (uint32_t i = 0; i < analyser->ncharsets && own < analyser->ncharsets && lang->weights != nullptr;
       i++) {
    bool same = i != own;
    for (unsigned b = 0; b < 256 && same; b++)
      same = counts[b] == 0 || lang->weights[i][b] == lang->weights[own][b];
    alike = alike || same;
  }
  zuva_analyser_free(analyser);
  return alike;
}

// What the analysis must say of a case, judged apart from the run.
bool is_right(const Case &c, const Answer &a) {
  if (c.charset == ZUVA_CS_UNKNOWN) return a.error != ZUVA_EOK && a.charset == ZUVA_CS_UNKNOWN;
  uint32_t counts[256];
  count_bytes(c.sample.data(), static_cast<uint32_t>(c.sample.size()), counts);
  // The classic decisions name no winner between charsets of the language
  // that rate the sample alike unless they also read it alike: Romanian
  // writes its letters at the same bytes in windows-1250, ISO-8859-2 and
  // ISO-8859-16, the last with the comma below where the others have the
  // cedilla.
  if (c.eight_bit && !c.refined && a.error == ZUVA_EWINNER) return language_rates_alike(c, counts);
  if (a.error != ZUVA_EOK) return false;
  if (!c.eight_bit) return a.charset == c.charset && a.surface == c.surface;
  // Two charsets that read every byte of the sample alike are both right.
  return a.charset == c.charset || (zuva_charset_has_ucs2_map(a.charset) != 0 &&
                                    zuva_charsets_subset_identical(a.charset, c.charset, counts) != 0);
}

constexpr size_t THREADS = 16;
// Threads start in groups of this many at the same case, so that each
// first use has several threads racing for it.
constexpr size_t GROUP = 4;

// Languages with charsets but no sample in them: a fixture whose letters
// no charset of its language holds would drop the language unseen.
int languages_without_cases(const std::vector<Case> &cases) {
  uint32_t nlanguages = 0;
  const char **languages = zuva_get_languages(&nlanguages);
  int missing = 0;
  for (uint32_t l = 0; l < nlanguages; l++) {
    uint32_t n = 0;
    free(zuva_get_language_charsets(languages[l], &n));
    bool covered = n == 0;
    for (const Case &c : cases)
      covered = covered || (c.language == languages[l] && c.charset != ZUVA_CS_UNKNOWN);
    if (!covered) {
      fprintf(stderr, "%s: no sample in any of its charsets\n", languages[l]);
      missing++;
    }
  }
  free(languages);
  return missing;
}

// Runs in the fresh process; the number of wrong answers decides the exit
// status, and each is described on stderr.
int race_first_use() {
  const std::vector<Case> cases = every_case();
  std::vector<std::vector<Answer>> answers(THREADS);
  std::latch start(static_cast<std::ptrdiff_t>(THREADS));
  std::vector<std::thread> pool;
  for (size_t t = 0; t < THREADS; t++) {
    pool.emplace_back([&, t] {
      start.arrive_and_wait();
      answers[t] = analyse_all(cases, (t / GROUP) * cases.size() / (THREADS / GROUP));
    });
  }
  for (std::thread &thread : pool) thread.join();

  // With every cache filled, one thread alone.
  const std::vector<Answer> alone = analyse_all(cases, 0);
  int wrong = languages_without_cases(cases);
  for (size_t i = 0; i < cases.size(); i++) {
    const Case &c = cases[i];
    if (!is_right(c, alone[i])) {
      fprintf(stderr, "%s %s: %s\n", c.language.c_str(), c.label.c_str(), describe(alone[i]).c_str());
      wrong++;
    }
    for (size_t t = 0; t < THREADS; t++) {
      if (answers[t][i] == alone[i]) continue;
      fprintf(stderr, "%s %s on thread %zu: %s, alone %s\n", c.language.c_str(), c.label.c_str(), t,
              describe(answers[t][i]).c_str(), describe(alone[i]).c_str());
      wrong++;
    }
  }
  return wrong;
}

// A death-test child in the threadsafe style is a fresh process that runs
// this test alone, so the threads there make the first use of every cache.
// It ends with exit(), which lets the leak checker look at it as well.
TEST(ThreadsDeathTest, FirstUseOfEverySharedCacheFromManyThreads) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exit(race_first_use() == 0 ? 0 : 1), testing::ExitedWithCode(0), "");
}

}  // namespace
