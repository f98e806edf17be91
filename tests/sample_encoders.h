// Samples built apart from the library for the tests: the fixture texts
// with each line-end convention, Unicode units, the C library's iconv(3)
// for the charsets it has, TeX accents, and quoted-printable of text with
// any line ends.
#ifndef ZUVA_TESTS_SAMPLE_ENCODERS_H
#define ZUVA_TESTS_SAMPLE_ENCODERS_H

#include <gtest/gtest.h>
#include <iconv.h>

#include <map>
#include <string>

#include "encoders.h"
#include "fixture_samples.h"

namespace zuva_test {

inline std::u32string with_line_ends(const std::u32string &text, const std::u32string &eol) {
  std::u32string out;
  for (char32_t c : text) {
    if (c == U'\n')
      out += eol;
    else
      out.push_back(c);
  }
  return out;
}

inline std::u32string fixture_text(const std::string &name) { return decode_utf8(read_fixture(name)); }

inline std::u32string text_of(const std::string &utf8) {
  return decode_utf8(Bytes(utf8.begin(), utf8.end()));
}

inline Bytes encode_units(const std::u32string &text, int width, bool big_endian) {
  Bytes out;
  for (char32_t c : text)
    for (int k = 0; k < width; k++) {
      const int shift = 8 * (big_endian ? width - 1 - k : k);
      out.push_back(static_cast<unsigned char>((c >> shift) & 0xFF));
    }
  return out;
}

inline Bytes iconv_from_utf8(const std::u32string &text, const char *to) {
  const Bytes utf8 = encode_utf8(text);
  iconv_t cd = iconv_open(to, "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << to;
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  Bytes out(utf8.size() * 4 + 16);
  char *in = reinterpret_cast<char *>(const_cast<unsigned char *>(utf8.data()));
  size_t in_left = utf8.size();
  char *outp = reinterpret_cast<char *>(out.data());
  size_t out_left = out.size();
  const size_t done = iconv(cd, &in, &in_left, &outp, &out_left);
  EXPECT_NE(done, static_cast<size_t>(-1)) << to;
  iconv(cd, nullptr, nullptr, &outp, &out_left);  // close any shift state
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

// Czech in (La)TeX notation: accented letters as control sequences.
inline Bytes encode_tex(const std::u32string &text) {
  const std::map<char32_t, std::string> SEQUENCES = {
      {U'á', "\\'a"},   {U'é', "\\'e"},   {U'í', "\\'{\\i}"}, {U'ó', "\\'o"},   {U'ú', "\\'u"},
      {U'ý', "\\'y"},   {U'ů', "\\r{u}"}, {U'č', "\\v{c}"},   {U'ď', "\\v{d}"}, {U'ě', "\\v{e}"},
      {U'ň', "\\v{n}"}, {U'ř', "\\v{r}"}, {U'š', "\\v{s}"},   {U'ť', "\\v{t}"}, {U'ž', "\\v{z}"},
      {U'Č', "\\v{C}"}, {U'Ř', "\\v{R}"}, {U'Š', "\\v{S}"},   {U'Ž', "\\v{Z}"}, {U'Ú', "\\'U"}};
  Bytes out;
  for (char32_t c : text) {
    const auto found = SEQUENCES.find(c);
    if (found != SEQUENCES.end())
      out.insert(out.end(), found->second.begin(), found->second.end());
    else
      out.push_back(static_cast<unsigned char>(c));
  }
  return out;
}

// UTF-16: characters beyond U+FFFF as surrogate pairs.
inline Bytes encode_utf16(const std::u32string &text, bool big_endian) {
  std::u32string units;
  for (char32_t c : text) {
    if (c < 0x10000) {
      units.push_back(c);
    } else {
      units.push_back(0xD800 + ((c - 0x10000) >> 10));
      units.push_back(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return encode_units(units, 2, big_endian);
}

// Quoted-printable of text whose lines may end in CR as well: each line
// encoded on its own, so that no soft line break stands before a CR.
inline Bytes encode_quoted_printable_lines(const Bytes &raw) {
  Bytes out;
  Bytes line;
  const auto flush = [&] {
    const Bytes encoded = encode_quoted_printable(line);
    out.insert(out.end(), encoded.begin(), encoded.end());
    line.clear();
  };
  for (const unsigned char b : raw) {
    if (b == '\r' || b == '\n') {
      flush();
      out.push_back(b);
    } else {
      line.push_back(b);
    }
  }
  flush();
  return out;
}

struct Eol {
  const char *name;
  std::u32string chars;
  ZuvaSurface bit;
};
inline const Eol EOLS[] = {{"LF", U"\n", ZUVA_SURFACE_EOL_LF},
                           {"CRLF", U"\r\n", ZUVA_SURFACE_EOL_CRLF},
                           {"CR", U"\r", ZUVA_SURFACE_EOL_CR}};

struct LanguageText {
  const char *code;
  const char *fixture;
};
inline const LanguageText LANGUAGE_TEXTS[] = {
    {"be", "be"}, {"bg", "bg"}, {"cs", "cs"}, {"et", "et"}, {"hr", "hr"}, {"hu", "hu"}, {"lt", "lt"},
    {"lv", "lv"}, {"pl", "pl"}, {"ru", "ru"}, {"sk", "sk"}, {"sl", "sl"}, {"uk", "uk"},
};

}  // namespace zuva_test

#endif  // ZUVA_TESTS_SAMPLE_ENCODERS_H
