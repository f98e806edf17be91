// The charsets that convert through tables: the 8-bit code pages through
// their Unicode maps, ASCII, GBK, Big5 and the Japanese and Korean
// charsets through the generated tables,
// HZ through GBK's, and TeX accent commands through the compositions of
// the ASCII letters.

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "decode/convert_tables.h"
#include "generated/cjk_tables.h"
#include "generated/compositions.h"
#include "maps/unicodemap_tables.h"
#include "scan/hz_scan.h"
#include "scan/tex_accents.h"
#include "statistics/statistics.h"

namespace {

// ------------------------------------------------------------------
// Code pages
// ------------------------------------------------------------------

// The UTF-8 of one byte of a code page, stored with one move of four bytes
// of which `length` count; length 0 marks a byte with no character.
struct Utf8Code {
  std::array<unsigned char, 3> bytes;
  uint8_t length;
};
static_assert(sizeof(Utf8Code) == 4);

using CodePageTable = std::array<Utf8Code, 256>;

constexpr Utf8Code utf8_code(uint16_t code_point) {
  if (code_point == UNMAPPED) return {{0, 0, 0}, 0};
  std::array<unsigned char, 4> bytes{};
  const unsigned char *end = put_utf8(bytes.data(), code_point);
  return {{bytes[0], bytes[1], bytes[2]}, static_cast<uint8_t>(end - bytes.data())};
}

constexpr CodePageTable make_code_page_table(const ZuvaUnicodeMap &umap) {
  CodePageTable table{};
  for (unsigned b = 0; b < 256; b++) table[b] = utf8_code(map_code_point(umap, b));
  return table;
}

// One table per row of UNICODE_MAP, made from the maps as the library
// compiles.
constexpr std::array<CodePageTable, UNICODE_MAP.size()> CODE_PAGE_TABLES = [] {
  std::array<CodePageTable, UNICODE_MAP.size()> tables{};
  for (size_t i = 0; i < UNICODE_MAP.size(); i++) tables[i] = make_code_page_table(UNICODE_MAP[i]);
  return tables;
}();

static_assert(CODE_PAGE_TABLES[0]['A'].length == 1 && CODE_PAGE_TABLES[0][0xA1].length == 2);

// Up to CODE_PAGE_RUN bytes go in a loop of their own, which stops before
// a byte with no character; returns how many it converted.
constexpr size_t CODE_PAGE_RUN = 16;

size_t put_code_page_run(const CodePageTable &table, const unsigned char *in, size_t count,
                         unsigned char *&out) {
  unsigned char *o = out;
  size_t k = 0;
  for (; k < count; k++) {
    const Utf8Code code = table[in[k]];
    if (code.length == 0) break;
    memcpy(o, &code, sizeof code);
    o += code.length;
  }
  out = o;
  return k;
}

// Whether the bytes below 0x80 stand for ASCII, so that words of them can
// be copied (Cork has accents there).
bool keeps_ascii(const ZuvaUnicodeMap &umap) { return umap.tstart >= 0x80; }

// ------------------------------------------------------------------
// GBK and Big5
// ------------------------------------------------------------------

struct DoubleByteTable {
  const uint16_t *codes;
  unsigned first_lead;
  unsigned last_lead;
};

constexpr DoubleByteTable GBK = {GBK_TABLE, GBK_FIRST_LEAD, GBK_LAST_LEAD};
constexpr DoubleByteTable BIG5 = {BIG5_TABLE, BIG5_FIRST_LEAD, BIG5_LAST_LEAD};

uint16_t code_point_of(const DoubleByteTable &table, unsigned lead, unsigned trail) {
  return table.codes[(lead - table.first_lead) * CJK_TRAILS + (trail - CJK_FIRST_TRAIL)];
}

bool is_trail(unsigned char b) { return b >= CJK_FIRST_TRAIL && b <= CJK_LAST_TRAIL; }

// A byte from 0x80 up at `in`: a lead byte and its trail, or a problem.
// A trail byte out of range is read again on its own.
bool double_byte_step(Conversion &c, const DoubleByteTable &table, const unsigned char *&in,
                      unsigned char *&out) {
  const unsigned char *at = in;
  const unsigned lead = *in;
  in++;
  if (lead < table.first_lead || lead > table.last_lead) return replace(c, ZUVA_CONVERT_EUNMAPPED, at, out);
  if (in == c.end) return replace(c, ZUVA_CONVERT_ETRUNCATED, at, out);
  if (!is_trail(*in)) return replace(c, ZUVA_CONVERT_EILSEQ, at, out);
  const uint16_t code_point = code_point_of(table, lead, *in);
  in++;
  if (code_point == UNMAPPED) return replace(c, ZUVA_CONVERT_EUNMAPPED, at, out);
  out = put_utf8(out, code_point);
  return true;
}

void convert_double_byte(Conversion &c, const DoubleByteTable &table) {
  convert_steps(c, [&](const unsigned char *&in, unsigned char *&out) {
    if (copy_ascii_word(in, c.end, out)) return true;
    if (*in < 0x80) {
      *out++ = *in++;
      return true;
    }
    return double_byte_step(c, table, in, out);
  });
}

// ------------------------------------------------------------------
// Japanese and Korean
// ------------------------------------------------------------------

constexpr DoubleByteTable SHIFT_JIS = {SHIFT_JIS_TABLE, SHIFT_JIS_FIRST_LEAD, SHIFT_JIS_LAST_LEAD};
constexpr DoubleByteTable CP932 = {CP932_TABLE, CP932_FIRST_LEAD, CP932_LAST_LEAD};
constexpr DoubleByteTable EUC_JP = {EUC_JP_TABLE, EUC_JP_FIRST_LEAD, EUC_JP_LAST_LEAD};
constexpr DoubleByteTable EUC_JP_THREE = {EUC_JP_THREE_TABLE, EUC_JP_THREE_FIRST_LEAD,
                                          EUC_JP_THREE_LAST_LEAD};
constexpr DoubleByteTable EUC_KR = {EUC_KR_TABLE, EUC_KR_FIRST_LEAD, EUC_KR_LAST_LEAD};
constexpr DoubleByteTable CP949 = {CP949_TABLE, CP949_FIRST_LEAD, CP949_LAST_LEAD};

// EUC-JP writes a single-byte katakana after this byte.
constexpr unsigned char EUC_JP_KATAKANA_BYTE = 0x8E;

bool is_katakana_byte(unsigned b) { return b >= KATAKANA_FIRST && b <= KATAKANA_LAST; }

EastAsianRead katakana(unsigned b, uint8_t length) {
  return {length, static_cast<uint16_t>(KATAKANA_CODE_POINT + (b - KATAKANA_FIRST)), ZUVA_CONVERT_OK};
}

// The character of a lead byte and its trail through `table`.  A trail
// out of range is not taken: it is read again on its own.
EastAsianRead read_pair(const DoubleByteTable &table, const unsigned char *in, const unsigned char *end,
                        uint8_t prefix) {
  const unsigned lead = in[prefix];
  if (lead < table.first_lead || lead > table.last_lead) return {1, UNMAPPED, ZUVA_CONVERT_EUNMAPPED};
  // A character cut by the end of the text takes the rest with it.
  if (end - in < prefix + 2) return {static_cast<uint8_t>(end - in), UNMAPPED, ZUVA_CONVERT_ETRUNCATED};
  const unsigned trail = in[prefix + 1];
  if (!is_trail(static_cast<unsigned char>(trail))) return {1, UNMAPPED, ZUVA_CONVERT_EILSEQ};
  const uint16_t code_point = code_point_of(table, lead, trail);
  const auto length = static_cast<uint8_t>(prefix + 2);
  if (code_point == UNMAPPED) return {length, UNMAPPED, ZUVA_CONVERT_EUNMAPPED};
  return {length, code_point, ZUVA_CONVERT_OK};
}

// Shift_JIS' lead bytes stand on either side of its single-byte katakana.
bool is_shift_jis_lead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

EastAsianRead read_shift_jis(const DoubleByteTable &table, const unsigned char *in,
                             const unsigned char *end) {
  if (is_katakana_byte(*in)) return katakana(*in, 1);
  if (!is_shift_jis_lead(*in)) return {1, UNMAPPED, ZUVA_CONVERT_EUNMAPPED};
  return read_pair(table, in, end, 0);
}

EastAsianRead read_euc_jp(const unsigned char *in, const unsigned char *end) {
  if (*in == EUC_JP_KATAKANA_BYTE) {
    if (end - in < 2) return {1, UNMAPPED, ZUVA_CONVERT_ETRUNCATED};
    if (!is_katakana_byte(in[1])) return {1, UNMAPPED, ZUVA_CONVERT_EILSEQ};
    return katakana(in[1], 2);
  }
  if (*in == EUC_JP_THREE_BYTE) {
    if (end - in < 2) return {1, UNMAPPED, ZUVA_CONVERT_ETRUNCATED};
    return read_pair(EUC_JP_THREE, in, end, 1);
  }
  return read_pair(EUC_JP, in, end, 0);
}

// ------------------------------------------------------------------
// HZ
// ------------------------------------------------------------------

// GB2312 codes are GBK codes with both bytes from 0xA1 up, HZ writes them
// without their high bits.
constexpr unsigned char HIGH_BIT = 0x80;
constexpr unsigned char FIRST_HZ_BYTE = 0x21;
constexpr unsigned char LAST_HZ_BYTE = 0x7E;

bool is_hz_byte(unsigned char b) { return b >= FIRST_HZ_BYTE && b <= LAST_HZ_BYTE; }

uint16_t gb2312_code_point(unsigned lead, unsigned trail) {
  const auto code = static_cast<uint16_t>(lead << 8 | trail);
  for (const Gb2312Exception &exception : GB2312_EXCEPTIONS)
    if (exception.code == code) return exception.code_point;
  return code_point_of(GBK, lead, trail);
}

// Outside a section: text, and the escapes "~~", "~{" and "~" newline.
bool hz_text_step(Conversion &c, bool &in_section, const unsigned char *&in, unsigned char *&out) {
  const unsigned char *at = in;
  const unsigned char b = *in++;
  if (b >= 0x80) return replace(c, ZUVA_CONVERT_EUNMAPPED, at, out);
  if (b != HZ_ESCAPE) {
    *out++ = b;
    return true;
  }
  if (in == c.end) return replace(c, ZUVA_CONVERT_ETRUNCATED, at, out);
  const unsigned char escaped = *in;
  if (escaped == HZ_ESCAPE) {
    *out++ = HZ_ESCAPE;
  } else if (escaped == HZ_SECTION_START) {
    in_section = true;
  } else if (escaped != LF) {
    return replace(c, ZUVA_CONVERT_EILSEQ, at, out);
  }
  in++;
  return true;
}

// Inside a section: pairs of 7-bit bytes, and "~}".
bool hz_section_step(Conversion &c, bool &in_section, const unsigned char *&in, unsigned char *&out) {
  const unsigned char *at = in;
  if (c.end - in < 2) {
    in = c.end;
    return replace(c, ZUVA_CONVERT_ETRUNCATED, at, out);
  }
  const unsigned char first = in[0];
  const unsigned char second = in[1];
  if (first == HZ_ESCAPE && second == HZ_SECTION_END) {
    in_section = false;
    in += 2;
    return true;
  }
  if (!is_hz_byte(first) || !is_hz_byte(second)) {
    in++;
    return replace(c, first >= 0x80 ? ZUVA_CONVERT_EUNMAPPED : ZUVA_CONVERT_EILSEQ, at, out);
  }
  in += 2;
  const uint16_t code_point = gb2312_code_point(first | HIGH_BIT, second | HIGH_BIT);
  if (code_point == UNMAPPED) return replace(c, ZUVA_CONVERT_EUNMAPPED, at, out);
  out = put_utf8(out, code_point);
  return true;
}

// ------------------------------------------------------------------
// TeX
// ------------------------------------------------------------------

constexpr unsigned char BACKSLASH = '\\';
constexpr unsigned char OPEN_BRACE = '{';
constexpr unsigned char CLOSE_BRACE = '}';
constexpr size_t ASCII_SIZE = 0x80;

// For each TeX accent, the precomposed form of every ASCII letter that has
// one (0 for the others), from the generated compositions.
using AccentedLetters = std::array<char16_t, ASCII_SIZE>;
constexpr size_t NUMBER_OF_ACCENTS = std::size(TEX_ACCENTS);

constexpr std::array<AccentedLetters, NUMBER_OF_ACCENTS> ACCENTED_LETTERS = [] {
  std::array<AccentedLetters, NUMBER_OF_ACCENTS> letters{};
  for (size_t k = 0; k < NUMBER_OF_ACCENTS; k++)
    for (const LetterComposition &composition : LETTER_COMPOSITIONS)
      if (composition.mark == TEX_ACCENTS[k].mark) letters[k][composition.letter] = composition.composed;
  return letters;
}();

// 1 + the TEX_ACCENTS index of each command byte, 0 for other bytes.
constexpr std::array<uint8_t, 256> ACCENT_OF_COMMAND = [] {
  std::array<uint8_t, 256> accents{};
  for (size_t k = 0; k < NUMBER_OF_ACCENTS; k++)
    accents[static_cast<unsigned char>(TEX_ACCENTS[k].command)] = static_cast<uint8_t>(k + 1);
  return accents;
}();

static_assert(ACCENTED_LETTERS[ACCENT_OF_COMMAND['v'] - 1]['z'] == u'ž');
static_assert(ACCENTED_LETTERS[ACCENT_OF_COMMAND['\''] - 1]['e'] == u'é');

struct TexAccentMatch {
  size_t length = 0;  // 0: no accent command here
  unsigned char letter = 0;
  size_t accent = 0;
};

// The letter of an accent: an ASCII letter, or \i or \j for the dotless
// letters that carry accents in TeX (the accented letter is the same).
size_t accent_base(const unsigned char *p, const unsigned char *end, unsigned char &letter) {
  if (p < end && zuva_isalpha(*p)) {
    letter = *p;
    return 1;
  }
  const bool dotless = end - p >= 2 && p[0] == BACKSLASH && (p[1] == 'i' || p[1] == 'j');
  if (!dotless || (end - p > 2 && zuva_isalpha(p[2]))) return 0;
  letter = p[1];
  return 2;
}

// An accent command at the backslash `p`: the command, any white space
// and opening braces, the letter, and as many closing braces.
TexAccentMatch match_accent(const unsigned char *p, const unsigned char *end) {
  const unsigned char *q = p + 1;
  if (q >= end || ACCENT_OF_COMMAND[*q] == 0) return {};
  TexAccentMatch match;
  match.accent = ACCENT_OF_COMMAND[*q] - 1u;
  const bool letter_command = zuva_isalpha(*q);
  q++;
  if (letter_command && (q >= end || (*q != OPEN_BRACE && !zuva_isspace(*q)))) return {};
  size_t braces = 0;
  for (; q < end && (*q == OPEN_BRACE || zuva_isspace(*q)); q++)
    if (*q == OPEN_BRACE) braces++;
  const size_t base = accent_base(q, end, match.letter);
  if (base == 0) return {};
  q += base;
  for (; braces > 0; braces--) {
    while (q < end && zuva_isspace(*q)) q++;
    if (q >= end || *q != CLOSE_BRACE) return {};
    q++;
  }
  match.length = static_cast<size_t>(q - p);
  return match;
}

unsigned char *put_accented(unsigned char *out, const TexAccentMatch &match) {
  const char16_t composed = ACCENTED_LETTERS[match.accent][match.letter];
  if (composed != 0) return put_utf8(out, composed);
  *out++ = match.letter;
  return put_utf8(out, TEX_ACCENTS[match.accent].mark);
}

bool tex_step(Conversion &c, const unsigned char *&in, unsigned char *&out) {
  const unsigned char b = *in;
  if (b >= 0x80) return replace(c, ZUVA_CONVERT_EUNMAPPED, in++, out);
  if (b == BACKSLASH) {
    const TexAccentMatch match = match_accent(in, c.end);
    if (match.length > 0) {
      out = put_accented(out, match);
      in += match.length;
      return true;
    }
    // A doubled backslash is a command of its own, never an accent.
    if (c.end - in >= 2 && in[1] == BACKSLASH) *out++ = *in++;
  }
  *out++ = *in++;
  return true;
}

}  // namespace

void convert_code_page(Conversion &c, const ZuvaUnicodeMap &umap) {
  const CodePageTable &table = CODE_PAGE_TABLES[static_cast<size_t>(&umap - UNICODE_MAP.data())];
  const bool ascii_words = keeps_ascii(umap);
  convert_steps(c, [&](const unsigned char *&in, unsigned char *&out) {
    if (ascii_words && *in < 0x80 && copy_ascii_word(in, c.end, out)) return true;
    const size_t run =
        put_code_page_run(table, in, std::min(static_cast<size_t>(c.end - in), CODE_PAGE_RUN), out);
    in += run;
    if (run > 0) return true;
    return replace(c, ZUVA_CONVERT_EUNMAPPED, in++, out);
  });
}

void convert_ascii(Conversion &c) {
  convert_steps(c, [&](const unsigned char *&in, unsigned char *&out) {
    if (copy_ascii_word(in, c.end, out)) return true;
    if (*in >= 0x80) return replace(c, ZUVA_CONVERT_EUNMAPPED, in++, out);
    *out++ = *in++;
    return true;
  });
}

void convert_gbk(Conversion &c) { convert_double_byte(c, GBK); }

void convert_big5(Conversion &c) { convert_double_byte(c, BIG5); }

EastAsianRead read_east_asian(Converter converter, const unsigned char *in, const unsigned char *end) {
  switch (converter) {
    case Converter::SHIFT_JIS:
      return read_shift_jis(SHIFT_JIS, in, end);
    case Converter::CP932:
      return read_shift_jis(CP932, in, end);
    case Converter::EUC_JP:
      return read_euc_jp(in, end);
    case Converter::EUC_KR:
      return read_pair(EUC_KR, in, end, 0);
    case Converter::CP949:
      return read_pair(CP949, in, end, 0);
    case Converter::GBK:
      return read_pair(GBK, in, end, 0);
    case Converter::BIG5:
      return read_pair(BIG5, in, end, 0);
    default:
      // Only the East Asian converters reach here.
      zuva_assert_fail("a charset that is not Chinese, Japanese or Korean", __FILE__, __LINE__);
  }
}

void convert_east_asian(Conversion &c, Converter converter) {
  convert_steps(c, [&](const unsigned char *&in, unsigned char *&out) {
    if (copy_ascii_word(in, c.end, out)) return true;
    if (*in < 0x80) {
      *out++ = *in++;
      return true;
    }
    const unsigned char *at = in;
    const EastAsianRead read = read_east_asian(converter, in, c.end);
    in += read.length;
    if (read.error != ZUVA_CONVERT_OK) return replace(c, read.error, at, out);
    out = put_utf8(out, read.code_point);
    return true;
  });
}

void convert_hz(Conversion &c) {
  bool in_section = false;
  convert_steps(c, [&](const unsigned char *&in, unsigned char *&out) {
    return in_section ? hz_section_step(c, in_section, in, out) : hz_text_step(c, in_section, in, out);
  });
}

void convert_tex(Conversion &c) {
  convert_steps(c, [&](const unsigned char *&in, unsigned char *&out) { return tex_step(c, in, out); });
}
