// The refined decisions against the classic ones on real text: short
// passages of the Debian manual pages, fortunes and dictionaries that the
// accuracy report's corpus is built from, each in an encoding where the
// classic decisions go wrong, analysed in both modes.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "encoders.h"
#include "fixture_samples.h"
#include "registry/lang.h"
#include "scan/byte_neighbours.h"
#include "statistics/charset_readings.h"
#include "zuva.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::u32string decode_utf8(const std::string &utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0x7Fu >> n);
    for (size_t k = 1; k < n; k++) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    out.push_back(cp);
    i += n;
  }
  return out;
}

std::u32string with_line_ends(const std::u32string &text, const std::u32string &eol) {
  std::u32string out;
  for (char32_t c : text) out += c == U'\n' ? eol : std::u32string(1, c);
  return out;
}

std::array<uint32_t, 256> code_points_of(int32_t charset) {
  std::array<uint32_t, 256> map{};
  EXPECT_EQ(zuva_charset_ucs2_map(charset, map.data()), 1);
  return map;
}

// `text` in an 8-bit charset of the library, through its own map; every
// character must be in it.
Bytes encode_with_map(const std::u32string &text, const char *charset) {
  const std::array<uint32_t, 256> map = code_points_of(zuva_name_to_charset(charset));
  Bytes out;
  for (char32_t c : text) {
    // A character of ASCII at its own byte where the charset has it there
    // (Cork holds a few of them at control codes as well).
    unsigned byte = c < 0x80 && map[c] == c ? static_cast<unsigned>(c) : 0;
    while (byte < 256 && map[byte] != c) byte++;
    EXPECT_LT(byte, 256u) << "U+" << std::hex << static_cast<uint32_t>(c) << " is not in " << charset;
    out.push_back(static_cast<unsigned char>(byte));
  }
  return out;
}

std::u32string decode_with_map(const Bytes &bytes, int32_t charset) {
  const std::array<uint32_t, 256> map = code_points_of(charset);
  std::u32string out;
  for (unsigned char b : bytes) out.push_back(map[b]);
  return out;
}

Bytes encode_units(const std::u32string &text, size_t width, bool big_endian) {
  Bytes out;
  for (char32_t c : text)
    for (size_t k = 0; k < width; k++)
      out.push_back(static_cast<unsigned char>(c >> 8 * (big_endian ? width - 1 - k : k)));
  return out;
}

// How a case's text becomes its sample.
enum class Form {
  CHARSET,         // an 8-bit charset of the library, through its map
  CHARSET_QP,      // the same, then quoted-printable
  BYTES,           // the bytes given, in a charset that the library lacks
  UTF16LE,         // no byte-order mark
  UTF16LE_MARKED,  // with one
  UTF32BE_MARKED,
};

struct Answer {
  const char *charset;  // null for a failure
  ZuvaSurface surface;  // the bits beyond the line ends that the answer must hold
  ZuvaErrno error;
};

constexpr Answer fails(ZuvaErrno error) { return {nullptr, 0, error}; }
constexpr Answer names(const char *charset, ZuvaSurface surface = 0) { return {charset, surface, ZUVA_EOK}; }

struct FaultCase {
  const char *name;
  const char *fault;
  const char *lang;
  const char *text;  // UTF-8, LF line ends
  Form form;
  const char *charset;  // for CHARSET and CHARSET_QP
  const char *bytes;    // for BYTES
  const char *eol;
  Answer classic;
  Answer refined;
};

// "fault" names what the classic decisions get wrong: ties that the text
// settles, byte-order marks, a charset missing from the language's list,
// short samples, confident wrong answers.
const FaultCase CASES[] = {
    {"HungarianQuotesInWindows1250", "tie", "hu",
     "Ha a FÁJL a „-” vagy hiányzik, akkor a szabványos bemenetről olvas. A kilépési állapotkód 0, ha a "
     "bemenetek azonosak; 1, ha különbözők; 2, ha hiba történt.",
     Form::CHARSET, "cp1250", nullptr, "\n", names("ISO-8859-2"), names("CP1250")},
    {"LithuanianQuotesInWindows1257", "tie", "lt",
     "Konservatorius, Krescensija nesveikata „Musninkėliai Taraldžiai“ urbti plakinys perfrazuoja šakys "
     "stirna myli dagtinis. Ekspromtas klėtė klebekščiavo bulvinė plėšinėjo lotyniškas Šiupieniškiai.",
     Form::CHARSET, "cp1257", nullptr, "\n", names("ISO-8859-13"), names("CP1257")},
    {"HungarianEntitiesInCork", "tie", "hu",
     "Teljes dokumentáció: a kézikönyv magyar fordítását a Tevesz Tamás készítette. Ha hibát talál a "
     "kézikönyv oldal fordításában, küldje el a fordítók levelez&#337;listájának, a megjelenítés és kilépés "
     "után; a törvény által engedélyezett mértékig, ez egy szabad szoftver, terjesztheti és módosíthatja.",
     Form::CHARSET, "cork", nullptr, "\n", fails(ZUVA_EWINNER), names("CP1250")},
    {"ChineseUtf16WithMark", "mark", "zh",
     "学习程序如何运作，并改变它为你所用的自由（自由1）。\n重新发布副本的自由，如此你便可以帮助你周围的人（自"
     "由 2）。\n",
     Form::UTF16LE_MARKED, nullptr, nullptr, "\n", fails(ZUVA_EWINNER), names("UCS-2", ZUVA_SURFACE_PERM_21)},
    {"ChineseUtf32WithMark", "mark", "zh",
     "与目的无关，随心运行程序的自由（自由0）。\n发布自己修改版本给他人的自由（自由 3）。\n",
     Form::UTF32BE_MARKED, nullptr, nullptr, "\n", fails(ZUVA_EFILTERED), names("UCS-4")},
    {"RussianUtf16LittleEndianWithoutMark", "mark", "ru",
     "Умный в гору не пойдёт, он подождёт, пока дурак их своротит.\n\t\t-- Евгений Кащеев\n"
     "Голова одно из самых популярных стенобитных орудий.\n\t\t-- Евгений Кащеев\n",
     Form::UTF16LE, nullptr, nullptr, "\r\n", fails(ZUVA_EFILTERED), names("UCS-2", ZUVA_SURFACE_PERM_21)},
    {"RussianInIbm855", "missing charset", "ru",
     "--time=СЛОВО изменить значение по умолчанию, которое будет использовано для установки времени "
     "изменения; время доступа (-u): atime, access, use; время изменения статуса (-c): ctime, status.\n",
     Form::CHARSET, "ibm855", nullptr, "\r\n", fails(ZUVA_EWINNER), names("IBM855")},
    {"RussianQuotesInMacCyrillic", "confident wrong", "ru",
     "Команда cp (от слова «copy», копировать) копирует файл.\nА вот команда mv (от слова «move», "
     "переместить) только переименовывает его.\n",
     Form::CHARSET, "maccyr", nullptr, "\n", names("CP1251"), names("maccyr")},
    {"RussianQuotesInIbm855", "missing charset", "ru",
     "Команда cp (от слова «copy», копировать) копирует файл.\nА вот команда mv (от слова «move», "
     "переместить) только переименовывает его.\n",
     Form::CHARSET, "ibm855", nullptr, "\n", names("IBM866"), names("IBM855")},
    {"ShortCzech", "short", "cs", "Není větší škody nad ztracený čas.\n", Form::CHARSET, "iso88592", nullptr,
     "\n", fails(ZUVA_ESIGNIF), names("ISO-8859-2")},
    {"ShortPolish", "short", "pl", "Przenoszenie deskryptorów plików\n", Form::CHARSET, "cp1250", nullptr,
     "\r\n", fails(ZUVA_ESIGNIF), names("CP1250")},
    {"EstonianInWindows1252", "confident wrong", "et",
     "Tšartism lämmatavasti jalustega. Jändas inkarnatsioon ulbituvat, kohman. Köntustega renjusiga, "
     "läiklemistega löövilisuse soolaku, kõrvakest žanr.",
     Form::BYTES, nullptr,
     "T\x9a"
     "artism l\xe4mmatavasti jalustega. J\xe4ndas inkarnatsioon ulbituvat, kohman. K\xf6ntustega renjusiga, "
     "l\xe4iklemistega l\xf6\xf6vilisuse soolaku, k\xf5rvakest \x9e"
     "anr.",
     "\n", fails(ZUVA_ESIGNIF), fails(ZUVA_EGARBAGE)},
    {"LatvianInIso885910", "confident wrong", "lv",
     "Jaunmēmele nacionālsociālisms, nevispārinājums placenta. Pārregulēt enkurspilve patinējums Fridolins "
     "Marita vientuļnieks noskaist svētki fluorkaučuks.\n\nZirgkopējs iekampt orientoloģija čarters "
     "Stavropole stirpot romānists. Viendīgļlapis norasēt sastiprināt bezzobains lobēlija irākietis "
     "iegruzdēt lišķēt smēre. Metālzāģis zemskaņas juteklis pundurvalsts aizkrampēt fenomenoloģija patukšs "
     "viedoklis caurvīt spiegojums darbietilpība.\n\nIederēt neiroonkoloģija panitrēt rentgens pārtērēt "
     "hidrazons. Prolongācija steigt pustrepe, Nīls, cērme, pampelmūze sasaldināt.",
     Form::BYTES, nullptr,
     "Jaunm\xb2mele nacion\xe0lsoci\xe0lisms, nevisp\xe0rin\xe0jums placenta. P\xe0rregul\xb2t enkurspilve "
     "patin\xb2jums Fridolins Marita vientu\xb8nieks noskaist sv\xb2tki fluorkau\xe8uks.\n\nZirgkop\xb2js "
     "iekampt orientolo\xb3ija \xe8"
     "arters Stavropole stirpot rom\xe0nists. Viend\xb4g\xb8lapis noras\xb2t sastiprin\xe0t bezzobains "
     "lob\xb2lija ir\xe0kietis iegruzd\xb2t li\xba\xb6\xb2t sm\xb2re. Met\xe0lz\xe0\xb3is zemska\xf1"
     "as juteklis pundurvalsts aizkramp\xb2t fenomenolo\xb3ija patuk\xbas viedoklis caurv\xb4t spiegojums "
     "darbietilp\xb4"
     "ba.\n\nIeder\xb2t neiroonkolo\xb3ija panitr\xb2t rentgens p\xe0rt\xb2r\xb2t hidrazons. Prolong\xe0"
     "cija steigt pustrepe, N\xb4ls, c\xb2rme, pampelm\xbeze sasaldin\xe0t.",
     "\n", names("ISO-8859-4"), fails(ZUVA_EGARBAGE)},
    {"SlovakQuotedPrintableFewEscapes", "confident wrong", "sk", "Kto chce niečo urobiť, hľadá spôsob.\n",
     Form::CHARSET_QP, "iso88592", nullptr, "\n", names("ASCII"), names("ISO-8859-2", ZUVA_SURFACE_QP)},
};

Bytes sample_of(const FaultCase &c) {
  const std::u32string text = with_line_ends(decode_utf8(c.text), decode_utf8(c.eol));
  switch (c.form) {
    case Form::CHARSET:
      return encode_with_map(text, c.charset);
    case Form::CHARSET_QP:
      return zuva_test::encode_quoted_printable(encode_with_map(text, c.charset));
    case Form::BYTES:
      return Bytes(c.bytes, c.bytes + std::char_traits<char>::length(c.bytes));
    case Form::UTF16LE:
      return encode_units(text, 2, false);
    case Form::UTF16LE_MARKED:
      return encode_units(U"\uFEFF" + text, 2, false);
    case Form::UTF32BE_MARKED:
      return encode_units(U"\uFEFF" + text, 4, true);
  }
  return {};
}

class FaultCaseTest : public testing::TestWithParam<FaultCase> {};

ZuvaEncoding analyse(const FaultCase &c, const Bytes &sample, int32_t refined) {
  ZuvaAnalyserState *analyser = zuva_analyser_alloc(c.lang);
  EXPECT_NE(analyser, nullptr);
  zuva_set_refined(analyser, refined);
  const ZuvaEncoding answer =
      zuva_analyse_const(analyser, sample.data(), static_cast<uint32_t>(sample.size()));
  EXPECT_EQ(zuva_errno(analyser), refined ? c.refined.error : c.classic.error);
  zuva_analyser_free(analyser);
  return answer;
}

void expect_answer(const ZuvaEncoding &answer, const Answer &expected) {
  if (expected.charset == nullptr) {
    EXPECT_EQ(answer.charset, ZUVA_CS_UNKNOWN);
    return;
  }
  EXPECT_EQ(answer.charset, zuva_name_to_charset(expected.charset)) << zuva_charset_name(answer.charset, 0);
  const ZuvaSurface beyond_line_ends = ZUVA_SURFACE_MASK_PERM | ZUVA_SURFACE_QP;
  EXPECT_EQ(answer.surface & beyond_line_ends, expected.surface);
}

TEST_P(FaultCaseTest, ClassicDecisionsStayAsTheyWere) {
  const FaultCase &c = GetParam();
  expect_answer(analyse(c, sample_of(c), 0), c.classic);
}

TEST_P(FaultCaseTest, RefinedDecisionsHoldOnTheText) {
  const FaultCase &c = GetParam();
  const Bytes sample = sample_of(c);
  const ZuvaEncoding answer = analyse(c, sample, 1);
  expect_answer(answer, c.refined);
  // An 8-bit answer reads the sample as exactly its text.
  if (c.form == Form::CHARSET && answer.charset != ZUVA_CS_UNKNOWN) {
    EXPECT_EQ(decode_with_map(sample, answer.charset),
              with_line_ends(decode_utf8(c.text), decode_utf8(c.eol)));
  }
}

std::string case_name(const testing::TestParamInfo<FaultCase> &param) { return param.param.name; }

// Printed as its name, so that the tests' names stay the same from one
// build to the next.
void PrintTo(const FaultCase &c, std::ostream *os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(RealText, FaultCaseTest, testing::ValuesIn(CASES), case_name);

const ZuvaLanguageInfo *registered_language(const std::string &code) {
  for (const ZuvaLanguageInfo *lang : registered_languages())
    if (code == lang->name) return lang;
  return nullptr;
}

// A charset that a language's list gains must join the refined candidates,
// or the refined decisions would never name it.
TEST(RefinedCharsets, HoldEveryCharsetOfEachLanguageOnce) {
  uint32_t nlanguages = 0;
  const char **languages = zuva_get_languages(&nlanguages);
  for (uint32_t l = 0; l < nlanguages; l++) {
    const std::span<const char *const> refined = refined_charsets(registered_language(languages[l]));
    uint32_t n = 0;
    int32_t *charsets = zuva_get_language_charsets(languages[l], &n);
    // The languages rated by their characters and the pseudo-language
    // have no refined data.
    const std::string code = languages[l];
    EXPECT_EQ(refined.empty(), n == 0 || code == "zh" || code == "ja" || code == "ko") << languages[l];
    std::vector<int32_t> ids;
    for (const char *name : refined) ids.push_back(zuva_name_to_charset(name));
    for (size_t i = 0; i < ids.size(); i++) {
      EXPECT_NE(ids[i], ZUVA_CS_UNKNOWN) << languages[l] << " " << refined[i];
      EXPECT_EQ(zuva_charset_has_ucs2_map(ids[i]), 1) << languages[l] << " " << refined[i];
      for (size_t j = 0; j < i; j++) EXPECT_NE(ids[i], ids[j]) << languages[l] << " " << refined[i];
    }
    for (uint32_t c = 0; c < n && !refined.empty(); c++)
      EXPECT_NE(std::find(ids.begin(), ids.end(), charsets[c]), ids.end())
          << languages[l] << " " << zuva_charset_name(charsets[c], 0);
    free(charsets);
  }
  free(languages);
}

ZuvaEncoding analyse_in(const char *lang, const Bytes &sample, int32_t refined, ZuvaErrno &error) {
  ZuvaAnalyserState *analyser = zuva_analyser_alloc(lang);
  zuva_set_refined(analyser, refined);
  const ZuvaEncoding answer =
      zuva_analyse_const(analyser, sample.data(), static_cast<uint32_t>(sample.size()));
  error = zuva_errno(analyser);
  zuva_analyser_free(analyser);
  return answer;
}

Bytes with_crlf(const Bytes &text) {
  Bytes out;
  for (unsigned char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

// UTF-8 that reads as no 16- or 32-bit units is UTF-8 to the refined
// decisions as to the classic ones, with the same line ends.
TEST(RefinedUtf8, IsTheClassicAnswer) {
  for (const char *lang : {"ru", "cs", "zh", "__"}) {
    for (const char *text : {"ru", "cs", "zh_hans"}) {
      const Bytes lf = zuva_test::read_fixture(text);
      for (const bool crlf : {false, true}) {
        const Bytes sample = crlf ? with_crlf(lf) : lf;
        ZuvaErrno classic_error = ZUVA_EOK, refined_error = ZUVA_EOK;
        const ZuvaEncoding classic = analyse_in(lang, sample, 0, classic_error);
        const ZuvaEncoding refined = analyse_in(lang, sample, 1, refined_error);
        EXPECT_EQ(classic.charset, zuva_name_to_charset("UTF-8")) << lang << " " << text;
        EXPECT_EQ(refined.charset, classic.charset) << lang << " " << text;
        EXPECT_EQ(refined.surface, classic.surface) << lang << " " << text << (crlf ? " CRLF" : "");
        EXPECT_EQ(refined_error, classic_error) << lang << " " << text;
      }
    }
  }
}

// The refined decisions look for 16-bit units before the tests that need
// no count.  Chinese characters whose bytes in 16-bit units are printable
// ASCII: with a Hangul syllable now and then whose bytes are an "é" of
// UTF-8, the whole sample is valid UTF-8; with a character whose low byte
// is 8-bit, it is 8-bit text that reads as GB2312.  The classic decisions
// name those; both read as Chinese text in big-endian units.
TEST(RefinedUnits, ComeBeforeTheUncountedTests) {
  struct Case {
    std::u32string added;  // after every 25th character
    const char *classic;
  };
  const Case cases[] = {{U"\uC3A9", "UTF-8"}, {U"文", "GB2312"}};
  const std::u32string chinese = U"中大天年学字水山好";
  for (const Case &c : cases) {
    std::u32string text;
    for (size_t i = 0; i < 270; i++) {
      text += chinese[i % chinese.size()];
      if (i % 25 == 0) text += c.added;
    }
    const Bytes sample = encode_units(text, 2, true);
    ZuvaErrno error = ZUVA_EOK;
    EXPECT_EQ(analyse_in("zh", sample, 0, error).charset, zuva_name_to_charset(c.classic)) << c.classic;
    const ZuvaEncoding refined = analyse_in("zh", sample, 1, error);
    EXPECT_EQ(refined.charset, zuva_name_to_charset("UCS-2")) << c.classic;
    EXPECT_EQ(refined.surface & ZUVA_SURFACE_MASK_PERM, 0u);
  }
}

// The neighbours of a few byte values, searched, are those that the pass
// over every byte counts: at the ends of the sample, in runs, beside
// letters of both kinds and beside other bytes.
TEST(RefinedNeighbours, SearchedAsCountedInOnePass) {
  Bytes mixed(4096);
  uint32_t state = 12345;
  for (unsigned char &b : mixed) {
    state = state * 1103515245u + 12345u;
    const unsigned r = state >> 16;
    const auto other = static_cast<unsigned char>(" ,.\xBB\xC4-"[r % 6]);
    b = static_cast<unsigned char>(r % 3 == 0 ? 0xABu : r % 3 == 1 ? 'a' + r % 26 : other);
  }
  const std::vector<std::string> samples = {"",
                                            "\xAB",
                                            "\xAB"
                                            "a",
                                            "a\xAB",
                                            "x\xAB\xE9",
                                            " \xAB ",
                                            "\xAB\xAB\xAB",
                                            "Z\xAB\xAB, \xBB\xABq",
                                            std::string(mixed.begin(), mixed.end())};
  const std::vector<uint8_t> values = {0xAB, 0xBB, 'a', ' ', 0x00};
  for (const std::string &text : samples) {
    const Bytes sample(text.begin(), text.end());
    const auto size = static_cast<uint32_t>(sample.size());
    ByteNeighbourCounts counted{};
    count_byte_neighbours(sample.data(), size, counted);
    ByteNeighbourCounts searched{};
    searched[0x41] = {7, 7, 7, 7};  // a row that the search leaves as it is
    count_neighbours_of(sample.data(), size, values, searched);
    for (const uint8_t value : values)
      EXPECT_EQ(searched[value], counted[value]) << text.size() << " " << +value;
    EXPECT_EQ(searched[0x41], (NeighbourCounts{7, 7, 7, 7}));
  }
  // Where each occurrence stands: alone, a letter after, before, both.
  ByteNeighbourCounts rows{};
  const std::string text =
      "\xAB"
      "a \xAB \xE9\xAB\xAB"
      "b\xAB";
  count_byte_neighbours(reinterpret_cast<const unsigned char *>(text.data()),
                        static_cast<uint32_t>(text.size()), rows);
  EXPECT_EQ(rows[0xAB], (NeighbourCounts{1, 1, 1, 2}));
}

// ---- quoted-printable: what real quoted-printable shows ----

struct Decoded {
  ZuvaEncoding encoding;
  std::string text;  // the UTF-8 of the analysis's answer
};

Decoded analyse_and_convert(const char *lang, const std::string &sample) {
  ZuvaAnalyserState *analyser = zuva_analyser_alloc(lang);
  zuva_set_refined(analyser, 1);
  Decoded decoded{};
  unsigned char *out = nullptr;
  uint32_t out_size = 0;
  const ZuvaConvertError error = zuva_analyse_and_convert_to_utf8(
      analyser, reinterpret_cast<const unsigned char *>(sample.data()), static_cast<uint32_t>(sample.size()),
      0, &decoded.encoding, &out, &out_size, nullptr);
  EXPECT_EQ(error, ZUVA_CONVERT_OK) << lang << ": " << zuva_convert_strerror(error);
  if (out != nullptr) decoded.text.assign(reinterpret_cast<const char *>(out), out_size);
  free(out);
  zuva_analyser_free(analyser);
  return decoded;
}

std::string fixture_in(const char *name, const char *charset) {
  const Bytes utf8 = zuva_test::read_fixture(name);
  const Bytes encoded = encode_with_map(decode_utf8(std::string(utf8.begin(), utf8.end())), charset);
  return std::string(encoded.begin(), encoded.end());
}

std::string quoted_printable(const std::string &raw) { return zuva_test::encode_quoted_printable(raw); }

std::string fixture_utf8(const char *name) {
  const Bytes utf8 = zuva_test::read_fixture(name);
  return std::string(utf8.begin(), utf8.end());
}

struct EvidenceCase {
  const char *what;
  const char *lang;
  std::string sample;
  std::string text;  // UTF-8; empty where the sample is plain ASCII, which stays as it is
};

std::vector<EvidenceCase> evidence_cases() {
  std::string numbers;
  for (int i = 10; i < 100; i += 7) numbers += "item" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  const std::string slovak = quoted_printable(fixture_in("sk", "iso88592"));
  const std::string russian = quoted_printable(fixture_in("ru", "koi8r"));
  return {
      // Plain ASCII: an "=" before hexadecimal digits is an assignment.
      {"hexadecimal key", "cs", "key=DEADBEEF\n", ""},
      {"hexadecimal key", "auto", "key=DEADBEEF\n", ""},
      {"hexadecimal colour", "sk", "bg=FF0000\n", ""},
      {"hexadecimal colour", "auto", "bg=FF0000\n", ""},
      {"colours that read as Cyrillic letters", "ru", "bg=FF0000 fg=C0C0C0\n", ""},
      {"settings", "pl", "LEVEL=DEBUG\nMODE=ACTIVE\nCFLAGS=\n", ""},
      {"numbers after =", "cs", numbers, ""},
      {"numbers that escapes of letters would be", "cs", "width=80\nheight=95\n", ""},
      {"one escape of a letter", "cs", "Zd=E1 se.\n", ""},
      {"one escape and a short soft break", "cs", "CFLAGS=\nNAME=E9t\n", ""},
      // Quoted-printable.
      {"two escapes of letters", "cs", "Kr=E1sn=FD den.\n", "Krásný den.\n"},
      {"two escapes of letters", "auto", "Kr=E1sn=FD den.\n", "Krásný den.\n"},
      {"two escapes of a letter in UTF-8", "cs", "Dobr=C3=BD den.\n", "Dobrý den.\n"},
      {"one escape and a soft break of a long line", "cs",
       "Tento radek je dost dlouhy, aby ho koder rozdelil mekkym zlomem=\n na konci; jen k=E1men ma carku.\n",
       "Tento radek je dost dlouhy, aby ho koder rozdelil mekkym zlomem na konci; jen kámen ma carku.\n"},
      {"Slovak paragraph", "sk", slovak, fixture_utf8("sk")},
      {"Slovak paragraph", "auto", slovak, fixture_utf8("sk")},
      {"Russian paragraph", "auto", russian, fixture_utf8("ru")},
  };
}

TEST(RefinedQuotedPrintable, NeedsWhatRealQuotedPrintableShows) {
  for (const EvidenceCase &c : evidence_cases()) {
    SCOPED_TRACE(std::string(c.what) + " in " + c.lang);
    const Decoded decoded = analyse_and_convert(c.lang, c.sample);
    const bool plain = c.text.empty();
    EXPECT_EQ((decoded.encoding.surface & ZUVA_SURFACE_QP) != 0, !plain);
    EXPECT_TRUE(!plain || decoded.encoding.charset == zuva_name_to_charset("ascii"))
        << zuva_charset_name(decoded.encoding.charset, 0);
    EXPECT_EQ(decoded.text, plain ? c.sample : c.text);
  }
}

TEST(RefinedOption, DefaultsToTheClassicDecisionsAndStoresOneOrZero) {
  ZuvaAnalyserState *analyser = zuva_analyser_alloc("cs");
  EXPECT_EQ(zuva_get_refined(analyser), 0);
  zuva_set_refined(analyser, 7);
  EXPECT_EQ(zuva_get_refined(analyser), 1);
  zuva_set_refined(analyser, 0);
  EXPECT_EQ(zuva_get_refined(analyser), 0);
  zuva_analyser_free(analyser);
}

}  // namespace
