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
    // Not compared: baltic and koi8uni (glibc's ISO-IR-179 and KOI8-RU are
    // other tables), koi8cs2 and cork (not in glibc).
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
    if (rc == static_cast<size_t>(-1) || inleft != 0 || sizeof out - outleft != 4) return NONE;
    return uint32_t{out[0]} | uint32_t{out[1]} << 8 | uint32_t{out[2]} << 16 | uint32_t{out[3]} << 24;
  }

 private:
  iconv_t cd_;
};
#else
// Built without iconv: every codec is unknown.
class Converter {
 public:
  explicit Converter(const char *) {}
  bool ok() const { return false; }
  uint32_t code_point(unsigned) { return NONE; }
};
#endif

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
