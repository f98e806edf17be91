// The charset catalogue, the surface catalogue and encoding names.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/encnames.h"
#include "core/zuva_private.h"

namespace {

// A style is a plain integer here, since tables below also pass 6 and -1, so a newly added style
// does not join these loops by itself and has to be put in this array by hand.
const ZuvaNameStyle ALL_STYLES[] = {ZUVA_NAME_STYLE_ZUVA,  ZUVA_NAME_STYLE_RFC1345, ZUVA_NAME_STYLE_CSTOCS,
                                    ZUVA_NAME_STYLE_ICONV, ZUVA_NAME_STYLE_HUMAN,   ZUVA_NAME_STYLE_MIME};

// Folds a comparison result to -1, 0 or 1, so that the table pins the direction and not the size
// of the difference: for 5 it is 1 - 0 = 1, for -3 it is 0 - 1 = -1.
int sign(int x) { return (x > 0) - (x < 0); }

// The comparison drops whatever is not an ASCII letter or digit and folds case. What is left sorts
// digits before letters and a prefix before the longer name. A null pointer sorts before the empty
// string and equals another null.
TEST(SqueezeCompare, OnlyLettersAndDigitsCountCaseIgnored) {
  struct Case {
    const char *x;
    const char *y;
    int sign;
  };
  // The literal with \x80 is split in two because a hex escape takes every hex digit after it, and
  // the b would become part of the number. In "tf7" against "tex" the t's are equal and f > e
  // decides, so the 7 plays no part.
  const Case cases[] = {
      {"UTF-8", "utf8", 0},
      {"U.T.F_8", "UTF-8", 0},
      {"KOI8-R", "koi8r", 0},
      {"a\x80"
       "b",
       "ab", 0},
      {"", "", 0},
      {"--", "", 0},
      {"koi", "koi8r", -1},
      {"koi8r", "koi", 1},
      {"ISO 8859-2", "iso88592", 0},
      {"tf7", "tex", 1},
      {"Z", "a", 1},
      {"9", "a", -1},
      {nullptr, nullptr, 0},
      {nullptr, "", -1},
      {"", nullptr, 1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(sign(squeeze_compare(c.x, c.y)), c.sign)
        << (c.x ? c.x : "(null)") << " vs " << (c.y ? c.y : "(null)");
  }
}

TEST(NameToCharset, AcceptedSpellings) {
  struct Case {
    const char *name;
    int32_t charset;
  };
  // Case, dots, dashes, underscores and slashes do not count, but the rest of the name must match
  // whole: "iso-ir-179" is charset 14 and "iso-ir-179a" is charset 4. A slash is mere punctuation
  // to this lookup, while zuva_parse_encoding_name begins the surfaces at it.
  const Case cases[] = {
      {"koi8r", 20}, {"KOI8_R", 20},   {"Koi8-r", 20},     {"KOI8/R", 20},      {"utf8", 27},
      {"UTF_8", 27}, {"u.t.f.8", 27},  {"TF8", 27},        {"T-1", 28},         {"latin-2", 1},
      {"L2", 1},     {"8859_2", 1},    {"10646", 25},      {"windows-1257", 9}, {"WINDOWS-1257", 9},
      {"1125", 6},   {"big-five", 30}, {"iso-ir-179", 14}, {"iso-ir-179a", 4},  {"ascii", 0},
  };
  for (const Case &c : cases) EXPECT_EQ(zuva_name_to_charset(c.name), c.charset) << c.name;
}

TEST(NameToCharset, RejectedNames) {
  // The lookup is stricter than squeeze_compare: a space, a tab, a plus or a non-ASCII byte spoils
  // the name, although squeezing "ISO 8859-2" or "KOI8+R" would leave a known one. "koi" and
  // "UTF-8x" show that neither a prefix nor an extension matches, and "0" and "zzzzzz" fall before
  // the first and after the last alias.
  const char *names[] = {"ISO 8859-2", "koi8-r\xC3\xA9", "--", "",       "koi",          "UTF-8x", "unknown",
                         "KOI8+R",     "\tKOI8-R",       "0",  "zzzzzz", "windows-1259", "1",      "\x7F"};
  for (const char *name : names) EXPECT_EQ(zuva_name_to_charset(name), ZUVA_CS_UNKNOWN) << name;
  EXPECT_EQ(zuva_name_to_charset(nullptr), ZUVA_CS_UNKNOWN);
}

TEST(NameToCharset, ReadsNothingPastTheTerminator) {
  // Exactly sized heap copies, so that the address sanitizer sees any overrun.
  for (const char *name : {"k", "koi8", "KOI8-R", "-", "windows-1257x"}) {
    // The + 1 takes in the terminator, so "k" fills 2 bytes and a read of a third one leaves the
    // allocation.
    const size_t n = strlen(name) + 1;
    std::vector<char> exact(name, name + n);
    char *copy = static_cast<char *>(malloc(n));
    memcpy(copy, exact.data(), n);
    // The copy must give the same answer as the literal. "-" and "windows-1257x" are in the list
    // so that a name that squeezes to nothing and one that runs on past a known alias also reach
    // their terminators.
    EXPECT_EQ(zuva_name_to_charset(copy), zuva_name_to_charset(name));
    free(copy);
  }
}

TEST(AliasList, OrderAndEnds) {
  const char *first[] = {"10646", "1125", "1250", "1251", "1252", "1253", "1254", "1255", "1256", "1257"};
  for (size_t i = 0; i < std::size(first); i++) EXPECT_STREQ(ALIAS_LIST[i], first[i]);
  const char *last[] = {"x-mac-cyrillic", "x-mac-roman", "x-mac-ukrainian", "x-sjis"};
  // The 4 is the length of `last` and must change with it: i = 0 looks at the fourth alias from
  // the end, i = 3 at the final one.
  for (size_t i = 0; i < std::size(last); i++) EXPECT_STREQ(ALIAS_LIST[ALIAS_LIST.size() - 4 + i], last[i]);
  for (size_t i = 1; i < ALIAS_LIST.size(); i++) {
    const int cmp = squeeze_compare(ALIAS_LIST[i - 1], ALIAS_LIST[i]);
    // The order is strict. Aliases that squeeze alike must stand in strcmp order, so of two
    // spellings differing only in punctuation the one with '-' (0x2D) goes before the one with '_'
    // (0x5F), and an exact duplicate fails because strcmp gives 0.
    EXPECT_TRUE(cmp < 0 || (cmp == 0 && strcmp(ALIAS_LIST[i - 1], ALIAS_LIST[i]) < 0)) << ALIAS_LIST[i];
  }
}

TEST(AliasList, EveryAliasFindsItsCharset) {
  // ALIAS_LIST and INDEX_LIST run in parallel: entry i of the second is the charset of alias i. An
  // alias inserted in one list needs its entry at the same place in the other, or the aliases
  // after it shift to wrong charsets.
  for (size_t i = 0; i < ALIAS_LIST.size(); i++)
    EXPECT_EQ(zuva_name_to_charset(ALIAS_LIST[i]), INDEX_LIST[i]) << ALIAS_LIST[i];
}

TEST(CharsetName, EveryStyleNameFindsItsCharset) {
  for (int32_t cs = 0; cs < static_cast<int32_t>(zuva_number_of_charsets()); cs++) {
    // These two styles must name every charset; in the others a charset may lack a name, which the
    // loop below skips.
    EXPECT_NE(zuva_charset_name(cs, ZUVA_NAME_STYLE_ZUVA), nullptr);
    EXPECT_NE(zuva_charset_name(cs, ZUVA_NAME_STYLE_RFC1345), nullptr);
    for (ZuvaNameStyle style : ALL_STYLES) {
      // Human names are descriptions such as "MS-Windows code page 1251", with spaces that
      // zuva_name_to_charset refuses, so they cannot be looked up again.
      if (style == ZUVA_NAME_STYLE_HUMAN) continue;
      const char *name = zuva_charset_name(cs, style);
      if (name != nullptr) {
        EXPECT_EQ(zuva_name_to_charset(name), cs) << name;
      }
    }
  }
}

TEST(CharsetName, TellingNamesAndMissingOnes) {
  struct Case {
    int32_t charset;
    ZuvaNameStyle style;
    const char *name;  // null: no name
  };
  // Charset -1 has a placeholder text in each valid style, but any other index out of range, such
  // as -2 or 76 (one past the last), gives null. So does a style outside 0 to 5, even together
  // with charset -1. A null within range, as for charset 2 in the cstocs style, means that the
  // charset has no name there.
  const Case cases[] = {
      {-1, ZUVA_NAME_STYLE_HUMAN, "Unrecognized encoding"},
      {-1, ZUVA_NAME_STYLE_CSTOCS, "???"},
      {-1, ZUVA_NAME_STYLE_ICONV, "???"},
      {-1, ZUVA_NAME_STYLE_MIME, "unknown"},
      {-1, ZUVA_NAME_STYLE_ZUVA, "unknown"},
      {-1, ZUVA_NAME_STYLE_RFC1345, "unknown"},
      {-1, 6, nullptr},
      {-1, -1, nullptr},
      {76, ZUVA_NAME_STYLE_ZUVA, nullptr},
      {-2, ZUVA_NAME_STYLE_HUMAN, nullptr},
      {0, 6, nullptr},
      {2, ZUVA_NAME_STYLE_CSTOCS, nullptr},
      {0, ZUVA_NAME_STYLE_ZUVA, "ASCII"},
      {0, ZUVA_NAME_STYLE_RFC1345, "ANSI_X3.4-1968"},
      {0, ZUVA_NAME_STYLE_MIME, "US-ASCII"},
      {8, ZUVA_NAME_STYLE_HUMAN, "MS-Windows code page 1251"},
      {14, ZUVA_NAME_STYLE_RFC1345, "iso-ir-179"},
      {15, ZUVA_NAME_STYLE_ICONV, "CP895"},
      {15, ZUVA_NAME_STYLE_MIME, nullptr},
      {19, ZUVA_NAME_STYLE_ZUVA, "KOI-8_CS_2"},
      {19, ZUVA_NAME_STYLE_CSTOCS, "koi8"},
      {19, ZUVA_NAME_STYLE_HUMAN, "KOI8-CS2 code (`T602')"},
      {23, ZUVA_NAME_STYLE_RFC1345, "LaTeX"},
      {29, ZUVA_NAME_STYLE_RFC1345, "GB_2312-80"},
      {29, ZUVA_NAME_STYLE_MIME, "GB2312"},
      {30, ZUVA_NAME_STYLE_RFC1345, "Big5"},
      {31, ZUVA_NAME_STYLE_MIME, "HZ-GB-2312"},
      {32, ZUVA_NAME_STYLE_ZUVA, "CP1252"},
      {32, ZUVA_NAME_STYLE_CSTOCS, "1252"},
      {33, ZUVA_NAME_STYLE_RFC1345, "ISO_8859-1:1987"},
      {37, ZUVA_NAME_STYLE_CSTOCS, "mac"},
      {37, ZUVA_NAME_STYLE_MIME, "macintosh"},
      // glibc's MAC-IS is another table than Apple's Icelandic.
      {42, ZUVA_NAME_STYLE_ICONV, nullptr},
      {49, ZUVA_NAME_STYLE_ICONV, "CP737"},
      {52, ZUVA_NAME_STYLE_MIME, "ISO-8859-8"},
      {57, ZUVA_NAME_STYLE_MIME, nullptr},
      {66, ZUVA_NAME_STYLE_ICONV, "RK1048"},
      {67, ZUVA_NAME_STYLE_ICONV, "PT154"},
      {70, ZUVA_NAME_STYLE_ZUVA, "ISO-8859-14"},
      {71, ZUVA_NAME_STYLE_MIME, "Shift_JIS"},
      {71, ZUVA_NAME_STYLE_CSTOCS, nullptr},
      {72, ZUVA_NAME_STYLE_MIME, "Windows-31J"},
      {73, ZUVA_NAME_STYLE_ICONV, "EUC-JP"},
      {74, ZUVA_NAME_STYLE_MIME, "EUC-KR"},
      {75, ZUVA_NAME_STYLE_MIME, nullptr},
      {75, ZUVA_NAME_STYLE_ICONV, "CP949"},
  };
  for (const Case &c : cases) {
    const char *name = zuva_charset_name(c.charset, c.style);
    if (c.name == nullptr) {
      EXPECT_EQ(name, nullptr) << c.charset << "/" << c.style;
    } else {
      EXPECT_STREQ(name, c.name) << c.charset << "/" << c.style;
    }
  }
  // Counts the quotes as one byte each: 8 for KOI8-CS2, a space, 4 for "code", a space and 8 for
  // the bracketed part make 22.
  EXPECT_EQ(strlen(zuva_charset_name(19, ZUVA_NAME_STYLE_HUMAN)), 22u);
}

TEST(CharsetAliases, ListsInAliasOrderAndCoverTheList) {
  // 99 matches no expected count, so the first check passes only if the call wrote its result.
  uint32_t n = 99;
  const char **aliases = zuva_get_charset_aliases(21, &n);
  ASSERT_EQ(n, 1u);
  EXPECT_STREQ(aliases[0], "KOI8-U");
  // The caller frees the array alone and leaves the strings in it untouched.
  free(aliases);

  // An unknown charset gives a count of zero but still an array that is not null, which is freed
  // like the others.
  aliases = zuva_get_charset_aliases(-1, &n);
  EXPECT_EQ(n, 0u);
  EXPECT_NE(aliases, nullptr);
  free(aliases);

  aliases = zuva_get_charset_aliases(0, &n);
  ASSERT_EQ(n, 15u);
  EXPECT_STREQ(aliases[0], "367");
  EXPECT_STREQ(aliases[1], "7bit");
  EXPECT_STREQ(aliases[2], "ANSI_X3.4-1968");
  free(aliases);

  uint32_t total = 0;
  const auto charsets = static_cast<int32_t>(zuva_number_of_charsets());
  // The range runs one index past each end on purpose: -1 and the charset count must add nothing
  // to the total, while each real charset must have at least one alias.
  for (int32_t cs = -1; cs <= charsets; cs++) {
    aliases = zuva_get_charset_aliases(cs, &n);
    for (uint32_t i = 0; i < n; i++) EXPECT_EQ(zuva_name_to_charset(aliases[i]), cs);
    if (cs >= 0 && cs < charsets) {
      EXPECT_GE(n, 1u) << cs;
    }
    total += n;
    free(aliases);
  }
  // The sum over all charsets changes with every alias added or removed, so this number has to
  // follow the lists.
  EXPECT_EQ(total, 477u);
}

TEST(CharsetProperties, FlagsAndNaturalSurfaces) {
  // The catalogue's size is fixed here, and tables in these tests use 76 as the first index out of
  // range; a new charset moves both.
  EXPECT_EQ(zuva_number_of_charsets(), 76u);
  EXPECT_EQ(zuva_charset_properties(-1), 0u);
  EXPECT_EQ(zuva_charset_properties(76), 0u);
  EXPECT_EQ(zuva_charset_properties(71), 290u);
  EXPECT_EQ(zuva_charset_properties(75), 290u);
  EXPECT_EQ(zuva_charset_properties(0), 17u);
  EXPECT_EQ(zuva_charset_properties(23), 289u);
  EXPECT_EQ(zuva_charset_properties(24), 340u);
  EXPECT_EQ(zuva_charset_properties(25), 344u);
  EXPECT_EQ(zuva_charset_properties(27), 290u);
  // Charset 24 is valid and yet has no natural surface, so a zero does not by itself tell a bad
  // index. Indices -1 and 76 give zero too.
  EXPECT_EQ(zuva_charset_natural_surface(24), 0u);
  EXPECT_EQ(zuva_charset_natural_surface(16), ZUVA_SURFACE_EOL_CR);
  EXPECT_EQ(zuva_charset_natural_surface(32), ZUVA_SURFACE_EOL_CRLF);
  EXPECT_EQ(zuva_charset_natural_surface(33), ZUVA_SURFACE_EOL_LF);
  EXPECT_EQ(zuva_charset_natural_surface(35), ZUVA_SURFACE_EOL_CRLF);
  EXPECT_EQ(zuva_charset_natural_surface(37), ZUVA_SURFACE_EOL_CR);
  EXPECT_EQ(zuva_charset_natural_surface(-1), 0u);
  EXPECT_EQ(zuva_charset_natural_surface(71), ZUVA_SURFACE_EOL_LF);
  EXPECT_EQ(zuva_charset_natural_surface(72), ZUVA_SURFACE_EOL_CRLF);
  EXPECT_EQ(zuva_charset_natural_surface(76), 0u);

  // The 62 ordinary 8-bit charsets, and only they, are REGULAR.
  int regular = 0;
  // The indices from 71 up are left out. Charset 27, inside the loop, has the value 290, which 71
  // and 75 share; as a flagged charset must have exactly 146, the REGULAR bit cannot be part of
  // 290. Of the 71 charsets visited, 62 carry the flag and 9 do not.
  for (int32_t cs = 0; cs < 71; cs++)
    if (zuva_charset_properties(cs) & ZUVA_CHARSET_REGULAR) {
      regular++;
      EXPECT_EQ(zuva_charset_properties(cs), 146u) << cs;
    }
  EXPECT_EQ(regular, 62);
}

// Takes over the allocated text, copies it and frees it, so callers can compare plain strings. A
// null result is recorded as a failure and becomes "", because gtest's ASSERT macros return void
// and cannot be used in a function that returns a value.
std::string surface_name(ZuvaSurface surface, ZuvaNameStyle style) {
  char *text = zuva_get_surface_name(surface, style);
  EXPECT_NE(text, nullptr);
  std::string copy = text ? text : "";
  free(text);
  return copy;
}

// The zuva style puts a slash before each part, in the fixed order line ends, permutation,
// quoted-printable, whatever the order of the bits in the call. The human style gives each part a
// line of its own with a newline. Mixed line ends have only a human text, and bits without a name,
// such as 0x80000000, print nothing.
TEST(SurfaceName, Styles) {
  EXPECT_EQ(surface_name(0, ZUVA_NAME_STYLE_ZUVA), "");
  EXPECT_EQ(surface_name(ZUVA_SURFACE_EOL_MIX, ZUVA_NAME_STYLE_ZUVA), "");
  EXPECT_EQ(surface_name(ZUVA_SURFACE_EOL_MIX, ZUVA_NAME_STYLE_HUMAN), "Mixed line terminators\n");
  EXPECT_EQ(surface_name(ZUVA_SURFACE_EOL_CRLF, ZUVA_NAME_STYLE_ZUVA), "/CRLF");
  EXPECT_EQ(surface_name(ZUVA_SURFACE_EOL_LF | ZUVA_SURFACE_PERM_21 | ZUVA_SURFACE_QP, ZUVA_NAME_STYLE_ZUVA),
            "/LF/21/qp");
  EXPECT_EQ(surface_name(ZUVA_SURFACE_EOL_CRLF | ZUVA_SURFACE_QP, ZUVA_NAME_STYLE_HUMAN),
            "CRLF line terminators\nQuoted-printable encoded\n");
  EXPECT_EQ(surface_name(ZUVA_SURFACE_REMOVE, ZUVA_NAME_STYLE_ZUVA), "/");
  EXPECT_EQ(surface_name(ZUVA_SURFACE_REMOVE, ZUVA_NAME_STYLE_HUMAN), "\n");
  EXPECT_EQ(surface_name(ZUVA_SURFACE_UNKNOWN, ZUVA_NAME_STYLE_HUMAN), "");
  EXPECT_EQ(surface_name(ZUVA_SURFACE_UNKNOWN | 0x80000000u, ZUVA_NAME_STYLE_ZUVA), "");
  EXPECT_EQ(surface_name(ZUVA_SURFACE_PERM_4321 | ZUVA_SURFACE_EOL_BIN, ZUVA_NAME_STYLE_HUMAN),
            "Surrounded by/intermixed with non-text data\n"
            "Byte order reversed in quadruples (1,2,3,4 -> 4,3,2,1)\n");
  for (ZuvaNameStyle style :
       {ZUVA_NAME_STYLE_RFC1345, ZUVA_NAME_STYLE_CSTOCS, ZUVA_NAME_STYLE_ICONV, ZUVA_NAME_STYLE_MIME})
    EXPECT_EQ(surface_name(ZUVA_SURFACE_EOL_LF, style), "");
  // An invalid style gives null, whereas a valid style without surface names gives an allocated
  // empty string. The helper insists on a non-null result, so these two calls go to the function
  // directly.
  EXPECT_EQ(zuva_get_surface_name(ZUVA_SURFACE_EOL_LF, 6), nullptr);
  EXPECT_EQ(zuva_get_surface_name(ZUVA_SURFACE_EOL_LF, -1), nullptr);
}

TEST(NameToSurface, ExactRowsAnyPunctuation) {
  struct Case {
    const char *name;
    ZuvaSurface bit;
  };
  // Unlike the charset lookup, this one skips spaces and non-ASCII bytes, so "CR LF" and
  // "\xC3\xA9qp" are found. What remains must match a whole name: "C" and "CRL" fail. "mix" is
  // unknown although the bit exists, in keeping with the zuva style, which prints no name for it.
  const Case cases[] = {
      {"CR", ZUVA_SURFACE_EOL_CR},      {"CRLF", ZUVA_SURFACE_EOL_CRLF},  {"crlf", ZUVA_SURFACE_EOL_CRLF},
      {"Cr-Lf", ZUVA_SURFACE_EOL_CRLF}, {"CR LF", ZUVA_SURFACE_EOL_CRLF}, {"LF", ZUVA_SURFACE_EOL_LF},
      {"4321", ZUVA_SURFACE_PERM_4321}, {"21", ZUVA_SURFACE_PERM_21},     {"QP", ZUVA_SURFACE_QP},
      {"", ZUVA_SURFACE_UNKNOWN},       {"mix", ZUVA_SURFACE_UNKNOWN},    {"--", ZUVA_SURFACE_UNKNOWN},
      {"C", ZUVA_SURFACE_UNKNOWN},      {"CRL", ZUVA_SURFACE_UNKNOWN},    {"\xC3\xA9qp", ZUVA_SURFACE_QP},
  };
  for (const Case &c : cases) EXPECT_EQ(zuva_name_to_surface(c.name), c.bit) << c.name;
  EXPECT_EQ(zuva_name_to_surface(nullptr), ZUVA_SURFACE_UNKNOWN);
}

TEST(ParseEncodingName, CharsetAndSurfaces) {
  struct Case {
    const char *name;
    int32_t charset;
    ZuvaSurface surface;
  };
  const ZuvaSurface U = ZUVA_SURFACE_UNKNOWN;
  // Each part after a slash adds its bit. An empty or unknown part adds UNKNOWN and parsing goes
  // on: in "ISO-8859-2//CRLF" the empty part sets UNKNOWN and the next one still sets CRLF. Two
  // different line ends or permutations keep both bits and add UNKNOWN, but a repeated LF does no
  // harm. When the charset is unknown, the surface is 0 whatever follows.
  const Case cases[] = {
      {"KOI8-R/CRLF", 20, ZUVA_SURFACE_EOL_CRLF},
      {"utf8/LF/qp", 27, ZUVA_SURFACE_EOL_LF | ZUVA_SURFACE_QP},
      {"UCS-2/21", 24, ZUVA_SURFACE_PERM_21},
      {"ISO-8859-2", 1, 0},
      {"xyz", ZUVA_CS_UNKNOWN, 0},
      {"ISO-8859-2/CR/LF", 1, ZUVA_SURFACE_EOL_CR | ZUVA_SURFACE_EOL_LF | U},
      {"ISO-8859-2/21/4321", 1, ZUVA_SURFACE_PERM_21 | ZUVA_SURFACE_PERM_4321 | U},
      {"ISO-8859-2/LF/LF", 1, ZUVA_SURFACE_EOL_LF},
      {"ISO-8859-2/", 1, U},
      {"ISO-8859-2/xyz", 1, U},
      {"ISO-8859-2/CRLF/", 1, ZUVA_SURFACE_EOL_CRLF | U},
      {"ISO-8859-2//CRLF", 1, ZUVA_SURFACE_EOL_CRLF | U},
      {"xyz/CRLF", ZUVA_CS_UNKNOWN, 0},
      {"/CRLF", ZUVA_CS_UNKNOWN, 0},
      {"", ZUVA_CS_UNKNOWN, 0},
  };
  for (const Case &c : cases) {
    const ZuvaEncoding e = zuva_parse_encoding_name(c.name);
    EXPECT_EQ(e.charset, c.charset) << c.name;
    EXPECT_EQ(e.surface, c.surface) << c.name;
  }
  const ZuvaEncoding none = zuva_parse_encoding_name(nullptr);
  EXPECT_EQ(none.charset, ZUVA_CS_UNKNOWN);
  EXPECT_EQ(none.surface, 0u);
}

// Every charset with every consistent combination of named surfaces prints
// as a name that parses back to the same encoding.
TEST(ParseEncodingName, RoundTripsEveryPrintedName) {
  // Zero stands for a part left out. Mixed and binary line ends are absent because they cannot be
  // parsed back from a zuva name, and the two permutations are never joined, since the parser
  // would add UNKNOWN. That makes 4 * 3 * 2 = 24 surfaces for each charset.
  const ZuvaSurface eols[] = {0, ZUVA_SURFACE_EOL_CR, ZUVA_SURFACE_EOL_LF, ZUVA_SURFACE_EOL_CRLF};
  const ZuvaSurface perms[] = {0, ZUVA_SURFACE_PERM_21, ZUVA_SURFACE_PERM_4321};
  const ZuvaSurface qps[] = {0, ZUVA_SURFACE_QP};
  for (int32_t cs = 0; cs < static_cast<int32_t>(zuva_number_of_charsets()); cs++)
    for (ZuvaSurface eol : eols)
      for (ZuvaSurface perm : perms)
        for (ZuvaSurface qp : qps) {
          const ZuvaSurface surface = eol | perm | qp;
          // Building a std::string from null is undefined, so this relies on every charset having
          // a zuva name, which EveryStyleNameFindsItsCharset checks. Charset 0 with all three
          // kinds of surface gives, for example, "ASCII/CRLF/21/qp".
          const std::string name = std::string(zuva_charset_name(cs, ZUVA_NAME_STYLE_ZUVA)) +
                                   surface_name(surface, ZUVA_NAME_STYLE_ZUVA);
          const ZuvaEncoding e = zuva_parse_encoding_name(name.c_str());
          EXPECT_EQ(e.charset, cs) << name;
          EXPECT_EQ(e.surface, surface) << name;
        }
}

}  // namespace

namespace {

// The codec names of the answers: the byte order in the name, what the
// other tools leave undone, and no name where the conversion refuses the
// surface.
TEST(CodecName, CarriesTheByteOrderAndWhatIsLeftToUndo) {
  constexpr ZuvaSurface LF = ZUVA_SURFACE_EOL_LF;
  constexpr ZuvaSurface P21 = ZUVA_SURFACE_PERM_21;
  constexpr ZuvaSurface P4321 = ZUVA_SURFACE_PERM_4321;
  constexpr ZuvaSurface MIX = ZUVA_SURFACE_PERM_MIX;
  constexpr ZuvaSurface QP = ZUVA_SURFACE_QP;
  constexpr uint32_t ALL = ZUVA_CODEC_ICONV | ZUVA_CODEC_PYTHON | ZUVA_CODEC_WHATWG;
  constexpr uint32_t ICONV_PYTHON = ZUVA_CODEC_ICONV | ZUVA_CODEC_PYTHON;
  struct Case {
    const char *charset;
    ZuvaSurface surface;
    const char *name;  // null: none
    uint32_t decoders;
    // The surface bits that the named codec does not deal with and that must be removed before it
    // decodes. Line ends do not appear here.
    ZuvaSurface undo;
  };
  // A byte order that the codec name expresses leaves `undo`: UCS-2 with 21 is UTF-16LE with
  // nothing to undo. For UCS-4, bytes 1,2,3,4 swapped in pairs are 2,1,4,3, which is UTF-32BE once
  // 21 is undone. With 4321 as well they are 3,4,1,2; the LE name covers the reversal and 21
  // remains. Where no name is given, the decoders and `undo` are zero too.
  const Case cases[] = {
      {"CP1251", ZUVA_SURFACE_EOL_CRLF, "windows-1251", ALL, 0},
      {"KOI8-U", LF, "KOI8-U", ALL, 0},
      {"ISO-8859-13", LF, "ISO-8859-13", ALL, 0},
      {"ISO-8859-16", 0, "ISO-8859-16", ALL, 0},
      {"GBK", LF, "GBK", ALL, 0},
      {"BIG5", LF, "CP950", ICONV_PYTHON, 0},
      {"HZ", LF, "HZ", ZUVA_CODEC_PYTHON, 0},
      {"macce", ZUVA_SURFACE_EOL_CR, "MAC-CENTRALEUROPE", ZUVA_CODEC_ICONV, 0},
      {"ECMA-113", LF, "ECMA-CYRILLIC", ZUVA_CODEC_ICONV, 0},
      {"CP1252", ZUVA_SURFACE_EOL_CRLF, "windows-1252", ALL, 0},
      {"macroman", ZUVA_SURFACE_EOL_CR, "macintosh", ALL, 0},
      // WHATWG reads ISO-8859-1 as windows-1252; iconv composes
      // windows-1258's tone marks; only Python has IBM720 and Mac Greek,
      // only iconv VISCII.
      {"ISO-8859-1", LF, "ISO-8859-1", ICONV_PYTHON, 0},
      {"CP1258", ZUVA_SURFACE_EOL_CRLF, "windows-1258", ZUVA_CODEC_PYTHON | ZUVA_CODEC_WHATWG, 0},
      {"IBM720", ZUVA_SURFACE_EOL_CRLF, "CP720", ZUVA_CODEC_PYTHON, 0},
      {"macgreek", ZUVA_SURFACE_EOL_CR, "mac_greek", ZUVA_CODEC_PYTHON, 0},
      {"VISCII", ZUVA_SURFACE_EOL_CRLF, "VISCII", ZUVA_CODEC_ICONV, 0},
      {"KZ-1048", ZUVA_SURFACE_EOL_CRLF, "RK1048", ICONV_PYTHON, 0},
      {"ISO-8859-2", LF | QP, "ISO-8859-2", ALL, QP},
      {"UTF-8", ZUVA_SURFACE_EOL_MIX, "UTF-8", ALL, 0},
      {"UCS-2", LF, "UTF-16BE", ALL, 0},
      {"UCS-2", LF | P21, "UTF-16LE", ALL, 0},
      {"UCS-2", LF | P21 | QP, "UTF-16LE", ALL, QP},
      {"UCS-2", LF | MIX, "UTF-16BE", ALL, MIX},
      {"UCS-4", LF, "UTF-32BE", ICONV_PYTHON, 0},
      {"UCS-4", LF | P4321, "UTF-32LE", ICONV_PYTHON, 0},
      {"UCS-4", LF | P21, "UTF-32BE", ICONV_PYTHON, P21},          // 2143
      {"UCS-4", LF | P4321 | P21, "UTF-32LE", ICONV_PYTHON, P21},  // 3412
      // Charsets that no other tool reads as the library does.
      {"TeX", LF, nullptr, 0, 0},
      {"KEYBCS2", ZUVA_SURFACE_EOL_CRLF, nullptr, 0, 0},
      {"baltic", LF, nullptr, 0, 0},
      {"KOI8-UNI", LF, nullptr, 0, 0},
      // Surfaces that the conversion refuses.
      {"UCS-2", P4321, nullptr, 0, 0},
      {"UCS-4", MIX, nullptr, 0, 0},
      {"KOI8-R", P21, nullptr, 0, 0},
      {"KOI8-R", ZUVA_SURFACE_REMOVE, nullptr, 0, 0},
      {"KOI8-R", LF | ZUVA_SURFACE_UNKNOWN, nullptr, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " surface " + std::to_string(c.surface));
    // Looking the charset up by name keeps catalogue indices out of the table. A row that expects
    // a codec also proves that its charset name resolves, since an unknown charset gets none.
    const ZuvaCodec codec = zuva_codec_name(zuva_name_to_charset(c.charset), c.surface);
    if (c.name == nullptr) {
      EXPECT_EQ(codec.name, nullptr);
    } else {
      EXPECT_STREQ(codec.name, c.name);
    }
    EXPECT_EQ(codec.decoders, c.decoders);
    EXPECT_EQ(codec.undo, c.undo);
  }
  for (const int32_t outside : {ZUVA_CS_UNKNOWN, static_cast<int32_t>(zuva_number_of_charsets())})
    EXPECT_EQ(zuva_codec_name(outside, 0).name, nullptr);
}

TEST(CodecName, EveryCodecNameFindsItsCharset) {
  for (int32_t charset = 0; charset < static_cast<int32_t>(zuva_number_of_charsets()); charset++)
    for (const ZuvaSurface order :
         {0u, static_cast<uint32_t>(ZUVA_SURFACE_PERM_21), static_cast<uint32_t>(ZUVA_SURFACE_PERM_4321)}) {
      const ZuvaCodec codec = zuva_codec_name(charset, order);
      // Many pairs of charset and order have no codec, such as UCS-2 with 4321, and are passed
      // over.
      if (codec.name != nullptr) {
        EXPECT_EQ(zuva_name_to_charset(codec.name), charset) << codec.name;
      }
    }
  // The spellings of Python's codecs and of the other tools, too.
  const std::pair<const char *, const char *> spellings[] = {
      {"utf-16", "UCS-2"},
      {"utf_16_le", "UCS-2"},
      {"UTF-32", "UCS-4"},
      {"utf_32_be", "UCS-4"},
      {"cp1251", "CP1251"},
      {"windows-1251", "CP1251"},
      {"koi8_u", "KOI8-U"},
      {"iso8859_13", "ISO-8859-13"},
      {"mac_latin2", "macce"},
      {"mac_cyrillic", "maccyr"},
      {"cp950", "BIG5"},
      {"gbk", "GBK"},
      {"cp1252", "CP1252"},
      {"latin_1", "ISO-8859-1"},
      {"mac_roman", "macroman"},
      {"mac_iceland", "maciceland"},
      {"iso8859_11", "ISO-8859-11"},
      {"tis_620", "TIS-620"},
      {"kz_1048", "KZ-1048"},
      {"cyrillic_asian", "PTCP154"},
      {"ISO-8859-8-I", "ISO-8859-8"},
      {"visual", "ISO-8859-8"},
      {"x-mac-cyrillic", "maccyr"},
      {"dos-874", "CP874"},
  };
  // Both sides go through the lookup, so the table needs no indices. "utf-16" and "utf_16_le" both
  // lead to UCS-2: the byte order belongs to the surface and not to the charset.
  for (const auto &[spelling, charset] : spellings)
    EXPECT_EQ(zuva_name_to_charset(spelling), zuva_name_to_charset(charset)) << spelling;
}

}  // namespace

namespace {

// Text that begins with the mark of its form and order is named without
// the order, by which the decoders drop the mark as the conversion does;
// a mark of the other order, or text that must be undone first, keeps the
// ordered name.
TEST(CodecName, OfTextWithAByteOrderMark) {
  struct Case {
    const char *charset;
    ZuvaSurface surface;
    // A std::string built with the s suffix, because the UTF-32 marks contain zero bytes:
    // "\0\0\xFE\xFF"s has length 4, while a plain C string would end at once.
    std::string start;
    const char *name;
  };
  using namespace std::string_literals;
  // The mark must be complete: a lone FE, or FF FE for UCS-4, keeps the ordered name. UCS-4 with
  // 21 starts with its own mark swapped in pairs, 00 00 FF FE, yet stays UTF-32BE because the swap
  // has to be undone first; quoted-printable holds UTF-16LE back in the same way.
  const Case cases[] = {
      {"UCS-2", 0, "\xFE\xFF\x04\x1F"s, "UTF-16"},
      {"UCS-2", ZUVA_SURFACE_PERM_21, "\xFF\xFE\x1F\x04"s, "UTF-16"},
      {"UCS-2", 0, "\x04\x1F"s, "UTF-16BE"},
      {"UCS-2", ZUVA_SURFACE_PERM_21, "\xFE\xFF"s, "UTF-16LE"},
      {"UCS-2", ZUVA_SURFACE_PERM_21 | ZUVA_SURFACE_QP, "\xFF\xFE"s, "UTF-16LE"},
      {"UCS-2", 0, "\xFE"s, "UTF-16BE"},
      {"UCS-4", 0, "\0\0\xFE\xFF"s, "UTF-32"},
      {"UCS-4", ZUVA_SURFACE_PERM_4321, "\xFF\xFE\0\0"s, "UTF-32"},
      {"UCS-4", ZUVA_SURFACE_PERM_4321, "\xFF\xFE"s, "UTF-32LE"},
      {"UCS-4", ZUVA_SURFACE_PERM_21, "\0\0\xFF\xFE"s, "UTF-32BE"},
      {"UTF-8", 0, "\xEF\xBB\xBF"s, "UTF-8"},
      {"KOI8-R", 0, ""s, "KOI8-R"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " surface " + std::to_string(c.surface));
    const auto *bytes = reinterpret_cast<const unsigned char *>(c.start.data());
    EXPECT_STREQ(zuva_codec_name_of_text(zuva_name_to_charset(c.charset), c.surface, bytes,
                                         static_cast<uint32_t>(c.start.size()))
                     .name,
                 c.name);
  }
  // A charset without a codec has no name for its text either, here with a null buffer of length
  // 0.
  EXPECT_EQ(zuva_codec_name_of_text(zuva_name_to_charset("TeX"), 0, nullptr, 0).name, nullptr);
}

}  // namespace
