// Samples for the tests that run many whole analyses: the fixture texts
// (UTF-8 files in tests/fixtures/text) and their encodings in the 8-bit
// charsets.  The code pages are read straight from the generated Unicode
// maps, so that building a sample fills none of the library's caches.
#ifndef ZUVA_TESTS_FIXTURE_SAMPLES_H
#define ZUVA_TESTS_FIXTURE_SAMPLES_H

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/zuva_private.h"
#include "maps/unicodemap.h"
#include "maps/unicodemap_tables.h"

namespace zuva_test {

using Bytes = std::vector<unsigned char>;

// The UTF-8 bytes of fixture `name` ("ru", "zh_hans").
inline Bytes read_fixture(const std::string &name) {
  std::ifstream in(std::string(ZUVA_SOURCE_DIR) + "/tests/fixtures/text/" + name + ".txt", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Well-formed UTF-8, as the fixtures are, to code points.
inline std::u32string decode_utf8(const Bytes &text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = text[i];
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code_point = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t k = 1; k < length && i + k < text.size(); k++)
      code_point = (code_point << 6) | (text[i + k] & 0x3Fu);
    out.push_back(code_point);
    i += length;
  }
  return out;
}

// Stand-ins for letters a charset lacks, the way people type without
// them: Belarusian in code page 866 writes the Latin i for і, and in
// KOI8-U the byte 0xA2 for ў.
struct StandIn {
  const char *charset;
  char32_t letter;
  unsigned char byte;
};
inline constexpr StandIn STAND_INS[] = {{"IBM866", U'і', 'i'}, {"IBM866", U'І', 'I'}, {"KOI8-U", U'ў', 0xA2}};

// The byte of code point `c` in `umap`: ASCII at its own code where the
// charset has it there (Cork also has i and the period among its control
// positions), else the lowest byte that stands for it; 256 if none.
inline unsigned byte_of(const ZuvaUnicodeMap &umap, char32_t c) {
  if (c < 0x80 && map_code_point(umap, static_cast<unsigned>(c)) == c) return static_cast<unsigned>(c);
  unsigned byte = 0;
  while (byte < 256 && map_code_point(umap, byte) != c) byte++;
  return byte;
}

// `text` in the bytes of 8-bit charset `charset`, or nullopt when the
// charset has no map or lacks one of the characters (and a stand-in).
inline std::optional<Bytes> encode_code_page(const std::u32string &text, int32_t charset) {
  const ZuvaUnicodeMap *umap = nullptr;
  for (const ZuvaUnicodeMap &row : UNICODE_MAP)
    if (zuva_name_to_charset(row.name) == charset) umap = &row;
  if (umap == nullptr) return std::nullopt;
  Bytes out;
  out.reserve(text.size());
  for (const char32_t c : text) {
    unsigned byte = byte_of(*umap, c);
    for (const StandIn &s : STAND_INS)
      if (byte == 256 && s.letter == c && zuva_name_to_charset(s.charset) == charset) byte = s.byte;
    if (byte == 256) return std::nullopt;
    out.push_back(static_cast<unsigned char>(byte));
  }
  return out;
}

}  // namespace zuva_test

#endif  // ZUVA_TESTS_FIXTURE_SAMPLES_H
