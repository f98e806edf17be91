#!/usr/bin/env python3
"""Writes lib/generated/cjk_tables.h, the two-byte tables of the conversion to UTF-8.

Standard library only.  Every two-byte code of the lead and trail ranges is
decoded on its own with Python's codecs: GBK with the "gbk" codec (which
Python also calls "cp936"), Big5 with "cp950", the Windows edition, whose
punctuation glibc's BIG5 shares; Shift_JIS, CP932, EUC-JP, EUC-KR and
CP949 with Python's codecs of those names, and EUC-JP's three-byte codes
(0x8F and two bytes, JIS X 0212) as a table of their last two bytes.  The
single-byte katakana of Shift_JIS and EUC-JP (0xA1..0xDF, after 0x8E in
EUC-JP) follow a rule, U+FF61 and up, which the generator checks against
the codecs.  A code that the codec rejects, or that
does not give exactly one character, is unmapped (0xFFFF).  HZ carries
GB2312, which is GBK's rows 0xA1..0xF7 with both bytes from 0xA1 up; the
few codes where Python's "gb2312" codec reads them otherwise than "gbk" are
listed as exceptions, and the generator checks that GB2312 has no code
that GBK lacks.

Usage: gen_cjk_tables.py [-o OUTPUT]   (default: lib/generated/cjk_tables.h
beside this script's repository).  The library build never runs this; a
test reruns it and compares the output with the committed file.
"""

import argparse
import os
import sys

UNMAPPED = 0xFFFF
TRAIL_FIRST = 0x40
TRAIL_LAST = 0xFE
PER_LINE = 12

HEADER_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib", "generated", "cjk_tables.h")

# (table name, codec, first lead byte, last lead byte)
TABLES = [
    ("GBK", "gbk", 0x81, 0xFE),
    ("BIG5", "cp950", 0xA1, 0xF9),
    ("SHIFT_JIS", "shift_jis", 0x81, 0xFC),
    ("CP932", "cp932", 0x81, 0xFC),
    ("EUC_JP", "euc_jp", 0xA1, 0xFE),
    ("EUC_JP_THREE", "euc_jp", 0xA1, 0xFE),
    ("EUC_KR", "euc_kr", 0xA1, 0xFE),
    ("CP949", "cp949", 0x81, 0xFE),
]

# EUC-JP's three-byte codes start with this byte; its table is indexed by
# the two bytes after it.
EUC_JP_THREE_BYTE = 0x8F
# The single-byte katakana: Shift_JIS bytes, and EUC-JP's second bytes
# after 0x8E.
KATAKANA_FIRST = 0xA1
KATAKANA_LAST = 0xDF
KATAKANA_CODE_POINT = 0xFF61

GB2312_FIRST = 0xA1
GB2312_LAST = 0xFE


def decode_pair(codec, lead, trail):
    try:
        text = bytes([lead, trail]).decode(codec)
    except UnicodeDecodeError:
        return UNMAPPED
    if len(text) != 1 or ord(text) >= UNMAPPED:
        return UNMAPPED
    return ord(text)


# The Japanese and Korean tables leave the private use area unmapped: a
# code there is a user-defined character, which no text can be read as
# without its private font, and which a conversion reports as an error.
PRIVATE_USE_FIRST = 0xE000
PRIVATE_USE_LAST = 0xF8FF
KEEPS_PRIVATE_USE = ("GBK", "BIG5")


def decode_code(name, codec, lead, trail):
    code_point = decode_in_table(name, codec, lead, trail)
    if name not in KEEPS_PRIVATE_USE and PRIVATE_USE_FIRST <= code_point <= PRIVATE_USE_LAST:
        return UNMAPPED
    return code_point


def decode_in_table(name, codec, lead, trail):
    if name == "EUC_JP_THREE":
        if lead < 0xA1 or trail < 0xA1:
            return UNMAPPED
        try:
            text = bytes([EUC_JP_THREE_BYTE, lead, trail]).decode(codec)
        except UnicodeDecodeError:
            return UNMAPPED
        return ord(text) if len(text) == 1 and ord(text) < UNMAPPED else UNMAPPED
    return decode_pair(codec, lead, trail)


def check_katakana():
    """The single-byte katakana rule against the codecs that have them."""
    for b in range(KATAKANA_FIRST, KATAKANA_LAST + 1):
        expected = chr(KATAKANA_CODE_POINT + b - KATAKANA_FIRST)
        for code, codec in ((bytes([b]), "shift_jis"), (bytes([b]), "cp932"), (bytes([0x8E, b]), "euc_jp")):
            if code.decode(codec) != expected:
                sys.exit("%s reads %s otherwise than U+FF61 and up" % (codec, code.hex()))


def build_table(name, codec, lead_first, lead_last):
    return [
        decode_code(name, codec, lead, trail)
        for lead in range(lead_first, lead_last + 1)
        for trail in range(TRAIL_FIRST, TRAIL_LAST + 1)
    ]


def gb2312_exceptions(gbk):
    """The GB2312 codes that read otherwise than in GBK, as (code, code point)."""
    exceptions = []
    for lead in range(GB2312_FIRST, GB2312_LAST + 1):
        for trail in range(GB2312_FIRST, GB2312_LAST + 1):
            gb2312 = decode_pair("gb2312", lead, trail)
            if gb2312 == UNMAPPED:
                continue
            in_gbk = gbk[(lead - 0x81) * (TRAIL_LAST - TRAIL_FIRST + 1) + trail - TRAIL_FIRST]
            if in_gbk == UNMAPPED:
                sys.exit("GB2312 code %02X%02X is not in GBK" % (lead, trail))
            if in_gbk != gb2312:
                exceptions.append((lead << 8 | trail, gb2312))
    return exceptions


def table_lines(name, values, lead_first, lead_last):
    lines = [
        "inline constexpr uint8_t %s_FIRST_LEAD = 0x%02X;" % (name, lead_first),
        "inline constexpr uint8_t %s_LAST_LEAD = 0x%02X;" % (name, lead_last),
        "inline constexpr uint16_t %s_TABLE[%d * CJK_TRAILS] = {" % (name, lead_last - lead_first + 1),
    ]
    for start in range(0, len(values), PER_LINE):
        chunk = values[start : start + PER_LINE]
        lines.append("    " + " ".join("0x%04X," % v for v in chunk))
    lines.append("};")
    lines.append("")
    return lines


def render():
    check_katakana()
    tables = [
        (name, codec, first, last, build_table(name, codec, first, last)) for name, codec, first, last in TABLES
    ]
    gbk = tables[0][4]
    exceptions = gb2312_exceptions(gbk)
    counts = ", ".join(
        "%s %d codes (%s)" % (name, sum(1 for v in values if v != UNMAPPED), codec)
        for name, codec, _, _, values in tables
    )
    lines = [
        "// Generated by tools/gen_cjk_tables.py: do not edit; rerun the generator.",
        "//",
        "// The two-byte codes of GBK, Big5, Shift_JIS, CP932, EUC-JP, EUC-KR and",
        "// CP949 (and the last two bytes of EUC-JP's three-byte codes), decoded one",
        "// by one with Python's codecs; row lead - FIRST_LEAD, column trail -",
        "// CJK_FIRST_TRAIL; 0xFFFF: no character.",
        "//   %s;" % counts,
        "//   %d GB2312 codes (Python's gb2312) that read otherwise than in GBK." % len(exceptions),
        "",
        "#ifndef ZUVA_GENERATED_CJK_TABLES_H",
        "#define ZUVA_GENERATED_CJK_TABLES_H",
        "",
        "#include <cstdint>",
        "",
        "// clang-format off",
        "",
        "inline constexpr uint8_t CJK_FIRST_TRAIL = 0x%02X;" % TRAIL_FIRST,
        "inline constexpr uint8_t CJK_LAST_TRAIL = 0x%02X;" % TRAIL_LAST,
        "inline constexpr unsigned CJK_TRAILS = %d;" % (TRAIL_LAST - TRAIL_FIRST + 1),
        "inline constexpr uint8_t EUC_JP_THREE_BYTE = 0x%02X;" % EUC_JP_THREE_BYTE,
        "inline constexpr uint8_t KATAKANA_FIRST = 0x%02X;" % KATAKANA_FIRST,
        "inline constexpr uint8_t KATAKANA_LAST = 0x%02X;" % KATAKANA_LAST,
        "inline constexpr uint16_t KATAKANA_CODE_POINT = 0x%04X;" % KATAKANA_CODE_POINT,
        "",
    ]
    for name, _, first, last, values in tables:
        lines += table_lines(name, values, first, last)
    lines.append("struct Gb2312Exception {")
    lines.append("  uint16_t code;  // lead byte high")
    lines.append("  uint16_t code_point;")
    lines.append("};")
    lines.append("inline constexpr Gb2312Exception GB2312_EXCEPTIONS[] = {")
    for code, code_point in exceptions:
        lines.append("    {0x%04X, 0x%04X}," % (code, code_point))
    lines.append("};")
    lines.append("")
    lines.append("// clang-format on")
    lines.append("")
    lines.append("#endif  // ZUVA_GENERATED_CJK_TABLES_H")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-o", "--output", default=HEADER_FILE, help="the C++ header (default: %(default)s)")
    args = parser.parse_args()
    with open(args.output, "w", encoding="ascii", newline="\n") as out:
        out.write(render())


if __name__ == "__main__":
    main()
