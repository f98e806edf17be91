// The charset records: every record through what is derived from it, the
// catalogue's names, aliases, flags and surfaces, the Unicode map and the
// conversion to UTF-8.

#include <array>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/charsets.h"
#include "maps/unicodemap_tables.h"
#include "zuva.h"

namespace {

int32_t id_of(size_t position) { return static_cast<int32_t>(position); }

std::string name_or_null(const char *name) { return name == nullptr ? "(null)" : name; }

// A name by its ASCII letters and digits, lower case: how lookups compare.
std::string squeezed(const std::string &name) {
  std::string letters;
  for (const char c : name)
    if (isalnum(static_cast<unsigned char>(c)) != 0)
      letters += static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return letters;
}

bool spelled_by_one_of(const std::set<std::string> &names, const std::string &name) {
  for (const std::string &other : names)
    if (squeezed(other) == squeezed(name)) return true;
  return false;
}

TEST(CharsetRecords, EveryRecordIsItsCatalogueEntry) {
  ASSERT_EQ(zuva_number_of_charsets(), std::size(CHARSET_RECORDS));
  for (size_t position = 0; position < std::size(CHARSET_RECORDS); position++) {
    const CharsetRecord &record = CHARSET_RECORDS[position];
    const int32_t charset = id_of(position);
    SCOPED_TRACE(record.zuva);
    EXPECT_EQ(name_or_null(zuva_charset_name(charset, ZUVA_NAME_STYLE_ZUVA)), record.zuva);
    EXPECT_EQ(name_or_null(zuva_charset_name(charset, ZUVA_NAME_STYLE_RFC1345)), record.rfc1345);
    EXPECT_EQ(name_or_null(zuva_charset_name(charset, ZUVA_NAME_STYLE_CSTOCS)), name_or_null(record.cstocs));
    EXPECT_EQ(name_or_null(zuva_charset_name(charset, ZUVA_NAME_STYLE_ICONV)), name_or_null(record.iconv));
    EXPECT_EQ(name_or_null(zuva_charset_name(charset, ZUVA_NAME_STYLE_MIME)), name_or_null(record.mime));
    EXPECT_EQ(name_or_null(zuva_charset_name(charset, ZUVA_NAME_STYLE_HUMAN)), record.human);
    EXPECT_EQ(zuva_charset_properties(charset), record.flags);
    EXPECT_EQ(zuva_charset_natural_surface(charset), record.natural_surface);

    // The aliases are the style names, the record's others and its codec
    // names, each naming this charset; a codec name that one of the others
    // spells already ("windows-1251", "Windows-1251") is not listed again.
    std::set<std::string> expected(record.aliases.begin(), record.aliases.end());
    for (const char *style : style_names(record))
      if (style != nullptr) expected.insert(style);
    for (const char *codec : {record.codec.name, record.codec.reversed, record.codec.marked})
      if (codec != nullptr && !spelled_by_one_of(expected, codec)) expected.insert(codec);
    uint32_t n = 0;
    const char **aliases = zuva_get_charset_aliases(charset, &n);
    const std::set<std::string> listed(aliases, aliases + n);
    free(aliases);
    EXPECT_EQ(listed.size(), n) << "an alias listed twice";
    EXPECT_EQ(listed, expected);
    for (const std::string &alias : expected)
      EXPECT_EQ(zuva_name_to_charset(alias.c_str()), charset) << alias;
  }
}

TEST(CharsetRecords, TheMapIsTheRowTheRecordNames) {
  for (size_t position = 0; position < std::size(CHARSET_RECORDS); position++) {
    const CharsetRecord &record = CHARSET_RECORDS[position];
    const int32_t charset = id_of(position);
    SCOPED_TRACE(record.zuva);
    std::array<uint32_t, 256> map{};
    ASSERT_EQ(zuva_charset_has_ucs2_map(charset), record.map != nullptr ? 1 : 0);
    ASSERT_EQ(zuva_charset_ucs2_map(charset, map.data()), record.map != nullptr ? 1 : 0);
    if (record.map == nullptr) continue;
    const ZuvaUnicodeMap &row = unicode_map_named(record.map);
    for (unsigned b = 0; b < 256; b++) EXPECT_EQ(map[b], map_code_point(row, b)) << b;
  }
}

void append_utf8(std::string &text, uint32_t code_point) {
  if (code_point < 0x80) {
    text += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    text += static_cast<char>(0xC0 | (code_point >> 6));
    text += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (code_point >> 12));
    text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

// A short text in the charset: ASCII in most, each character widened to
// its units in UCS-2 and UCS-4 (big-endian, as their natural form is).
std::string plain_text_in(const CharsetRecord &record, const std::string &ascii) {
  const size_t width = record.converter == Converter::UCS2 ? 2 : record.converter == Converter::UCS4 ? 4 : 1;
  std::string bytes;
  for (char c : ascii) {
    bytes.append(width - 1, '\0');
    bytes += c;
  }
  return bytes;
}

std::string convert(int32_t charset, const std::string &bytes, ZuvaConvertError *error) {
  unsigned char *out = nullptr;
  uint32_t size = 0;
  *error = zuva_convert_to_utf8(charset, 0, reinterpret_cast<const unsigned char *>(bytes.data()),
                                static_cast<uint32_t>(bytes.size()), 0, &out, &size, nullptr);
  std::string text = out == nullptr ? "" : std::string(reinterpret_cast<char *>(out), size);
  free(out);
  return text;
}

TEST(CharsetRecords, EveryRecordConvertsByItsConverter) {
  const std::string text = "zuva 1\n";
  for (size_t position = 0; position < std::size(CHARSET_RECORDS); position++) {
    const CharsetRecord &record = CHARSET_RECORDS[position];
    SCOPED_TRACE(record.zuva);
    ZuvaConvertError error = ZUVA_CONVERT_OK;
    EXPECT_EQ(convert(id_of(position), plain_text_in(record, text), &error), text);
    EXPECT_EQ(error, ZUVA_CONVERT_OK);
    if (record.map == nullptr) continue;

    // Every byte that the map gives a character converts to it.
    const ZuvaUnicodeMap &row = unicode_map_named(record.map);
    std::string bytes;
    std::string expected;
    for (unsigned b = 1; b < 256; b++) {
      if (map_code_point(row, b) == UNMAPPED) continue;
      bytes += static_cast<char>(b);
      append_utf8(expected, map_code_point(row, b));
    }
    EXPECT_EQ(convert(id_of(position), bytes, &error), expected);
    EXPECT_EQ(error, ZUVA_CONVERT_OK);
  }
}

// A character beyond ASCII in each charset with a decoder of its own, so
// that a record given another's converter shows.
TEST(CharsetRecords, EachDecoderReadsItsOwnCharset) {
  struct Case {
    int32_t charset;
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {CS_UTF8, "\xC3\xA9", "\xC3\xA9"},
      {CS_UTF7, "+AOk-", "\xC3\xA9"},
      {CS_UCS2, std::string("\0\xE9", 2), "\xC3\xA9"},
      {CS_UCS4, std::string("\0\0\0\xE9", 4), "\xC3\xA9"},
      {CS_TEX, "\\'e", "\xC3\xA9"},
      {CS_GBK, "\xD6\xD0", "\xE4\xB8\xAD"},
      {CS_BIG5, "\xA4\xA4", "\xE4\xB8\xAD"},
      {CS_HZ, "~{VP~}", "\xE4\xB8\xAD"},
  };
  for (const Case &c : cases) {
    ZuvaConvertError error = ZUVA_CONVERT_OK;
    EXPECT_EQ(convert(c.charset, c.bytes, &error), c.utf8)
        << zuva_charset_name(c.charset, ZUVA_NAME_STYLE_ZUVA);
    EXPECT_EQ(error, ZUVA_CONVERT_OK) << zuva_charset_name(c.charset, ZUVA_NAME_STYLE_ZUVA);
  }
  ZuvaConvertError error = ZUVA_CONVERT_OK;
  convert(CS_ASCII, "\xE9", &error);
  EXPECT_EQ(error, ZUVA_CONVERT_EUNMAPPED);
}

}  // namespace
