// The published maps of module unicodemap against the C library's iconv(3),
// byte by byte.  The only allowed differences are the library's own
// exceptions for its rows and the known differences of glibc's tables; a
// codec that this machine's iconv does not know is skipped.

#include <gtest/gtest.h>
#if ZUVA_HAVE_ICONV
#include <iconv.h>
#endif

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <ostream>
#include <string>

#include "core/zuva_private.h"

namespace {

constexpr uint32_t NONE = 0xFFFF;

struct Published {
  const char *row;                       // UNICODE_MAP name
  const char *codec;                     // iconv name
  unsigned from;                         // first byte compared (bytes below: ASCII/C1, compared too when 0)
  std::map<unsigned, uint32_t> allowed;  // byte -> our value, where iconv may differ
};

// Bytes 0x00..0xFF are compared unless `from` says otherwise.
const Published PUBLISHED[] = {
    {"iso88592", "ISO-8859-2", 0, {}},
    {"iso88594", "ISO-8859-4", 0, {}},
    {"iso88595", "ISO-8859-5", 0, {}},
    {"iso885913", "ISO-8859-13", 0, {}},
    {"iso885916", "ISO-8859-16", 0, {}},
    {"cp1125", "CP1125", 0, {}},
    // Ours: 0x80 unmapped (the euro sign of the later edition).
    {"cp1250", "CP1250", 0, {{0x80, NONE}}},
    {"cp1251", "CP1251", 0, {}},
    // Ours: seven more unmapped bytes than the code page.
    {"cp1257",
     "CP1257",
     0,
     {{0x8D, NONE}, {0x8E, NONE}, {0x8F, NONE}, {0x9D, NONE}, {0x9E, NONE}, {0xB4, NONE}, {0xFF, NONE}}},
    {"ibm852", "IBM852", 0, {}},
    // Ours: 0xEF is U+00B4, 0xFD unmapped.
    {"ibm855", "IBM855", 0, {{0xEF, 0x00B4}, {0xFD, NONE}}},
    {"ibm775", "IBM775", 0, {}},
    {"ibm866", "IBM866", 0, {}},
    {"macce", "MAC-CENTRALEUROPE", 0, {}},
    // Ours: the edition with the euro sign at 0xFF; glibc has U+00A4 there.
    {"maccyr", "MAC-CYRILLIC", 0, {{0xFF, 0x20AC}}},
    // Ours: 0x95 is U+2022.
    {"koi8r", "KOI8-R", 0, {{0x95, 0x2022}}},
    {"koi8u", "KOI8-U", 0, {}},
    // Our own grid, which happens to match glibc's ISO-IR-111.
    {"ecma113", "ECMA-CYRILLIC", 0, {}},
    // 0xB0..0xFF are code page 437 with our five changes.
    {"keybcs2",
     "IBM437",
     0xB0,
     {{0xE1, 0x03B2}, {0xE6, 0x03BC}, {0xED, 0x2205}, {0xF9, 0x00B7}, {0xFA, 0x02D9}}},
    {"cp1252", "CP1252", 0, {}},
    {"iso88591", "ISO-8859-1", 0, {}},
    {"iso885915", "ISO-8859-15", 0, {}},
    {"ibm850", "IBM850", 0, {}},
    {"ibm437", "IBM437", 0, {}},
    // Ours, Apple's current table: 0xC6 the increment sign, 0xF0 the Apple
    // logo in the private use area; glibc has U+0394 and U+E01E.
    {"macroman", "MACINTOSH", 0, {{0xC6, 0x2206}, {0xF0, 0xF8FF}}},
    {"ibm860", "IBM860", 0, {}},
    {"ibm863", "IBM863", 0, {}},
    {"ibm865", "IBM865", 0, {}},
    {"ibm861", "IBM861", 0, {}},
    {"iso88599", "ISO-8859-9", 0, {}},
    {"cp1254", "CP1254", 0, {}},
    {"ibm857", "IBM857", 0, {}},
    {"iso88597", "ISO-8859-7", 0, {}},
    {"cp1253", "CP1253", 0, {}},
    {"ibm737", "CP737", 0, {}},
    {"ibm869", "IBM869", 0, {}},
    {"iso88598", "ISO-8859-8", 0, {}},
    {"cp1255", "CP1255", 0, {}},
    {"ibm862", "IBM862", 0, {}},
    {"iso88596", "ISO-8859-6", 0, {}},
    {"cp1256", "CP1256", 0, {}},
    {"ibm864", "IBM864", 0, {}},
    // glibc leaves the C1 controls out of TIS-620; from 0xA0 on the tables agree.
    {"tis620", "TIS-620", 0xA0, {}},
    {"iso885911", "ISO-8859-11", 0, {}},
    {"cp874", "CP874", 0, {}},
    // Byte by byte: glibc composes a letter with the tone mark after it.
    {"cp1258", "CP1258", 0, {}},
    {"viscii", "VISCII", 0, {}},
    {"kz1048", "RK1048", 0, {}},
    {"ptcp154", "PT154", 0, {}},
    {"iso885910", "ISO-8859-10", 0, {}},
    {"iso88593", "ISO-8859-3", 0, {}},
    {"iso885914", "ISO-8859-14", 0, {}},
    // Not compared: baltic and koi8uni (glibc's ISO-IR-179 and KOI8-RU are
    // other tables), maciceland (glibc's MAC-IS is another table too),
    // koi8cs2, cork, macturkish, macgreek, macarabic, macfarsi and ibm720
    // (not in glibc; tools/gen_unicode_maps.py takes them from Python's
    // codecs and its test checks them).
};

void PrintTo(const Published &p, std::ostream *os) { *os << p.row << " (" << p.codec << ")"; }

#if ZUVA_HAVE_ICONV
class Converter {
 public:
  explicit Converter(const char *codec) : cd_(iconv_open("UCS-4LE", codec)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter &) = delete;
  Converter &operator=(const Converter &) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The code point of one byte, or NONE when iconv refuses it.
  uint32_t code_point(unsigned byte) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // initial state
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char *inp = in;
    char *outp = reinterpret_cast<char *>(out);
    size_t inleft = 1;
    size_t outleft = sizeof out;
    const size_t rc = iconv(cd_, &inp, &inleft, &outp, &outleft);
    // The converters that compose (CP1255, CP1258) hold a letter back until
    // they see whether a mark follows.
    const size_t flushed = iconv(cd_, nullptr, nullptr, &outp, &outleft);
    if (rc == static_cast<size_t>(-1) || flushed == static_cast<size_t>(-1) || inleft != 0 ||
        sizeof out - outleft != 4)
      return NONE;
    return uint32_t{out[0]} | uint32_t{out[1]} << 8 | uint32_t{out[2]} << 16 | uint32_t{out[3]} << 24;
  }

 private:
  iconv_t cd_;
};
// The bytes that iconv writes for a UTF-8 text in the codec, or "(refused)".
std::string encoded_by_iconv(const char *codec, const std::string &utf8) {
  const iconv_t cd = iconv_open(codec, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "(refused)";
  std::string in = utf8;
  char out[16] = {};
  char *inp = in.data();
  char *outp = out;
  size_t inleft = in.size();
  size_t outleft = sizeof out;
  const size_t rc = iconv(cd, &inp, &inleft, &outp, &outleft);
  const size_t flushed = iconv(cd, nullptr, nullptr, &outp, &outleft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1) || flushed == static_cast<size_t>(-1) || inleft != 0) return "(refused)";
  return std::string(out, sizeof out - outleft);
}
#else
// Built without iconv: every codec is unknown.
class Converter {
 public:
  explicit Converter(const char *) {}
  bool ok() const { return false; }
  uint32_t code_point(unsigned) { return NONE; }
};

std::string encoded_by_iconv(const char *, const std::string &) { return "(refused)"; }
#endif

// The library's conversion of one byte of the charset to UTF-8.
std::string converted_by_library(int32_t charset, unsigned byte) {
  const auto in = static_cast<unsigned char>(byte);
  unsigned char *out = nullptr;
  uint32_t size = 0;
  const ZuvaConvertError error = zuva_convert_to_utf8(charset, 0, &in, 1, 0, &out, &size, nullptr);
  std::string text =
      error == ZUVA_CONVERT_OK ? std::string(reinterpret_cast<char *>(out), size) : "(refused)";
  free(out);
  return text;
}

class UnicodeMapIconv : public testing::TestWithParam<Published> {};

std::string param_name(const testing::TestParamInfo<Published> &info) { return info.param.row; }

}  // namespace

TEST_P(UnicodeMapIconv, AgreesWithTheSystemCodec) {
  const Published &p = GetParam();
  Converter converter(p.codec);
  if (!converter.ok()) GTEST_SKIP() << "iconv does not know " << p.codec;

  const int32_t charset = zuva_name_to_charset(p.row);
  std::array<uint32_t, 256> ours{};
  ASSERT_EQ(zuva_charset_ucs2_map(charset, ours.data()), 1) << p.row;

  for (unsigned b = p.from; b < 256; b++) {
    const uint32_t theirs = converter.code_point(b);
    const auto allowed = p.allowed.find(b);
    if (allowed != p.allowed.end()) {
      EXPECT_EQ(ours[b], allowed->second) << p.row << " byte 0x" << std::hex << b;
      continue;
    }
    EXPECT_EQ(ours[b], theirs) << p.row << " against " << p.codec << " at byte 0x" << std::hex << b;
  }
}

INSTANTIATE_TEST_SUITE_P(Published, UnicodeMapIconv, testing::ValuesIn(PUBLISHED), param_name);

// Every byte that the library converts comes back from the system's
// encoder as that byte: bytes, to UTF-8 by the library, to bytes by iconv.
TEST_P(UnicodeMapIconv, EveryByteComesBackThroughTheSystemEncoder) {
  const Published &p = GetParam();
  if (!Converter(p.codec).ok()) GTEST_SKIP() << "iconv does not know " << p.codec;

  const int32_t charset = zuva_name_to_charset(p.row);
  std::array<uint32_t, 256> ours{};
  ASSERT_EQ(zuva_charset_ucs2_map(charset, ours.data()), 1) << p.row;
  for (unsigned b = p.from; b < 256; b++) {
    if (ours[b] == NONE || p.allowed.count(b) != 0) continue;
    EXPECT_EQ(encoded_by_iconv(p.codec, converted_by_library(charset, b)),
              std::string(1, static_cast<char>(b)))
        << p.row << " through " << p.codec << " at byte 0x" << std::hex << b;
  }
}
