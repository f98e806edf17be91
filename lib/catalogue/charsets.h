// The charset records: one record per charset, from which the catalogue
// (module encnames) derives its names, aliases, flags and natural
// surfaces, the maps module the Unicode map of each 8-bit charset, the
// conversion the converter of each charset, and the library the constant
// identifier that it names the charset by.
//
// A charset's identifier is the position of its record: the records only
// ever grow at the end, so an identifier never changes.
#ifndef ZUVA_CHARSETS_H
#define ZUVA_CHARSETS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "core/zuva_private.h"

// Whether two names are the same to the letter, usable at compile time.
constexpr bool same_name(const char *a, const char *b) {
  while (*a != '\0' && *a == *b) {
    a++;
    b++;
  }
  return *a == *b;
}

// Three-way comparison of two charset or surface names by their ASCII
// letters and digits alone, case ignored.  Null sorts before everything.
// Only the sign of the result is meaningful.
constexpr int squeeze_compare(const char *x, const char *y) {
  if (x == nullptr || y == nullptr) return (x == nullptr ? 0 : 1) - (y == nullptr ? 0 : 1);
  for (;;) {
    while (*x != '\0' && !zuva_isalnum(static_cast<unsigned char>(*x))) x++;
    while (*y != '\0' && !zuva_isalnum(static_cast<unsigned char>(*y))) y++;
    int cx = static_cast<unsigned char>(*x);
    int cy = static_cast<unsigned char>(*y);
    if (zuva_isupper(static_cast<unsigned char>(cx))) cx += 32;
    if (zuva_isupper(static_cast<unsigned char>(cy))) cy += 32;
    if (cx != cy) return cx - cy;
    if (cx == 0) return 0;
    x++;
    y++;
  }
}

// Whether `name` may name a charset: every byte a name character, and at
// least one a letter or digit.  Every alias is one; other names are not
// looked up.
constexpr bool is_acceptable_name(const char *name) {
  bool has_alnum = false;
  for (const char *p = name; *p != '\0'; p++) {
    const auto c = static_cast<unsigned char>(*p);
    if (!zuva_isnamechar(c)) return false;
    has_alnum = has_alnum || zuva_isalnum(c);
  }
  return has_alnum;
}

// How a charset converts to UTF-8 (module convert): through its Unicode
// map, or by a decoder of its own.
enum class Converter : uint8_t { CODE_PAGE, ASCII, TEX, UCS2, UCS4, UTF7, UTF8, GBK, BIG5, HZ };

// The surfaces that a converter undoes: line-end bits only describe the
// text, quoted-printable goes with any charset, and a byte order belongs
// to the fixed-width forms alone, where UCS-2 has its two orders and the
// chunks of both, and UCS-4 its four orders.
constexpr bool surface_fits(Converter converter, ZuvaSurface surface) {
  constexpr ZuvaSurface UNDOABLE = ZUVA_SURFACE_MASK_EOL | ZUVA_SURFACE_MASK_PERM | ZUVA_SURFACE_QP;
  if ((surface & ~UNDOABLE) != 0) return false;
  const ZuvaSurface order = surface & ZUVA_SURFACE_MASK_PERM;
  switch (converter) {
    case Converter::UCS2:
      return order == 0 || order == ZUVA_SURFACE_PERM_21 || order == ZUVA_SURFACE_PERM_MIX;
    case Converter::UCS4:
      return (order & ZUVA_SURFACE_PERM_MIX) == 0;
    default:
      return order == 0;
  }
}

// The name by which the decoders of other tools (ZuvaCodecDecoders) read
// the charset as the library converts it: `name` for the charset's own
// byte order, and for the 16- and 32-bit forms `reversed` for units whose
// bytes come in the reverse order and `marked` for text that begins with
// a byte-order mark, which the decoders then read, take the order from and
// drop, as the conversion drops it.  All null where no such tool has it.
struct CodecNames {
  const char *name = nullptr;
  const char *reversed = nullptr;
  const char *marked = nullptr;
  uint32_t decoders = 0;  // ZuvaCodecDecoders
};

struct CharsetRecord {
  // The names in each style; the library's own and the RFC 1345 one are
  // never null, the others are null where the style has none.  Each is
  // an alias of the charset as well.
  const char *zuva;
  const char *rfc1345;
  const char *cstocs;
  const char *iconv;
  const char *mime;
  const char *human;
  // The aliases besides the style names and the codec names.
  std::initializer_list<const char *> aliases;
  CodecNames codec;
  uint32_t flags;            // ZuvaCharsetFlags
  uint32_t natural_surface;  // ZuvaSurface
  // The row of the generated Unicode maps (tools/gen_unicode_maps.py
  // reads the rows to make from here), null for a charset without one.
  const char *map;
  Converter converter;  // CODE_PAGE exactly when the charset has a map
};

namespace charset_flags {
inline constexpr uint32_t ASCII_FLAGS = ZUVA_CHARSET_7BIT | ZUVA_CHARSET_FIXED;
inline constexpr uint32_t REGULAR = ZUVA_CHARSET_8BIT | ZUVA_CHARSET_FIXED | ZUVA_CHARSET_REGULAR;
inline constexpr uint32_t VARIABLE_7BIT = ZUVA_CHARSET_7BIT | ZUVA_CHARSET_VARIABLE | ZUVA_CHARSET_MULTIBYTE;
inline constexpr uint32_t VARIABLE_8BIT = ZUVA_CHARSET_8BIT | ZUVA_CHARSET_VARIABLE | ZUVA_CHARSET_MULTIBYTE;
inline constexpr uint32_t UCS2_FLAGS =
    ZUVA_CHARSET_16BIT | ZUVA_CHARSET_FIXED | ZUVA_CHARSET_BINARY | ZUVA_CHARSET_MULTIBYTE;
inline constexpr uint32_t UCS4_FLAGS =
    ZUVA_CHARSET_32BIT | ZUVA_CHARSET_FIXED | ZUVA_CHARSET_BINARY | ZUVA_CHARSET_MULTIBYTE;

inline constexpr uint32_t ALL_DECODERS = ZUVA_CODEC_ICONV | ZUVA_CODEC_PYTHON | ZUVA_CODEC_WHATWG;
inline constexpr uint32_t ICONV_AND_PYTHON = ZUVA_CODEC_ICONV | ZUVA_CODEC_PYTHON;

// For a charset that no decoder of another tool reads as the library does.
inline constexpr CodecNames NO_CODEC = {};

inline constexpr uint32_t NO_SURFACE = 0;
inline constexpr uint32_t LF = ZUVA_SURFACE_EOL_LF;
inline constexpr uint32_t CRLF = ZUVA_SURFACE_EOL_CRLF;
inline constexpr uint32_t CR = ZUVA_SURFACE_EOL_CR;
}  // namespace charset_flags

// The records, in the order of their identifiers.  A new charset is a new
// record at the end.
inline constexpr CharsetRecord CHARSET_RECORDS[] = {
    {.zuva = "ASCII",
     .rfc1345 = "ANSI_X3.4-1968",
     .cstocs = "ascii",
     .iconv = "ASCII",
     .mime = "US-ASCII",
     .human = "7bit ASCII characters",
     .aliases = {"367", "7bit", "ANSI_X3.4-1986", "CP367", "csASCII", "CSPC367", "IBM367", "ISO_646.irv:1991",
                 "ISO-646-US", "iso-ir-6", "us"},
     .codec = {.name = "US-ASCII", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::ASCII_FLAGS,
     .natural_surface = charset_flags::LF,
     .map = nullptr,
     .converter = Converter::ASCII},
    {.zuva = "ISO-8859-2",
     .rfc1345 = "ISO_8859-2:1987",
     .cstocs = "il2",
     .iconv = "ISO-8859-2",
     .mime = "ISO-8859-2",
     .human = "ISO 8859-2 standard; ISO Latin 2",
     .aliases = {"8859-2", "912", "CP912", "csISOLatin2", "csLatin2", "IBM912", "iso-ir-101", "ISOLatin2",
                 "l2", "Latin2"},
     .codec = {.name = "ISO-8859-2", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::LF,
     .map = "iso88592",
     .converter = Converter::CODE_PAGE},
    {.zuva = "ISO-8859-4",
     .rfc1345 = "ISO_8859-4:1988",
     .cstocs = nullptr,
     .iconv = "ISO-8859-4",
     .mime = "ISO-8859-4",
     .human = "ISO 8859-4 standard; Latin 4",
     .aliases = {"8859-4", "csLatin4", "iso-ir-110", "ISOLatin4", "l4", "Latin4"},
     .codec = {.name = "ISO-8859-4", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::LF,
     .map = "iso88594",
     .converter = Converter::CODE_PAGE},
    {.zuva = "ISO-8859-5",
     .rfc1345 = "ISO_8859-5:1988",
     .cstocs = nullptr,
     .iconv = "ISO-8859-5",
     .mime = "ISO-8859-5",
     .human = "ISO 8859-5 standard; ISO Cyrillic",
     .aliases = {"8859-5", "csISOLatinCyrillic", "csLatin5", "Cyrillic", "iso-ir-144", "ISOLatin5"},
     .codec = {.name = "ISO-8859-5", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::LF,
     .map = "iso88595",
     .converter = Converter::CODE_PAGE},
    {.zuva = "ISO-8859-13",
     .rfc1345 = "ISO_8859-13:1998",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = "ISO-8859-13",
     .human = "ISO 8859-13 standard; ISO Baltic; Latin 7",
     .aliases = {"csLatin7", "ISO8859-13", "ISO_8859-13", "iso-baltic", "iso-ir-179a", "l7", "Latin7"},
     .codec = {.name = "ISO-8859-13", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::LF,
     .map = "iso885913",
     .converter = Converter::CODE_PAGE},
    {.zuva = "ISO-8859-16",
     .rfc1345 = "ISO_8859-16:2000",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = "ISO-8859-16",
     .human = "ISO 8859-16 standard",
     .aliases = {"csLatin10", "ISO_8859-16", "ISO-IR-226", "l10", "latin10"},
     .codec = {.name = "ISO-8859-16", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::LF,
     .map = "iso885916",
     .converter = Converter::CODE_PAGE},
    {.zuva = "CP1125",
     .rfc1345 = "CP1125",
     .cstocs = nullptr,
     .iconv = "CP1125",
     .mime = "windows-1125",
     .human = "MS-Windows code page 1125",
     .aliases = {"1125", "MS-1125", "Win-1125", "Windows-1125"},
     .codec = {.name = "CP1125", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "cp1125",
     .converter = Converter::CODE_PAGE},
    {.zuva = "CP1250",
     .rfc1345 = "CP1250",
     .cstocs = "1250",
     .iconv = "CP1250",
     .mime = "windows-1250",
     .human = "MS-Windows code page 1250",
     .aliases = {"MS-1250", "ms-ee", "Win-1250", "Windows-1250"},
     .codec = {.name = "windows-1250", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "cp1250",
     .converter = Converter::CODE_PAGE},
    {.zuva = "CP1251",
     .rfc1345 = "CP1251",
     .cstocs = nullptr,
     .iconv = "CP1251",
     .mime = "windows-1251",
     .human = "MS-Windows code page 1251",
     .aliases = {"1251", "MS-1251", "ms-cyrl", "Win-1251", "Windows-1251"},
     .codec = {.name = "windows-1251", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "cp1251",
     .converter = Converter::CODE_PAGE},
    {.zuva = "CP1257",
     .rfc1345 = "CP1257",
     .cstocs = nullptr,
     .iconv = "CP1257",
     .mime = "windows-1257",
     .human = "MS-Windows code page 1257; WinBaltRim",
     .aliases = {"1257", "MS-1257", "ms-balt", "Win-1257", "WinBaltRim", "Windows-1257"},
     .codec = {.name = "windows-1257", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "cp1257",
     .converter = Converter::CODE_PAGE},
    {.zuva = "IBM852",
     .rfc1345 = "IBM852",
     .cstocs = "pc2",
     .iconv = "IBM852",
     .mime = "IBM852",
     .human = "IBM/MS code page 852; PC (DOS) Latin 2",
     .aliases = {"852", "CP852", "csIBM852", "csPC852", "PC852", "pcl2", "pclatin2", "pl2"},
     .codec = {.name = "IBM852", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "ibm852",
     .converter = Converter::CODE_PAGE},
    {.zuva = "IBM855",
     .rfc1345 = "IBM855",
     .cstocs = nullptr,
     .iconv = "IBM855",
     .mime = "IBM855",
     .human = "IBM/MS code page 855",
     .aliases = {"855", "CP855", "csIBM855", "csPC855", "PC855"},
     .codec = {.name = "IBM855", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "ibm855",
     .converter = Converter::CODE_PAGE},
    {.zuva = "IBM775",
     .rfc1345 = "IBM775",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = "IBM775",
     .human = "IBM/MS code page 775",
     .aliases = {"775", "CP775", "csIBM775", "csPC775", "PC775"},
     .codec = {.name = "IBM775", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "ibm775",
     .converter = Converter::CODE_PAGE},
    {.zuva = "IBM866",
     .rfc1345 = "IBM866",
     .cstocs = nullptr,
     .iconv = "IBM866",
     .mime = "IBM866",
     .human = "IBM/MS code page 866",
     .aliases = {"866", "CP866", "csIBM866", "csPC866", "PC866"},
     .codec = {.name = "IBM866", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "ibm866",
     .converter = Converter::CODE_PAGE},
    {.zuva = "baltic",
     .rfc1345 = "iso-ir-179",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = nullptr,
     .human = "ISO-IR-179; Baltic",
     .aliases = {"ISO-IR-179"},
     .codec = charset_flags::NO_CODEC,
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::LF,
     .map = "baltic",
     .converter = Converter::CODE_PAGE},
    {.zuva = "KEYBCS2",
     .rfc1345 = "KEYBCS2",
     .cstocs = "kam",
     .iconv = "CP895",
     .mime = nullptr,
     .human = "Kamenicky encoding; KEYBCS2",
     .aliases = {"895", "csPC895", "Kamenicky", "PC895"},
     .codec = charset_flags::NO_CODEC,
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "keybcs2",
     .converter = Converter::CODE_PAGE},
    {.zuva = "macce",
     .rfc1345 = "macintosh_ce",
     .cstocs = "macce",
     .iconv = nullptr,
     .mime = nullptr,
     .human = "Macintosh Central European",
     .aliases = {"macee", "macintoshce", "macintoshee", "mac-latin2"},
     .codec = {.name = "MAC-CENTRALEUROPE", .decoders = ZUVA_CODEC_ICONV},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CR,
     .map = "macce",
     .converter = Converter::CODE_PAGE},
    {.zuva = "maccyr",
     .rfc1345 = "mac_cyrillic",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = nullptr,
     .human = "Macintosh Cyrillic",
     .aliases = {"maccyrillic", "macintoshcyr", "macintoshcyrillic"},
     .codec = {.name = "MAC-CYRILLIC", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CR,
     .map = "maccyr",
     .converter = Converter::CODE_PAGE},
    {.zuva = "ECMA-113",
     .rfc1345 = "ECMA-113:1986",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = "ECMA-cyrillic",
     .human = "ECMA Cyrillic; ECMA-113",
     .aliases = {"ecma-cyrillic", "iso-ir-111"},
     .codec = {.name = "ECMA-CYRILLIC", .decoders = ZUVA_CODEC_ICONV},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::LF,
     .map = "ecma113",
     .converter = Converter::CODE_PAGE},
    {.zuva = "KOI-8_CS_2",
     .rfc1345 = "KOI-8_CS_2",
     .cstocs = "koi8",
     .iconv = nullptr,
     .mime = "KOI8-CS2",
     .human = "KOI8-CS2 code (`T602')",
     .aliases = {"koi8cs", "KOI-8_CS2", "koi8cz", "T602"},
     .codec = charset_flags::NO_CODEC,
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "koi8cs2",
     .converter = Converter::CODE_PAGE},
    {.zuva = "KOI8-R",
     .rfc1345 = "KOI8-R",
     .cstocs = nullptr,
     .iconv = "KOI8-R",
     .mime = "KOI8-R",
     .human = "KOI8-R Cyrillic",
     .aliases = {"csKOI8R"},
     .codec = {.name = "KOI8-R", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "koi8r",
     .converter = Converter::CODE_PAGE},
    {.zuva = "KOI8-U",
     .rfc1345 = "KOI8-U",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = "KOI8-U",
     .human = "KOI8-U Cyrillic",
     .aliases = {},
     .codec = {.name = "KOI8-U", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "koi8u",
     .converter = Converter::CODE_PAGE},
    {.zuva = "KOI8-UNI",
     .rfc1345 = "KOI8-UNI",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = nullptr,
     .human = "KOI8-Unified Cyrillic",
     .aliases = {},
     .codec = charset_flags::NO_CODEC,
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "koi8uni",
     .converter = Converter::CODE_PAGE},
    {.zuva = "TeX",
     .rfc1345 = "LaTeX",
     .cstocs = "tex",
     .iconv = nullptr,
     .mime = nullptr,
     .human = "(La)TeX control sequences",
     .aliases = {"latex", "ltex"},
     .codec = charset_flags::NO_CODEC,
     .flags = charset_flags::VARIABLE_7BIT,
     .natural_surface = charset_flags::LF,
     .map = nullptr,
     .converter = Converter::TEX},
    {.zuva = "UCS-2",
     .rfc1345 = "ISO-10646-UCS-2",
     .cstocs = nullptr,
     .iconv = "UCS-2",
     .mime = "ISO-10646-UCS-2",
     .human = "Universal character set 2 bytes; UCS-2; BMP",
     .aliases = {"BMP", "csUCS2", "csUnicode", "csUnicode11", "rune", "u2", "UNICODE-1-1"},
     .codec = {.name = "UTF-16BE",
               .reversed = "UTF-16LE",
               .marked = "UTF-16",
               .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::UCS2_FLAGS,
     .natural_surface = charset_flags::NO_SURFACE,
     .map = nullptr,
     .converter = Converter::UCS2},
    {.zuva = "UCS-4",
     .rfc1345 = "ISO-10646-UCS-4",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = "ISO-10646-UCS-4",
     .human = "Universal character set 4 bytes; UCS-4; ISO-10646",
     .aliases = {"10646", "csUCS4", "ISO-10646", "u4", "UCS"},
     .codec = {.name = "UTF-32BE",
               .reversed = "UTF-32LE",
               .marked = "UTF-32",
               .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::UCS4_FLAGS,
     .natural_surface = charset_flags::NO_SURFACE,
     .map = nullptr,
     .converter = Converter::UCS4},
    {.zuva = "UTF-7",
     .rfc1345 = "UNICODE-1-1-UTF-7",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = "UNICODE-1-1-UTF-7",
     .human = "Universal transformation format 7 bits; UTF-7",
     .aliases = {"csUnicode11UTF7", "csUTF7", "ISO-10646-UTF7", "TF-7", "u7"},
     .codec = {.name = "UTF-7", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::VARIABLE_7BIT,
     .natural_surface = charset_flags::CRLF,
     .map = nullptr,
     .converter = Converter::UTF7},
    {.zuva = "UTF-8",
     .rfc1345 = "UTF-8",
     .cstocs = "utf8",
     .iconv = "UTF-8",
     .mime = "UTF-8",
     .human = "Universal transformation format 8 bits; UTF-8",
     .aliases = {"csUTF8", "FSS_UTF", "ISO-10646-UTF8", "TF-8", "u8", "UTF-2", "UTF-FSS"},
     .codec = {.name = "UTF-8", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::VARIABLE_8BIT,
     .natural_surface = charset_flags::LF,
     .map = nullptr,
     .converter = Converter::UTF8},
    {.zuva = "CORK",
     .rfc1345 = "CORK",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = nullptr,
     .human = "Cork encoding; T1",
     .aliases = {"Cork", "T1"},
     .codec = charset_flags::NO_CODEC,
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::NO_SURFACE,
     .map = "cork",
     .converter = Converter::CODE_PAGE},
    {.zuva = "GBK",
     .rfc1345 = "GB_2312-80",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = "GB2312",
     .human = "Simplified Chinese National Standard; GB2312",
     .aliases = {"CP936", "GB18030", "GB2312.1980-0", "ISO-IR-58"},
     .codec = {.name = "GBK", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::VARIABLE_8BIT,
     .natural_surface = charset_flags::LF,
     .map = nullptr,
     .converter = Converter::GBK},
    {.zuva = "BIG5",
     .rfc1345 = "Big5",
     .cstocs = nullptr,
     .iconv = "BIG5",
     .mime = "BIG5",
     .human = "Traditional Chinese Industrial Standard; Big5",
     .aliases = {"BIG-5", "BIG-FIVE", "BIGFIVE", "CN-BIG5", "CP950"},
     .codec = {.name = "CP950", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::VARIABLE_8BIT,
     .natural_surface = charset_flags::LF,
     .map = nullptr,
     .converter = Converter::BIG5},
    {.zuva = "HZ",
     .rfc1345 = "HZ",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = "HZ-GB-2312",
     .human = "HZ encoded GB2312",
     .aliases = {},
     .codec = {.name = "HZ", .decoders = ZUVA_CODEC_PYTHON},
     .flags = charset_flags::VARIABLE_7BIT,
     .natural_surface = charset_flags::LF,
     .map = nullptr,
     .converter = Converter::HZ},

};

inline constexpr int32_t NUMBER_OF_CHARSETS = static_cast<int32_t>(std::size(CHARSET_RECORDS));

constexpr bool maps_go_with_code_pages() {
  for (const CharsetRecord &record : CHARSET_RECORDS)
    if ((record.map != nullptr) != (record.converter == Converter::CODE_PAGE)) return false;
  return true;
}
static_assert(maps_go_with_code_pages(),
              "a charset converts through a map exactly when its record names one");

// The names of a charset in the styles of ZuvaCharsetInfo's order.
constexpr std::array<const char *, 5> style_names(const CharsetRecord &record) {
  return {record.zuva, record.rfc1345, record.cstocs, record.iconv, record.mime};
}

// Whether style name `i` of `styles` is an alias of its own: not null, and
// not a name that an earlier style has already given.
constexpr bool is_new_style_name(const std::array<const char *, 5> &styles, size_t i) {
  if (styles[i] == nullptr) return false;
  for (size_t j = 0; j < i; j++)
    if (styles[j] != nullptr && same_name(styles[i], styles[j])) return false;
  return true;
}

// Whether codec name `name` of `record` is an alias of its own: not null,
// and not the same in letters and digits as a style name or another alias
// of the charset, which finds the charset already ("windows-1251" beside
// "Windows-1251").
constexpr bool is_new_codec_name(const CharsetRecord &record, const char *name) {
  if (name == nullptr) return false;
  for (const char *style : style_names(record))
    if (style != nullptr && squeeze_compare(style, name) == 0) return false;
  for (const char *alias : record.aliases)
    if (squeeze_compare(alias, name) == 0) return false;
  return true;
}

// Calls `visit` with every alias of `record`, each once: its distinct
// style names, its other aliases, then the codec names that are new.
template <typename F>
constexpr void for_each_alias(const CharsetRecord &record, F visit) {
  const std::array<const char *, 5> styles = style_names(record);
  for (size_t i = 0; i < styles.size(); i++)
    if (is_new_style_name(styles, i)) visit(styles[i]);
  for (const char *alias : record.aliases) visit(alias);
  for (const char *codec : {record.codec.name, record.codec.reversed, record.codec.marked})
    if (is_new_codec_name(record, codec)) visit(codec);
}

constexpr int32_t count_aliases() {
  int32_t count = 0;
  for (const CharsetRecord &record : CHARSET_RECORDS)
    for_each_alias(record, [&count](const char *) { count++; });
  return count;
}

inline constexpr int32_t NUMBER_OF_ALIASES = count_aliases();

// The identifier of the charset that `name` is an alias of, as
// zuva_name_to_charset finds it, for names written in the library's own
// tables, in their compile-time derivations: a name of no charset fails
// the build.
constexpr int32_t charset_named(const char *name) {
  for (size_t id = 0; id < std::size(CHARSET_RECORDS); id++) {
    bool found = false;
    for_each_alias(CHARSET_RECORDS[id],
                   [&](const char *alias) { found = found || squeeze_compare(alias, name) == 0; });
    if (found) return static_cast<int32_t>(id);
  }
  throw "no charset of that name";
}

// The identifier of each charset of `names`, as charset_named finds it.
template <size_t N>
constexpr std::array<int32_t, N> charsets_named(const std::array<const char *, N> &names) {
  std::array<int32_t, N> ids{};
  for (size_t k = 0; k < N; k++) ids[k] = charset_named(names[k]);
  return ids;
}

// The identifier of the charset whose own name is exactly `name`.
consteval int32_t charset_of_own_name(const char *name) {
  for (size_t id = 0; id < std::size(CHARSET_RECORDS); id++)
    if (same_name(CHARSET_RECORDS[id].zuva, name)) return static_cast<int32_t>(id);
  throw "no charset has that own name";
}

// The identifiers that the library names charsets by.  Callers keep the
// values they were given, so the pins below must never change.
inline constexpr int32_t CS_ASCII = charset_of_own_name("ASCII");
inline constexpr int32_t CS_ISO_8859_2 = charset_of_own_name("ISO-8859-2");
inline constexpr int32_t CS_ISO_8859_4 = charset_of_own_name("ISO-8859-4");
inline constexpr int32_t CS_ISO_8859_5 = charset_of_own_name("ISO-8859-5");
inline constexpr int32_t CS_ISO_8859_13 = charset_of_own_name("ISO-8859-13");
inline constexpr int32_t CS_ISO_8859_16 = charset_of_own_name("ISO-8859-16");
inline constexpr int32_t CS_CP1125 = charset_of_own_name("CP1125");
inline constexpr int32_t CS_CP1250 = charset_of_own_name("CP1250");
inline constexpr int32_t CS_CP1251 = charset_of_own_name("CP1251");
inline constexpr int32_t CS_CP1257 = charset_of_own_name("CP1257");
inline constexpr int32_t CS_IBM852 = charset_of_own_name("IBM852");
inline constexpr int32_t CS_IBM855 = charset_of_own_name("IBM855");
inline constexpr int32_t CS_IBM775 = charset_of_own_name("IBM775");
inline constexpr int32_t CS_IBM866 = charset_of_own_name("IBM866");
inline constexpr int32_t CS_BALTIC = charset_of_own_name("baltic");
inline constexpr int32_t CS_KEYBCS2 = charset_of_own_name("KEYBCS2");
inline constexpr int32_t CS_MACCE = charset_of_own_name("macce");
inline constexpr int32_t CS_MACCYR = charset_of_own_name("maccyr");
inline constexpr int32_t CS_ECMA113 = charset_of_own_name("ECMA-113");
inline constexpr int32_t CS_KOI8_CS2 = charset_of_own_name("KOI-8_CS_2");
inline constexpr int32_t CS_KOI8_R = charset_of_own_name("KOI8-R");
inline constexpr int32_t CS_KOI8_U = charset_of_own_name("KOI8-U");
inline constexpr int32_t CS_KOI8_UNI = charset_of_own_name("KOI8-UNI");
inline constexpr int32_t CS_TEX = charset_of_own_name("TeX");
inline constexpr int32_t CS_UCS2 = charset_of_own_name("UCS-2");
inline constexpr int32_t CS_UCS4 = charset_of_own_name("UCS-4");
inline constexpr int32_t CS_UTF7 = charset_of_own_name("UTF-7");
inline constexpr int32_t CS_UTF8 = charset_of_own_name("UTF-8");
inline constexpr int32_t CS_CORK = charset_of_own_name("CORK");
inline constexpr int32_t CS_GBK = charset_of_own_name("GBK");
inline constexpr int32_t CS_BIG5 = charset_of_own_name("BIG5");
inline constexpr int32_t CS_HZ = charset_of_own_name("HZ");

static_assert(CS_ASCII == 0);
static_assert(CS_ISO_8859_2 == 1);
static_assert(CS_ISO_8859_4 == 2);
static_assert(CS_ISO_8859_5 == 3);
static_assert(CS_ISO_8859_13 == 4);
static_assert(CS_ISO_8859_16 == 5);
static_assert(CS_CP1125 == 6);
static_assert(CS_CP1250 == 7);
static_assert(CS_CP1251 == 8);
static_assert(CS_CP1257 == 9);
static_assert(CS_IBM852 == 10);
static_assert(CS_IBM855 == 11);
static_assert(CS_IBM775 == 12);
static_assert(CS_IBM866 == 13);
static_assert(CS_BALTIC == 14);
static_assert(CS_KEYBCS2 == 15);
static_assert(CS_MACCE == 16);
static_assert(CS_MACCYR == 17);
static_assert(CS_ECMA113 == 18);
static_assert(CS_KOI8_CS2 == 19);
static_assert(CS_KOI8_R == 20);
static_assert(CS_KOI8_U == 21);
static_assert(CS_KOI8_UNI == 22);
static_assert(CS_TEX == 23);
static_assert(CS_UCS2 == 24);
static_assert(CS_UCS4 == 25);
static_assert(CS_UTF7 == 26);
static_assert(CS_UTF8 == 27);
static_assert(CS_CORK == 28);
static_assert(CS_GBK == 29);
static_assert(CS_BIG5 == 30);
static_assert(CS_HZ == 31);

#endif  // ZUVA_CHARSETS_H
