// The charset catalogue: identifiers, names in six styles, aliases, flags
// and natural surfaces; and the surface catalogue with the parsing and
// printing of encoding names such as "KOI8-R/CRLF".
//
// Each alias is written once, beside the charset it names.  The sorted
// ALIAS_LIST and INDEX_LIST that the lookup bisects, and the positions of
// the style names in CHARSET_INFO, are computed from it at compile time.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "encnames.h"
#include "zuva_private.h"

namespace {

// One spelling with its charset identifier. The pair is sorted as a unit, so a name keeps its
// identifier until project splits the sorted pairs into two parallel lists.
struct Alias {
  const char *name;
  int32_t charset;
};

// The aliases of every charset, grouped by identifier.
constexpr Alias ALIASES_BY_CHARSET[] = {
    // 0
    {"367", 0},
    {"7bit", 0},
    {"ANSI_X3.4-1968", 0},
    {"ANSI_X3.4-1986", 0},
    {"ASCII", 0},
    {"ascii", 0},
    {"CP367", 0},
    {"csASCII", 0},
    {"CSPC367", 0},
    {"IBM367", 0},
    {"ISO_646.irv:1991", 0},
    {"ISO-646-US", 0},
    {"iso-ir-6", 0},
    {"us", 0},
    {"US-ASCII", 0},
    // 1
    {"8859-2", 1},
    {"912", 1},
    {"CP912", 1},
    {"csISOLatin2", 1},
    {"csLatin2", 1},
    {"IBM912", 1},
    {"il2", 1},
    {"ISO-8859-2", 1},
    {"ISO_8859-2:1987", 1},
    {"iso-ir-101", 1},
    {"ISOLatin2", 1},
    {"l2", 1},
    {"Latin2", 1},
    // 2
    {"8859-4", 2},
    {"csLatin4", 2},
    {"ISO-8859-4", 2},
    {"ISO_8859-4:1988", 2},
    {"iso-ir-110", 2},
    {"ISOLatin4", 2},
    {"l4", 2},
    {"Latin4", 2},
    // 3
    {"8859-5", 3},
    {"csISOLatinCyrillic", 3},
    {"csLatin5", 3},
    {"Cyrillic", 3},
    {"ISO-8859-5", 3},
    {"ISO_8859-5:1988", 3},
    {"iso-ir-144", 3},
    {"ISOLatin5", 3},
    // 4
    {"csLatin7", 4},
    {"ISO-8859-13", 4},
    {"ISO8859-13", 4},
    {"ISO_8859-13", 4},
    {"ISO_8859-13:1998", 4},
    {"iso-baltic", 4},
    {"iso-ir-179a", 4},
    {"l7", 4},
    {"Latin7", 4},
    // 5
    {"csLatin10", 5},
    {"ISO-8859-16", 5},
    {"ISO_8859-16", 5},
    {"ISO_8859-16:2000", 5},
    {"ISO-IR-226", 5},
    {"l10", 5},
    {"latin10", 5},
    // 6
    {"1125", 6},
    {"CP1125", 6},
    {"MS-1125", 6},
    {"Win-1125", 6},
    {"Windows-1125", 6},
    {"windows-1125", 6},
    // 7
    {"1250", 7},
    {"CP1250", 7},
    {"MS-1250", 7},
    {"ms-ee", 7},
    {"Win-1250", 7},
    {"Windows-1250", 7},
    {"windows-1250", 7},
    // 8
    {"1251", 8},
    {"CP1251", 8},
    {"MS-1251", 8},
    {"ms-cyrl", 8},
    {"Win-1251", 8},
    {"Windows-1251", 8},
    {"windows-1251", 8},
    // 9
    {"1257", 9},
    {"CP1257", 9},
    {"MS-1257", 9},
    {"ms-balt", 9},
    {"Win-1257", 9},
    {"WinBaltRim", 9},
    {"Windows-1257", 9},
    {"windows-1257", 9},
    // 10
    {"852", 10},
    {"CP852", 10},
    {"csIBM852", 10},
    {"csPC852", 10},
    {"IBM852", 10},
    {"pc2", 10},
    {"PC852", 10},
    {"pcl2", 10},
    {"pclatin2", 10},
    {"pl2", 10},
    // 11
    {"855", 11},
    {"CP855", 11},
    {"csIBM855", 11},
    {"csPC855", 11},
    {"IBM855", 11},
    {"PC855", 11},
    // 12
    {"775", 12},
    {"CP775", 12},
    {"csIBM775", 12},
    {"csPC775", 12},
    {"IBM775", 12},
    {"PC775", 12},
    // 13
    {"866", 13},
    {"CP866", 13},
    {"csIBM866", 13},
    {"csPC866", 13},
    {"IBM866", 13},
    {"PC866", 13},
    // 14
    {"baltic", 14},
    {"ISO-IR-179", 14},
    {"iso-ir-179", 14},
    // 15
    {"895", 15},
    {"CP895", 15},
    {"csPC895", 15},
    {"kam", 15},
    {"Kamenicky", 15},
    {"KEYBCS2", 15},
    {"PC895", 15},
    // 16
    {"macce", 16},
    {"macee", 16},
    {"macintosh_ce", 16},
    {"macintoshce", 16},
    {"macintoshee", 16},
    // 17
    {"maccyr", 17},
    {"mac_cyrillic", 17},
    {"maccyrillic", 17},
    {"macintoshcyr", 17},
    {"macintoshcyrillic", 17},
    // 18
    {"ECMA-113", 18},
    {"ECMA-113:1986", 18},
    {"ECMA-cyrillic", 18},
    {"ecma-cyrillic", 18},
    {"iso-ir-111", 18},
    // 19
    {"koi8", 19},
    {"koi8cs", 19},
    {"KOI-8_CS2", 19},
    {"KOI-8_CS_2", 19},
    {"KOI8-CS2", 19},
    {"koi8cz", 19},
    {"T602", 19},
    // 20
    {"csKOI8R", 20},
    {"KOI8-R", 20},
    // 21
    {"KOI8-U", 21},
    // 22
    {"KOI8-UNI", 22},
    // 23
    {"LaTeX", 23},
    {"latex", 23},
    {"ltex", 23},
    {"TeX", 23},
    {"tex", 23},
    // 24
    {"BMP", 24},
    {"csUCS2", 24},
    {"csUnicode", 24},
    {"csUnicode11", 24},
    {"ISO-10646-UCS-2", 24},
    {"rune", 24},
    {"u2", 24},
    {"UCS-2", 24},
    {"UNICODE-1-1", 24},
    // 25
    {"10646", 25},
    {"csUCS4", 25},
    {"ISO-10646", 25},
    {"ISO-10646-UCS-4", 25},
    {"u4", 25},
    {"UCS", 25},
    {"UCS-4", 25},
    // 26
    {"csUnicode11UTF7", 26},
    {"csUTF7", 26},
    {"ISO-10646-UTF7", 26},
    {"TF-7", 26},
    {"u7", 26},
    {"UNICODE-1-1-UTF-7", 26},
    {"UTF-7", 26},
    // 27
    {"csUTF8", 27},
    {"FSS_UTF", 27},
    {"ISO-10646-UTF8", 27},
    {"TF-8", 27},
    {"u8", 27},
    {"UTF-2", 27},
    {"UTF-8", 27},
    {"utf8", 27},
    {"UTF-FSS", 27},
    // 28
    {"CORK", 28},
    {"Cork", 28},
    {"T1", 28},
    // 29
    {"CP936", 29},
    {"GB18030", 29},
    {"GB2312", 29},
    {"GB2312.1980-0", 29},
    {"GB_2312-80", 29},
    {"GBK", 29},
    {"ISO-IR-58", 29},
    // 30
    {"BIG-5", 30},
    {"BIG5", 30},
    {"Big5", 30},
    {"BIG-FIVE", 30},
    {"BIGFIVE", 30},
    {"CN-BIG5", 30},
    {"CP950", 30},
    // 31
    {"HZ", 31},
    {"HZ-GB-2312", 31},
};
// A new alias also needs NUMBER_OF_ALIASES raised. Every array below has that size: with too few
// rows the sorted copy would keep entries with a null name, and with too many std::copy would
// write past its end.
static_assert(std::size(ALIASES_BY_CHARSET) == NUMBER_OF_ALIASES);

// Plain byte order, as strcmp orders names.
constexpr int byte_compare(const char *x, const char *y) {
  // Only x is tested for its terminator. If y ends first, its zero byte differs from the byte of x
  // and stops the loop as well, so neither string is read past its end.
  while (*x != '\0' && *x == *y) {
    x++;
    y++;
  }
  // The casts make bytes from 0x80 up compare as large values even where char is signed. For
  // "CORK" and "Cork" the loop stops at the second byte and gives 0x4F - 0x6F = -32, so "CORK"
  // comes first.
  return static_cast<unsigned char>(*x) - static_cast<unsigned char>(*y);
}

// The order of ALIAS_LIST: by squeezed name, equal squeezed names in byte
// order, so that the list has one well-defined order.
constexpr bool alias_less(const Alias &a, const Alias &b) {
  // The squeezed comparison must decide first, because zuva_name_to_charset bisects with
  // squeeze_compare alone. The byte order only breaks ties, which leaves the list sorted for that
  // search.
  const int squeezed = squeeze_compare(a.name, b.name);
  return squeezed != 0 ? squeezed < 0 : byte_compare(a.name, b.name) < 0;
}

constexpr std::array<Alias, NUMBER_OF_ALIASES> sorted_aliases() {
  std::array<Alias, NUMBER_OF_ALIASES> sorted{};
  std::copy(std::begin(ALIASES_BY_CHARSET), std::end(ALIASES_BY_CHARSET), sorted.begin());
  std::sort(sorted.begin(), sorted.end(), alias_less);
  return sorted;
}

constexpr std::array<Alias, NUMBER_OF_ALIASES> SORTED_ALIASES = sorted_aliases();

// Looking at direct neighbours is enough because the list is sorted: identical spellings stand
// side by side, and names that squeeze to the same text form one unbroken run, along which the
// identifier may not change.
constexpr bool aliases_are_consistent() {
  for (size_t i = 0; i < SORTED_ALIASES.size(); i++) {
    const Alias &a = SORTED_ALIASES[i];
    // zuva_name_to_charset refuses an unacceptable name before it searches, so such an alias could
    // never be found. The range test lets the identifiers serve as indexes into the charset table.
    if (!is_acceptable_name(a.name) || a.charset < 0 || a.charset >= NUMBER_OF_CHARSETS) return false;
    if (i == 0) continue;
    const Alias &prev = SORTED_ALIASES[i - 1];
    if (byte_compare(prev.name, a.name) == 0) return false;  // listed twice
    // The bisection returns the identifier of whichever equal name it meets first. Were two of
    // them to name different charsets, the answer would depend on where the midpoints happen to
    // fall.
    if (squeeze_compare(prev.name, a.name) == 0 && prev.charset != a.charset) return false;
  }
  return true;
}
static_assert(aliases_are_consistent(),
              "aliases are name characters with a letter or digit, unique, and equal aliases "
              "name one charset");

// With this, zuva_get_charset_aliases gives at least one name for every identifier from 0 to
// NUMBER_OF_CHARSETS - 1.
constexpr bool every_charset_has_an_alias() {
  for (int32_t cs = 0; cs < NUMBER_OF_CHARSETS; cs++)
    if (std::none_of(SORTED_ALIASES.begin(), SORTED_ALIASES.end(),
                     [cs](const Alias &a) { return a.charset == cs; }))
      return false;
  return true;
}
static_assert(every_charset_has_an_alias());

// Pins both ends of the sorted list, the two entries that the lookup compares with before it
// bisects. An alias that sorts before or after these has to be entered here too.
static_assert(byte_compare(SORTED_ALIASES.front().name, "10646") == 0);
static_assert(byte_compare(SORTED_ALIASES.back().name, "windows-1257") == 0);

// Marks a naming style in which a charset has no name. alias_at turns it into a null pointer, so
// zuva_charset_name gives null for the MIME name of charset 14, for example.
constexpr int32_t NO_NAME = -1;

// Position in ALIAS_LIST of the alias spelled exactly `name`; a name that is
// no alias of `charset` fails the build.
consteval int32_t name_of(int32_t charset, const char *name) {
  // The match is byte for byte, not squeezed, since the chosen spelling is what zuva_charset_name
  // hands out: charset 30 uses "BIG5" for one style and "Big5" for another. A throw reached in a
  // consteval function is no constant expression, which is how a wrong name stops the build.
  for (size_t i = 0; i < SORTED_ALIASES.size(); i++)
    if (byte_compare(SORTED_ALIASES[i].name, name) == 0) {
      if (SORTED_ALIASES[i].charset != charset) throw "style name belongs to another charset";
      return static_cast<int32_t>(i);
    }
  throw "style name is not an alias";
}

// Takes one field out of every sorted alias and keeps the position. ALIAS_LIST and INDEX_LIST both
// come from here, so entry i of one always belongs to entry i of the other.
template <typename T, typename F>
constexpr std::array<T, NUMBER_OF_ALIASES> project(F field) {
  std::array<T, NUMBER_OF_ALIASES> out{};
  for (size_t i = 0; i < SORTED_ALIASES.size(); i++) out[i] = field(SORTED_ALIASES[i]);
  return out;
}

// A row of the charset table takes one of these sets whole, and zuva_charset_properties returns it
// unchanged.
constexpr uint32_t FLAGS_ASCII = ZUVA_CHARSET_7BIT | ZUVA_CHARSET_FIXED;
constexpr uint32_t FLAGS_REGULAR = ZUVA_CHARSET_8BIT | ZUVA_CHARSET_FIXED | ZUVA_CHARSET_REGULAR;
constexpr uint32_t FLAGS_7BIT_VARIABLE = ZUVA_CHARSET_7BIT | ZUVA_CHARSET_VARIABLE | ZUVA_CHARSET_MULTIBYTE;
constexpr uint32_t FLAGS_8BIT_VARIABLE = ZUVA_CHARSET_8BIT | ZUVA_CHARSET_VARIABLE | ZUVA_CHARSET_MULTIBYTE;
constexpr uint32_t FLAGS_UCS2 =
    ZUVA_CHARSET_16BIT | ZUVA_CHARSET_FIXED | ZUVA_CHARSET_BINARY | ZUVA_CHARSET_MULTIBYTE;
constexpr uint32_t FLAGS_UCS4 =
    ZUVA_CHARSET_32BIT | ZUVA_CHARSET_FIXED | ZUVA_CHARSET_BINARY | ZUVA_CHARSET_MULTIBYTE;

// Short names for the natural line ends in the rows below. A row with 0 in their place, as for
// UCS-2, UCS-4 and Cork, claims no natural surface.
constexpr uint32_t LF = ZUVA_SURFACE_EOL_LF;
constexpr uint32_t CRLF = ZUVA_SURFACE_EOL_CRLF;
constexpr uint32_t CR = ZUVA_SURFACE_EOL_CR;

// The identifier is there only for charset_table to check and does not reach the finished table.
// The name columns are positional, and name_of checks just the charset, so two names swapped
// within one row still build.
struct Row {
  int32_t id;
  ZuvaCharsetInfo info;
};

// clang-format off
constexpr Row CHARSET_ROWS[] = {
  {0, {name_of(0, "ASCII"), name_of(0, "ANSI_X3.4-1968"), name_of(0, "ascii"), name_of(0, "ASCII"), name_of(0, "US-ASCII"),
       "7bit ASCII characters", FLAGS_ASCII, LF}},
  {1, {name_of(1, "ISO-8859-2"), name_of(1, "ISO_8859-2:1987"), name_of(1, "il2"), name_of(1, "ISO-8859-2"), name_of(1, "ISO-8859-2"),
       "ISO 8859-2 standard; ISO Latin 2", FLAGS_REGULAR, LF}},
  {2, {name_of(2, "ISO-8859-4"), name_of(2, "ISO_8859-4:1988"), NO_NAME, name_of(2, "ISO-8859-4"), name_of(2, "ISO-8859-4"),
       "ISO 8859-4 standard; Latin 4", FLAGS_REGULAR, LF}},
  {3, {name_of(3, "ISO-8859-5"), name_of(3, "ISO_8859-5:1988"), NO_NAME, name_of(3, "ISO-8859-5"), name_of(3, "ISO-8859-5"),
       "ISO 8859-5 standard; ISO Cyrillic", FLAGS_REGULAR, LF}},
  {4, {name_of(4, "ISO-8859-13"), name_of(4, "ISO_8859-13:1998"), NO_NAME, NO_NAME, name_of(4, "ISO-8859-13"),
       "ISO 8859-13 standard; ISO Baltic; Latin 7", FLAGS_REGULAR, LF}},
  {5, {name_of(5, "ISO-8859-16"), name_of(5, "ISO_8859-16:2000"), NO_NAME, NO_NAME, name_of(5, "ISO-8859-16"),
       "ISO 8859-16 standard", FLAGS_REGULAR, LF}},
  {6, {name_of(6, "CP1125"), name_of(6, "CP1125"), NO_NAME, name_of(6, "CP1125"), name_of(6, "windows-1125"),
       "MS-Windows code page 1125", FLAGS_REGULAR, CRLF}},
  {7, {name_of(7, "CP1250"), name_of(7, "CP1250"), name_of(7, "1250"), name_of(7, "CP1250"), name_of(7, "windows-1250"),
       "MS-Windows code page 1250", FLAGS_REGULAR, CRLF}},
  {8, {name_of(8, "CP1251"), name_of(8, "CP1251"), NO_NAME, name_of(8, "CP1251"), name_of(8, "windows-1251"),
       "MS-Windows code page 1251", FLAGS_REGULAR, CRLF}},
  {9, {name_of(9, "CP1257"), name_of(9, "CP1257"), NO_NAME, name_of(9, "CP1257"), name_of(9, "windows-1257"),
       "MS-Windows code page 1257; WinBaltRim", FLAGS_REGULAR, CRLF}},
  {10, {name_of(10, "IBM852"), name_of(10, "IBM852"), name_of(10, "pc2"), name_of(10, "IBM852"), name_of(10, "IBM852"),
        "IBM/MS code page 852; PC (DOS) Latin 2", FLAGS_REGULAR, CRLF}},
  {11, {name_of(11, "IBM855"), name_of(11, "IBM855"), NO_NAME, name_of(11, "IBM855"), name_of(11, "IBM855"),
        "IBM/MS code page 855", FLAGS_REGULAR, CRLF}},
  {12, {name_of(12, "IBM775"), name_of(12, "IBM775"), NO_NAME, NO_NAME, name_of(12, "IBM775"),
        "IBM/MS code page 775", FLAGS_REGULAR, CRLF}},
  {13, {name_of(13, "IBM866"), name_of(13, "IBM866"), NO_NAME, name_of(13, "IBM866"), name_of(13, "IBM866"),
        "IBM/MS code page 866", FLAGS_REGULAR, CRLF}},
  {14, {name_of(14, "baltic"), name_of(14, "iso-ir-179"), NO_NAME, NO_NAME, NO_NAME,
        "ISO-IR-179; Baltic", FLAGS_REGULAR, LF}},
  {15, {name_of(15, "KEYBCS2"), name_of(15, "KEYBCS2"), name_of(15, "kam"), name_of(15, "CP895"), NO_NAME,
        "Kamenicky encoding; KEYBCS2", FLAGS_REGULAR, CRLF}},
  {16, {name_of(16, "macce"), name_of(16, "macintosh_ce"), name_of(16, "macce"), NO_NAME, NO_NAME,
        "Macintosh Central European", FLAGS_REGULAR, CR}},
  {17, {name_of(17, "maccyr"), name_of(17, "mac_cyrillic"), NO_NAME, NO_NAME, NO_NAME,
        "Macintosh Cyrillic", FLAGS_REGULAR, CR}},
  {18, {name_of(18, "ECMA-113"), name_of(18, "ECMA-113:1986"), NO_NAME, NO_NAME, name_of(18, "ECMA-cyrillic"),
        "ECMA Cyrillic; ECMA-113", FLAGS_REGULAR, LF}},
  {19, {name_of(19, "KOI-8_CS_2"), name_of(19, "KOI-8_CS_2"), name_of(19, "koi8"), NO_NAME, name_of(19, "KOI8-CS2"),
        "KOI8-CS2 code (`T602')", FLAGS_REGULAR, CRLF}},
  {20, {name_of(20, "KOI8-R"), name_of(20, "KOI8-R"), NO_NAME, name_of(20, "KOI8-R"), name_of(20, "KOI8-R"),
        "KOI8-R Cyrillic", FLAGS_REGULAR, CRLF}},
  {21, {name_of(21, "KOI8-U"), name_of(21, "KOI8-U"), NO_NAME, NO_NAME, name_of(21, "KOI8-U"),
        "KOI8-U Cyrillic", FLAGS_REGULAR, CRLF}},
  {22, {name_of(22, "KOI8-UNI"), name_of(22, "KOI8-UNI"), NO_NAME, NO_NAME, NO_NAME,
        "KOI8-Unified Cyrillic", FLAGS_REGULAR, CRLF}},
  {23, {name_of(23, "TeX"), name_of(23, "LaTeX"), name_of(23, "tex"), NO_NAME, NO_NAME,
        "(La)TeX control sequences", FLAGS_7BIT_VARIABLE, LF}},
  {24, {name_of(24, "UCS-2"), name_of(24, "ISO-10646-UCS-2"), NO_NAME, name_of(24, "UCS-2"), name_of(24, "ISO-10646-UCS-2"),
        "Universal character set 2 bytes; UCS-2; BMP", FLAGS_UCS2, 0}},
  {25, {name_of(25, "UCS-4"), name_of(25, "ISO-10646-UCS-4"), NO_NAME, NO_NAME, name_of(25, "ISO-10646-UCS-4"),
        "Universal character set 4 bytes; UCS-4; ISO-10646", FLAGS_UCS4, 0}},
  {26, {name_of(26, "UTF-7"), name_of(26, "UNICODE-1-1-UTF-7"), NO_NAME, NO_NAME, name_of(26, "UNICODE-1-1-UTF-7"),
        "Universal transformation format 7 bits; UTF-7", FLAGS_7BIT_VARIABLE, CRLF}},
  {27, {name_of(27, "UTF-8"), name_of(27, "UTF-8"), name_of(27, "utf8"), name_of(27, "UTF-8"), name_of(27, "UTF-8"),
        "Universal transformation format 8 bits; UTF-8", FLAGS_8BIT_VARIABLE, LF}},
  {28, {name_of(28, "CORK"), name_of(28, "CORK"), NO_NAME, NO_NAME, NO_NAME,
        "Cork encoding; T1", FLAGS_REGULAR, 0}},
  {29, {name_of(29, "GBK"), name_of(29, "GB_2312-80"), NO_NAME, NO_NAME, name_of(29, "GB2312"),
        "Simplified Chinese National Standard; GB2312", FLAGS_8BIT_VARIABLE, LF}},
  {30, {name_of(30, "BIG5"), name_of(30, "Big5"), NO_NAME, name_of(30, "BIG5"), name_of(30, "BIG5"),
        "Traditional Chinese Industrial Standard; Big5", FLAGS_8BIT_VARIABLE, LF}},
  {31, {name_of(31, "HZ"), name_of(31, "HZ"), NO_NAME, NO_NAME, name_of(31, "HZ-GB-2312"),
        "HZ encoded GB2312", FLAGS_7BIT_VARIABLE, LF}},
};
// clang-format on
static_assert(std::size(CHARSET_ROWS) == NUMBER_OF_CHARSETS);

constexpr std::array<ZuvaCharsetInfo, NUMBER_OF_CHARSETS> charset_table() {
  std::array<ZuvaCharsetInfo, NUMBER_OF_CHARSETS> table{};
  for (size_t i = 0; i < std::size(CHARSET_ROWS); i++) {
    // The other functions index the finished table by identifier, so row i must describe charset
    // i. If rows 3 and 4 changed places, the loop would find identifier 4 at i = 3, and the throw
    // would end the compile-time evaluation with an error.
    if (CHARSET_ROWS[i].id != static_cast<int32_t>(i)) throw "rows out of order";
    table[i] = CHARSET_ROWS[i].info;
  }
  return table;
}

// Has to hold before an identifier is cast to size_t for indexing: a negative one would turn into
// a huge index.
bool in_range(int32_t charset) { return charset >= 0 && charset < NUMBER_OF_CHARSETS; }

const char *alias_at(int32_t position) {
  return position < 0 ? nullptr : ALIAS_LIST[static_cast<size_t>(position)];
}

}  // namespace

// The names in this table are positions in ALIAS_LIST, not pointers. Both are computed from
// SORTED_ALIASES, so an added alias that shifts the list shifts the stored positions with it.
constexpr std::array<ZuvaCharsetInfo, NUMBER_OF_CHARSETS> CHARSET_INFO = charset_table();
constexpr std::array<const char *, NUMBER_OF_ALIASES> ALIAS_LIST =
    project<const char *>([](const Alias &a) { return a.name; });
// The charset of the alias at the same position in ALIAS_LIST; the lookup finds a position in that
// list and reads its answer here.
constexpr std::array<int32_t, NUMBER_OF_ALIASES> INDEX_LIST =
    project<int32_t>([](const Alias &a) { return a.charset; });

// The order of the rows is the order in which surfaces are printed. A row with a null short name
// can be described in the human style, but it is left out of the short form and cannot be parsed
// from a name.
constexpr std::array<ZuvaSurfaceInfo, NUMBER_OF_SURFACES> SURFACE_INFO = {{
    {"CR", "CR line terminators", ZUVA_SURFACE_EOL_CR},
    {"LF", "LF line terminators", ZUVA_SURFACE_EOL_LF},
    {"CRLF", "CRLF line terminators", ZUVA_SURFACE_EOL_CRLF},
    {nullptr, "Mixed line terminators", ZUVA_SURFACE_EOL_MIX},
    {nullptr, "Surrounded by/intermixed with non-text data", ZUVA_SURFACE_EOL_BIN},
    {"21", "Byte order reversed in pairs (1,2 -> 2,1)", ZUVA_SURFACE_PERM_21},
    {"4321", "Byte order reversed in quadruples (1,2,3,4 -> 4,3,2,1)", ZUVA_SURFACE_PERM_4321},
    {nullptr, "Both little and big endian chunks, concatenated", ZUVA_SURFACE_PERM_MIX},
    {"qp", "Quoted-printable encoded", ZUVA_SURFACE_QP},
    {"", "", ZUVA_SURFACE_REMOVE},
}};

// zuva.h writes the masks as numbers, for C callers: each must be exactly
// the union of its bits, and the whole mask that of the surface table.
static_assert(ZUVA_SURFACE_MASK_EOL == (ZUVA_SURFACE_EOL_CR | ZUVA_SURFACE_EOL_LF | ZUVA_SURFACE_EOL_CRLF |
                                        ZUVA_SURFACE_EOL_MIX | ZUVA_SURFACE_EOL_BIN));
static_assert(ZUVA_SURFACE_MASK_PERM ==
              (ZUVA_SURFACE_PERM_21 | ZUVA_SURFACE_PERM_4321 | ZUVA_SURFACE_PERM_MIX));
// The second comparison makes every row fall into one of the known groups. A new kind of surface
// therefore has to be added to a mask or to this list, and not only to the table.
static_assert([] {
  ZuvaSurface all = 0;
  for (const ZuvaSurfaceInfo &row : SURFACE_INFO) all |= row.bit;
  return all == ZUVA_SURFACE_MASK_ALL &&
         all == (ZUVA_SURFACE_MASK_EOL | ZUVA_SURFACE_MASK_PERM | ZUVA_SURFACE_QP | ZUVA_SURFACE_REMOVE);
}());

namespace {

constexpr size_t LAST_ALIAS = NUMBER_OF_ALIASES - 1;

// The argument is unsigned, so each shift brings in a zero from the left and the loop ends after
// the highest set bit. For binary 101 it adds 1, 0 and 1 and returns 2; for 0 it returns 0 at
// once.
int count_bits(uint32_t bits) {
  int n = 0;
  for (; bits != 0; bits >>= 1) n += static_cast<int>(bits & 1);
  return n;
}

// A parsed surface that cannot be real: two line-terminator kinds, two byte
// orders, or a removal or unknown surface.
bool is_contradictory(ZuvaSurface surface) {
  // Line ends and byte orders are counted apart, so "/CRLF/21" with one bit of each group is
  // accepted, while "/CR/LF" has two line-end bits and is not. No bit at all in a group is fine.
  return count_bits(surface & ZUVA_SURFACE_MASK_EOL) > 1 ||
         count_bits(surface & ZUVA_SURFACE_MASK_PERM) > 1 ||
         (surface & (ZUVA_SURFACE_REMOVE | ZUVA_SURFACE_UNKNOWN)) != 0;
}

// Puts a slash before each name, so the text can follow a charset name directly and be read back
// by zuva_parse_encoding_name: CRLF together with the paired byte order gives "/CRLF/21". Starting
// from an allocated empty string means that surface 0 also yields a string to be freed.
char *surface_text_zuva(ZuvaSurface surface) {
  char *text = zuva_strdup("");
  for (const ZuvaSurfaceInfo &row : SURFACE_INFO)
    if ((surface & row.bit) != 0 && row.zuva != nullptr) text = zuva_strappend(text, "/", row.zuva, NULL);
  return text;
}

// Gives one line per set bit, each ended by a newline, the last one included. Unlike the short
// form it also covers the rows without a short name, such as mixed line terminators.
char *surface_text_human(ZuvaSurface surface) {
  char *text = zuva_strdup("");
  for (const ZuvaSurfaceInfo &row : SURFACE_INFO)
    if ((surface & row.bit) != 0) text = zuva_strappend(text, row.human, "\n", NULL);
  return text;
}

}  // namespace

extern "C" {

// Valid identifiers run from 0 to one less than this number, so a caller can walk through all
// charsets by counting.
ZUVA_API uint32_t zuva_number_of_charsets(void) { return NUMBER_OF_CHARSETS; }

// The strings are static and must not be freed. Null has three causes: an identifier out of range,
// a style that is not listed, or a charset without a name in that style; charset 2, for instance,
// has an iconv name but no cstocs name. ZUVA_CS_UNKNOWN is handled first because it has names of
// its own but no row in the table.
ZUVA_API const char *zuva_charset_name(int32_t charset, ZuvaNameStyle whatname) {
  if (charset == ZUVA_CS_UNKNOWN) {
    switch (whatname) {
      case ZUVA_NAME_STYLE_ZUVA:
      case ZUVA_NAME_STYLE_RFC1345:
      case ZUVA_NAME_STYLE_MIME:
        return "unknown";
      case ZUVA_NAME_STYLE_CSTOCS:
      case ZUVA_NAME_STYLE_ICONV:
        return "???";
      case ZUVA_NAME_STYLE_HUMAN:
        return "Unrecognized encoding";
      default:
        return nullptr;
    }
  }
  if (!in_range(charset)) return nullptr;
  const ZuvaCharsetInfo &info = CHARSET_INFO[static_cast<size_t>(charset)];
  switch (whatname) {
    case ZUVA_NAME_STYLE_ZUVA:
      return alias_at(info.zuva);
    case ZUVA_NAME_STYLE_RFC1345:
      return alias_at(info.rfc1345);
    case ZUVA_NAME_STYLE_CSTOCS:
      return alias_at(info.cstocs);
    case ZUVA_NAME_STYLE_ICONV:
      return alias_at(info.iconv);
    case ZUVA_NAME_STYLE_MIME:
      return alias_at(info.mime);
    case ZUVA_NAME_STYLE_HUMAN:
      return info.human;
    default:
      return nullptr;
  }
}

// The array is allocated for each call and belongs to the caller, but the strings in it are the
// static ones of ALIAS_LIST and must not be freed. An identifier that no alias carries sets *n to
// 0.
ZUVA_API const char **zuva_get_charset_aliases(int32_t charset, uint32_t *n) {
  zuva_assert(n != NULL);
  uint32_t count = 0;
  // A first pass counts so that the array can be allocated at its exact size. The second pass
  // applies the same test, so it fills exactly that many entries, in the sorted order of
  // ALIAS_LIST.
  for (int32_t id : INDEX_LIST) count += id == charset ? 1 : 0;
  auto **aliases = static_cast<const char **>(zuva_malloc(count * static_cast<uint32_t>(sizeof(char *))));
  uint32_t filled = 0;
  for (size_t i = 0; i < INDEX_LIST.size(); i++)
    if (INDEX_LIST[i] == charset) aliases[filled++] = ALIAS_LIST[i];
  *n = count;
  return aliases;
}

// An identifier out of range gives 0. No charset in the table has empty flags, so 0 also tells
// that the identifier is not valid.
ZUVA_API ZuvaCharsetFlags zuva_charset_properties(int32_t charset) {
  return in_range(charset) ? CHARSET_INFO[static_cast<size_t>(charset)].flags : 0;
}

// Here 0 is ambiguous: it is returned for an identifier out of range, but also for charsets such
// as UCS-2 that have no natural surface.
ZUVA_API ZuvaSurface zuva_charset_natural_surface(int32_t charset) {
  return in_range(charset) ? CHARSET_INFO[static_cast<size_t>(charset)].nsurface : 0;
}

// Finds the charset of a name by bisecting ALIAS_LIST with the squeezed comparison that sorted it;
// changing the comparison in one place alone would make the search miss names. Null, empty and
// unacceptable names are refused before any comparison.
ZUVA_API int32_t zuva_name_to_charset(const char *csname) {
  if (csname == nullptr || *csname == '\0' || !is_acceptable_name(csname)) return ZUVA_CS_UNKNOWN;

  // The name must lie strictly between the first and last alias for the
  // bisection below, which never looks at its bounds.
  int cmp = squeeze_compare(csname, ALIAS_LIST[0]);
  if (cmp < 0) return ZUVA_CS_UNKNOWN;
  if (cmp == 0) return INDEX_LIST[0];
  cmp = squeeze_compare(csname, ALIAS_LIST[LAST_ALIAS]);
  if (cmp > 0) return ZUVA_CS_UNKNOWN;
  if (cmp == 0) return INDEX_LIST[LAST_ALIAS];

  int32_t lo = 0;
  int32_t hi = static_cast<int32_t>(LAST_ALIAS);
  // The name always lies strictly after the alias at lo and strictly before the one at hi. The
  // condition keeps mid between the two, so every round narrows the range. From lo = 4 and hi = 7,
  // mid is 5; if the name is greater, lo becomes 5 and mid 6; if it is then smaller, hi becomes 6
  // and the loop ends, as nothing is left between neighbours.
  while (lo + 1 < hi) {
    const int32_t mid = (lo + hi) / 2;
    cmp = squeeze_compare(csname, ALIAS_LIST[static_cast<size_t>(mid)]);
    if (cmp == 0) return INDEX_LIST[static_cast<size_t>(mid)];
    if (cmp < 0)
      hi = mid;
    else
      lo = mid;
  }
  return ZUVA_CS_UNKNOWN;
}

// The returned string is allocated and the caller frees it. The four styles that have no surface
// names give an empty string, which keeps them apart from an unlisted style, for which the result
// is null.
ZUVA_API char *zuva_get_surface_name(ZuvaSurface surface, ZuvaNameStyle whatname) {
  switch (whatname) {
    case ZUVA_NAME_STYLE_ZUVA:
      return surface_text_zuva(surface);
    case ZUVA_NAME_STYLE_HUMAN:
      return surface_text_human(surface);
    case ZUVA_NAME_STYLE_RFC1345:
    case ZUVA_NAME_STYLE_CSTOCS:
    case ZUVA_NAME_STYLE_ICONV:
    case ZUVA_NAME_STYLE_MIME:
      return zuva_strdup("");
    default:
      return nullptr;
  }
}

ZUVA_API ZuvaSurface zuva_name_to_surface(const char *sname) {
  if (sname == nullptr) return ZUVA_SURFACE_UNKNOWN;
  for (const ZuvaSurfaceInfo &row : SURFACE_INFO) {
    // A null name cannot be compared, and the removal surface has an empty one. Skipping both
    // means that an empty piece of an encoding name never selects the removal surface.
    if (row.zuva == nullptr || *row.zuva == '\0') continue;
    if (squeeze_compare(row.zuva, sname) == 0) return row.bit;
  }
  return ZUVA_SURFACE_UNKNOWN;
}

// Splits the text at its slashes: the first piece names the charset, the others surfaces.
// "KOI8-R/CRLF" gives charset 20 with the CRLF bit. An unrecognized charset yields surface 0
// whatever follows it, whereas an unrecognized surface keeps the charset and sets
// ZUVA_SURFACE_UNKNOWN.
ZUVA_API ZuvaEncoding zuva_parse_encoding_name(const char *name) {
  ZuvaEncoding result = {ZUVA_CS_UNKNOWN, 0};
  if (name == nullptr) return result;

  // The pieces are cut by writing terminators over the slashes, which the caller's constant string
  // does not allow. Every return after this point has to free the copy.
  char *copy = zuva_strdup(name);
  char *slash = strchr(copy, '/');
  if (slash == nullptr) {
    // Without a slash the surface stays 0; the natural surface of the charset is not filled in.
    result.charset = zuva_name_to_charset(copy);
    free(copy);
    return result;
  }

  *slash = '\0';
  result.charset = zuva_name_to_charset(copy);
  if (result.charset == ZUVA_CS_UNKNOWN) {
    free(copy);
    return result;
  }

  // Every piece after the charset is a surface name, empty pieces included.
  ZuvaSurface surface = 0;
  char *piece = slash + 1;
  // Each round ends one piece at the next slash, and the last piece runs to the end of the text.
  // "UCS-2/21/CRLF" gives the pieces "21" and "CRLF"; "UTF-8/" gives a single empty piece, which
  // counts as an unknown surface.
  for (;;) {
    char *next = strchr(piece, '/');
    if (next != nullptr) *next = '\0';
    // The bits are joined, so a surface named twice, as in "/LF/LF", leaves one bit and is no
    // contradiction.
    surface |= zuva_name_to_surface(piece);
    if (next == nullptr) break;
    piece = next + 1;
  }
  free(copy);

  // The contradictory bits stay in the result beside ZUVA_SURFACE_UNKNOWN, so a caller has to test
  // for that bit before relying on the others.
  if (is_contradictory(surface)) surface |= ZUVA_SURFACE_UNKNOWN;
  result.surface = surface;
  return result;
}

}  // extern "C"

// Looks a name up once and keeps the answer in `cache`, which must start as ZUVA_CS_UNKNOWN, the
// mark for "not looked up yet", and must serve one name only. Threads that arrive together may
// each do the lookup, but they store the same number. Relaxed order is enough because no other
// data depends on the store.
int32_t cached_charset(std::atomic<int32_t> &cache, const char *name) {
  int32_t charset = cache.load(std::memory_order_relaxed);
  if (charset == ZUVA_CS_UNKNOWN) {
    charset = zuva_name_to_charset(name);
    // The name must be a known alias. A failed lookup could not be cached either, since its result
    // is the very value that marks an empty cache.
    zuva_assert(charset != ZUVA_CS_UNKNOWN);
    cache.store(charset, std::memory_order_relaxed);
  }
  return charset;
}
