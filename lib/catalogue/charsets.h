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

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "core/zuva_private.h"

// Whether two names are the same to the letter, usable at compile time.
constexpr bool same_name(const char *a, const char *b) {
  // The loop ends at the first difference or at the end of `a`. If `b` is the shorter one, its
  // terminator already differs from the letter in `a`, so neither pointer runs past its string.
  // Both names must be non-null: unlike squeeze_compare, this function reads them at once.
  while (*a != '\0' && *a == *b) {
    // Both pointers move together, so `a` and `b` stay at the same offset and everything before
    // that offset has been found equal.
    a++;
    b++;
  }
  // Where the loop stopped decides the result: two terminators mean equal names, anything else a
  // difference. "CP125" against "CP1250" stops with '\0' against '0' and gives false, so a mere
  // prefix does not count as the same name.
  return *a == *b;
}

// Three-way comparison of two charset or surface names by their ASCII
// letters and digits alone, case ignored.  Null sorts before everything.
// Only the sign of the result is meaningful.
constexpr int squeeze_compare(const char *x, const char *y) {
  // Null is settled before any byte is read. Two nulls give 0 - 0 = 0, a null `x` alone gives 0 -
  // 1 = -1, and a null `y` alone gives 1 - 0 = 1. A null therefore sorts even before the empty
  // string, which goes on to the loop.
  if (x == nullptr || y == nullptr) return (x == nullptr ? 0 : 1) - (y == nullptr ? 0 : 1);
  // Each round first skips the separators in both names, each at its own pace, and then compares
  // one letter or digit from each. "KOI-8_CS_2" and "koi8cs2" both yield k, o, i, 8, c, s, 2 and
  // then the end, so they compare equal although their lengths differ. The loop needs no bound of
  // its own, because every round either returns or consumes a character of both names.
  for (;;) {
    while (*x != '\0' && !zuva_isalnum(static_cast<unsigned char>(*x))) x++;
    while (*y != '\0' && !zuva_isalnum(static_cast<unsigned char>(*y))) y++;
    // After the skipping, each pointer stands on a letter, a digit or the terminator, so the value
    // 0 can only mean that the name has ended.
    int cx = static_cast<unsigned char>(*x);
    int cy = static_cast<unsigned char>(*y);
    // Adding 32 turns an ASCII capital into its small letter: 'K' is 75 and 'k' is 107. Both sides
    // are folded before they are compared, so that the order, and not only the equality, is free
    // of case. Digits keep their codes and so sort before letters.
    if (zuva_isupper(static_cast<unsigned char>(cx))) cx += 32;
    if (zuva_isupper(static_cast<unsigned char>(cy))) cy += 32;
    // The end of a name counts as 0, less than any letter or digit, so a name sorts before its own
    // extensions: "ISO-8859-1" against "ISO-8859-15" ends with 0 - 53, which is negative. The size
    // of the difference depends on which characters happened to differ.
    if (cx != cy) return cx - cy;
    // Here the two characters are equal, so one zero means that both names have ended together.
    // This test has to come before the increments, which would otherwise step past the
    // terminators.
    if (cx == 0) return 0;
    // Both characters were equal and not the terminator, so a step forward in each name stays
    // within its string.
    x++;
    y++;
  }
}

// Whether `name` may name a charset: every byte a name character, and at
// least one a letter or digit.  Every alias is one; other names are not
// looked up.
constexpr bool is_acceptable_name(const char *name) {
  // Starts false so that the empty name, for which the loop never runs, is refused. A name made of
  // separators alone is refused through it too: squeeze_compare would reduce such a name to
  // nothing and find it equal to every other name of that kind.
  bool has_alnum = false;
  // The name has to be non-null and terminated, as it is read without a check until the '\0'.
  for (const char *p = name; *p != '\0'; p++) {
    // Where `char` is signed, bytes from 0x80 up are negative. The cast brings them to 128 to 255
    // before they go to the character tests.
    const auto c = static_cast<unsigned char>(*p);
    // One byte outside the name characters refuses the whole name, whatever letters came before
    // it.
    if (!zuva_isnamechar(c)) return false;
    // Once set, the flag stays set, so the letter or digit may stand anywhere in the name, and
    // separators before or after it do no harm.
    has_alnum = has_alnum || zuva_isalnum(c);
  }
  return has_alnum;
}

// How a charset converts to UTF-8 (module convert): through its Unicode
// map, or by a decoder of its own.
enum class Converter : uint8_t {
  // The one converter that needs a row of the Unicode maps. A record that uses it must fill in its
  // `map`, and a record with any other converter must leave `map` null; the assertion after the
  // records enforces both directions.
  CODE_PAGE,
  // Separate from CODE_PAGE although ASCII is a single-byte charset as well: its record carries no
  // map.
  ASCII,
  TEX,
  // This form and UCS4 are the two for which surface_fits accepts a byte order. A new converter
  // for units of more than one byte needs a case of its own there, since the default refuses any
  // order.
  UCS2,
  UCS4,
  UTF7,
  UTF8,
  GBK,
  BIG5,
  HZ,
  // SHIFT_JIS and CP932 are two converters, as EUC_KR and CP949 are, because each belongs to a
  // charset record of its own, with its own identifier, names and natural surface.
  SHIFT_JIS,
  CP932,
  EUC_JP,
  EUC_KR,
  CP949
};

// The surfaces that a converter undoes: line-end bits only describe the
// text, quoted-printable goes with any charset, and a byte order belongs
// to the fixed-width forms alone, where UCS-2 has its two orders and the
// chunks of both, and UCS-4 its four orders.
constexpr bool surface_fits(Converter converter, ZuvaSurface surface) {
  // The mask gathers the bits that a converter may be asked to undo or ignore. Being allowed here
  // is only the first condition: the byte-order bits in it still have to suit the converter in the
  // switch below.
  constexpr ZuvaSurface UNDOABLE = ZUVA_SURFACE_MASK_EOL | ZUVA_SURFACE_MASK_PERM | ZUVA_SURFACE_QP;
  // A single bit outside the mask refuses the whole surface, even when the rest would fit. A
  // surface is never undone in part.
  if ((surface & ~UNDOABLE) != 0) return false;
  // With the line-end and quoted-printable bits taken out, the comparisons below see the byte
  // order alone. A code page with EOL_LF and QP set thus has order 0 and fits.
  const ZuvaSurface order = surface & ZUVA_SURFACE_MASK_PERM;
  switch (converter) {
    case Converter::UCS2:
      // The order is compared as a whole, not bit by bit, so a mixture of PERM_21 with other order
      // bits is refused. Order 0 means the charset's own byte order, which for this charset is the
      // one that its codec name "UTF-16BE" describes.
      return order == 0 || order == ZUVA_SURFACE_PERM_21 || order == ZUVA_SURFACE_PERM_MIX;
    case Converter::UCS4:
      // Here the test goes by bits: every combination of order bits passes that has no bit of
      // PERM_MIX in it. That lets through the orders made of two flags at once, which a comparison
      // with single constants, as for UCS-2, would miss.
      return (order & ZUVA_SURFACE_PERM_MIX) == 0;
    default:
      // The other converters read their text byte by byte from the start, so a request to reorder
      // bytes has no meaning for them. Only order 0 passes, and the surface then fits whatever its
      // line-end and quoted-printable bits are.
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
  // The defaults let a record name only the members that it has. A code page sets `name` and
  // `decoders` and leaves the next two null, while UCS-2 sets "UTF-16BE", "UTF-16LE" and "UTF-16".
  // Each name that is not null may also become an alias of the charset through for_each_alias.
  const char *name = nullptr;
  // Null wherever the charset has no units whose bytes could be reversed. Of the records, UCS-2
  // and UCS-4 set it.
  const char *reversed = nullptr;
  // Kept apart from `name` because a decoder told the byte order outright, such as UTF-16BE, does
  // not take the order from a mark, whereas plain "UTF-16" does.
  const char *marked = nullptr;
  // Tells for which tools the names above hold, as a set of bits. ISO-8859-1 leaves out the WHATWG
  // bit, since web decoders read that label as windows-1252. The value 0 goes with names that are
  // all null, as in NO_CODEC.
  uint32_t decoders = 0;  // ZuvaCodecDecoders
};

// One row of CHARSET_RECORDS, from which the other declarations of this header are computed. The
// records are written with designated initializers, which C++ requires in the order of the
// members, so moving a member here means moving it in each record. The strings are literals, and
// the alias lists live as long as the constant array that they initialise. An initializer_list
// does not own its elements, so a record built elsewhere from a temporary list must not outlive
// that list.
struct CharsetRecord {
  // The names in each style; the library's own and the RFC 1345 one are
  // never null, the others are null where the style has none.  Each is
  // an alias of the charset as well.
  const char *zuva;
  // May repeat the library's own name, as "CP1250" does. The repetition costs nothing, since
  // is_new_style_name drops a style name that an earlier style has already given.
  const char *rfc1345;
  const char *cstocs;
  // Independent of the codec entry below. ISO-8859-13 has null here and yet lists ICONV among its
  // decoders, so this member does not answer whether iconv can read the charset; `codec.decoders`
  // does.
  const char *iconv;
  // Null for charsets without such a name, for instance KEYBCS2 or CP949. Code that prints or
  // compares it has to allow for that, as is_new_style_name does.
  const char *mime;
  // A description for people, not a name: style_names leaves it out, so no alias is made of it. It
  // may therefore hold spaces and brackets, as in "(La)TeX control sequences".
  const char *human;
  // The aliases besides the style names and the codec names.
  std::initializer_list<const char *> aliases;
  // The names in here may repeat a style name or an alias in another spelling. is_new_codec_name
  // filters those out, so a record can give the decoders' exact spelling without adding an alias
  // twice.
  CodecNames codec;
  // A combination of bits, taken from the ready-made sets in charset_flags so that charsets of one
  // kind agree. The records with a CODE_PAGE converter use REGULAR.
  uint32_t flags;            // ZuvaCharsetFlags
  // The surface that text in this charset has by nature, which in the records is a line-end form
  // or nothing: CR for the Macintosh charsets, CRLF for the IBM and Windows code pages, LF for the
  // ISO 8859 parts. It describes expected text and plays no part in surface_fits.
  uint32_t natural_surface;  // ZuvaSurface
  // The row of the generated Unicode maps (tools/gen_unicode_maps.py
  // reads the rows to make from here), null for a charset without one.
  const char *map;
  // Has to agree with `map`. Changing one without the other stops the build at the assertion on
  // maps_go_with_code_pages.
  Converter converter;  // CODE_PAGE exactly when the charset has a map
};

namespace charset_flags {
// Lacks the REGULAR bit that the 8-bit sets have, although each character is one byte here too.
inline constexpr uint32_t ASCII_FLAGS = ZUVA_CHARSET_7BIT | ZUVA_CHARSET_FIXED;
// The set for a charset where one byte is one character and the upper half is in use. It goes with
// a Unicode map in the records, but the assertions below compare only the map and the converter,
// so the flags of a new record have to be chosen with care.
inline constexpr uint32_t REGULAR = ZUVA_CHARSET_8BIT | ZUVA_CHARSET_FIXED | ZUVA_CHARSET_REGULAR;
// For TeX, UTF-7 and HZ: every byte is in the ASCII range, yet a character may take several bytes.
// Such text cannot be told from plain ASCII by its high bits.
inline constexpr uint32_t VARIABLE_7BIT = ZUVA_CHARSET_7BIT | ZUVA_CHARSET_VARIABLE | ZUVA_CHARSET_MULTIBYTE;
// For UTF-8 and the East Asian charsets, where ASCII characters take one byte and others a
// sequence with high bytes in it.
inline constexpr uint32_t VARIABLE_8BIT = ZUVA_CHARSET_8BIT | ZUVA_CHARSET_VARIABLE | ZUVA_CHARSET_MULTIBYTE;
// FIXED and MULTIBYTE stand together here: each unit has the same width, but that width is more
// than one byte. BINARY marks that the bytes are not text by themselves, as a zero byte is a
// normal part of such a unit.
inline constexpr uint32_t UCS2_FLAGS =
    ZUVA_CHARSET_16BIT | ZUVA_CHARSET_FIXED | ZUVA_CHARSET_BINARY | ZUVA_CHARSET_MULTIBYTE;
// The same set as for UCS-2 but for the width bit.
inline constexpr uint32_t UCS4_FLAGS =
    ZUVA_CHARSET_32BIT | ZUVA_CHARSET_FIXED | ZUVA_CHARSET_BINARY | ZUVA_CHARSET_MULTIBYTE;

// Claims that all three tools read the charset under the one name in `codec.name` as the library
// does. A charset on which one of them differs needs a smaller set, as SHIFT_JIS has.
inline constexpr uint32_t ALL_DECODERS = ZUVA_CODEC_ICONV | ZUVA_CODEC_PYTHON | ZUVA_CODEC_WHATWG;
// For charsets that the web standard does not define under that name or reads in another way, such
// as IBM852 or ISO-8859-9, which web decoders take for windows-1254.
inline constexpr uint32_t ICONV_AND_PYTHON = ZUVA_CODEC_ICONV | ZUVA_CODEC_PYTHON;

// For a charset that no decoder of another tool reads as the library does.
inline constexpr CodecNames NO_CODEC = {};

// For charsets without a line-end form of their own: UCS-2, UCS-4 and CORK use it.
inline constexpr uint32_t NO_SURFACE = 0;
// Short names for the line-end surfaces, so that a record says which convention it follows without
// the long constant. They are plain numbers, like the `natural_surface` member that takes them.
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
     .aliases = {"maccyrillic", "macintoshcyr", "macintoshcyrillic", "x-mac-cyrillic", "x-mac-ukrainian"},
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
    {.zuva = "CP1252",
     .rfc1345 = "CP1252",
     .cstocs = "1252",
     .iconv = "CP1252",
     .mime = "windows-1252",
     .human = "MS-Windows code page 1252; Western European",
     .aliases = {"MS-1252", "MS-ANSI", "Win-1252", "x-cp1252"},
     .codec = {.name = "windows-1252", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "cp1252",
     .converter = Converter::CODE_PAGE},
    {.zuva = "ISO-8859-1",
     .rfc1345 = "ISO_8859-1:1987",
     .cstocs = "il1",
     .iconv = "ISO-8859-1",
     .mime = "ISO-8859-1",
     .human = "ISO 8859-1 standard; ISO Latin 1",
     .aliases = {"819", "8859-1", "CP819", "csISOLatin1", "IBM819", "iso-ir-100", "ISOLatin1", "l1",
                 "latin_1"},
     .codec = {.name = "ISO-8859-1", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::LF,
     .map = "iso88591",
     .converter = Converter::CODE_PAGE},
    {.zuva = "ISO-8859-15",
     .rfc1345 = "ISO_8859-15:1998",
     .cstocs = nullptr,
     .iconv = "ISO-8859-15",
     .mime = "ISO-8859-15",
     .human = "ISO 8859-15 standard; Latin 9",
     .aliases = {"8859-15", "csISO885915", "csISOLatin9", "l9", "Latin-9"},
     .codec = {.name = "ISO-8859-15", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::LF,
     .map = "iso885915",
     .converter = Converter::CODE_PAGE},
    {.zuva = "IBM850",
     .rfc1345 = "IBM850",
     .cstocs = nullptr,
     .iconv = "IBM850",
     .mime = "IBM850",
     .human = "IBM/MS code page 850; PC (DOS) Latin 1",
     .aliases = {"850", "CP850", "csPC850Multilingual", "PC850"},
     .codec = {.name = "IBM850", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "ibm850",
     .converter = Converter::CODE_PAGE},
    {.zuva = "IBM437",
     .rfc1345 = "IBM437",
     .cstocs = "vga",
     .iconv = "IBM437",
     .mime = "IBM437",
     .human = "IBM/MS code page 437; PC (DOS) US",
     .aliases = {"437", "CP437", "csPC8CodePage437", "PC437"},
     .codec = {.name = "IBM437", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "ibm437",
     .converter = Converter::CODE_PAGE},
    {.zuva = "macroman",
     .rfc1345 = "macintosh",
     .cstocs = "mac",
     .iconv = "MACINTOSH",
     .mime = "macintosh",
     .human = "Macintosh Roman",
     .aliases = {"csMacintosh", "x-mac-roman"},
     .codec = {.name = "macintosh", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CR,
     .map = "macroman",
     .converter = Converter::CODE_PAGE},
    {.zuva = "IBM860",
     .rfc1345 = "IBM860",
     .cstocs = nullptr,
     .iconv = "IBM860",
     .mime = "IBM860",
     .human = "IBM/MS code page 860; PC (DOS) Portuguese",
     .aliases = {"860", "CP860", "csIBM860", "PC860"},
     .codec = {.name = "IBM860", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "ibm860",
     .converter = Converter::CODE_PAGE},
    {.zuva = "IBM863",
     .rfc1345 = "IBM863",
     .cstocs = nullptr,
     .iconv = "IBM863",
     .mime = "IBM863",
     .human = "IBM/MS code page 863; PC (DOS) Canadian French",
     .aliases = {"863", "CP863", "csIBM863", "PC863"},
     .codec = {.name = "IBM863", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "ibm863",
     .converter = Converter::CODE_PAGE},
    {.zuva = "IBM865",
     .rfc1345 = "IBM865",
     .cstocs = nullptr,
     .iconv = "IBM865",
     .mime = "IBM865",
     .human = "IBM/MS code page 865; PC (DOS) Nordic",
     .aliases = {"865", "CP865", "csIBM865", "PC865"},
     .codec = {.name = "IBM865", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "ibm865",
     .converter = Converter::CODE_PAGE},
    {.zuva = "IBM861",
     .rfc1345 = "IBM861",
     .cstocs = nullptr,
     .iconv = "IBM861",
     .mime = "IBM861",
     .human = "IBM/MS code page 861; PC (DOS) Icelandic",
     .aliases = {"861", "cp-is", "CP861", "csIBM861", "PC861"},
     .codec = {.name = "IBM861", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "ibm861",
     .converter = Converter::CODE_PAGE},
    {.zuva = "maciceland",
     .rfc1345 = "mac_iceland",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = nullptr,
     .human = "Macintosh Icelandic",
     .aliases = {"macintoshiceland"},
     .codec = {.name = "mac_iceland", .decoders = ZUVA_CODEC_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CR,
     .map = "maciceland",
     .converter = Converter::CODE_PAGE},
    {.zuva = "ISO-8859-9",
     .rfc1345 = "ISO_8859-9:1989",
     .cstocs = nullptr,
     .iconv = "ISO-8859-9",
     .mime = "ISO-8859-9",
     .human = "ISO 8859-9 standard; Latin 5; ISO Turkish",
     .aliases = {"8859-9", "csISOLatin5", "iso-ir-148", "l5", "Latin5"},
     .codec = {.name = "ISO-8859-9", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::LF,
     .map = "iso88599",
     .converter = Converter::CODE_PAGE},
    {.zuva = "CP1254",
     .rfc1345 = "CP1254",
     .cstocs = nullptr,
     .iconv = "CP1254",
     .mime = "windows-1254",
     .human = "MS-Windows code page 1254; Turkish",
     .aliases = {"1254", "MS-1254", "MS-TURK", "Win-1254", "x-cp1254"},
     .codec = {.name = "windows-1254", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "cp1254",
     .converter = Converter::CODE_PAGE},
    {.zuva = "IBM857",
     .rfc1345 = "IBM857",
     .cstocs = nullptr,
     .iconv = "IBM857",
     .mime = "IBM857",
     .human = "IBM/MS code page 857; PC (DOS) Turkish",
     .aliases = {"857", "CP857", "csIBM857", "PC857"},
     .codec = {.name = "IBM857", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "ibm857",
     .converter = Converter::CODE_PAGE},
    {.zuva = "macturkish",
     .rfc1345 = "mac_turkish",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = nullptr,
     .human = "Macintosh Turkish",
     .aliases = {"macintoshturkish"},
     .codec = {.name = "mac_turkish", .decoders = ZUVA_CODEC_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CR,
     .map = "macturkish",
     .converter = Converter::CODE_PAGE},
    {.zuva = "ISO-8859-7",
     .rfc1345 = "ISO_8859-7:1987",
     .cstocs = nullptr,
     .iconv = "ISO-8859-7",
     .mime = "ISO-8859-7",
     .human = "ISO 8859-7 standard; ISO Greek",
     .aliases = {"8859-7", "csISOLatinGreek", "ECMA-118", "ELOT_928", "greek", "greek8", "iso-ir-126",
                 "sun_eu_greek"},
     .codec = {.name = "ISO-8859-7", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::LF,
     .map = "iso88597",
     .converter = Converter::CODE_PAGE},
    {.zuva = "CP1253",
     .rfc1345 = "CP1253",
     .cstocs = nullptr,
     .iconv = "CP1253",
     .mime = "windows-1253",
     .human = "MS-Windows code page 1253; Greek",
     .aliases = {"1253", "MS-1253", "MS-GREEK", "Win-1253", "x-cp1253"},
     .codec = {.name = "windows-1253", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "cp1253",
     .converter = Converter::CODE_PAGE},
    {.zuva = "IBM737",
     .rfc1345 = "IBM737",
     .cstocs = nullptr,
     .iconv = "CP737",
     .mime = nullptr,
     .human = "IBM/MS code page 737; PC (DOS) Greek",
     .aliases = {"737", "PC737"},
     .codec = {.name = "CP737", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "ibm737",
     .converter = Converter::CODE_PAGE},
    {.zuva = "IBM869",
     .rfc1345 = "IBM869",
     .cstocs = nullptr,
     .iconv = "IBM869",
     .mime = "IBM869",
     .human = "IBM/MS code page 869; PC (DOS) Modern Greek",
     .aliases = {"869", "cp-gr", "CP869", "csIBM869", "PC869"},
     .codec = {.name = "IBM869", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "ibm869",
     .converter = Converter::CODE_PAGE},
    {.zuva = "macgreek",
     .rfc1345 = "mac_greek",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = nullptr,
     .human = "Macintosh Greek",
     .aliases = {"macintoshgreek"},
     .codec = {.name = "mac_greek", .decoders = ZUVA_CODEC_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CR,
     .map = "macgreek",
     .converter = Converter::CODE_PAGE},
    {.zuva = "ISO-8859-8",
     .rfc1345 = "ISO_8859-8:1988",
     .cstocs = nullptr,
     .iconv = "ISO-8859-8",
     .mime = "ISO-8859-8",
     .human = "ISO 8859-8 standard; ISO Hebrew",
     .aliases = {"8859-8", "csISO88598E", "csISO88598I", "csISOLatinHebrew", "hebrew", "ISO-8859-8-E",
                 "ISO-8859-8-I", "iso-ir-138", "logical", "visual"},
     .codec = {.name = "ISO-8859-8", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::LF,
     .map = "iso88598",
     .converter = Converter::CODE_PAGE},
    {.zuva = "CP1255",
     .rfc1345 = "CP1255",
     .cstocs = nullptr,
     .iconv = "CP1255",
     .mime = "windows-1255",
     .human = "MS-Windows code page 1255; Hebrew",
     .aliases = {"1255", "MS-1255", "MS-HEBR", "Win-1255", "x-cp1255"},
     .codec = {.name = "windows-1255", .decoders = ZUVA_CODEC_PYTHON | ZUVA_CODEC_WHATWG},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "cp1255",
     .converter = Converter::CODE_PAGE},
    {.zuva = "IBM862",
     .rfc1345 = "IBM862",
     .cstocs = nullptr,
     .iconv = "IBM862",
     .mime = "IBM862",
     .human = "IBM/MS code page 862; PC (DOS) Hebrew",
     .aliases = {"862", "CP862", "csPC862LatinHebrew", "PC862"},
     .codec = {.name = "IBM862", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "ibm862",
     .converter = Converter::CODE_PAGE},
    {.zuva = "ISO-8859-6",
     .rfc1345 = "ISO_8859-6:1987",
     .cstocs = nullptr,
     .iconv = "ISO-8859-6",
     .mime = "ISO-8859-6",
     .human = "ISO 8859-6 standard; ISO Arabic",
     .aliases = {"8859-6", "arabic", "ASMO-708", "csISO88596E", "csISO88596I", "csISOLatinArabic", "ECMA-114",
                 "ISO-8859-6-E", "ISO-8859-6-I", "iso-ir-127"},
     .codec = {.name = "ISO-8859-6", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::LF,
     .map = "iso88596",
     .converter = Converter::CODE_PAGE},
    {.zuva = "CP1256",
     .rfc1345 = "CP1256",
     .cstocs = nullptr,
     .iconv = "CP1256",
     .mime = "windows-1256",
     .human = "MS-Windows code page 1256; Arabic",
     .aliases = {"1256", "MS-1256", "MS-ARAB", "Win-1256", "x-cp1256"},
     .codec = {.name = "windows-1256", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "cp1256",
     .converter = Converter::CODE_PAGE},
    {.zuva = "IBM720",
     .rfc1345 = "IBM720",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = nullptr,
     .human = "IBM/MS code page 720; PC (DOS) Arabic",
     .aliases = {"720", "CP720", "DOS-720", "PC720"},
     .codec = {.name = "CP720", .decoders = ZUVA_CODEC_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "ibm720",
     .converter = Converter::CODE_PAGE},
    {.zuva = "IBM864",
     .rfc1345 = "IBM864",
     .cstocs = nullptr,
     .iconv = "IBM864",
     .mime = "IBM864",
     .human = "IBM/MS code page 864; PC (DOS) Arabic",
     .aliases = {"864", "CP864", "csIBM864", "PC864"},
     .codec = {.name = "IBM864", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "ibm864",
     .converter = Converter::CODE_PAGE},
    {.zuva = "macarabic",
     .rfc1345 = "mac_arabic",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = nullptr,
     .human = "Macintosh Arabic",
     .aliases = {"macintosharabic"},
     .codec = {.name = "mac_arabic", .decoders = ZUVA_CODEC_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CR,
     .map = "macarabic",
     .converter = Converter::CODE_PAGE},
    {.zuva = "macfarsi",
     .rfc1345 = "mac_farsi",
     .cstocs = nullptr,
     .iconv = nullptr,
     .mime = nullptr,
     .human = "Macintosh Farsi",
     .aliases = {"macintoshfarsi"},
     .codec = {.name = "mac_farsi", .decoders = ZUVA_CODEC_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CR,
     .map = "macfarsi",
     .converter = Converter::CODE_PAGE},
    {.zuva = "TIS-620",
     .rfc1345 = "TIS-620",
     .cstocs = nullptr,
     .iconv = "TIS-620",
     .mime = "TIS-620",
     .human = "TIS 620-2533 Thai; TIS-620",
     .aliases = {"ISO-IR-166", "TIS620-0", "TIS620.2529-1", "TIS620.2533-0"},
     .codec = {.name = "TIS-620", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::LF,
     .map = "tis620",
     .converter = Converter::CODE_PAGE},
    {.zuva = "ISO-8859-11",
     .rfc1345 = "ISO_8859-11:2001",
     .cstocs = nullptr,
     .iconv = "ISO-8859-11",
     .mime = "ISO-8859-11",
     .human = "ISO 8859-11 standard; ISO Thai",
     .aliases = {"8859-11", "thai"},
     .codec = {.name = "ISO-8859-11", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::LF,
     .map = "iso885911",
     .converter = Converter::CODE_PAGE},
    {.zuva = "CP874",
     .rfc1345 = "CP874",
     .cstocs = nullptr,
     .iconv = "CP874",
     .mime = "windows-874",
     .human = "MS-Windows code page 874; Thai",
     .aliases = {"874", "dos-874", "IBM874", "MS-874", "Win-874"},
     .codec = {.name = "CP874", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "cp874",
     .converter = Converter::CODE_PAGE},
    {.zuva = "CP1258",
     .rfc1345 = "CP1258",
     .cstocs = nullptr,
     .iconv = "CP1258",
     .mime = "windows-1258",
     .human = "MS-Windows code page 1258; Vietnamese",
     .aliases = {"1258", "MS-1258", "Win-1258", "x-cp1258"},
     .codec = {.name = "windows-1258", .decoders = ZUVA_CODEC_PYTHON | ZUVA_CODEC_WHATWG},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "cp1258",
     .converter = Converter::CODE_PAGE},
    {.zuva = "VISCII",
     .rfc1345 = "VISCII",
     .cstocs = nullptr,
     .iconv = "VISCII",
     .mime = "VISCII",
     .human = "Vietnamese Standard Code for Information Interchange; VISCII",
     .aliases = {"csVISCII", "VISCII1.1-1"},
     .codec = {.name = "VISCII", .decoders = ZUVA_CODEC_ICONV},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "viscii",
     .converter = Converter::CODE_PAGE},
    {.zuva = "KZ-1048",
     .rfc1345 = "KZ-1048",
     .cstocs = nullptr,
     .iconv = "RK1048",
     .mime = "RK1048",
     .human = "Kazakh standard STRK1048-2002; KZ-1048",
     .aliases = {"csKZ1048", "STRK1048-2002"},
     .codec = {.name = "RK1048", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "kz1048",
     .converter = Converter::CODE_PAGE},
    {.zuva = "PTCP154",
     .rfc1345 = "PTCP154",
     .cstocs = nullptr,
     .iconv = "PT154",
     .mime = "PT154",
     .human = "Paratype Cyrillic Asian code page 154; PTCP154",
     .aliases = {"CP154", "csPTCP154", "Cyrillic-Asian"},
     .codec = {.name = "PT154", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::CRLF,
     .map = "ptcp154",
     .converter = Converter::CODE_PAGE},
    {.zuva = "ISO-8859-10",
     .rfc1345 = "ISO_8859-10:1992",
     .cstocs = nullptr,
     .iconv = "ISO-8859-10",
     .mime = "ISO-8859-10",
     .human = "ISO 8859-10 standard; Latin 6; ISO Nordic",
     .aliases = {"8859-10", "csISOLatin6", "iso-ir-157", "l6", "Latin6"},
     .codec = {.name = "ISO-8859-10", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::LF,
     .map = "iso885910",
     .converter = Converter::CODE_PAGE},
    {.zuva = "ISO-8859-3",
     .rfc1345 = "ISO_8859-3:1988",
     .cstocs = nullptr,
     .iconv = "ISO-8859-3",
     .mime = "ISO-8859-3",
     .human = "ISO 8859-3 standard; Latin 3; ISO South European",
     .aliases = {"8859-3", "csISOLatin3", "iso-ir-109", "l3", "Latin3"},
     .codec = {.name = "ISO-8859-3", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::LF,
     .map = "iso88593",
     .converter = Converter::CODE_PAGE},
    {.zuva = "ISO-8859-14",
     .rfc1345 = "ISO_8859-14:1998",
     .cstocs = nullptr,
     .iconv = "ISO-8859-14",
     .mime = "ISO-8859-14",
     .human = "ISO 8859-14 standard; Latin 8; ISO Celtic",
     .aliases = {"8859-14", "iso-celtic", "iso-ir-199", "l8", "Latin8"},
     .codec = {.name = "ISO-8859-14", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::REGULAR,
     .natural_surface = charset_flags::LF,
     .map = "iso885914",
     .converter = Converter::CODE_PAGE},
    {.zuva = "SHIFT_JIS",
     .rfc1345 = "Shift_JIS",
     .cstocs = nullptr,
     .iconv = "SHIFT_JIS",
     .mime = "Shift_JIS",
     .human = "Japanese Industrial Standard in Shift_JIS form; JIS X 0208",
     .aliases = {"SJIS", "MS_Kanji", "csShiftJIS", "shift-jis", "x-sjis"},
     // glibc reads 0x5C and 0x7E as the yen sign and the overline, and
     // WHATWG's Shift_JIS is CP932: only Python reads the bytes so.
     .codec = {.name = "SHIFT_JIS", .decoders = ZUVA_CODEC_PYTHON},
     .flags = charset_flags::VARIABLE_8BIT,
     .natural_surface = charset_flags::LF,
     .map = nullptr,
     .converter = Converter::SHIFT_JIS},
    {.zuva = "CP932",
     .rfc1345 = "CP932",
     .cstocs = nullptr,
     .iconv = "CP932",
     .mime = "Windows-31J",
     .human = "Microsoft Shift_JIS with the NEC and IBM extensions; Windows-31J",
     .aliases = {"MS932", "IBM-943", "csWindows31J"},
     .codec = {.name = "CP932", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::VARIABLE_8BIT,
     .natural_surface = charset_flags::CRLF,
     .map = nullptr,
     .converter = Converter::CP932},
    {.zuva = "EUC-JP",
     .rfc1345 = "EUC-JP",
     .cstocs = nullptr,
     .iconv = "EUC-JP",
     .mime = "EUC-JP",
     .human = "Japanese Extended Unix Code; JIS X 0208 and JIS X 0212",
     .aliases = {"EUCJP", "ujis", "csEUCPkdFmtJapanese", "x-euc-jp"},
     .codec = {.name = "EUC-JP", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::VARIABLE_8BIT,
     .natural_surface = charset_flags::LF,
     .map = nullptr,
     .converter = Converter::EUC_JP},
    {.zuva = "EUC-KR",
     .rfc1345 = "EUC-KR",
     .cstocs = nullptr,
     .iconv = "EUC-KR",
     .mime = "EUC-KR",
     .human = "Korean Extended Unix Code; KS X 1001",
     .aliases = {"EUCKR", "csEUCKR", "KS_C_5601-1987", "KSC5601"},
     .codec = {.name = "EUC-KR", .decoders = charset_flags::ALL_DECODERS},
     .flags = charset_flags::VARIABLE_8BIT,
     .natural_surface = charset_flags::LF,
     .map = nullptr,
     .converter = Converter::EUC_KR},
    {.zuva = "CP949",
     .rfc1345 = "CP949",
     .cstocs = nullptr,
     .iconv = "CP949",
     .mime = nullptr,
     .human = "Microsoft Unified Hangul Code; UHC",
     .aliases = {"UHC", "windows-949", "MS949"},
     .codec = {.name = "CP949", .decoders = charset_flags::ICONV_AND_PYTHON},
     .flags = charset_flags::VARIABLE_8BIT,
     .natural_surface = charset_flags::CRLF,
     .map = nullptr,
     .converter = Converter::CP949},

};

// Signed, as the identifiers are, so that the two compare without a conversion. Valid identifiers
// run from 0 to one less than this: with the 76 records above, from 0 to 75, where 75 is CP949. It
// follows the array by itself when a record is added.
inline constexpr int32_t NUMBER_OF_CHARSETS = static_cast<int32_t>(std::size(CHARSET_RECORDS));

// Compares two yes-or-no answers for each record: does it name a map, and does it convert through
// one. ASCII answers no to both and passes, CP1250 yes to both and passes. A map beside a decoder
// of its own, or a code page without a map, gives different answers and fails.
constexpr bool maps_go_with_code_pages() {
  for (const CharsetRecord &record : CHARSET_RECORDS)
    if ((record.map != nullptr) != (record.converter == Converter::CODE_PAGE)) return false;
  // Reached only when no record had two different answers.
  return true;
}
// Checked while compiling, so code that handles a CODE_PAGE charset may rely on a map name being
// there without testing for null.
static_assert(maps_go_with_code_pages(),
              "a charset converts through a map exactly when its record names one");

// The names of a charset in the styles of ZuvaCharsetInfo's order.
constexpr std::array<const char *, 5> style_names(const CharsetRecord &record) {
  // The order matters to is_new_style_name, which lets the earlier of two equal names stand. With
  // the library's own name first, that name is always kept. `human` is left out because it is a
  // description; a new style would need the array size changed here and in the functions that take
  // the array.
  return {record.zuva, record.rfc1345, record.cstocs, record.iconv, record.mime};
}

// Whether style name `i` of `styles` is an alias of its own: not null, and
// not a name that an earlier style has already given.
constexpr bool is_new_style_name(const std::array<const char *, 5> &styles, size_t i) {
  // A style that has no name for the charset adds no alias. This test also keeps null away from
  // same_name below, which would read through it.
  if (styles[i] == nullptr) return false;
  // Only earlier styles are looked at, so of several equal names the first stays. IBM852 has the
  // styles IBM852, IBM852, pc2, IBM852 and IBM852, of which numbers 0 and 2 are new. The
  // comparison is to the letter: "SHIFT_JIS" and "Shift_JIS" both stay, since they are different
  // spellings.
  for (size_t j = 0; j < i; j++)
    if (styles[j] != nullptr && same_name(styles[i], styles[j])) return false;
  // For `i` = 0 the loop has nothing to compare with, so the library's own name always arrives
  // here.
  return true;
}

// Whether codec name `name` of `record` is an alias of its own: not null,
// and not the same in letters and digits as a style name or another alias
// of the charset, which finds the charset already ("windows-1251" beside
// "Windows-1251").
constexpr bool is_new_codec_name(const CharsetRecord &record, const char *name) {
  // Null means that the charset has no codec name of this kind, which holds for `reversed` and
  // `marked` in every record but UCS-2 and UCS-4.
  if (name == nullptr) return false;
  // The comparison is looser than in is_new_style_name. "MAC-CYRILLIC" is not new beside the style
  // name "mac_cyrillic", because a lookup by letters and digits finds the charset under either.
  // Null styles are skipped here, although squeeze_compare itself could take them.
  for (const char *style : style_names(record))
    if (style != nullptr && squeeze_compare(style, name) == 0) return false;
  // The listed aliases count as well: the codec name "CP950" of BIG5 is dropped because "CP950" is
  // already in that record's list.
  for (const char *alias : record.aliases)
    if (squeeze_compare(alias, name) == 0) return false;
  // The name is compared with the styles and the aliases, but not with the other codec names of
  // the record. `name`, `reversed` and `marked` therefore have to differ from each other in their
  // letters and digits, as UTF-16BE, UTF-16LE and UTF-16 do.
  return true;
}

// Calls `visit` with every alias of `record`, each once: its distinct
// style names, its other aliases, then the codec names that are new.
template <typename F>
constexpr void for_each_alias(const CharsetRecord &record, F visit) {
  // The array is made once and handed to is_new_style_name for each position, since the test of
  // one name needs all those before it.
  const std::array<const char *, 5> styles = style_names(record);
  // Goes by index and not by element, because is_new_style_name has to know which names came
  // earlier.
  for (size_t i = 0; i < styles.size(); i++)
    if (is_new_style_name(styles, i)) visit(styles[i]);
  // These are passed on as they are written, without any test. For each alias to be visited once,
  // a record must not repeat here, to the letter, a name that one of its styles has. A different
  // spelling is fine, like "Windows-1250" beside "windows-1250".
  for (const char *alias : record.aliases) visit(alias);
  // Null and already known names are filtered out, so `visit` never gets a null from here. For
  // UCS-2 all three are new, and so "UTF-16BE", "UTF-16LE" and "UTF-16" all lead to that one
  // charset; the byte order is not part of the identifier.
  for (const char *codec : {record.codec.name, record.codec.reversed, record.codec.marked})
    if (is_new_codec_name(record, codec)) visit(codec);
}

// Counts by the same walk that hands out the aliases, so the total cannot differ from what
// for_each_alias delivers. CP1252 adds 7: three distinct style names (CP1252, 1252, windows-1252),
// four listed aliases, and no codec name, since windows-1252 is known already. KOI8-U adds just 1.
constexpr int32_t count_aliases() {
  int32_t count = 0;
  // The visitor is passed by value, so a counter inside it would be lost with the copy. The
  // reference to the outer `count` is what carries the sum from record to record.
  for (const CharsetRecord &record : CHARSET_RECORDS)
    for_each_alias(record, [&count](const char *) { count++; });
  // The sum over all charsets, in which a spelling that two charsets shared would count twice:
  // names are compared within a record, not between records.
  return count;
}

// A constant of the build, fit to be the size of an array that for_each_alias fills. It grows with
// the records and needs no upkeep by hand.
inline constexpr int32_t NUMBER_OF_ALIASES = count_aliases();

// The identifier of the charset that `name` is an alias of, as
// zuva_name_to_charset finds it, for names written in the library's own
// tables, in their compile-time derivations: a name of no charset fails
// the build.
constexpr int32_t charset_named(const char *name) {
  // The records are searched in the order of their identifiers and the first match wins, so an
  // alias that two charsets shared would go to the one with the lower identifier.
  // charset_named("latin1") finds the alias "latin_1" and gives 33, and "GB2312" gives 29, the
  // record GBK.
  for (size_t id = 0; id < std::size(CHARSET_RECORDS); id++) {
    // Declared inside the loop so that every record starts without a match.
    bool found = false;
    // for_each_alias cannot be stopped early, so the remaining aliases of the record are still
    // visited after a match. The `found ||` keeps the match from being overwritten by them and
    // saves the further comparisons.
    for_each_alias(CHARSET_RECORDS[id],
                   [&](const char *alias) { found = found || squeeze_compare(alias, name) == 0; });
    // The test stands after the whole walk over one record, and the position of that record is the
    // identifier.
    if (found) return static_cast<int32_t>(id);
  }
  // A throw cannot be part of a constant expression, so in a compile-time use this line turns an
  // unknown name into a build error. The function is constexpr and not consteval: called at run
  // time with an unknown name, it would throw this string as an exception. A null name ends here
  // too, since no alias is null.
  throw "no charset of that name";
}

// The identifier of each charset of `names`, as charset_named finds it.
template <size_t N>
constexpr std::array<int32_t, N> charsets_named(const std::array<const char *, N> &names) {
  // The zeros only fill the array until the loop has run; 0 is also the identifier of ASCII, so a
  // slot left unset would pass for a real charset.
  std::array<int32_t, N> ids{};
  // Writes every one of the N slots, in the order of `names`, so position k of the result belongs
  // to position k of the input. One unknown name among them fails the whole list.
  for (size_t k = 0; k < N; k++) ids[k] = charset_named(names[k]);
  // Returned by value, so a table of identifiers can be initialised from a table of names in one
  // expression.
  return ids;
}

// The identifier of the charset whose own name is exactly `name`.
consteval int32_t charset_of_own_name(const char *name) {
  // Looks at the `zuva` name alone and to the letter, unlike charset_named: "koi8-r" or the alias
  // "CP367" would not be found. As the function is consteval, it can only run while compiling.
  for (size_t id = 0; id < std::size(CHARSET_RECORDS); id++)
    if (same_name(CHARSET_RECORDS[id].zuva, name)) return static_cast<int32_t>(id);
  // Never thrown in a running program: reaching it makes the constant that asked for the name fail
  // to compile. Renaming a charset in its record therefore shows up at once at its CS_ constant.
  throw "no charset has that own name";
}

// The identifiers that the library names charsets by.  Callers keep the
// values they were given, so the pins below must never change.
inline constexpr int32_t CS_ASCII = charset_of_own_name("ASCII");
// The value is looked up and not written as a number, so the constant follows its record. Whether
// the record still has its old place is the business of the assertions further down.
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
// The string has to match the record's spelling and case, which here is "baltic" in small letters;
// the constant's own name follows the usual capitals.
inline constexpr int32_t CS_BALTIC = charset_of_own_name("baltic");
inline constexpr int32_t CS_KEYBCS2 = charset_of_own_name("KEYBCS2");
inline constexpr int32_t CS_MACCE = charset_of_own_name("macce");
inline constexpr int32_t CS_MACCYR = charset_of_own_name("maccyr");
inline constexpr int32_t CS_ECMA113 = charset_of_own_name("ECMA-113");
// The record spells this name "KOI-8_CS_2", with other separators than the constant. The looser
// spelling "KOI8-CS2" is this charset's MIME name and would not be found here.
inline constexpr int32_t CS_KOI8_CS2 = charset_of_own_name("KOI-8_CS_2");
inline constexpr int32_t CS_KOI8_R = charset_of_own_name("KOI8-R");
inline constexpr int32_t CS_KOI8_U = charset_of_own_name("KOI8-U");
inline constexpr int32_t CS_KOI8_UNI = charset_of_own_name("KOI8-UNI");
inline constexpr int32_t CS_TEX = charset_of_own_name("TeX");
// One identifier covers text in either byte order. Which order a given text has is told by its
// surface, and surface_fits lists the orders that go with this charset.
inline constexpr int32_t CS_UCS2 = charset_of_own_name("UCS-2");
inline constexpr int32_t CS_UCS4 = charset_of_own_name("UCS-4");
inline constexpr int32_t CS_UTF7 = charset_of_own_name("UTF-7");
inline constexpr int32_t CS_UTF8 = charset_of_own_name("UTF-8");
// Matches "CORK" to the letter; the alias "Cork" of the same record is not what the lookup
// compares with.
inline constexpr int32_t CS_CORK = charset_of_own_name("CORK");
inline constexpr int32_t CS_GBK = charset_of_own_name("GBK");
inline constexpr int32_t CS_BIG5 = charset_of_own_name("BIG5");
inline constexpr int32_t CS_HZ = charset_of_own_name("HZ");
inline constexpr int32_t CS_CP1252 = charset_of_own_name("CP1252");
inline constexpr int32_t CS_ISO_8859_1 = charset_of_own_name("ISO-8859-1");
inline constexpr int32_t CS_ISO_8859_15 = charset_of_own_name("ISO-8859-15");
inline constexpr int32_t CS_IBM850 = charset_of_own_name("IBM850");
inline constexpr int32_t CS_IBM437 = charset_of_own_name("IBM437");
inline constexpr int32_t CS_MACROMAN = charset_of_own_name("macroman");
inline constexpr int32_t CS_IBM860 = charset_of_own_name("IBM860");
inline constexpr int32_t CS_IBM863 = charset_of_own_name("IBM863");
inline constexpr int32_t CS_IBM865 = charset_of_own_name("IBM865");
// The constants pass over the records 41 to 46, from IBM861 to macturkish. Those charsets have
// identifiers like all others, but they are reached by name, for instance with
// charset_named("CP1254"), which gives 44.
inline constexpr int32_t CS_ISO_8859_7 = charset_of_own_name("ISO-8859-7");
inline constexpr int32_t CS_CP1253 = charset_of_own_name("CP1253");
inline constexpr int32_t CS_IBM737 = charset_of_own_name("IBM737");
inline constexpr int32_t CS_IBM869 = charset_of_own_name("IBM869");
inline constexpr int32_t CS_MACGREEK = charset_of_own_name("macgreek");
inline constexpr int32_t CS_ISO_8859_8 = charset_of_own_name("ISO-8859-8");
inline constexpr int32_t CS_CP1255 = charset_of_own_name("CP1255");
inline constexpr int32_t CS_IBM862 = charset_of_own_name("IBM862");
// Another stretch without constants lies before this one: the records 55 to 70, from ISO-8859-6 to
// ISO-8859-14. The five constants from here on come out as 71 to 75 with the records as they
// stand.
inline constexpr int32_t CS_SHIFT_JIS = charset_of_own_name("SHIFT_JIS");
inline constexpr int32_t CS_CP932 = charset_of_own_name("CP932");
inline constexpr int32_t CS_EUC_JP = charset_of_own_name("EUC-JP");
inline constexpr int32_t CS_EUC_KR = charset_of_own_name("EUC-KR");
inline constexpr int32_t CS_CP949 = charset_of_own_name("CP949");

// These assertions tie each constant to a fixed number, so that a moved record cannot go
// unnoticed. A record put in after ASCII, say, would make CS_ISO_8859_2 equal 2 and stop the build
// at the next line. The way to satisfy a failing assertion is to put the records back in order,
// with the new one at the end, and not to edit the number.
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
static_assert(CS_CP1252 == 32);
static_assert(CS_ISO_8859_1 == 33);
static_assert(CS_ISO_8859_15 == 34);
static_assert(CS_IBM850 == 35);
static_assert(CS_IBM437 == 36);
static_assert(CS_MACROMAN == 37);
static_assert(CS_IBM860 == 38);
static_assert(CS_IBM863 == 39);
static_assert(CS_IBM865 == 40);
// The jump from 40 to 47 matches the six records that have no constant. Because this pin counts
// the records before it, it still fails when one of those six is removed or another is put among
// them.
static_assert(CS_ISO_8859_7 == 47);
static_assert(CS_CP1253 == 48);
static_assert(CS_IBM737 == 49);
static_assert(CS_IBM869 == 50);
static_assert(CS_MACGREEK == 51);
static_assert(CS_ISO_8859_8 == 52);
static_assert(CS_CP1255 == 53);
// This pin guards all 55 records up to IBM862, identifiers 0 to 54: an insertion or a removal
// anywhere before it shifts the number.
static_assert(CS_IBM862 == 54);

// The code pages of the library's languages from the most common in real
// files to the least, over all the languages.  Each language orders its
// own charsets for its text; this order is for charsets of different
// languages that read a sample alike, where the text is as much in one as
// in the other and an analysis without a language names the more common
// (KOI8-R, not ECMA-113 or KOI8-U, for a Russian word that all three read
// alike).  A code page that no language is written in is never answered,
// and stands in no order.
inline constexpr int32_t CODE_PAGES_BY_PREVALENCE[] = {
    CS_CP1252,     CS_ISO_8859_1, CS_CP1251,      CS_CP1250,      CS_ISO_8859_2, CS_ISO_8859_15, CS_CP1257,
    CS_KOI8_R,     CS_ISO_8859_5, CS_IBM866,      CS_ISO_8859_13, CS_KOI8_U,     CS_ISO_8859_4,  CS_IBM850,
    CS_IBM437,     CS_IBM852,     CS_ISO_8859_16, CS_MACROMAN,    CS_MACCYR,     CS_MACCE,       CS_IBM855,
    CS_CP1125,     CS_IBM775,     CS_IBM860,      CS_IBM863,      CS_IBM865,     CS_KEYBCS2,     CS_KOI8_UNI,
    CS_ECMA113,    CS_BALTIC,     CS_KOI8_CS2,    CS_CORK,        CS_CP1253,     CS_ISO_8859_7,  CS_CP1255,
    CS_ISO_8859_8, CS_IBM737,     CS_IBM869,      CS_IBM862,      CS_MACGREEK,
};

// Compares each entry of the list with the whole list, 40 times 40 comparisons for the entries
// above, all of them made by the compiler. It does not ask that every code page be listed; one
// that is missing, such as CP1254, passes.
constexpr bool lists_code_pages_once() {
  for (const int32_t charset : CODE_PAGES_BY_PREVALENCE) {
    // The identifier is used directly as the position in CHARSET_RECORDS, which works because the
    // two are the same by definition. CS_UTF8 in the list would lead to record 27, whose converter
    // is UTF8, and give false.
    if (CHARSET_RECORDS[static_cast<size_t>(charset)].converter != Converter::CODE_PAGE) return false;
    // The entry itself is counted, so a charset that stands once gives 1 and a repeated one 2 or
    // more. A charset listed twice would have two ranks, and the order between it and another
    // could not be told.
    if (std::count(std::begin(CODE_PAGES_BY_PREVALENCE), std::end(CODE_PAGES_BY_PREVALENCE), charset) != 1)
      return false;
  }
  // Reached when every entry is a code page and stands alone, which leaves each listed charset
  // exactly one rank.
  return true;
}
// Runs the check in each build, so an edit of the order that repeats a charset or lets in a
// multibyte one fails here and not in an analysis.
static_assert(lists_code_pages_once(), "the prevalence order names code pages, each once");

#endif  // ZUVA_CHARSETS_H
