#!/usr/bin/env python3
"""The library's conversion of the published code pages against Python's codecs.

    check_code_pages.py --library LIBZUVA --source-dir DIR

For every map row that tools/gen_unicode_maps.py takes from a Python
codec, each byte converts through the library to the character that the
codec reads (or to the library's own exception for it, or fails where
the library leaves the byte unmapped), and the codec writes that
character back as the byte: bytes, to UTF-8, to bytes; where the
library's codec name of the charset is one for Python, Python reads the
byte by that name as the library does.  In the rows whose
twins of ASCII signs read as those signs, a sign comes back as one of
its two bytes.

The iconv and MIME names of the charsets added to the first 32 are taken
by glibc's iconv and by Python's codecs, for the codec that the map comes
from, but for the one listed that a tool lacks.

Text in windows-1258, which writes most Vietnamese letters as a letter
and a combining tone mark, converts to the same marks and comes back as
it was written after composition (NFC).
"""

import argparse
import codecs
import ctypes
import importlib.util
import itertools
import pathlib
import shutil
import subprocess
import sys
import unicodedata

# Rows in which bytes from 0xA0 up are right-to-left twins of ASCII signs:
# both bytes of a pair read as the sign, which comes back as one of them
# (the codec writes the twin).
ROWS_WITH_ASCII_TWINS = {"macarabic", "macfarsi"}

# Vietnamese, written for this test: all six tones, on plain and on
# accented vowels, capitals too.
VIETNAMESE = ("Tiếng Việt có sáu thanh: ngang, huyền, sắc, hỏi, ngã và nặng.\r\n"
              "Người ta viết dấu thanh trên hoặc dưới nguyên âm: Ở đây, Ấn, Ừ, Ỷ, Ữ.\r\n")


class Codec(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char_p), ("decoders", ctypes.c_uint32), ("undo", ctypes.c_uint32)]


CODEC_PYTHON = 2
STYLE_ZUVA, STYLE_ICONV, STYLE_MIME = 0, 3, 5


class Library:
    def __init__(self, path):
        self.lib = ctypes.CDLL(str(path))
        self.lib.zuva_name_to_charset.argtypes = [ctypes.c_char_p]
        self.lib.zuva_convert_to_utf8.argtypes = [
            ctypes.c_int32, ctypes.c_uint32, ctypes.c_char_p, ctypes.c_uint32, ctypes.c_uint32,
            ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_uint32), ctypes.POINTER(ctypes.c_uint32)]
        self.lib.zuva_free.argtypes = [ctypes.c_void_p]
        self.lib.zuva_codec_name.restype = Codec
        self.lib.zuva_codec_name.argtypes = [ctypes.c_int32, ctypes.c_uint32]
        self.lib.zuva_charset_name.restype = ctypes.c_char_p
        self.lib.zuva_charset_name.argtypes = [ctypes.c_int32, ctypes.c_int32]

    def python_codec_name(self, charset):
        """The codec name of the charset if Python's codecs are among its
        decoders, else None."""
        codec = self.lib.zuva_codec_name(charset, 0)
        return codec.name.decode() if codec.name and codec.decoders & CODEC_PYTHON else None

    def charset(self, name):
        return self.lib.zuva_name_to_charset(name.encode())

    def convert(self, charset, data):
        """The text of `data` in `charset`, or None where the library refuses it."""
        out = ctypes.c_void_p()
        size = ctypes.c_uint32()
        offset = ctypes.c_uint32()
        error = self.lib.zuva_convert_to_utf8(charset, 0, data, len(data), 0, ctypes.byref(out),
                                              ctypes.byref(size), ctypes.byref(offset))
        if error != 0:
            return None
        text = ctypes.string_at(out, size.value).decode("utf-8")
        self.lib.zuva_free(out)
        return text


def load_generator(source_dir):
    path = pathlib.Path(source_dir) / "tools" / "gen_unicode_maps.py"
    spec = importlib.util.spec_from_file_location("gen_unicode_maps", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def python_reading(codec, byte):
    try:
        return bytes([byte]).decode(codec)
    except UnicodeDecodeError:
        return None


def row_faults(library, generator, row, codec, overrides):
    """What goes wrong with one published row, as lines of text."""
    charset = library.charset(row)
    if charset < 0:
        return [f"{row}: no charset of that name"]
    faults = []
    for byte in range(256):
        if byte in overrides:
            cp = overrides[byte]
            expected = None if cp == generator.UNMAPPED else chr(cp)
        else:
            expected = python_reading(codec, byte)
        ours = library.convert(charset, bytes([byte]))
        if ours != expected:
            faults.append(f"{row} byte {byte:#04x}: the library gives {ours!r}, {codec} {expected!r}")
            continue
        if ours is None or byte in overrides:
            continue
        if library.python_codec_name(charset) is not None:
            theirs = python_reading(library.python_codec_name(charset), byte)
            if theirs != ours:
                faults.append(f"{row} byte {byte:#04x}: its codec name reads {theirs!r}, the library {ours!r}")
        back = ours.encode(codec)
        if row in ROWS_WITH_ASCII_TWINS:
            alike = [bytes([b]) for b in range(256) if python_reading(codec, b) == ours]
        else:
            alike = [bytes([byte])]
        if back not in alike:
            faults.append(f"{row} byte {byte:#04x}: {codec} writes {ours!r} back as {back!r}")
    return faults


# The charsets from this identifier on are named as the tools name them;
# the first ones keep the names of the table they came from, some of which
# no tool takes (CP895, KOI8-CS2, windows-1125).
FIRST_NAMED_BY_THE_TOOLS = 32
# Names of those that a tool lacks although it has the charset.
NAMES_A_TOOL_LACKS = {("windows-874", "python")}


def iconv_takes(name):
    return subprocess.run(["iconv", "-f", name, "-t", "UTF-8"], input=b"a", capture_output=True).returncode == 0


def name_faults(library, generator):
    """The iconv and MIME names of the charsets named as the tools name
    them: glibc's iconv takes each, and Python's codecs take it for the
    codec that the charset's map comes from."""
    codec_of_row = {row: codec for row, (_, codec, _) in generator.PUBLISHED.items()}
    have_iconv = shutil.which("iconv") is not None
    faults = []
    for charset in range(FIRST_NAMED_BY_THE_TOOLS, library.lib.zuva_number_of_charsets()):
        own = library.lib.zuva_charset_name(charset, STYLE_ZUVA).decode()
        row = next((r for r in codec_of_row if library.charset(r) == charset), None)
        for style in (STYLE_ICONV, STYLE_MIME):
            name = library.lib.zuva_charset_name(charset, style)
            if name is None:
                continue
            name = name.decode()
            if have_iconv and (name, "iconv") not in NAMES_A_TOOL_LACKS and not iconv_takes(name):
                faults.append(f"{own}: iconv does not take {name}")
            if row is None or (name, "python") in NAMES_A_TOOL_LACKS:
                continue
            try:
                found = codecs.lookup(name).name
            except LookupError:
                found = None
            if found != codecs.lookup(codec_of_row[row]).name:
                faults.append(f"{own}: Python takes {name} for {found}, not {codec_of_row[row]}")
    return faults


def windows_1258(text):
    """`text` in windows-1258 as a writer decomposes it: each character
    whole where the code page has it, else composed with as many of its
    marks as the code page has it with, the others after it."""
    out = bytearray()
    for ch in text:
        base, *marks = unicodedata.normalize("NFD", ch)
        for split in range(len(marks) + 1):
            written = None
            for apart in itertools.combinations(marks, split):
                kept = list(marks)
                for mark in apart:
                    kept.remove(mark)
                try:
                    written = (unicodedata.normalize("NFC", base + "".join(kept)) + "".join(apart)).encode("cp1258")
                    break
                except UnicodeEncodeError:
                    continue
            if written is not None:
                out += written
                break
        else:
            raise ValueError(f"windows-1258 cannot write {ch!r}")
    return bytes(out)


def vietnamese_faults(library):
    data = windows_1258(VIETNAMESE)
    ours = library.convert(library.charset("windows-1258"), data)
    if ours is None:
        return ["windows-1258: the library refuses the Vietnamese text"]
    faults = []
    if ours != data.decode("cp1258"):
        faults.append("windows-1258: the library reads the text otherwise than Python's cp1258")
    if ours == VIETNAMESE:
        faults.append("windows-1258: the text took no combining mark, so it shows nothing")
    if unicodedata.normalize("NFC", ours) != VIETNAMESE:
        faults.append(f"windows-1258: composed, the text is {unicodedata.normalize('NFC', ours)!r}")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--library", required=True)
    parser.add_argument("--source-dir", required=True)
    args = parser.parse_args()
    library = Library(args.library)
    generator = load_generator(args.source_dir)
    checks = [row_faults(library, generator, row, codec, overrides)
              for row, (_, codec, overrides) in generator.PUBLISHED.items()]
    checks.append(vietnamese_faults(library))
    checks.append(name_faults(library, generator))
    for faults in checks:
        for fault in faults:
            print(fault)
    failed = sum(1 for faults in checks if faults)
    print(f"{len(checks) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
