// Round trips: the text fixtures of every language, encoded apart from the
// library in every charset of the language, in the Unicode forms and byte
// orders, with each line-end convention and quoted-printable, then
// analysed and converted back, must give the fixture byte for byte.
//
// The code pages are encoded with the C library's iconv(3) under the
// charset's iconv name.  Those that iconv lacks (KEYBCS2, KOI8-CS2, Cork,
// ISO-IR-179, KOI8-UNI) are encoded through the library's own maps: for
// them the trip checks the conversion, and tests/test_unicodemap.cpp the
// maps.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture_samples.h"
#include "sample_encoders.h"
#include "sample_text.h"

namespace {

using zuva_test::Bytes;
using zuva_test::charset_id;
using zuva_test::encode_code_page;
using zuva_test::encode_hz;
using zuva_test::encode_quoted_printable_lines;
using zuva_test::encode_units;
using zuva_test::encode_utf16;
using zuva_test::encode_utf8;
using zuva_test::Eol;
using zuva_test::EOLS;
using zuva_test::fixture_text;
using zuva_test::LANGUAGE_TEXTS;
using zuva_test::with_line_ends;

struct Trip {
  std::string name;
  const char *language;
  Bytes sample;
  int32_t charset;      // what the sample is in
  ZuvaSurface surface;  // and its surface
  bool analysable;      // whether the analysis can tell
};

struct Converted {
  ZuvaConvertError error;
  Bytes text;
};

Converted convert(int32_t charset, ZuvaSurface surface, const Bytes &sample, uint32_t flags) {
  unsigned char *out = nullptr;
  uint32_t size = 0;
  const ZuvaConvertError error = zuva_convert_to_utf8(
      charset, surface, sample.data(), static_cast<uint32_t>(sample.size()), flags, &out, &size, nullptr);
  Converted c = {error, out == nullptr ? Bytes() : Bytes(out, out + size)};
  free(out);
  return c;
}

Converted analyse_and_convert(const char *language, const Bytes &sample) {
  zuva_test::Analyser analyser = zuva_test::make_analyser(language);
  unsigned char *out = nullptr;
  uint32_t size = 0;
  const ZuvaConvertError error = zuva_analyse_and_convert_to_utf8(
      analyser.get(), sample.data(), static_cast<uint32_t>(sample.size()), 0, nullptr, &out, &size, nullptr);
  Converted c = {error, out == nullptr ? Bytes() : Bytes(out, out + size)};
  free(out);
  return c;
}

// Converts the trip's sample with its own encoding, with its line ends and
// with LF, and with the encoding that the analysis finds.
void check_trip(const Trip &trip, const Bytes &text, const Bytes &text_lf) {
  SCOPED_TRACE(trip.name);
  const Converted own = convert(trip.charset, trip.surface, trip.sample, 0);
  EXPECT_EQ(own.error, ZUVA_CONVERT_OK) << zuva_convert_strerror(own.error);
  EXPECT_TRUE(own.text == text);
  const Converted lf = convert(trip.charset, trip.surface, trip.sample, ZUVA_CONVERT_LF);
  EXPECT_TRUE(lf.text == text_lf);
  if (!trip.analysable) return;
  const Converted found = analyse_and_convert(trip.language, trip.sample);
  EXPECT_EQ(found.error, ZUVA_CONVERT_OK) << zuva_convert_strerror(found.error);
  EXPECT_TRUE(found.text == text) << "as analysed";
}

// Whether the code page has every character of `text`: Belarusian in
// code page 866 and KOI8-U needs stand-ins, which no conversion undoes.
bool has_every_character(const std::u32string &text, int32_t charset) {
  uint32_t map[256];
  EXPECT_EQ(zuva_charset_ucs2_map(charset, map), 1);
  for (const char32_t c : text)
    if (std::find(map, map + 256, c) == map + 256) return false;
  return true;
}

// `text` in the code page, by iconv where it has the charset.
std::optional<Bytes> encode_independently(const std::u32string &text, int32_t charset) {
  const char *iconv_name = zuva_charset_name(charset, ZUVA_NAME_STYLE_ICONV);
  if (iconv_name != nullptr) {
    iconv_t cd = iconv_open(iconv_name, "UTF-8");
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      iconv_close(cd);
      return zuva_test::iconv_from_utf8(text, iconv_name);
    }
  }
  return encode_code_page(text, charset);
}

std::string trip_name(const char *language, const char *form, const Eol &eol, bool qp) {
  return std::string(language) + " " + form + " " + eol.name + (qp ? " qp" : "");
}

TEST(ConvertRoundTrip, EveryCharsetOfEveryLanguage) {
  for (const zuva_test::LanguageText &lt : LANGUAGE_TEXTS) {
    const std::u32string fixture = fixture_text(lt.fixture);
    uint32_t n = 0;
    int32_t *charsets = zuva_get_language_charsets(lt.code, &n);
    for (const Eol &eol : EOLS) {
      const std::u32string text = with_line_ends(fixture, eol.chars);
      const Bytes utf8 = encode_utf8(text);
      const Bytes utf8_lf = encode_utf8(fixture);
      for (uint32_t i = 0; i < n; i++) {
        if (!has_every_character(text, charsets[i])) continue;
        const std::optional<Bytes> sample = encode_independently(text, charsets[i]);
        ASSERT_TRUE(sample.has_value());
        const char *name = zuva_charset_name(charsets[i], ZUVA_NAME_STYLE_ZUVA);
        for (const bool qp : {false, true}) {
          const Trip trip = {trip_name(lt.code, name, eol, qp),
                             lt.code,
                             qp ? encode_quoted_printable_lines(*sample) : *sample,
                             charsets[i],
                             eol.bit | (qp ? ZUVA_SURFACE_QP : 0),
                             true};
          check_trip(trip, utf8, utf8_lf);
        }
      }
    }
    free(charsets);
  }
}

// `bytes`, units of four, in the byte order of a UCS-4 permutation
// surface.
Bytes permute_ucs4(Bytes bytes, ZuvaSurface surface) {
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    if ((surface & ZUVA_SURFACE_PERM_4321) != 0)
      std::swap(bytes[i], bytes[i + 3]), std::swap(bytes[i + 1], bytes[i + 2]);
    if ((surface & ZUVA_SURFACE_PERM_21) != 0)
      std::swap(bytes[i], bytes[i + 1]), std::swap(bytes[i + 2], bytes[i + 3]);
  }
  return bytes;
}

TEST(ConvertRoundTrip, UnicodeFormsInEveryByteOrder) {
  const int32_t utf8 = charset_id("UTF-8");
  const int32_t utf7 = charset_id("UTF-7");
  const int32_t ucs2 = charset_id("UCS-2");
  const int32_t ucs4 = charset_id("UCS-4");
  const ZuvaSurface ucs4_orders[] = {0, ZUVA_SURFACE_PERM_4321, ZUVA_SURFACE_PERM_4321 | ZUVA_SURFACE_PERM_21,
                                     ZUVA_SURFACE_PERM_21};
  for (const zuva_test::LanguageText &lt : LANGUAGE_TEXTS) {
    const std::u32string fixture = fixture_text(lt.fixture);
    for (const Eol &eol : EOLS) {
      const std::u32string text = with_line_ends(fixture, eol.chars);
      const std::u32string marked = U"\uFEFF" + text;
      const Bytes expected = encode_utf8(text);
      const Bytes expected_lf = encode_utf8(fixture);
      // Without a mark, UCS-2 is read as big endian unless its first
      // character reads as printable ASCII in little endian.
      const bool little_endian_tells = text[0] < 0x80;
      std::vector<Trip> trips = {
          {"UTF-8", lt.code, encode_utf8(text), utf8, eol.bit, true},
          {"UTF-8 with mark", lt.code, encode_utf8(marked), utf8, eol.bit, true},
          {"UTF-8 qp", lt.code, encode_quoted_printable_lines(encode_utf8(text)), utf8,
           eol.bit | ZUVA_SURFACE_QP, true},
          {"UTF-7", lt.code, zuva_test::iconv_from_utf8(text, "UTF-7"), utf7, eol.bit, true},
          {"UTF-16BE", lt.code, encode_utf16(text, true), ucs2, eol.bit, true},
          {"UTF-16LE", lt.code, encode_utf16(text, false), ucs2, eol.bit | ZUVA_SURFACE_PERM_21,
           little_endian_tells},
          {"UTF-16BE with mark", lt.code, encode_utf16(marked, true), ucs2, eol.bit, true},
          {"UTF-16LE with mark", lt.code, encode_utf16(marked, false), ucs2, eol.bit | ZUVA_SURFACE_PERM_21,
           true},
      };
      for (const ZuvaSurface order : ucs4_orders) {
        const std::string name = "UCS-4 order " + std::to_string(order);
        trips.push_back(
            {name, lt.code, permute_ucs4(encode_units(text, 4, true), order), ucs4, eol.bit | order, true});
        trips.push_back({name + " with mark", lt.code, permute_ucs4(encode_units(marked, 4, true), order),
                         ucs4, eol.bit | order, true});
      }
      for (Trip &trip : trips) {
        trip.name = std::string(lt.code) + " " + trip.name + " " + eol.name;
        check_trip(trip, expected, expected_lf);
      }
    }
  }
}

TEST(ConvertRoundTrip, ChineseEncodings) {
  const std::u32string simplified = fixture_text("zh_hans");
  const std::u32string traditional = fixture_text("zh_hant");
  for (const Eol &eol : EOLS) {
    const std::u32string hans = with_line_ends(simplified, eol.chars);
    const std::u32string hant = with_line_ends(traditional, eol.chars);
    struct Chinese {
      const char *name;
      Bytes sample;
      const char *charset;
      const std::u32string &text;
      const std::u32string &text_lf;
    };
    const Chinese cases[] = {
        {"GBK", zuva_test::iconv_from_utf8(hans, "GBK"), "GBK", hans, simplified},
        {"GB2312", zuva_test::iconv_from_utf8(hans, "GB2312"), "GBK", hans, simplified},
        {"Big5", zuva_test::iconv_from_utf8(hant, "BIG5"), "BIG5", hant, traditional},
        {"HZ", encode_hz(zuva_test::iconv_from_utf8(hans, "GB2312")), "HZ", hans, simplified},
        {"UTF-8", encode_utf8(hant), "UTF-8", hant, traditional},
    };
    for (const Chinese &c : cases) {
      for (const bool qp : {false, true}) {
        // HZ is 7-bit: in quoted-printable it has no escapes that would
        // tell the analysis.
        const bool analysable = !qp || strcmp(c.name, "HZ") != 0;
        const Trip trip = {trip_name("zh", c.name, eol, qp),
                           "zh",
                           qp ? encode_quoted_printable_lines(c.sample) : c.sample,
                           charset_id(c.charset),
                           eol.bit | (qp ? ZUVA_SURFACE_QP : 0),
                           analysable};
        check_trip(trip, encode_utf8(c.text), encode_utf8(c.text_lf));
      }
    }
  }
}

TEST(ConvertRoundTrip, TexAccentsOfCzech) {
  const std::u32string czech = fixture_text("cs");
  const Trip trip = {"cs TeX", "cs", zuva_test::encode_tex(czech), charset_id("TeX"), ZUVA_SURFACE_EOL_LF,
                     true};
  check_trip(trip, encode_utf8(czech), encode_utf8(czech));
}

}  // namespace
