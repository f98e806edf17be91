// The conversion to UTF-8, case by case: what each charset family does with
// bytes that stand for no character, cut and broken sequences, lone
// surrogates; the arguments it refuses; the flags; the output's limit.

#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/convert.h"
#include "fixture_samples.h"
#include "sample_text.h"

namespace {

using zuva_test::charset_id;

// What one conversion gave, copied into plain values, so that the tests can compare it without
// owning the library's buffer.
struct Converted {
  ZuvaConvertError error;
  std::string text;  // the UTF-8, when converted
  // Counted in bytes of the input, not of the UTF-8: the first faulty or replaced byte, or the
  // input size when nothing went wrong.
  uint32_t offset;
  // Keeps a failure apart from an empty text, since text is "" in both cases.
  bool null_output;
};

// Runs one conversion, checks what holds for any outcome and releases the buffer. Tests that need
// another limit pass it as the last argument; the rest get the largest one.
Converted convert(const char *charset, ZuvaSurface surface, const std::string &bytes, uint32_t flags = 0,
                  uint32_t limit = LARGEST_TEXT) {
  // The pointer starts as its own address, so it is not null. Were it preset to null, a failing
  // conversion that never cleared it would go unnoticed. The odd start values of the size and the
  // offset below serve the same end.
  unsigned char *out = reinterpret_cast<unsigned char *>(&out);  // must be overwritten
  uint32_t out_size = 12345;
  uint32_t offset = 54321;
  const auto *buffer = reinterpret_cast<const unsigned char *>(bytes.data());
  const ZuvaConvertError error =
      convert_with_limit(charset_id(charset), surface, buffer, static_cast<uint32_t>(bytes.size()), flags,
                         limit, &out, &out_size, &offset);
  Converted result = {error, "", offset, out == nullptr};
  if (out != nullptr) {
    // The terminating NUL stands just past the counted text, so reading at index out_size is
    // within the buffer.
    EXPECT_EQ(out[out_size], 0) << "the text ends with a NUL";
    // The length is given because the text may itself contain NUL bytes, at which a plain C string
    // copy would stop.
    result.text.assign(reinterpret_cast<const char *>(out), out_size);
    // The buffer belongs to the caller and is released with free(), so it has to be copied before
    // this point.
    free(out);
  } else {
    EXPECT_EQ(out_size, 0u);
  }
  return result;
}

// ---- failures, one family after another ----

struct Failure {
  const char *what;
  const char *charset;
  ZuvaSurface surface;
  // A std::string, since UCS-2 and UCS-4 samples contain NUL bytes. Such rows pass their length
  // explicitly; without it the sample would end at the first NUL.
  std::string bytes;
  ZuvaConvertError error;
  uint32_t offset;
  // Left empty in the quoted-printable rows, where the test never compares it.
  std::string replaced;  // the text under ZUVA_CONVERT_REPLACE
};

// Some literals are split because a hex escape takes in every hex digit after it: "\x81c" would be
// one escape, not 0x81 and a "c". The number of U+FFFD matters too. Overlong C0 AF gives two, one
// for each byte, but the cut E2 82 gives one. In Big5 an unassigned C8 A1 is replaced whole, while
// 81 40 loses just the 0x81 and keeps "@". In "+AGEA-x" the base64 holds 24 bits: 16 make U+0061,
// 8 are left over, and the error stands at the closing "-", offset 5.
const Failure FAILURES[] = {
    // Bytes that stand for no character of the charset.
    {"code page gap", "CP1250", 0,
     "ab\x81"
     "c",
     ZUVA_CONVERT_EUNMAPPED, 2, "ab\uFFFDc"},
    {"KOI8-CS2 gap", "KOI8-CS2", 0, "x\xA1", ZUVA_CONVERT_EUNMAPPED, 1, "x\uFFFD"},
    {"8-bit byte in ASCII", "ascii", 0, "caf\xE9", ZUVA_CONVERT_EUNMAPPED, 3, "caf\uFFFD"},
    {"8-bit byte in UTF-7", "UTF-7", 0, "a\xE9", ZUVA_CONVERT_EUNMAPPED, 1, "a\uFFFD"},
    {"8-bit byte in TeX", "TeX", 0, "\\'e\xE9", ZUVA_CONVERT_EUNMAPPED, 3, "é\uFFFD"},
    {"8-bit byte in HZ", "HZ", 0, "a\xB0", ZUVA_CONVERT_EUNMAPPED, 1, "a\uFFFD"},
    {"GBK byte 0x80", "GBK", 0,
     "\x80"
     "a",
     ZUVA_CONVERT_EUNMAPPED, 0, "\uFFFDa"},
    {"GBK byte 0xFF", "GBK", 0, "\xD6\xD0\xFF", ZUVA_CONVERT_EUNMAPPED, 2, "中\uFFFD"},
    {"unassigned GBK code", "GBK", 0, "\xA2\xA0", ZUVA_CONVERT_EUNMAPPED, 0, "\uFFFD"},
    {"unassigned Big5 code", "BIG5", 0, "\xA4\xA4\xC8\xA1", ZUVA_CONVERT_EUNMAPPED, 2, "中\uFFFD"},
    {"byte below the Big5 leads", "BIG5", 0, "\x81\x40", ZUVA_CONVERT_EUNMAPPED, 0, "\uFFFD@"},
    // The user-defined rows, which the standard charsets leave empty and
    // CP932 gives private code points that no text can be read by.
    {"Shift_JIS user-defined row", "SHIFT_JIS", 0, "\x93\xFA\xF0\x40", ZUVA_CONVERT_EUNMAPPED, 2, "日\uFFFD"},
    {"CP932 user-defined row", "CP932", 0, "\xF0\x40", ZUVA_CONVERT_EUNMAPPED, 0, "\uFFFD"},
    {"EUC-JP user-defined row", "EUC-JP", 0, "\xF5\xA1", ZUVA_CONVERT_EUNMAPPED, 0, "\uFFFD"},
    {"EUC-KR user-defined row", "EUC-KR", 0, "\xC9\xA1", ZUVA_CONVERT_EUNMAPPED, 0, "\uFFFD"},
    {"Shift_JIS byte 0xA0", "SHIFT_JIS", 0, "\xA0", ZUVA_CONVERT_EUNMAPPED, 0, "\uFFFD"},
    {"EUC-KR trail below 0xA1", "EUC-KR", 0, "\xC7\x41", ZUVA_CONVERT_EUNMAPPED, 0, "\uFFFD"},
    {"unassigned GB2312 code in HZ", "HZ", 0, "~{\x2A\x21~}", ZUVA_CONVERT_EUNMAPPED, 2, "\uFFFD"},
    // Sequences that the charset does not allow.
    {"stray UTF-8 continuation", "UTF-8", 0,
     "a\x80"
     "b",
     ZUVA_CONVERT_EILSEQ, 1, "a\uFFFDb"},
    {"overlong UTF-8", "UTF-8", 0, "\xC0\xAF", ZUVA_CONVERT_EILSEQ, 0, "\uFFFD\uFFFD"},
    {"UTF-8 beyond U+10FFFF", "UTF-8", 0, "\xF4\x90\x80\x80", ZUVA_CONVERT_EILSEQ, 0,
     "\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"UTF-8 lead without continuation", "UTF-8", 0,
     "\xC3"
     "a",
     ZUVA_CONVERT_EILSEQ, 0, "\uFFFDa"},
    {"UCS-4 beyond U+10FFFF", "UCS-4", 0, std::string("\x00\x11\x00\x00", 4), ZUVA_CONVERT_EILSEQ, 0,
     "\uFFFD"},
    {"GBK lead before a space", "GBK", 0, "\xD6 ", ZUVA_CONVERT_EILSEQ, 0, "\uFFFD "},
    {"Shift_JIS lead before a space", "SHIFT_JIS", 0, "\x82 ", ZUVA_CONVERT_EILSEQ, 0, "\uFFFD "},
    {"EUC-JP katakana shift before a kanji", "EUC-JP", 0, "\x8E\xE6\xFC", ZUVA_CONVERT_EILSEQ, 0, "\uFFFD脣"},
    {"UTF-7 plus before no base64", "UTF-7", 0, "a+!", ZUVA_CONVERT_EILSEQ, 1, "a\uFFFD!"},
    {"UTF-7 run with bits left over", "UTF-7", 0, "+AGEA-x", ZUVA_CONVERT_EILSEQ, 5, "a\uFFFDx"},
    {"HZ unknown escape", "HZ", 0, "a~xb", ZUVA_CONVERT_EILSEQ, 1, "a\uFFFDxb"},
    {"HZ line break in a section", "HZ", 0, "~{VP\nND~}", ZUVA_CONVERT_EILSEQ, 4, "中\uFFFD文"},
    {"quoted-printable in lower case", "ISO-8859-2", ZUVA_SURFACE_QP, "=A9=e9", ZUVA_CONVERT_EILSEQ, 3, ""},
    {"quoted-printable = before a blank and text", "ISO-8859-2", ZUVA_SURFACE_QP, "a=E9= x=\n",
     ZUVA_CONVERT_EILSEQ, 4, ""},
    // Text that ends inside a character.
    {"UTF-8 cut", "UTF-8", 0, "ab\xE2\x82", ZUVA_CONVERT_ETRUNCATED, 2, "ab\uFFFD"},
    {"UCS-2 of odd length", "UCS-2", 0,
     std::string("\x00"
                 "a\x04",
                 3),
     ZUVA_CONVERT_ETRUNCATED, 2, "a\uFFFD"},
    {"UCS-4 cut", "UCS-4", 0,
     std::string("\x00\x00\x00"
                 "a\x00\x00",
                 6),
     ZUVA_CONVERT_ETRUNCATED, 4, "a\uFFFD"},
    {"GBK lead at the end", "GBK", 0, "a\xD6", ZUVA_CONVERT_ETRUNCATED, 1, "a\uFFFD"},
    {"EUC-JP three-byte code cut", "EUC-JP", 0, "a\x8F\xB0", ZUVA_CONVERT_ETRUNCATED, 1, "a\uFFFD"},
    {"CP949 lead at the end", "CP949", 0, "\xC7\xD1\x81", ZUVA_CONVERT_ETRUNCATED, 2, "한\uFFFD"},
    {"UTF-7 plus at the end", "UTF-7", 0, "a+", ZUVA_CONVERT_ETRUNCATED, 1, "a\uFFFD"},
    {"UTF-16 pair cut", "UCS-2", 0,
     std::string("\x00"
                 "a\xD8\x3D",
                 4),
     ZUVA_CONVERT_ETRUNCATED, 2, "a\uFFFD"},
    // Surrogates without their other half.
    {"UTF-16 low half alone", "UCS-2", ZUVA_SURFACE_PERM_21, std::string("a\x00\x00\xDC", 4),
     ZUVA_CONVERT_ESURROGATE, 2, "a\uFFFD"},
    {"UTF-16 high half before a letter", "UCS-2", 0,
     std::string("\xD8\x3D\x00"
                 "a",
                 4),
     ZUVA_CONVERT_ESURROGATE, 0, "\uFFFDa"},
    {"surrogate in UTF-8 form", "UTF-8", 0, "\xED\xA0\x80", ZUVA_CONVERT_ESURROGATE, 0, "\uFFFD\uFFFD\uFFFD"},
    {"surrogate in UCS-4", "UCS-4", ZUVA_SURFACE_PERM_4321, std::string("\x00\xD8\x00\x00", 4),
     ZUVA_CONVERT_ESURROGATE, 0, "\uFFFD"},
    // A unit of UTF-7 stands where its last base64 byte is.
    {"UTF-7 high half alone", "UTF-7", 0, "+2D0-", ZUVA_CONVERT_ESURROGATE, 3, "\uFFFD"},
};

// Each row is converted twice. The strict run must stop with the row's error and no text; the run
// with ZUVA_CONVERT_REPLACE must succeed and still report where the first fault was.
TEST(Convert, FailuresReportTheFirstByteAndReplaceOnRequest) {
  for (const Failure &f : FAILURES) {
    SCOPED_TRACE(f.what);
    const Converted strict = convert(f.charset, f.surface, f.bytes);
    EXPECT_EQ(strict.error, f.error) << zuva_convert_strerror(strict.error);
    EXPECT_EQ(strict.offset, f.offset);
    EXPECT_TRUE(strict.null_output);

    const Converted replaced = convert(f.charset, f.surface, f.bytes, ZUVA_CONVERT_REPLACE);
    if ((f.surface & ZUVA_SURFACE_QP) != 0) {
      // Broken quoted-printable has no character to stand in for it.
      EXPECT_EQ(replaced.error, f.error);
      // Nothing more to compare: replacement works on characters, and here the layer beneath them
      // failed, so the error is the same with and without the flag.
      continue;
    }
    EXPECT_EQ(replaced.error, ZUVA_CONVERT_OK) << zuva_convert_strerror(replaced.error);
    EXPECT_EQ(replaced.text, f.replaced);
    EXPECT_EQ(replaced.offset, f.offset) << "the first replaced byte";
  }
}

TEST(Convert, OffsetsOfQuotedPrintableTextAreInTheCallersBytes) {
  // "=A9" decodes to one byte; the unmapped 0x81 of the decoded text is
  // the escape at offset 4 of the input.
  Converted c = convert("CP1250", ZUVA_SURFACE_QP, "=8Aa=81b");
  EXPECT_EQ(c.error, ZUVA_CONVERT_EUNMAPPED);
  // In the decoded text 0x81 has index 2, after 0x8A and "a". The expected 4 shows that the index
  // is mapped back to the "=" that starts the escape.
  EXPECT_EQ(c.offset, 4u);
  // A plain byte after a soft line break.
  c = convert("ascii", ZUVA_SURFACE_QP, "ab=\ncd=3D\xE9");
  EXPECT_EQ(c.error, ZUVA_CONVERT_EUNMAPPED);
  // The decoded text is "abcd=" and then 0xE9 at index 5. The soft break adds two input bytes and
  // the "=3D" escape two more, which makes 9.
  EXPECT_EQ(c.offset, 9u);
}

TEST(Convert, QuotedPrintableSoftBreaksTakeOneLineEndAndEndTheText) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // A soft break takes "=", any blanks after it and a single line end, where CR LF counts as one.
  // So in "abc=\n\nxyz" the first line feed goes and the second stays as text. A "=" as the very
  // last byte also vanishes. Blanks followed by text instead of a line end are an error, which a
  // row of FAILURES covers.
  const Case cases[] = {
      {"abc=\n\nxyz", "abc\nxyz"},
      {"abc=\r\n\r\nxyz", "abc\r\nxyz"},
      {"abc=\n", "abc"},
      {"abc=\r\n", "abc"},
      {"abc= \t\nxyz=", "abcxyz"},
      {"Minul=E9 leto sme str=E1vili v=\n\nhor=E1"
       "ch. Ka=BE"
       "d=FD de=F2=\n",
       "Minulé leto sme strávili v\nhorách. Každý deň"},
  };
  for (const Case &c : cases) {
    const Converted converted = convert("ISO-8859-2", ZUVA_SURFACE_QP, c.bytes);
    EXPECT_EQ(converted.error, ZUVA_CONVERT_OK) << c.bytes;
    EXPECT_EQ(converted.text, c.text) << c.bytes;
  }
}

TEST(Convert, SuccessReportsNoReplacementWithTheInputSize) {
  const Converted c = convert("KOI8-R", 0, "\xF0\xD2\xC9");
  EXPECT_EQ(c.error, ZUVA_CONVERT_OK);
  EXPECT_EQ(c.text, "При");
  // Three input bytes become six bytes of UTF-8, so the 3 shows that the offset counts the input.
  EXPECT_EQ(c.offset, 3u);
}

// ---- arguments ----

TEST(Convert, RefusesUnknownCharsetsSurfacesAndFlags) {
  struct Refusal {
    int32_t charset;
    ZuvaSurface surface;
    uint32_t flags;
    ZuvaConvertError error;
  };
  const int32_t cp1251 = charset_id("CP1251");
  const int32_t ucs2 = charset_id("UCS-2");
  const int32_t ucs4 = charset_id("UCS-4");
  // Charset numbers run from 0 to the count less one, so the count itself is the first invalid
  // number. Some surfaces are refused just in combination or for one width: UCS-2 takes PERM_21 or
  // PERM_MIX alone but not both, and UCS-4 takes PERM_21 but not PERM_MIX. Bits 512 and 16 stand
  // for unknown surfaces and flags.
  const Refusal refusals[] = {
      {ZUVA_CS_UNKNOWN, 0, 0, ZUVA_CONVERT_ECHARSET},
      {static_cast<int32_t>(zuva_number_of_charsets()), 0, 0, ZUVA_CONVERT_ECHARSET},
      {cp1251, ZUVA_SURFACE_PERM_21, 0, ZUVA_CONVERT_ESURFACE},
      {ucs2, ZUVA_SURFACE_PERM_4321, 0, ZUVA_CONVERT_ESURFACE},
      {ucs2, ZUVA_SURFACE_PERM_21 | ZUVA_SURFACE_PERM_MIX, 0, ZUVA_CONVERT_ESURFACE},
      {ucs4, ZUVA_SURFACE_PERM_MIX, 0, ZUVA_CONVERT_ESURFACE},
      {cp1251, ZUVA_SURFACE_REMOVE, 0, ZUVA_CONVERT_ESURFACE},
      {cp1251, ZUVA_SURFACE_UNKNOWN, 0, ZUVA_CONVERT_ESURFACE},
      {cp1251, 512, 0, ZUVA_CONVERT_ESURFACE},
      {cp1251, 0, 16, ZUVA_CONVERT_EFLAGS},
  };
  const unsigned char text[] = "text";
  for (const Refusal &r : refusals) {
    SCOPED_TRACE(testing::Message() << r.charset << " " << r.surface << " " << r.flags);
    // Any non-null address will do. It must be replaced by null, as must the two values of 1 below
    // by zero, even though the call is refused before any text is read.
    unsigned char *out = const_cast<unsigned char *>(text);
    uint32_t out_size = 1;
    uint32_t offset = 1;
    EXPECT_EQ(zuva_convert_to_utf8(r.charset, r.surface, text, 4, r.flags, &out, &out_size, &offset),
              r.error);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(out_size, 0u);
    EXPECT_EQ(offset, 0u);
  }
}

TEST(Convert, LineEndBitsOnlyDescribeTheText) {
  // All three bits are set at once, which no real text could match. The CR LF, the lone LF and the
  // 0x01 must still come through unchanged; changing line ends takes the ZUVA_CONVERT_LF flag.
  const ZuvaSurface eol = ZUVA_SURFACE_EOL_CRLF | ZUVA_SURFACE_EOL_BIN | ZUVA_SURFACE_EOL_MIX;
  const Converted c = convert("ISO-8859-2", eol, "\xA9\r\n\x01\n");
  EXPECT_EQ(c.error, ZUVA_CONVERT_OK);
  EXPECT_EQ(c.text, "Š\r\n\x01\n");
}

// Each statement runs in a child process, whose death must print the named condition, so the
// expected strings have to match the text of the checks in the library. The null last argument is
// not what kills these calls, since the error offset is optional.
TEST(ConvertDeathTest, NullPointersAreBrokenPreconditions) {
  const unsigned char text[] = "a";
  unsigned char *out = nullptr;
  uint32_t size = 0;
  const int32_t ascii = charset_id("ascii");
  // The size is 0 here: even an empty text needs a non-null buffer.
  EXPECT_DEATH(zuva_convert_to_utf8(ascii, 0, nullptr, 0, 0, &out, &size, nullptr), "buffer != NULL");
  EXPECT_DEATH(zuva_convert_to_utf8(ascii, 0, text, 1, 0, nullptr, &size, nullptr), "out != NULL");
  EXPECT_DEATH(zuva_convert_to_utf8(ascii, 0, text, 1, 0, &out, nullptr, nullptr), "out_size != NULL");
  EXPECT_DEATH(zuva_analyse_and_convert_to_utf8(nullptr, text, 1, 0, nullptr, &out, &size, nullptr),
               "analyser != NULL");
}

TEST(Convert, ErrorOffsetMayBeLeftOut) {
  const unsigned char text[] = "a\x81";
  unsigned char *out = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(zuva_convert_to_utf8(charset_id("CP1250"), 0, text, 2, 0, &out, &size, nullptr),
            ZUVA_CONVERT_EUNMAPPED);
  // With size 1 the conversion ends before the 0x81 that made the call above fail, so the same
  // buffer now succeeds.
  EXPECT_EQ(zuva_convert_to_utf8(charset_id("CP1250"), 0, text, 1, 0, &out, &size, nullptr), ZUVA_CONVERT_OK);
  EXPECT_STREQ(reinterpret_cast<char *>(out), "a");
  free(out);
}

TEST(Convert, EmptyTextGivesAnEmptyString) {
  for (const char *charset : {"UTF-8", "UCS-2", "CP1251", "GBK", "UTF-7"}) {
    SCOPED_TRACE(charset);
    const Converted c = convert(charset, 0, "");
    EXPECT_EQ(c.error, ZUVA_CONVERT_OK);
    // An empty text still yields an allocated buffer holding just the NUL, which the caller has to
    // free. Null is kept for failures.
    EXPECT_FALSE(c.null_output);
    EXPECT_EQ(c.text, "");
    EXPECT_EQ(c.offset, 0u);
  }
}

// ---- flags ----

TEST(Convert, LineEndsStayOrBecomeLineFeeds) {
  const std::string mixed = "a\r\nb\rc\nd\r\r\ne\r";
  EXPECT_EQ(convert("ascii", 0, mixed).text, mixed);
  // CR LF gives one line feed and a lone CR gives one as well. So "d\r\r\ne" gets two, one for the
  // first CR and one for the pair after it, and the CR that ends the text is converted too.
  EXPECT_EQ(convert("ascii", 0, mixed, ZUVA_CONVERT_LF).text, "a\nb\nc\nd\n\ne\n");
  // In UCS-2 the line ends are units, and become bytes only in UTF-8.
  const std::string ucs2 = std::string("\x00\r\x00\n\x04\x10\x00\r", 8);
  // The units are 000D 000A 0410 000D. The first two merge into one line feed although a zero byte
  // stands between their bytes, U+0410 passes through, and the last CR becomes a line feed.
  EXPECT_EQ(convert("UCS-2", 0, ucs2, ZUVA_CONVERT_LF).text, "\nА\n");
}

TEST(Convert, LeadingByteOrderMarkIsDroppedOrKept) {
  struct Marked {
    const char *charset;
    ZuvaSurface surface;
    std::string bytes;
  };
  // Each row is a mark and "ab" in its own charset and byte order. In UTF-7 the mark is "+/v8-":
  // the three base64 digits hold 18 bits, of which the first 16 are FEFF and the last two are zero
  // padding.
  const Marked marked[] = {
      {"UTF-8", 0,
       "\xEF\xBB\xBF"
       "ab"},
      {"UCS-2", 0,
       std::string("\xFE\xFF\x00"
                   "a\x00"
                   "b",
                   6)},
      {"UCS-2", ZUVA_SURFACE_PERM_21,
       std::string("\xFF\xFE"
                   "a\x00"
                   "b\x00",
                   6)},
      {"UCS-4", ZUVA_SURFACE_PERM_4321,
       std::string("\xFF\xFE\x00\x00"
                   "a\x00\x00\x00"
                   "b\x00\x00\x00",
                   12)},
      {"UTF-7", 0, "+/v8-ab"},
  };
  for (const Marked &m : marked) {
    SCOPED_TRACE(m.charset);
    EXPECT_EQ(convert(m.charset, m.surface, m.bytes).text, "ab");
    EXPECT_EQ(convert(m.charset, m.surface, m.bytes, ZUVA_CONVERT_KEEP_BOM).text, "\uFEFFab");
  }
  // Only a leading mark is one: further on U+FEFF is a character.
  EXPECT_EQ(convert("UTF-8", 0, "a\xEF\xBB\xBF").text, "a\uFEFF");
}

TEST(Convert, MixedByteOrderFollowsEveryMark) {
  // A little-endian chunk, then a big-endian one, each with its mark; the
  // first chunk without one, read as the analysis reads it.
  const std::string chunks = std::string(
      "a\x00\xFE\xFF\x00"
      "b\xFE\xFF\x00"
      "c",
      10);
  // The bytes split into 61 00, read as little endian, then FE FF 00 62 and FE FF 00 63, both big
  // endian by their marks. Every mark is dropped here, not just a leading one; the line below
  // shows that each of them is kept with ZUVA_CONVERT_KEEP_BOM.
  EXPECT_EQ(convert("UCS-2", ZUVA_SURFACE_PERM_MIX, chunks).text, "abc");
  EXPECT_EQ(convert("UCS-2", ZUVA_SURFACE_PERM_MIX, chunks, ZUVA_CONVERT_KEEP_BOM).text, "a\uFEFFb\uFEFFc");
}

TEST(Convert, UcsFourInEveryByteOrder) {
  struct Order {
    ZuvaSurface surface;
    std::string bytes;  // U+0416 U+1F600
  };
  // U+1F600 is 00 01 F6 00 in plain order. PERM_4321 reverses the four bytes to 00 F6 01 00,
  // PERM_21 swaps within each pair to 01 00 00 F6, and both together swap the two halves to F6 00
  // 00 01.
  const Order orders[] = {
      {0, std::string("\x00\x00\x04\x16\x00\x01\xF6\x00", 8)},
      {ZUVA_SURFACE_PERM_4321, std::string("\x16\x04\x00\x00\x00\xF6\x01\x00", 8)},
      {ZUVA_SURFACE_PERM_4321 | ZUVA_SURFACE_PERM_21, std::string("\x04\x16\x00\x00\xF6\x00\x00\x01", 8)},
      {ZUVA_SURFACE_PERM_21, std::string("\x00\x00\x16\x04\x01\x00\x00\xF6", 8)},
  };
  for (const Order &o : orders) {
    SCOPED_TRACE(o.surface);
    EXPECT_EQ(convert("UCS-4", o.surface, o.bytes).text, "Ж😀");
  }
}

TEST(Convert, SurrogatePairsJoin) {
  // D83D DE00 joins as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. In the UTF-7 line the six base64
  // digits hold 36 bits: the same two units and four zero bits of padding.
  EXPECT_EQ(convert("UCS-2", 0, std::string("\xD8\x3D\xDE\x00", 4)).text, "😀");
  EXPECT_EQ(convert("UTF-7", 0, "+2D3eAA-").text, "😀");
  EXPECT_EQ(convert("UTF-8", 0, "\xF0\x9F\x98\x80").text, "😀");
}

// ---- the charsets with structure of their own ----

TEST(Convert, TexAccentCommandsBecomeLetters) {
  struct Tex {
    std::string tex;
    std::string text;
  };
  // A command named by a sign takes its letter directly, as in \'e, while one named by a letter
  // needs a blank or a brace first, since \vz would be another command's name. Blanks inside the
  // braces are skipped, and the empty group after \i{} stays as text. With no single code point
  // for the pair, the mark follows the letter; \t puts it after the first of its two. A doubled
  // backslash starts no accent, and an unclosed brace leaves the command as it was.
  const Tex cases[] = {
      {"\\'e \\`a \\^o \\\"u \\~n \\=a \\.z", "é à ô ü ñ ā ż"},
      {"\\v{z}\\v z\\v{ r}\\H o\\c c\\k a\\r u\\u g\\d s\\b b", "žžřőçąůğṣḇ"},
      {"\\'{\\i}\\'\\i{}\\v{\\j}", "íí{}ǰ"},
      {"\\'{{e}}", "é"},
      // No precomposed letter: the letter and the combining mark.
      {"\\v x\\t oo", "x\u030Co\u0361o"},
      // Not accent commands: text that stays as it is.
      {"\\vz \\'1 \\\\'e \\'{e \\ss\\", "\\vz \\'1 \\\\'e \\'{e \\ss\\"},
  };
  for (const Tex &c : cases) {
    SCOPED_TRACE(c.tex);
    EXPECT_EQ(convert("TeX", 0, c.tex).text, c.text);
  }
}

TEST(Convert, HzSectionsAndEscapes) {
  // "~~" stands for one tilde, and "~" before a line feed disappears along with it, which joins
  // "c" and "d". Inside the section each byte is a GB2312 byte without its high bit: "VP" is 56
  // 50, thus D6 D0, the first character.
  EXPECT_EQ(convert("HZ", 0, "a~~b~{VPND~}c~\nd").text, "a~b中文cd");
  // A section that the text ends in closes with it.
  EXPECT_EQ(convert("HZ", 0, "~{VP").text, "中");
  // GB2312 reads 0xA1A4 as the katakana middle dot, where GBK has U+00B7.
  EXPECT_EQ(convert("HZ", 0, "~{!$~}").text, "\u30FB");
  EXPECT_EQ(convert("GBK", 0, "\xA1\xA4").text, "\u00B7");
}

// Each read as Python's codec of the charset and glibc's iconv read it:
// the two-byte codes, Shift_JIS' single-byte katakana, EUC-JP's katakana
// after 0x8E and its three-byte JIS X 0212 codes, CP932's NEC and IBM
// rows, and CP949's syllables beyond KS X 1001.
TEST(Convert, JapaneseAndKoreanAsPythonAndIconvReadThem) {
  struct Case {
    const char *charset;
    std::string bytes;
    const char *text;
  };
  // The rows show where related charsets part. Half-width katakana B6 stands alone in Shift_JIS
  // but needs 8E before it in EUC-JP. CP949 accepts 81 41, with a trail byte below A1, while
  // EUC-KR rejects such a trail, as FAILURES shows.
  const Case cases[] = {
      {"SHIFT_JIS", "\x93\xFA\x96\x7B\x8C\xEA \xB6\xC5", "日本語 ｶﾅ"},
      {"CP932", "\x87\x40\xED\x40\x81\x60", "①纊～"},
      {"EUC-JP", "\xC6\xFC\xCB\xDC\x8E\xB6\x8F\xB0\xA1", "日本ｶ丂"},
      {"EUC-KR", "\xC7\xD1\xB1\xB9\xBE\xEE", "한국어"},
      {"CP949", "\xC7\xD1\x81\x41\xB1\xB9", "한갂국"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.charset);
    EXPECT_EQ(convert(c.charset, 0, c.bytes).text, c.text);
  }
  // Shift_JIS reads its wave dash as Python and glibc do, CP932 as Windows.
  EXPECT_EQ(convert("SHIFT_JIS", 0, "\x81\x60").text, "\u301C");
}

TEST(Convert, CodePagesWithoutSystemConverters) {
  struct CodePage {
    const char *charset;
    std::string bytes;
    std::string text;
  };
  // The Cork row needs its length because it starts with a NUL byte: this charset has printable
  // characters at 0x00 and 0x7F, where others have controls.
  const CodePage pages[] = {
      {"KEYBCS2", "\x87\x82", "čé"},
      {"KOI8-CS2", "\xC3\xD7", "čé"},
      {"Cork", std::string("\x00\x7F", 2), "`‐"},
      {"ISO-IR-179", "\xC7\xE0", "Čį"},
      {"KOI8-UNI", "\xAD\xBD", "ґҐ"},
      {"ECMA-113", "\xA1\xB0", "ђ№"},
  };
  for (const CodePage &p : pages) {
    SCOPED_TRACE(p.charset);
    EXPECT_EQ(convert(p.charset, 0, p.bytes).text, p.text);
  }
}

// ---- the limit ----

TEST(Convert, TextBeyondTheLimitIsTooBig) {
  // 300 Cyrillic letters in one byte each take 600 bytes of UTF-8.
  const std::string cyrillic(300, '\xC0');
  // The limit is inclusive and does not count the terminating NUL: 600 bytes fit in 600. One byte
  // less fails below, even with ZUVA_CONVERT_REPLACE, which does not turn this error into a
  // success.
  EXPECT_EQ(convert("CP1251", 0, cyrillic, 0, 600).error, ZUVA_CONVERT_OK);
  const Converted c = convert("CP1251", 0, cyrillic, ZUVA_CONVERT_REPLACE, 599);
  EXPECT_EQ(c.error, ZUVA_CONVERT_ETOOBIG);
  EXPECT_EQ(c.offset, 300u);
  EXPECT_TRUE(c.null_output);
  // A text that passes the limit by far stops where a chunk starts.
  const std::string long_text(3 * CHUNK, '\xC0');
  // The first chunk alone gives 2 * CHUNK bytes of UTF-8, already over the limit, so the
  // conversion gives up before the second chunk. The offset is therefore CHUNK and not the size of
  // the input.
  const Converted stopped = convert("CP1251", 0, long_text, 0, CHUNK);
  EXPECT_EQ(stopped.error, ZUVA_CONVERT_ETOOBIG);
  EXPECT_EQ(stopped.offset, CHUNK);
}

TEST(Convert, EveryErrorHasItsMessage) {
  EXPECT_STREQ(zuva_convert_strerror(ZUVA_CONVERT_OK), "OK");
  EXPECT_STREQ(zuva_convert_strerror(ZUVA_CONVERT_EUNMAPPED),
               "Byte that stands for no character of the charset");
  EXPECT_STREQ(zuva_convert_strerror(ZUVA_CONVERT_ENOANSWER), "The analysis found no encoding");
  // The loop relies on the error codes being consecutive, with ZUVA_CONVERT_ENOANSWER the highest.
  // A code added after it must become the new bound here and in the check of the first unknown
  // value below.
  for (ZuvaConvertError e = ZUVA_CONVERT_OK; e <= ZUVA_CONVERT_ENOANSWER; e++)
    EXPECT_STRNE(zuva_convert_strerror(e), "Unknown conversion error") << e;
  EXPECT_STREQ(zuva_convert_strerror(ZUVA_CONVERT_ENOANSWER + 1), "Unknown conversion error");
  EXPECT_STREQ(zuva_convert_strerror(-1), "Unknown conversion error");
}

// ---- analysis and conversion in one call ----

TEST(AnalyseAndConvert, GivesTheTextOrTheAnalysisError) {
  zuva_test::Analyser analyser = zuva_test::make_analyser("ru");
  const zuva_test::Bytes russian = zuva_test::read_fixture("ru");
  // The expected text is the fixture itself: it is decoded, put into KOI8-R, and has to come back
  // byte for byte.
  const std::optional<zuva_test::Bytes> koi8 =
      zuva_test::encode_code_page(zuva_test::decode_utf8(russian), charset_id("KOI8-R"));
  // ASSERT rather than EXPECT, because the value is dereferenced below and the test cannot go on
  // without it.
  ASSERT_TRUE(koi8.has_value());
  unsigned char *out = nullptr;
  uint32_t size = 0;
  uint32_t offset = 0;
  ZuvaEncoding found{};
  const ZuvaConvertError ok = zuva_analyse_and_convert_to_utf8(
      analyser.get(), koi8->data(), static_cast<uint32_t>(koi8->size()), 0, &found, &out, &size, &offset);
  ASSERT_EQ(ok, ZUVA_CONVERT_OK) << zuva_convert_strerror(ok);
  EXPECT_EQ(found.charset, charset_id("KOI8-R"));
  EXPECT_EQ(zuva_test::Bytes(out, out + size), russian);
  EXPECT_EQ(offset, koi8->size());
  // Freed before the next call, which reuses the pointer and would otherwise leak this buffer.
  free(out);

  const unsigned char empty[] = "";
  // The variables still hold the results of the successful call, so the checks below prove that a
  // failed analysis resets the encoding, the pointer and the size.
  const ZuvaConvertError none =
      zuva_analyse_and_convert_to_utf8(analyser.get(), empty, 0, 0, &found, &out, &size, &offset);
  EXPECT_EQ(none, ZUVA_CONVERT_ENOANSWER);
  // The conversion error just says that there is no answer; the reason has to be asked from the
  // analyser.
  EXPECT_EQ(zuva_errno(analyser.get()), ZUVA_EEMPTY);
  EXPECT_EQ(found.charset, ZUVA_CS_UNKNOWN);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(size, 0u);
}

}  // namespace

// ---- any bytes at all ----

// Random bytes through every charset, byte order and flag: a conversion
// either fails with its error, or gives well-formed UTF-8; and with
// ZUVA_CONVERT_REPLACE only a surface can make it fail (a byte order that
// the charset cannot carry, quoted-printable that is not).
TEST(Convert, AnyBytesGiveWellFormedUtf8OrAnError) {
  // The seed is fixed and the numbers are used directly, without a library distribution, so each
  // run tests the same bytes and a failure can be repeated.
  std::mt19937 random(20261224);
  // Bytes that matter to some charset, and any others.
  static const char INTERESTING[] = "\0\r\n\\'{}~+-=AZaz09/\x80\xA1\xC0\xD6\xE2\xED\xF0\xFE\xFF";
  // The list starts with a NUL, so the length has to be given. Subtracting 1 leaves out the NUL
  // that ends the literal but keeps the listed one.
  const std::string interesting(INTERESTING, sizeof INTERESTING - 1);
  // Every charset meets every one of these, including those it cannot carry; such pairs are
  // expected to fail with ZUVA_CONVERT_ESURFACE.
  const ZuvaSurface surfaces[] = {0,
                                  ZUVA_SURFACE_PERM_21,
                                  ZUVA_SURFACE_PERM_4321,
                                  ZUVA_SURFACE_PERM_4321 | ZUVA_SURFACE_PERM_21,
                                  ZUVA_SURFACE_PERM_MIX,
                                  ZUVA_SURFACE_QP};
  const uint32_t flag_sets[] = {0, ZUVA_CONVERT_REPLACE,
                                ZUVA_CONVERT_REPLACE | ZUVA_CONVERT_LF | ZUVA_CONVERT_KEEP_BOM};
  const int32_t utf8 = charset_id("UTF-8");
  for (int32_t charset = 0; charset < static_cast<int32_t>(zuva_number_of_charsets()); charset++) {
    for (int sample = 0; sample < 300; sample++) {
      // The length is 0 to 47 bytes, so empty texts and cut characters both occur. Each sample
      // then goes through 6 surfaces and 3 flag sets, which makes 5400 conversions for each
      // charset.
      std::string bytes(random() % 48, '\0');
      for (char &b : bytes)
        b = random() % 2 != 0 ? interesting[random() % interesting.size()] : static_cast<char>(random());
      const auto *buffer = reinterpret_cast<const unsigned char *>(bytes.data());
      const auto size = static_cast<uint32_t>(bytes.size());
      for (const ZuvaSurface surface : surfaces) {
        for (const uint32_t flags : flag_sets) {
          SCOPED_TRACE(testing::Message() << charset << " " << surface << " " << flags << " " << sample);
          unsigned char *out = nullptr;
          uint32_t out_size = 0;
          uint32_t offset = 0;
          const ZuvaConvertError error =
              zuva_convert_to_utf8(charset, surface, buffer, size, flags, &out, &out_size, &offset);
          if (error != ZUVA_CONVERT_OK) {
            EXPECT_EQ(out, nullptr);
            EXPECT_LE(offset, size);
            // The second case is limited to quoted-printable: under any other surface an illegal
            // sequence is one of characters, which replacement has to absorb.
            const bool surface_failure = error == ZUVA_CONVERT_ESURFACE ||
                                         (error == ZUVA_CONVERT_EILSEQ && surface == ZUVA_SURFACE_QP);
            if ((flags & ZUVA_CONVERT_REPLACE) != 0) {
              EXPECT_TRUE(surface_failure) << zuva_convert_strerror(error);
            }
            continue;
          }
          EXPECT_LE(offset, size);
          // Well-formed UTF-8 converts to itself.
          unsigned char *again = nullptr;
          uint32_t again_size = 0;
          // ZUVA_CONVERT_KEEP_BOM is needed for the comparison: the first result may begin with
          // U+FEFF, which the second conversion would otherwise drop.
          ASSERT_EQ(zuva_convert_to_utf8(utf8, 0, out, out_size, ZUVA_CONVERT_KEEP_BOM, &again, &again_size,
                                         nullptr),
                    ZUVA_CONVERT_OK);
          // Compared with explicit lengths, because NUL is among the sampled bytes and may be in
          // the text.
          EXPECT_EQ(std::string(reinterpret_cast<char *>(again), again_size),
                    std::string(reinterpret_cast<char *>(out), out_size));
          free(again);
          free(out);
        }
      }
    }
  }
}
