#!/usr/bin/env python3
"""Writes lib/generated/unicode_maps.h, the Unicode maps of the 8-bit charsets.

Standard library only.  The published code pages come from Python's codecs
(each byte decoded on its own), with the exceptions that the library defines for
its rows applied and checked; the charsets that follow no published Unicode
mapping, and VISCII, which Python has no codec for, come from the library's own
grids, written below.  UNICODE_LETTERS lists the code points from 0x80 up that
occur in any map and are letters (general category L*), the micro sign
U+00B5 excepted.

The maps to write are those that the charset records (lib/catalogue/charsets.h) name,
in the records' order; each must have its source here, a published code page
or a grid.

Usage: gen_unicode_maps.py [-o OUTPUT]   (default: lib/generated/unicode_maps.h
beside this script's repository).  The library build never runs this; a
test reruns it and compares the output with the committed file.
"""

import argparse
import os
import re
import sys
import unicodedata

UNMAPPED = 0xFFFF

# ----------------------------------------------------------------------
# The library's own grids.  Each row: the high hex digit followed by
# "x", then sixteen cells; a cell is a 4-digit hex code point or "-" for
# an unmapped position.

GRID_BALTIC = """
| Ax | 00A0 | 201D | 00A2 | 00A3 | 00A4 | 00A5 | 00A6 | 00A7 | 00D8 | 00A9 | 201E | 00AB | 00AC | 00AD | 00AE | 00C6 |
| Bx | 00B0 | 00B1 | 00B2 | 00B3 | 00B4 | 00B5 | 00B6 | 00B7 | 00F8 | 00B9 | 201C | 00BB | 00BC | 00BD | 00BE | 00E6 |
| Cx | 012E | 0116 | 0100 | 0106 | 00C4 | 00C5 | 0104 | 010C | 0122 | 00C9 | 017D | 0118 | 0112 | 0136 | 012A | 013B |
| Dx | 0141 | 0145 | 0143 | 00D3 | 014C | 00D5 | 00D6 | 00D7 | 0172 | 0160 | 015A | 016A | 00DC | 017B | 0179 | 00DF |
| Ex | 012F | 0117 | 0101 | 0107 | 00E4 | 00E5 | 0105 | 010D | 0123 | 00E9 | 017E | 0119 | 0113 | 0137 | 012B | 013C |
| Fx | 0142 | 0146 | 0144 | 00F3 | 014D | 00F5 | 00F6 | 00F7 | 0173 | 0161 | 015B | 016B | 00FC | 017C | 017A | 0138 |
"""

# Bytes 0xC0 to 0xFF are the Cyrillic letters of KOI8-R.
GRID_ECMA113 = """
| Ax | 00A0 | 0452 | 0453 | 0451 | 0454 | 0455 | 0456 | 0457 | 0458 | 0459 | 045A | 045B | 045C | 00AD | 045E | 045F |
| Bx | 2116 | 0402 | 0403 | 0401 | 0404 | 0405 | 0406 | 0407 | 0408 | 0409 | 040A | 040B | 040C | 00A4 | 040E | 040F |
"""

# Bytes 0x80 to 0x8F and 0xC0 to 0xFF are as in KOI8-R.
GRID_KOI8UNI = """
| 9x | 2591 | 2018 | 2019 | 201C | 201D | 2219 | 2013 | 2014 | 00A9 | 2122 | 00A0 | 00BB | 00AE | 00AB | 00B7 | 00A4 |
| Ax | 00A0 | 0452 | 0453 | 0451 | 0454 | 0455 | 0456 | 0457 | 0458 | 0459 | 045A | 045B | 045C | 0491 | 045E | 045F |
| Bx | 2116 | 0402 | 0403 | 0401 | 0404 | 0405 | 0406 | 0407 | 0408 | 0409 | 040A | 040B | 040C | 0490 | 040E | 040F |
"""

# Bytes 0xB0 to 0xFF are IBM code page 437 with KEYBCS2_CHANGES.
GRID_KEYBCS2 = """
| 8x | 010C | 00FC | 00E9 | 010F | 00E4 | 010E | 0164 | 010D | 011B | 011A | 0139 | 00CD | 013E | 013A | 00C4 | 00C1 |
| 9x | 00C9 | 017E | 017D | 00F4 | 00F6 | 00D3 | 016F | 00DA | 00FD | 00D6 | 00DC | 0160 | 013D | 00DD | 0158 | 0165 |
| Ax | 00E1 | 00ED | 00F3 | 00FA | 0148 | 0147 | 016E | 00D4 | 0161 | 0159 | 0155 | 0154 | 00BC | 00A7 | 00AB | 00BB |
"""
KEYBCS2_CHANGES = {0xE1: 0x03B2, 0xE6: 0x03BC, 0xED: 0x2205, 0xF9: 0x00B7, 0xFA: 0x02D9}

GRID_KOI8CS2 = """
| Ax | 00A0 | - | 00B4 | - | 007E | - | 02D8 | 02D9 | 00A8 | - | 02DA | 00B8 | - | 02DD | 02DB | 02C7 |
| Bx | 00A9 | 00AE | 250C | 2510 | 2514 | 2518 | 2500 | 2193 | 03A9 | 00A7 | 03B1 | 03B3 | 03B5 | 03BC | 03C0 | 03C9 |
| Cx | 00E0 | 00E1 | 01CE | 010D | 010F | 011B | 0155 | - | 00FC | 00ED | 016F | 013A | 013E | 00F6 | 0148 | 00F3 |
| Dx | 00F4 | 00E4 | 0159 | 0161 | 0165 | 00FA | 00EB | 00E9 | 0171 | 00FD | 017E | - | - | 0151 | 0117 | 00DF |
| Ex | 00C0 | 00C1 | 01CD | 010C | 010E | 011A | 0154 | - | 00DC | 00CD | 016E | 0139 | 013D | 00D6 | 0147 | 00D3 |
| Fx | 00D4 | 00C4 | 0158 | 0160 | 0164 | 00DA | 00CB | 00C9 | 0170 | 00DD | 017D | - | - | 0150 | 0116 | - |
"""

# Bytes 0x20 to 0x7E are ASCII, 0x7F is CORK_7F, bytes 0xC0 to 0xFF are
# ISO/IEC 8859-1 with CORK_CHANGES.
GRID_CORK = """
| 0x | 0060 | 00B4 | 005E | 007E | 00A8 | 02DD | 02DA | 02C7 | 02D8 | 0009 | 000A | 00B8 | 02DB | 000D | 2039 | 203A |
| 1x | 201C | 201D | 201E | 00AB | 00BB | 2013 | 2014 | 2080 | 0131 | 002E | FB00 | FB01 | FB02 | FB00 | 0069 | FB00 |
| 8x | 0102 | 0104 | 0106 | 010C | 010E | 011A | 0118 | 011E | 0139 | 013D | 0141 | 0143 | 0147 | 014A | 0150 | 0154 |
| 9x | 0158 | 015A | 0160 | 015E | 0164 | 0162 | 0170 | 016E | 0178 | 0179 | 017D | 017B | 0132 | 0130 | 0111 | 00A7 |
| Ax | 0103 | 0105 | 0107 | 010D | 010F | 011B | 0119 | 011F | 013A | 013E | 0142 | 0144 | 0148 | 014B | 0151 | 0155 |
| Bx | 0159 | 015B | 0161 | 015F | 0165 | 0163 | 0171 | 016F | 00FF | 017A | 017E | 017C | 0133 | 00A1 | 00BF | 00A3 |
"""
CORK_7F = 0x2010

# VISCII (RFC 1456) as glibc's charmap (localedata/charmaps/VISCII) gives
# it; Python has no codec for it.  Bytes 0x20 to 0x7F are ASCII; six of the
# C0 control positions hold capital letters.
GRID_VISCII = """
| 0x | 0000 | 0001 | 1EB2 | 0003 | 0004 | 1EB4 | 1EAA | 0007 | 0008 | 0009 | 000A | 000B | 000C | 000D | 000E | 000F |
| 1x | 0010 | 0011 | 0012 | 0013 | 1EF6 | 0015 | 0016 | 0017 | 0018 | 1EF8 | 001A | 001B | 001C | 001D | 1EF4 | 001F |
| 8x | 1EA0 | 1EAE | 1EB0 | 1EB6 | 1EA4 | 1EA6 | 1EA8 | 1EAC | 1EBC | 1EB8 | 1EBE | 1EC0 | 1EC2 | 1EC4 | 1EC6 | 1ED0 |
| 9x | 1ED2 | 1ED4 | 1ED6 | 1ED8 | 1EE2 | 1EDA | 1EDC | 1EDE | 1ECA | 1ECE | 1ECC | 1EC8 | 1EE6 | 0168 | 1EE4 | 1EF2 |
| Ax | 00D5 | 1EAF | 1EB1 | 1EB7 | 1EA5 | 1EA7 | 1EA9 | 1EAD | 1EBD | 1EB9 | 1EBF | 1EC1 | 1EC3 | 1EC5 | 1EC7 | 1ED1 |
| Bx | 1ED3 | 1ED5 | 1ED7 | 1EE0 | 01A0 | 1ED9 | 1EDD | 1EDF | 1ECB | 1EF0 | 1EE8 | 1EEA | 1EEC | 01A1 | 1EDB | 01AF |
| Cx | 00C0 | 00C1 | 00C2 | 00C3 | 1EA2 | 0102 | 1EB3 | 1EB5 | 00C8 | 00C9 | 00CA | 1EBA | 00CC | 00CD | 0128 | 1EF3 |
| Dx | 0110 | 1EE9 | 00D2 | 00D3 | 00D4 | 1EA1 | 1EF7 | 1EEB | 1EED | 00D9 | 00DA | 1EF9 | 1EF5 | 00DD | 1EE1 | 01B0 |
| Ex | 00E0 | 00E1 | 00E2 | 00E3 | 1EA3 | 0103 | 1EEF | 1EAB | 00E8 | 00E9 | 00EA | 1EBB | 00EC | 00ED | 0129 | 1EC9 |
| Fx | 0111 | 1EF1 | 00F2 | 00F3 | 00F4 | 00F5 | 1ECF | 1ECD | 1EE5 | 00F9 | 00FA | 0169 | 1EE7 | 00FD | 1EE3 | 1EEE |
"""
CORK_CHANGES = {0xD7: 0x0152, 0xDF: 0x0053, 0xF7: 0x0153, 0xFF: 0x00DF}

# ----------------------------------------------------------------------
# The published code pages: row name -> (tstart, Python codec, overrides).
# An override is {byte: code point}, UNMAPPED for a byte that the library
# leaves unmapped.  UNMAPPED_SETS holds the rows for which the library lists
# every unmapped byte; the generator checks that the result has exactly
# those.  REQUIRED_VALUES are further values that the rows must have: the
# library's own exceptions and a few fixed points that a changed codec would
# move.

PUBLISHED = {
    "iso88592": (160, "iso8859_2", {}),
    "iso88594": (160, "iso8859_4", {}),
    "iso88595": (160, "iso8859_5", {}),
    "iso885913": (160, "iso8859_13", {}),
    "iso885916": (160, "iso8859_16", {}),
    "cp1125": (128, "cp1125", {}),
    "cp1250": (128, "cp1250", {0x80: UNMAPPED}),
    "cp1251": (128, "cp1251", {}),
    "cp1257": (128, "cp1257", {b: UNMAPPED for b in (0x8D, 0x8E, 0x8F, 0x9D, 0x9E, 0xB4, 0xFF)}),
    "ibm852": (128, "cp852", {}),
    "ibm855": (128, "cp855", {0xEF: 0x00B4, 0xFD: UNMAPPED}),
    "ibm775": (128, "cp775", {}),
    "ibm866": (128, "cp866", {}),
    "macce": (128, "mac_latin2", {}),
    "maccyr": (128, "mac_cyrillic", {}),
    "koi8r": (128, "koi8_r", {0x95: 0x2022}),
    "koi8u": (128, "koi8_u", {}),
    "cp1252": (128, "cp1252", {}),
    "iso88591": (160, "latin_1", {}),
    "iso885915": (160, "iso8859_15", {}),
    "ibm850": (128, "cp850", {}),
    "ibm437": (128, "cp437", {}),
    "macroman": (128, "mac_roman", {}),
    "ibm860": (128, "cp860", {}),
    "ibm863": (128, "cp863", {}),
    "ibm865": (128, "cp865", {}),
    "ibm861": (128, "cp861", {}),
    "maciceland": (128, "mac_iceland", {}),
    "iso88599": (160, "iso8859_9", {}),
    "cp1254": (128, "cp1254", {}),
    "ibm857": (128, "cp857", {}),
    "macturkish": (128, "mac_turkish", {}),
    "iso88597": (160, "iso8859_7", {}),
    "cp1253": (128, "cp1253", {}),
    "ibm737": (128, "cp737", {}),
    "ibm869": (128, "cp869", {}),
    "macgreek": (128, "mac_greek", {}),
    "iso88598": (160, "iso8859_8", {}),
    "cp1255": (128, "cp1255", {}),
    "ibm862": (128, "cp862", {}),
    "iso88596": (160, "iso8859_6", {}),
    "cp1256": (128, "cp1256", {}),
    "ibm720": (128, "cp720", {}),
    # The whole table: byte 0x25 is the Arabic percent sign.
    "ibm864": (0, "cp864", {}),
    "macarabic": (128, "mac_arabic", {}),
    "macfarsi": (128, "mac_farsi", {}),
    "tis620": (160, "tis_620", {}),
    "iso885911": (160, "iso8859_11", {}),
    "cp874": (128, "cp874", {}),
    "cp1258": (128, "cp1258", {}),
    "kz1048": (128, "kz1048", {}),
    "ptcp154": (128, "ptcp154", {}),
    "iso885910": (160, "iso8859_10", {}),
    "iso88593": (160, "iso8859_3", {}),
    "iso885914": (160, "iso8859_14", {}),
}

UNMAPPED_SETS = {
    "cp1250": [0x80, 0x81, 0x83, 0x88, 0x90, 0x98],
    "cp1251": [0x98],
    "cp1257": [0x81, 0x83, 0x88, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xA1,
               0xA5, 0xB4, 0xFF],
    "koi8cs2": [0xA1, 0xA3, 0xA5, 0xA9, 0xAC, 0xC7, 0xDB, 0xDC, 0xE7, 0xFB, 0xFC, 0xFF],
    "cp1252": [0x81, 0x8D, 0x8F, 0x90, 0x9D],
    "cp1254": [0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E],
    "ibm857": [0xD5, 0xE7, 0xF2],
    "iso88597": [0xAE, 0xD2, 0xFF],
    "cp1253": [0x81, 0x88, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xAA, 0xD2,
               0xFF],
    "ibm869": [0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x87, 0x93, 0x94],
    "iso88598": [0xA1, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD,
                 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD,
                 0xDE, 0xFB, 0xFC, 0xFF],
    "cp1255": [0x81, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xCA, 0xD9, 0xDA, 0xDB,
               0xDC, 0xDD, 0xDE, 0xDF, 0xFB, 0xFC, 0xFF],
    "iso88596": [0xA1, 0xA2, 0xA3, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3,
                 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBC, 0xBD, 0xBE, 0xC0, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
                 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF],
    "ibm864": [0x9B, 0x9C, 0x9F, 0xA6, 0xA7, 0xFF],
    "tis620": [0xA0, 0xDB, 0xDC, 0xDD, 0xDE, 0xFC, 0xFD, 0xFE, 0xFF],
    "iso885911": [0xDB, 0xDC, 0xDD, 0xDE, 0xFC, 0xFD, 0xFE, 0xFF],
    "cp874": [0x81, 0x82, 0x83, 0x84, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98,
              0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0xDB, 0xDC, 0xDD, 0xDE, 0xFC, 0xFD, 0xFE, 0xFF],
    "cp1258": [0x81, 0x8A, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9D, 0x9E],
    "kz1048": [0x98],
    "iso88593": [0xA5, 0xAE, 0xBE, 0xC3, 0xD0, 0xE3, 0xF0],
}

REQUIRED_VALUES = {
    "cp1251": {0x88: 0x20AC},
    "ibm855": {0xEF: 0x00B4, 0xFD: UNMAPPED},
    "maccyr": {0xA2: 0x0490, 0xB6: 0x0491, 0xFF: 0x20AC},
    "koi8r": {0x95: 0x2022, 0x41: 0x41, 0xC1: 0x0430},
    "iso88592": {0x80: 0x0080, 0xA1: 0x0104, 0xB9: 0x0161, 0xE8: 0x010D},
    "cp1250": {0xB9: 0x0105, 0xE8: 0x010D},
    "cork": {0x00: 0x0060, 0x09: 0x0009, 0x0A: 0x000A, 0x0D: 0x000D, 0x7F: 0x2010},
    "cp1252": {0x80: 0x20AC, 0x9F: 0x0178},
    "iso885915": {0xA4: 0x20AC, 0xBC: 0x0152},
    "macroman": {0xC6: 0x2206, 0xDB: 0x20AC, 0xF0: 0xF8FF},
    "ibm864": {0x25: 0x066A, 0x41: 0x0041},
    # The right-to-left twins of ASCII signs read as those signs.
    "macarabic": {0xA0: 0x0020, 0xAD: 0x002D},
    "macfarsi": {0xA0: 0x0020, 0xB0: 0x06F0},
    "cp1258": {0xCC: 0x0300, 0xEC: 0x0301},
    "viscii": {0x02: 0x1EB2, 0x0A: 0x000A, 0x41: 0x0041, 0xFF: 0x1EEE},
}

# ----------------------------------------------------------------------


def fail(message):
    sys.exit("gen_unicode_maps.py: " + message)


def record_maps(path):
    """The map rows that the charset records name, in their order."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    table = re.search(r"^inline constexpr CharsetRecord CHARSET_RECORDS\[\] = \{\n(.*?)^\};", text, re.M | re.S)
    if table is None:
        fail(f"{path}: no CHARSET_RECORDS table")
    records = re.findall(r"\.zuva = ", table.group(1))
    maps = re.findall(r'\.map = (?:nullptr|"([a-z0-9]+)")', table.group(1))
    if len(maps) != len(records):
        fail(f"{path}: {len(records)} records but {len(maps)} .map fields")
    return [name for name in maps if name]


def parse_grid(text):
    """{byte: code point} from one of the grids."""
    cells = {}
    for line in text.strip().splitlines():
        fields = [f.strip() for f in line.strip().strip("|").split("|")]
        if len(fields) != 17 or len(fields[0]) != 2 or fields[0][1] != "x":
            fail("bad grid row: " + line)
        high = int(fields[0][0], 16)
        for low, cell in enumerate(fields[1:]):
            byte = high * 16 + low
            if byte in cells:
                fail("grid row repeated: " + line)
            cells[byte] = UNMAPPED if cell == "-" else int(cell, 16)
    return cells


def codec_map(codec):
    """The full 256-byte map (byte -> code point) of a Python codec."""
    result = []
    for byte in range(256):
        try:
            text = bytes([byte]).decode(codec)
        except UnicodeDecodeError:
            result.append(UNMAPPED)
            continue
        if len(text) != 1 or ord(text) >= UNMAPPED:
            fail(f"{codec} byte {byte:#04x} is not one UCS-2 character")
        result.append(ord(text))
    return result


def fill(full, cells):
    for byte, cp in cells.items():
        full[byte] = cp


def build_maps():
    """{row name: (tstart, full 256-entry map)}."""
    maps = {}
    for name, (tstart, codec, overrides) in PUBLISHED.items():
        full = codec_map(codec)
        fill(full, overrides)
        maps[name] = (tstart, full)

    identity = list(range(256))
    koi8r = maps["koi8r"][1]

    full = list(identity)
    fill(full, parse_grid(GRID_BALTIC))
    maps["baltic"] = (160, full)

    full = list(identity)
    fill(full, parse_grid(GRID_ECMA113))
    full[0xC0:0x100] = koi8r[0xC0:0x100]
    maps["ecma113"] = (160, full)

    full = list(identity)
    full[0x80:0x90] = koi8r[0x80:0x90]
    fill(full, parse_grid(GRID_KOI8UNI))
    full[0xC0:0x100] = koi8r[0xC0:0x100]
    maps["koi8uni"] = (128, full)

    full = list(identity)
    fill(full, parse_grid(GRID_KEYBCS2))
    full[0xB0:0x100] = codec_map("cp437")[0xB0:0x100]
    fill(full, KEYBCS2_CHANGES)
    maps["keybcs2"] = (128, full)

    full = list(identity)
    fill(full, parse_grid(GRID_KOI8CS2))
    maps["koi8cs2"] = (160, full)

    full = list(identity)
    fill(full, parse_grid(GRID_VISCII))
    maps["viscii"] = (0, full)

    full = list(identity)
    fill(full, parse_grid(GRID_CORK))
    full[0x7F] = CORK_7F
    full[0xC0:0x100] = codec_map("latin_1")[0xC0:0x100]
    fill(full, CORK_CHANGES)
    maps["cork"] = (0, full)

    return maps


def check_maps(maps, rows):
    """The stated facts about the rows hold in the result."""
    if len(set(rows)) != len(rows):
        fail("a map named by two charset records")
    if sorted(maps) != sorted(rows):
        fail(f"charset records without a map source: {sorted(set(rows) - set(maps))}; "
             f"map sources without a record: {sorted(set(maps) - set(rows))}")
    for name, (tstart, full) in maps.items():
        if len(full) != 256:
            fail(f"{name}: not 256 entries")
        for byte in range(tstart):
            if full[byte] != byte and name != "cork":
                fail(f"{name}: byte {byte:#04x} below tstart is not itself")
    for name, expected in UNMAPPED_SETS.items():
        tstart, full = maps[name]
        got = [b for b in range(tstart, 256) if full[b] == UNMAPPED]
        if got != expected:
            fail(f"{name}: unmapped bytes {[hex(b) for b in got]}, expected {[hex(b) for b in expected]}")
    for name, values in REQUIRED_VALUES.items():
        full = maps[name][1]
        for byte, cp in values.items():
            if full[byte] != cp:
                fail(f"{name}: byte {byte:#04x} is {full[byte]:#06x}, expected {cp:#06x}")
    # Published rows without an unmapped list map every byte,
    # except where an override says otherwise.
    for name, (tstart, codec, overrides) in PUBLISHED.items():
        if name in UNMAPPED_SETS:
            continue
        full = maps[name][1]
        holes = [b for b in range(tstart, 256) if full[b] == UNMAPPED and overrides.get(b) != UNMAPPED]
        if holes:
            fail(f"{name}: unexpected unmapped bytes {[hex(b) for b in holes]}")


def letters(maps):
    found = set()
    for _, full in maps.values():
        for cp in full:
            if cp >= 0x80 and cp != UNMAPPED and cp != 0x00B5 and unicodedata.category(chr(cp)).startswith("L"):
                found.add(cp)
    return sorted(found)


def format_values(values, indent="    ", per_line=8):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append(indent + ", ".join(f"0x{v:04X}" for v in values[i:i + per_line]) + ",")
    return "\n".join(lines)


def wrap_comment(text, width=78):
    lines = []
    line = "//  "
    for word in text.split():
        if len(line) + 1 + len(word) > width:
            lines.append(line)
            line = "//    "
        line += " " + word
    lines.append(line)
    return lines


def render(maps, rows):
    letter_list = letters(maps)
    entries = sum(256 - maps[name][0] for name in rows)
    published = ", ".join(f"{name} ({PUBLISHED[name][1]})" for name in rows if name in PUBLISHED)
    grids = ", ".join(name for name in rows if name not in PUBLISHED)
    out = []
    out.append("// Generated by tools/gen_unicode_maps.py: do not edit; rerun the generator.")
    out.append("//")
    out.append("// The Unicode maps of the 8-bit charsets: the published code pages from Python's")
    out.append("// codecs with the library's exceptions applied, the others from the grids")
    out.append("// written in the generator.")
    out.extend(wrap_comment("From Python's codecs (row, codec): " + published + "."))
    out.extend(wrap_comment("From the grids: " + grids + " (keybcs2 0xB0..0xFF from cp437, cork 0xC0..0xFF"
                            " from latin_1, ecma113 and koi8uni partly from koi8r, viscii as glibc's charmap"
                            " gives it)."))
    out.append(f"// {len(rows)} maps, {entries} table entries, {len(letter_list)} letters in UNICODE_LETTERS")
    out.append("// (general category L*, from Python's unicodedata; U+00B5 excluded).")
    out.append("//")
    out.append("// Included by unicode_map_tables.h after unicodemap.h, which defines ZuvaUnicodeMap.")
    out.append("")
    out.append("#ifndef ZUVA_GENERATED_UNICODE_MAPS_H")
    out.append("#define ZUVA_GENERATED_UNICODE_MAPS_H")
    out.append("")
    out.append("// clang-format off")
    for name in rows:
        tstart, full = maps[name]
        out.append("")
        out.append(f"inline constexpr uint16_t unicode_map_{name}[256 - {tstart}] = {{")
        out.append(format_values(full[tstart:]))
        out.append("};")
    out.append("")
    out.append(f"inline constexpr std::array<ZuvaUnicodeMap, {len(rows)}> UNICODE_MAP = {{{{")
    for name in rows:
        out.append(f'    {{"{name}", {maps[name][0]}, unicode_map_{name}}},')
    out.append("}};")
    out.append("")
    out.append("// Sorted, distinct.")
    out.append(f"inline constexpr uint16_t UNICODE_LETTERS[{len(letter_list)}] = {{")
    out.append(format_values(letter_list))
    out.append("};")
    out.append("// clang-format on")
    out.append("")
    out.append("#endif  // ZUVA_GENERATED_UNICODE_MAPS_H")
    return "\n".join(out) + "\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-o", "--output", default=os.path.join(root, "lib", "generated", "unicode_maps.h"))
    args = parser.parse_args()
    rows = record_maps(os.path.join(root, "lib", "catalogue", "charsets.h"))
    maps = build_maps()
    check_maps(maps, rows)
    text = render(maps, rows)
    with open(args.output, "w", encoding="ascii", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main()
