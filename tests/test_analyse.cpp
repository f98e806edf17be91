// The analysis end to end: ordinary text of every language, encoded at test
// time in every charset of the language and in the multibyte encodings,
// with each line-terminator convention; and the pipeline's own edge cases.

#include <iconv.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/zuva_private.h"
#include "decode/quoted_printable.h"
#include "encoders.h"
#include "fixture_samples.h"
#include "recognise/noise.h"
#include "sample_encoders.h"
#include "sample_text.h"
#include "statistics/statistics.h"

namespace {

using zuva_test::Bytes;
using zuva_test::count_changes_between;
using zuva_test::decode_utf8;
using zuva_test::encode_code_page;
using zuva_test::encode_quoted_printable;
using zuva_test::encode_tex;
using zuva_test::encode_units;
using zuva_test::encode_utf8;
using zuva_test::Eol;
using zuva_test::EOLS;
using zuva_test::fixture_text;
using zuva_test::iconv_from_utf8;
using zuva_test::LANGUAGE_TEXTS;
using zuva_test::LanguageText;
using zuva_test::read_fixture;
using zuva_test::text_of;
using zuva_test::with_line_ends;

// ---- running analyses ----

struct Answer {
  int32_t charset;
  ZuvaSurface surface;
  // Left by the constant entry point. The in-place call that follows on the same analyser is
  // compared by charset and surface, not by error.
  ZuvaErrno error;
};

// Analyses with both entry points; the constant one must leave the sample
// byte for byte as it was, and both must agree.
Answer analyse_both(const char *language, const Bytes &sample) {
  // A fresh analyser for each sample, so that no setting or result of one case can reach the next.
  ZuvaAnalyserState *analyser = zuva_analyser_alloc(language);
  EXPECT_NE(analyser, nullptr) << language;
  // The constant entry point gets a pointer to the sample itself, so a write through a cast-away
  // const would show up against this copy.
  const Bytes before = sample;
  const ZuvaEncoding e = zuva_analyse_const(analyser, sample.data(), static_cast<uint32_t>(sample.size()));
  // The error belongs to the analyser, not to the returned encoding, so it is read here, before
  // the second analysis can replace it.
  const Answer answer = {e.charset, e.surface, zuva_errno(analyser)};
  EXPECT_EQ(sample, before) << "zuva_analyse_const changed the sample";

  // The in-place entry point may decode quoted-printable into the buffer it is given, so it works
  // on a copy and the caller's sample stays usable.
  Bytes writable = sample;
  const ZuvaEncoding in_place =
      zuva_analyse(analyser, writable.data(), static_cast<uint32_t>(writable.size()));
  EXPECT_EQ(in_place.charset, e.charset);
  EXPECT_EQ(in_place.surface, e.surface);
  zuva_analyser_free(analyser);
  return answer;
}

// Turns an answer into text, so that a failed comparison prints names instead of numbers. Both the
// expected and the actual side pass through here, and the mixed and binary bits are added by hand
// so that two answers differing in them give different strings.
std::string describe(int32_t charset, ZuvaSurface surface) {
  char *surface_text = zuva_get_surface_name(surface, ZUVA_NAME_STYLE_ZUVA);
  std::string text = std::string(zuva_charset_name(charset, ZUVA_NAME_STYLE_ZUVA)) + surface_text;
  if (surface & ZUVA_SURFACE_EOL_MIX) text += "/(mixed)";
  if (surface & ZUVA_SURFACE_EOL_BIN) text += "/(binary)";
  // The surface name is allocated for the caller, who frees it; the charset name is not. By now
  // both have been copied into the string.
  free(surface_text);
  return text;
}

// Cases where the answer is not the text's own charset, and why that is the
// right answer for the sample: two charsets that encode every letter of
// the text alike cannot be told apart by it, and the line terminators then
// choose the one whose convention they follow.
struct KnownAnswer {
  const char *language;
  const char *charset;  // the charset the text was written in
  const char *eol;      // the line terminators it was written with
  const char *answer;   // what the analysis rightly says
  const char *why;
};
// Rows change the expected charset, not the expected line ends. A combination without a row must
// give the charset it was written in: Hungarian ISO-8859-2 with CR has none, so it must stay
// ISO-8859-2. The two groups treat CR differently: for Hungarian it counts towards ISO-8859-2, for
// the Baltic languages towards CP1257.
const KnownAnswer KNOWN_ANSWERS[] = {
    {"hu", "ISO-8859-2", "CRLF", "CP1250", "Hungarian letters are alike in both; CR LF means windows-1250"},
    {"hu", "CP1250", "LF", "ISO-8859-2",
     "Hungarian letters are alike in both; only CR LF means windows-1250"},
    {"hu", "CP1250", "CR", "ISO-8859-2",
     "Hungarian letters are alike in both; only CR LF means windows-1250"},
    {"et", "CP1257", "LF", "ISO-8859-13", "Estonian letters are alike in both; LF means ISO-8859-13"},
    {"et", "ISO-8859-13", "CRLF", "CP1257", "Estonian letters are alike in both; only LF means ISO-8859-13"},
    {"et", "ISO-8859-13", "CR", "CP1257", "Estonian letters are alike in both; only LF means ISO-8859-13"},
    {"lt", "CP1257", "LF", "ISO-8859-13", "Lithuanian letters are alike in both; LF means ISO-8859-13"},
    {"lt", "ISO-8859-13", "CRLF", "CP1257",
     "Lithuanian letters are alike in both; only LF means ISO-8859-13"},
    {"lt", "ISO-8859-13", "CR", "CP1257", "Lithuanian letters are alike in both; only LF means ISO-8859-13"},
    {"lv", "CP1257", "LF", "ISO-8859-13", "Latvian letters are alike in both; LF means ISO-8859-13"},
    {"lv", "ISO-8859-13", "CRLF", "CP1257", "Latvian letters are alike in both; only LF means ISO-8859-13"},
    {"lv", "ISO-8859-13", "CR", "CP1257", "Latvian letters are alike in both; only LF means ISO-8859-13"},
};

// Looks a combination up by exact string comparison, so a row must spell the charset as
// zuva_charset_name gives it in the ZUVA style and the line end as EOLS names it; a row spelt
// otherwise would not match. Null means that the sample's own charset is the right answer.
const KnownAnswer *known_answer(const char *language, const char *charset, const char *eol) {
  for (const KnownAnswer &k : KNOWN_ANSWERS)
    if (strcmp(k.language, language) == 0 && strcmp(k.charset, charset) == 0 && strcmp(k.eol, eol) == 0)
      return &k;
  return nullptr;
}

// Every 8-bit charset of every language, with each line-terminator
// convention.
TEST(AnalyseEndToEnd, EveryCharsetOfEveryLanguage) {
  for (const LanguageText &lt : LANGUAGE_TEXTS) {
    const std::u32string text = fixture_text(lt.fixture);
    uint32_t n = 0;
    // The list is allocated for the caller, with its length put in n; it is freed once all
    // charsets of the language are done.
    int32_t *charsets = zuva_get_language_charsets(lt.code, &n);
    for (uint32_t i = 0; i < n; i++) {
      const char *name = zuva_charset_name(charsets[i], ZUVA_NAME_STYLE_ZUVA);
      for (const Eol &eol : EOLS) {
        const std::optional<Bytes> sample = encode_code_page(with_line_ends(text, eol.chars), charsets[i]);
        ASSERT_TRUE(sample.has_value()) << lt.code << " text has no encoding in " << name;
        const Answer got = analyse_both(lt.code, *sample);
        const KnownAnswer *known = known_answer(lt.code, name, eol.name);
        // A known answer replaces the charset alone. The surface is still expected to be the
        // convention the sample was written with, for instance CP1250 with LF comes back as
        // ISO-8859-2 with LF.
        const int32_t expected = known != nullptr ? zuva_name_to_charset(known->answer) : charsets[i];
        EXPECT_EQ(describe(got.charset, got.surface), describe(expected, eol.bit))
            << lt.code << " in " << name << " with " << eol.name << ": " << zuva_strerror(nullptr, got.error)
            << (known != nullptr ? known->why : "");
      }
    }
    free(charsets);
  }
}

// Unicode forms of every language's text; UCS-2 and UCS-4 report the
// byte order relative to big endian.
TEST(AnalyseEndToEnd, UnicodeFormsOfEveryLanguage) {
  const int32_t utf8 = zuva_name_to_charset("UTF-8");
  const int32_t utf7 = zuva_name_to_charset("UTF-7");
  const int32_t ucs2 = zuva_name_to_charset("UCS-2");
  const int32_t ucs4 = zuva_name_to_charset("UCS-4");
  for (const LanguageText &lt : LANGUAGE_TEXTS) {
    const std::u32string text = fixture_text(lt.fixture);
    for (const Eol &eol : EOLS) {
      const std::u32string lines = with_line_ends(text, eol.chars);
      struct Form {
        const char *name;
        Bytes sample;
        int32_t charset;
        ZuvaSurface surface;
      };
      // The byte-order mark is put in front as a character, so encode_units gives it the same byte
      // order as the text: FF FE for little endian, FE FF for big endian. At width 2 code points
      // are cut to 16 bits without surrogate pairs, so the fixtures used here must stay within
      // U+FFFF.
      const Form forms[] = {
          {"UTF-8", encode_utf8(lines), utf8, eol.bit},
          {"UTF-7", iconv_from_utf8(lines, "UTF-7"), utf7, eol.bit},
          {"UTF-16BE", encode_units(lines, 2, true), ucs2, eol.bit},
          {"UTF-16LE", encode_units(lines, 2, false), ucs2, eol.bit | ZUVA_SURFACE_PERM_21},
          {"UTF-16LE+BOM", encode_units(U"\uFEFF" + lines, 2, false), ucs2, eol.bit | ZUVA_SURFACE_PERM_21},
          {"UTF-16BE+BOM", encode_units(U"\uFEFF" + lines, 2, true), ucs2, eol.bit},
          {"UTF-32BE", encode_units(lines, 4, true), ucs4, eol.bit},
          {"UTF-32LE", encode_units(lines, 4, false), ucs4, eol.bit | ZUVA_SURFACE_PERM_4321},
      };
      for (const Form &form : forms) {
        const Answer got = analyse_both(lt.code, form.sample);
        // The choice hangs on the first character, not on the language. A text opening with "A"
        // starts with the bytes 41 00 and is recognised; one opening with Cyrillic U+0410 starts
        // with 10 04 and is not. A Latin text that opened with an accented letter would take this
        // branch too.
        if (strcmp(form.name, "UTF-16LE") == 0 && text[0] > 0x7F) {
          // Without a byte-order mark, 16-bit units are taken as big endian
          // unless the first one reads as printable ASCII the other way
          // round; Cyrillic text opens with a letter, so it is no UCS-2.
          EXPECT_EQ(got.charset, ZUVA_CS_UNKNOWN) << lt.code;
          continue;
        }
        EXPECT_EQ(describe(got.charset, got.surface), describe(form.charset, form.surface))
            << lt.code << " in " << form.name << " with " << eol.name << ": "
            << zuva_strerror(nullptr, got.error);
      }
    }
  }
}

TEST(AnalyseEndToEnd, ChineseEncodings) {
  const std::u32string simplified = fixture_text("zh_hans");
  const std::u32string traditional = fixture_text("zh_hant");
  for (const Eol &eol : EOLS) {
    struct Case {
      const char *name;
      Bytes sample;
      const char *charset;
    };
    // GBK contains GB2312, so text in GB2312 is expected back as GBK. HZ is made from GB2312 bytes
    // rather than from the text, because encode_hz only wraps two-byte characters and clears their
    // high bits. Big5 gets the traditional text, as the simplified characters are largely absent
    // from it.
    const Case cases[] = {
        {"GBK", iconv_from_utf8(with_line_ends(simplified, eol.chars), "GBK"), "GBK"},
        {"GB2312", iconv_from_utf8(with_line_ends(simplified, eol.chars), "GB2312"), "GBK"},
        {"Big5", iconv_from_utf8(with_line_ends(traditional, eol.chars), "BIG5"), "BIG5"},
        {"HZ", zuva_test::encode_hz(iconv_from_utf8(with_line_ends(simplified, eol.chars), "GB2312")), "HZ"},
        {"UTF-8", encode_utf8(with_line_ends(simplified, eol.chars)), "UTF-8"},
    };
    for (const Case &c : cases) {
      const Answer got = analyse_both("zh", c.sample);
      EXPECT_EQ(describe(got.charset, got.surface), describe(zuva_name_to_charset(c.charset), eol.bit))
          << c.name << " with " << eol.name << ": " << zuva_strerror(nullptr, got.error);
    }
  }
}

TEST(AnalyseEndToEnd, QuotedPrintableAndTeX) {
  const std::u32string czech = fixture_text("cs");
  const int32_t latin2 = zuva_name_to_charset("ISO-8859-2");
  // The encoder writes its soft breaks as "=" and LF, which agrees with the LF line ends of the
  // fixture, so one convention is expected. The dereference requires that every character of the
  // text has a byte in ISO-8859-2.
  const Bytes qp = encode_quoted_printable(*encode_code_page(czech, latin2));
  Answer got = analyse_both("cs", qp);
  EXPECT_EQ(describe(got.charset, got.surface), describe(latin2, ZUVA_SURFACE_EOL_LF | ZUVA_SURFACE_QP));

  // Here the escapes hide multibyte sequences, so UTF-8 can be recognised only from the decoded
  // bytes, while the answer still carries the quoted-printable bit.
  const Bytes utf8_qp = encode_quoted_printable(encode_utf8(czech));
  got = analyse_both("cs", utf8_qp);
  EXPECT_EQ(describe(got.charset, got.surface),
            describe(zuva_name_to_charset("UTF-8"), ZUVA_SURFACE_EOL_LF | ZUVA_SURFACE_QP));

  // Letters missing from the table of encode_tex are cut to a single byte, so the Czech text must
  // hold nothing but ASCII and the letters listed there.
  got = analyse_both("cs", encode_tex(czech));
  EXPECT_EQ(describe(got.charset, got.surface), describe(zuva_name_to_charset("TeX"), ZUVA_SURFACE_EOL_LF));
}

// 2,000 bytes of Russian windows-1251 with CR LF line ends, decided by the
// pair analysis before any rating.
TEST(AnalyseEndToEnd, RussianWindows1251WithCrLfIsDecidedByThePairs) {
  const std::u32string text = with_line_ends(fixture_text("ru"), U"\r\n");
  const int32_t cp1251 = zuva_name_to_charset("cp1251");
  Bytes sample = *encode_code_page(text, cp1251);
  while (sample.size() < 2000) sample.insert(sample.end(), sample.begin(), sample.end());
  sample.resize(2000);
  ZuvaAnalyserState *analyser = zuva_analyser_alloc("ru");
  const ZuvaEncoding e = zuva_analyse_const(analyser, sample.data(), 2000);
  EXPECT_EQ(e.charset, 8);
  EXPECT_EQ(e.surface, ZUVA_SURFACE_EOL_CRLF);
  EXPECT_EQ(zuva_errno(analyser), ZUVA_EOK);
  // The right charset alone would not show which step found it, so the test looks into the
  // analyser's statistics, and must do so before the analyser is freed.
  EXPECT_NE(analyser->statistics.pair_ratings, nullptr) << "the pair analysis ran";
  zuva_analyser_free(analyser);
}

// ---- the pipeline's own edge cases ----

class Pipeline : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for every test, so settings that one test changes, such
  // as the interpreted surfaces or multibyte detection, do not carry over to another.
  void SetUp() override { analyser_ = zuva_analyser_alloc("cs"); }
  void TearDown() override { zuva_analyser_free(analyser_); }

  // Uses the constant entry point and takes the length from the string, so NUL bytes inside the
  // sample are analysed as well.
  ZuvaEncoding analyse(const std::string &text) {
    const Bytes sample(text.begin(), text.end());
    return zuva_analyse_const(analyser_, sample.data(), static_cast<uint32_t>(sample.size()));
  }
  ZuvaErrno error() { return zuva_errno(analyser_); }

  ZuvaAnalyserState *analyser_ = nullptr;
};

// A sample with exactly n escapes, each after " x" so that they stand apart: two of "=3D" give
// "Text with escapes: x=3D x=3D".
std::string escapes(int n, const char *escape) {
  std::string text = "Text with escapes:";
  for (int i = 0; i < n; i++) text += std::string(" x") + escape;
  return text;
}

TEST_F(Pipeline, EmptySample) {
  // A null buffer is accepted when the size is 0; with any other size it breaks a precondition, as
  // the death test at the end shows.
  ZuvaEncoding e = zuva_analyse_const(analyser_, nullptr, 0);
  EXPECT_EQ(e.charset, ZUVA_CS_UNKNOWN);
  EXPECT_EQ(e.surface, 0u);
  EXPECT_EQ(error(), ZUVA_EEMPTY);
  // A valid pointer with size 0 gives the same error, so it is the size that makes a sample empty.
  e = zuva_analyse(analyser_, reinterpret_cast<unsigned char *>(const_cast<char *>("x")), 0);
  EXPECT_EQ(error(), ZUVA_EEMPTY);
}

TEST_F(Pipeline, PlainSevenBitText) {
  const int32_t ascii = zuva_name_to_charset("ascii");
  // A sample without any line end is reported as having LF.
  ZuvaEncoding e = analyse("Nothing but plain words here");
  EXPECT_EQ(e.charset, ascii);
  EXPECT_EQ(e.surface, ZUVA_SURFACE_EOL_LF);
  e = analyse("Two lines\r\nof text\r\n");
  EXPECT_EQ(e.charset, ascii);
  EXPECT_EQ(e.surface, ZUVA_SURFACE_EOL_CRLF);
  EXPECT_EQ(error(), ZUVA_EOK);
}

TEST_F(Pipeline, QuotedPrintableNeedsEnoughUpperCaseEscapes) {
  const int32_t ascii = zuva_name_to_charset("ascii");
  struct Case {
    std::string text;
    bool quoted_printable;
  };
  // Ten good escapes are enough and nine are not. Lower-case digits do not count, and one "="
  // before something that is no escape spoils the sample, whether it comes after the good ones or
  // before them.
  const Case cases[] = {
      {escapes(10, "=3D"), true},
      {escapes(9, "=3D"), false},
      {escapes(10, "=3d"), false},
      {escapes(10, "=3D") + " =G0", false},
      {"=XY" + escapes(10, "=3D"), false},
      {escapes(10, "=3D") + "=", true},  // an "=" without two bytes behind ends the scan
  };
  for (const Case &c : cases) {
    const ZuvaEncoding e = analyse(c.text);
    EXPECT_EQ(e.charset, ascii) << c.text;
    const ZuvaSurface qp = c.quoted_printable ? ZUVA_SURFACE_QP : 0;
    // "=3D" decodes to "=", so the text is ASCII whether it was decoded or not, and the surface
    // bit alone tells the cases apart.
    EXPECT_EQ(e.surface, ZUVA_SURFACE_EOL_LF | qp) << c.text;
  }
}

TEST_F(Pipeline, QuotedPrintableThatDecodesToSevenBit) {
  // Ten escapes reach the threshold, with one soft break before them. The soft break vanishes in
  // decoding, and the CR LF at the very end remains to show the line-end convention.
  std::string text = "soft=\r\nbreaks";
  for (int i = 0; i < 10; i++) text += " =3D";
  text += "\r\n";
  const ZuvaEncoding e = analyse(text);
  EXPECT_EQ(e.charset, zuva_name_to_charset("ascii"));
  EXPECT_EQ(e.surface, ZUVA_SURFACE_QP | ZUVA_SURFACE_EOL_CRLF);
}

TEST_F(Pipeline, InPlaceDecodingRewritesTheCallersBuffer) {
  // The encoded text has 38 bytes: 8 up to the "c" and ten escapes of 3. Decoded it has 14, so the
  // last 24 bytes of the buffer must come out untouched.
  std::string text = "a=3Db=\nc";
  for (int i = 0; i < 10; i++) text += "=41";
  Bytes sample(text.begin(), text.end());
  const ZuvaEncoding e = zuva_analyse(analyser_, sample.data(), static_cast<uint32_t>(sample.size()));
  EXPECT_EQ(e.surface & ZUVA_SURFACE_QP, ZUVA_SURFACE_QP);
  const std::string decoded = "a=bcAAAAAAAAAA";
  // The vector keeps its 38 bytes, since the analysis sees just a pointer and a size; the decoded
  // text is therefore compared as a prefix.
  EXPECT_EQ(std::string(sample.begin(), sample.begin() + static_cast<long>(decoded.size())), decoded);
  // Beyond the new length the buffer keeps its old bytes.
  EXPECT_EQ(std::string(sample.begin() + static_cast<long>(decoded.size()), sample.end()),
            text.substr(decoded.size()));
}

TEST_F(Pipeline, FailureAfterQuotedPrintableDropsTheSurface) {
  std::string text = "Bytes: ";
  // Thirty-six upper-case escapes, far more than the ten needed, so the sample passes as
  // quoted-printable and the failure comes with the decoded bytes. The surface must then be
  // cleared along with the charset.
  for (int i = 0; i < 12; i++) text += "=B5=AE=9C ";
  const ZuvaEncoding e = analyse(text);
  EXPECT_EQ(e.charset, ZUVA_CS_UNKNOWN);
  EXPECT_EQ(e.surface, 0u);
  EXPECT_NE(error(), ZUVA_EOK);
}

// ---- the quoted-printable codec, which the analysis and the conversion share ----

struct CodecCase {
  const char *what;
  std::string encoded;
  std::string decoded;
  bool valid;
  // The offset of the first "=" that is neither an escape nor a soft break. In "QUJD==\nx=E9" that
  // is 4: the "=" there is followed by another "=", while the one at 5 stands before the line end.
  uint32_t invalid_at;  // where valid is false
};

// A soft break swallows one line end, so in "abc=\r\rxyz" the second CR stays. At the end of the
// sample a lone "=" is dropped as a soft break, but "=E" is kept as it stands, and neither makes
// the sample invalid.
const CodecCase CODEC_CASES[] = {
    {"blank line after a soft break", "abc=\n\nxyz", "abc\nxyz", true, 0},
    {"blank line after a soft break, CR LF", "abc=\r\n\r\nxyz", "abc\r\nxyz", true, 0},
    {"blank line after a soft break, CR", "abc=\r\rxyz", "abc\rxyz", true, 0},
    {"LF after a soft break that ends in CR", "abc=\r\n\nxyz", "abc\nxyz", true, 0},
    {"final soft break", "abc=\n", "abc", true, 0},
    {"final soft break, CR LF", "abc=\r\n", "abc", true, 0},
    {"white space between the = and the line end", "abc= \t\r\nxyz", "abcxyz", true, 0},
    {"white space between the = and the end", "abc=\t ", "abc", true, 0},
    {"lone = at the end", "abc=", "abc", true, 0},
    {"escape cut at the end", "abc=E", "abc=E", true, 0},
    {"= and a letter at the end", "abc=x", "abc=x", true, 0},
    {"escapes of 8-bit bytes, = and a letter", "=E9=3D=41", "\xE9=A", true, 0},
    {"Slovak with a soft break before a blank line",
     "Minul=E9 leto sme str=E1vili v=\n\nhor=E1"
     "ch. Ka=BE"
     "d=FD de=F2=\n",
     "Minul\xE9 leto sme str\xE1vili v\nhor\xE1"
     "ch. Ka\xBE"
     "d\xFD de\xF2",
     true, 0},
    // An "=" that is neither stays as it is; the first one makes the
    // sample plain text.
    {"lower-case escape", "ab=e9cd=E9", "ab=e9cd\xE9", false, 2},
    {"= before a byte that is no digit", "a=G1b", "a=G1b", false, 1},
    {"= before white space and text", "a= x\n", "a= x\n", false, 1},
    {"base64 padding, its second = a soft break", "QUJD==\nx=E9", "QUJD=x\xE9", false, 4},
};

TEST(QuotedPrintableCodec, DecodesSoftBreaksAndEscapes) {
  for (const CodecCase &c : CODEC_CASES) {
    SCOPED_TRACE(c.what);
    const auto *src = reinterpret_cast<const unsigned char *>(c.encoded.data());
    const auto size = static_cast<uint32_t>(c.encoded.size());
    const QuotedPrintableScan scan = scan_quoted_printable(src, size);
    EXPECT_EQ(scan.valid, c.valid);
    if (c.valid) {
      // The scan foretells how much decoding will shorten the text: "=E9=3D=41" goes from 9 bytes
      // to 3, so 6 are removed.
      EXPECT_EQ(scan.removed, c.encoded.size() - c.decoded.size());
    } else {
      EXPECT_EQ(scan.invalid_at, c.invalid_at);
    }

    // Decoding does not lengthen the text, so a buffer of the encoded size holds any result; it is
    // then cut to the length the decoder returns. Invalid cases are decoded too, and there the
    // stray "=" must be copied through.
    std::string decoded(c.encoded.size(), '\0');
    decoded.resize(decode_quoted_printable(src, size, reinterpret_cast<unsigned char *>(decoded.data())));
    EXPECT_EQ(decoded, c.decoded);
    std::string in_place = c.encoded;
    auto *buffer = reinterpret_cast<unsigned char *>(in_place.data());
    // Source and destination are the same memory here, so the decoder must not write over bytes it
    // has still to read. The in-place analysis depends on this.
    in_place.resize(decode_quoted_printable(buffer, size, buffer));
    EXPECT_EQ(in_place, c.decoded) << "decoded in place";

    // Each decoded byte comes from the offset that the conversion reports
    // for it: decoding from there gives it first.
    uint32_t previous = 0;
    for (uint32_t i = 0; i < c.decoded.size(); i++) {
      const uint32_t at = quoted_printable_source_offset(src, size, i);
      ASSERT_LT(at, size) << "decoded byte " << i;
      // Offsets must rise strictly, as no two decoded bytes share a source. For "=E9=3D=41" they
      // are 0, 3 and 6. The first byte is exempt because its offset may be 0, the starting value
      // of previous.
      EXPECT_TRUE(i == 0 || at > previous) << "decoded byte " << i;
      previous = at;
      unsigned char first[3];
      // An escape takes three bytes, so three are enough to decode the byte at this offset; near
      // the end fewer are left, and reading on would leave the sample.
      const uint32_t rest = std::min<uint32_t>(3, size - at);
      ASSERT_GT(decode_quoted_printable(src + at, rest, first), 0u);
      EXPECT_EQ(first[0], static_cast<unsigned char>(c.decoded[i])) << "decoded byte " << i;
    }
  }
}

TEST_F(Pipeline, BinaryBytesWithoutInterpretedSurfaces) {
  zuva_set_interpreted_surfaces(analyser_, 0);
  // The length is given because a string built from the literal alone would stop at the NUL, after
  // 21 of the 33 bytes.
  const ZuvaEncoding e = analyse(std::string("ASCII text with a NUL\0 byte in it", 33));
  EXPECT_EQ(e.charset, ZUVA_CS_UNKNOWN);
  EXPECT_EQ(error(), ZUVA_EGARBAGE);
}

TEST(PipelineLanguages, EightBitSampleWithoutEightBitCharsets) {
  ZuvaAnalyserState *analyser = zuva_analyser_alloc("__");
  // Each 8-bit byte would open a multibyte sequence in UTF-8 but is followed by a letter or the
  // end, so the sample is not UTF-8 either.
  const Bytes sample = {'a', 0xE9, 'b', 0xE8, 'c', 0xF2};
  const ZuvaEncoding e = zuva_analyse_const(analyser, sample.data(), static_cast<uint32_t>(sample.size()));
  EXPECT_EQ(e.charset, ZUVA_CS_UNKNOWN);
  EXPECT_EQ(zuva_errno(analyser), ZUVA_ENOCS8);
  zuva_analyser_free(analyser);
}

// 100 bytes of which the blanking leaves 9 (below the square root of 100)
// or 10.
TEST_F(Pipeline, FilteringMustLeaveTheSquareRoot) {
  // Without this the run of equal 8-bit bytes could be tried as a multibyte encoding before the
  // filtering is judged.
  zuva_set_multibyte(analyser_, 0);
  for (int kept : {9, 10}) {
    // The 8-bit bytes stand in one run at the end. Both 9 and 10 are more than the five text bytes
    // needed after a binary byte, so the whole run survives and the number kept is the number
    // left.
    std::string text(static_cast<size_t>(100 - kept), '\x01');
    text += std::string(static_cast<size_t>(kept), '\xe8');
    const ZuvaEncoding e = analyse(text);
    if (kept == 9) {
      EXPECT_EQ(error(), ZUVA_EFILTERED);
    } else {
      // Ten bytes meet the limit, but they need not lead to a charset, so any outcome other than
      // the filter error will do.
      EXPECT_NE(error(), ZUVA_EFILTERED);
    }
    (void)e;
  }
}

TEST(BinaryNoise, BlanksUpToAWholeRunOfText) {
  struct Case {
    std::string in;
    std::string out;
    uint32_t removed;
  };
  // After a binary byte everything is blanked until five letters or 8-bit bytes stand in a row,
  // and those five are then kept. In the second case the run "abc" is broken by a space, so all 7
  // bytes go. The literals are split because a hexadecimal escape would take a following "a" to
  // "f" as another digit.
  const Case cases[] = {
      {"\x01"
       "abcdefg",
       " abcdefg", 1},
      {"\x01"
       "abc 12",
       "       ", 7},
      {"ok \x02 xy\xe9\xe8zw tail", "ok   xy\xe9\xe8zw tail", 2},
      {"\x03"
       "ab\x04"
       "cdefgh",
       "    cdefgh", 4},  // a binary byte inside a run starts anew
      {"\x05"
       "abcd",
       "     ", 5},          // a run cut off by the end stays blank
      {"\x06  ", "   ", 3},  // spaces overwritten count too
  };
  for (const Case &c : cases) {
    Bytes buffer(c.in.begin(), c.in.end());
    CountChanges changes{};
    EXPECT_EQ(blank_binary_noise(buffer.data(), static_cast<uint32_t>(buffer.size()), changes), c.removed)
        << c.in;
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), c.out) << c.in;
    // The number removed and the count changes differ for spaces: in the last case three bytes are
    // blanked, but only the 06 changes a count, one less for it and one more for the space.
    EXPECT_EQ(changes, count_changes_between(c.in, c.out)) << c.in;
  }
}

// The blanking, which passes over words that cannot hold a binary byte,
// against the rule byte by byte: text with now and then a binary byte,
// DEL or a line end, at every offset from a word boundary.
TEST(BinaryNoise, WordSkipsBlankWhatTheRuleBlanks) {
  // The plain form of the rule, one byte at a time, kept simple so that it can serve as the
  // measure for the faster code. It blanks text provisionally after a binary byte and puts it back
  // when the run proves long enough.
  const auto blank_by_rule = [](Bytes &bytes) {
    uint32_t removed = 0;
    // How many more text bytes must follow in a row before text counts again; 0 means outside any
    // noise.
    unsigned countdown = 0;
    // The original values of the text bytes blanked since the last reset, at most four.
    Bytes saved;
    for (size_t i = 0; i < bytes.size(); i++) {
      const unsigned char c = bytes[i];
      // Tab, line feed, form feed and carriage return are left out, so they do not start noise,
      // though they do prolong it.
      const bool binary = c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
      const bool text = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
      if (binary || (countdown > 0 && !text)) {
        bytes[i] = ' ';
        removed++;
        countdown = 5;
        saved.clear();
      } else if (countdown > 0 && --countdown == 0) {
        // The fifth text byte, at i, has not been blanked, so the four saved ones go back to i - 4
        // up to i - 1 and are taken off the count again.
        for (size_t k = 0; k < saved.size(); k++) bytes[i - saved.size() + k] = saved[k];
        removed -= static_cast<uint32_t>(saved.size());
        saved.clear();
      } else if (countdown > 0) {
        saved.push_back(c);
        bytes[i] = ' ';
        removed++;
      }
    }
    return removed;
  };
  // A fixed seed, so that a failure comes back on the next run with the same standard library.
  std::mt19937 random(3);
  std::uniform_int_distribution<unsigned> percent(0, 99);
  // The first five are binary; the others are neither binary nor text, so they matter only by
  // breaking a run that has begun.
  const unsigned char rare[] = {0x00, 0x01, 0x0B, 0x1F, 0x7F, '\n', '\t', '\r', '7', '.'};
  // Growing sizes move the end of the sample through every position within a word.
  for (size_t size = 1; size < 400; size++) {
    Bytes in;
    for (size_t i = 0; i < size; i++) {
      const unsigned p = percent(random);
      // Of a hundred draws, 6 give a rare byte, 14 a space, 40 a lower-case letter and 40 a byte
      // from 0xBC to 0xE3. Runs of five text bytes are thus common, and so are runs cut short.
      const unsigned byte = p < 6    ? rare[percent(random) % std::size(rare)]
                            : p < 20 ? ' '
                            : p < 60 ? 'a' + p % 26
                                     : 0x80 + p;
      in.push_back(static_cast<unsigned char>(byte));
    }
    Bytes expected = in;
    const uint32_t expected_removed = blank_by_rule(expected);
    Bytes out = in;
    CountChanges changes{};
    EXPECT_EQ(blank_binary_noise(out.data(), static_cast<uint32_t>(size), changes), expected_removed) << size;
    EXPECT_EQ(out, expected) << size;
    EXPECT_EQ(changes, count_changes_between(in, out)) << size;
  }
}

// A sample whose only 8-bit bytes are box drawing: once they are blanked,
// what is left is ASCII surrounded by non-text data.
TEST(PipelineLanguages, BoxDrawingLeavesAscii) {
  ZuvaAnalyserState *analyser = zuva_analyser_alloc("ru");
  std::string text;
  for (int i = 0; i < 5; i++) text += "\xc9\xcd\xcd\xcd\xcd\xcd\xbb Table of contents \xba\n";
  const Bytes sample(text.begin(), text.end());  // code page 866 frames
  const ZuvaEncoding e = zuva_analyse_const(analyser, sample.data(), static_cast<uint32_t>(sample.size()));
  EXPECT_EQ(e.charset, zuva_name_to_charset("ascii"));
  // The binary bit and the line-end bit are set together, so each is tested on its own instead of
  // comparing the whole surface.
  EXPECT_NE(e.surface & ZUVA_SURFACE_EOL_BIN, 0u);
  EXPECT_NE(e.surface & ZUVA_SURFACE_EOL_LF, 0u);
  zuva_analyser_free(analyser);
}

// Slovene in ISO-8859-2 and windows-1250 differs only in š and ž: a text
// with č alone cannot tell them apart.
TEST(PipelineLanguages, AmbiguityBetweenIdenticalCharsets) {
  ZuvaAnalyserState *analyser = zuva_analyser_alloc("sl");
  const std::u32string text =
      text_of("Čas teče, čaj čaka na mizi, čeprav je čez čas. Čebela čaka cvet, čeprav čebelar čaka med.\n");
  const Bytes sample = *encode_code_page(text, zuva_name_to_charset("ISO-8859-2"));
  // Ambiguity has not been allowed yet, so a tie between two charsets is an error and not a guess.
  ZuvaEncoding e = zuva_analyse_const(analyser, sample.data(), static_cast<uint32_t>(sample.size()));
  EXPECT_EQ(e.charset, ZUVA_CS_UNKNOWN);
  EXPECT_EQ(zuva_errno(analyser), ZUVA_EWINNER);
  // The setting stays with the analyser and takes effect in the next analysis, so the same sample
  // is run once more.
  zuva_set_ambiguity(analyser, 1);
  e = zuva_analyse_const(analyser, sample.data(), static_cast<uint32_t>(sample.size()));
  EXPECT_EQ(zuva_errno(analyser), ZUVA_EOK);
  // The line-end hook prefers the charset whose convention is LF.
  EXPECT_EQ(e.charset, zuva_name_to_charset("ISO-8859-2"));
  zuva_analyser_free(analyser);
}

TEST(PipelineDeathTest, BrokenPreconditions) {
  // The statement runs in a child process, so the abort does not end the test program. The pattern
  // leaves the digits after "guess:" open, so that moving the assertion does not break the test.
  EXPECT_DEATH(zuva_analyse_const(nullptr, reinterpret_cast<const unsigned char *>("x"), 1),
               "guess:[0-9]+: assertion failed: analyser != NULL");
  ZuvaAnalyserState *analyser = zuva_analyser_alloc("ru");
  // The size is not 0, unlike in the empty sample, so here the null buffer is a broken
  // precondition. The parent's analyser survives the child's death and still has to be freed.
  EXPECT_DEATH(zuva_analyse(analyser, nullptr, 3), "guess:[0-9]+: assertion failed: buffer != NULL");
  zuva_analyser_free(analyser);
}

}  // namespace
