#!/usr/bin/env python3
"""The codec names of every charset and byte order against the tools that
take them: text in the charset, with each surface it carries, decodes by
its codec name in glibc's iconv and in Python's codecs to exactly what the
library's conversion gives, once what the name leaves to undo is undone.

    check_codec_names.py --library LIBZUVA [--corpus DIR]

The samples are the fixture texts (tests/fixtures/text), encoded apart
from the library: by Python's codecs, or by iconv for a charset that only
iconv has; a charset that no language is written in yet takes the short
texts of tests/fixtures/scripts that it can write.  A charset with no codec name has no tool to check against.
With --corpus (the development corpus of tools/build_corpus.py) it also
decodes 5000-character windows of every language's real text and prints
how many decode alike; that is a report, not a test.
"""

import argparse
import codecs
import ctypes
import pathlib
import quopri
import shutil
import subprocess
import sys
import unittest

ICONV, PYTHON, WHATWG = 1, 2, 4
EOL_LF, EOL_CRLF, EOL_CR = 2, 4, 1
PERM_21, PERM_4321, PERM_MIX, QP = 32, 64, 128, 256

# The languages whose fixture is written in each charset, and for the
# Unicode forms and ASCII the texts they carry.
UNICODE_FORMS = ("UCS-2", "UCS-4", "UTF-7", "UTF-8")
# Text of my own with a character beyond the 16-bit range, which UTF-16
# writes as a pair of surrogates.
BEYOND_BMP = "Смайлик \U0001F642 и нота \U0001D11E в тексте.\n"
FIXTURES = pathlib.Path(__file__).resolve().parent / "fixtures" / "text"
# Short texts of my own, a language each, for the charsets that no
# language of the library is written in yet; vietnamese_windows-1258 is
# Vietnamese as windows-1258 writes it, tone marks apart, and
# arabic_ibm864 Arabic as IBM864 writes it, each letter in its isolated
# form.
SCRIPT_TEXTS = pathlib.Path(__file__).resolve().parent / "fixtures" / "scripts"
# A script text serves a charset that writes this share of its non-ASCII
# characters.
MOSTLY = 0.9
ASCII_TEXT = "Plain ASCII text: the quick brown fox jumps over the lazy dog, 1 + 1 = 2.\n"


class Codec(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char_p), ("decoders", ctypes.c_uint32), ("undo", ctypes.c_uint32)]


def load(path):
    lib = ctypes.CDLL(path)
    lib.zuva_codec_name.restype = Codec
    lib.zuva_codec_name.argtypes = [ctypes.c_int32, ctypes.c_uint32]
    lib.zuva_codec_name_of_text.restype = Codec
    lib.zuva_codec_name_of_text.argtypes = [ctypes.c_int32, ctypes.c_uint32, ctypes.c_char_p, ctypes.c_uint32]
    lib.zuva_charset_name.restype = ctypes.c_char_p
    lib.zuva_charset_name.argtypes = [ctypes.c_int32, ctypes.c_int32]
    lib.zuva_name_to_charset.argtypes = [ctypes.c_char_p]
    lib.zuva_get_language_charsets.restype = ctypes.POINTER(ctypes.c_int32)
    lib.zuva_get_language_charsets.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_uint32)]
    lib.zuva_free.argtypes = [ctypes.c_void_p]
    lib.zuva_convert_to_utf8.argtypes = [
        ctypes.c_int32, ctypes.c_uint32, ctypes.c_char_p, ctypes.c_uint32, ctypes.c_uint32,
        ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte)), ctypes.POINTER(ctypes.c_uint32),
        ctypes.POINTER(ctypes.c_uint32)]
    return lib


KEEP_BOM = 2
# The names by which the tools read a leading mark and drop it.
MARK_READING_NAMES = ("UTF-16", "UTF-32")


def convert(lib, charset, surface, data, flags=0):
    """The library's conversion to UTF-8, as text; None when it refuses."""
    out = ctypes.POINTER(ctypes.c_ubyte)()
    size = ctypes.c_uint32()
    offset = ctypes.c_uint32()
    error = lib.zuva_convert_to_utf8(charset, surface, data, len(data), flags, ctypes.byref(out), ctypes.byref(size),
                                     ctypes.byref(offset))
    if error != 0:
        return None
    text = ctypes.string_at(out, size.value).decode("utf-8")
    lib.zuva_free(out)
    return text


def iconv_decode(name, data):
    done = subprocess.run(["iconv", "-f", name, "-t", "UTF-8"], input=data, capture_output=True)
    return done.stdout.decode("utf-8") if done.returncode == 0 else None


def iconv_encode(name, text):
    done = subprocess.run(["iconv", "-f", "UTF-8", "-t", name], input=text.encode("utf-8"), capture_output=True)
    return done.stdout if done.returncode == 0 else None


def python_decode(name, data):
    try:
        return data.decode(name)
    except (LookupError, UnicodeDecodeError):
        return None


def python_has(name):
    try:
        codecs.lookup(name)
        return True
    except LookupError:
        return False


def encodable(text, encode):
    """`text` without the characters that `encode` cannot write."""
    return "".join(c for c in text if encode(c) is not None)


def swap_pairs(data):
    return b"".join(data[i + 1:i + 2] + data[i:i + 1] for i in range(0, len(data), 2))


def undone(data, undo, chunks=None):
    """`data` with the surfaces of `undo` undone as the codec name asks:
    quoted-printable decoded, the pairs of 32-bit units swapped back, and
    mixed chunks (given as `chunks`, each starting with its mark) brought
    to big-endian without their marks."""
    if undo & QP:
        data = quopri.decodestring(data)
    if undo & PERM_MIX:
        data = b"".join(chunk.decode("utf-16")[0:].encode("utf-16-be") for chunk in chunks)
    elif undo & PERM_21:
        data = swap_pairs(data)
    return data


class Sample:
    """Text in one charset with one surface, built apart from the library."""

    def __init__(self, charset, surface, data, text, chunks=None, label=""):
        self.charset, self.surface, self.data, self.text, self.chunks = charset, surface, data, text, chunks
        self.label = label


def texts_of(lib, directory, charset):
    """The texts in `directory` (LANGUAGE.txt, zh_hans.txt) of the
    languages written in `charset`."""
    texts = []
    for path in sorted(pathlib.Path(directory).glob("*.txt")):
        language = path.stem.split("_")[0]
        n = ctypes.c_uint32()
        charsets = lib.zuva_get_language_charsets(language.encode(), ctypes.byref(n))
        if charsets and charset in charsets[:n.value]:
            texts.append(path.read_text(encoding="utf-8"))
        lib.zuva_free(charsets)
    return texts


def script_texts(encode):
    """The script texts that `encode` writes mostly."""
    texts = []
    for path in sorted(SCRIPT_TEXTS.glob("*.txt")):
        text = path.read_text(encoding="utf-8")
        wide = {c for c in text if ord(c) > 0x7F}
        if sum(1 for c in wide if encode(c) is not None) >= MOSTLY * len(wide):
            texts.append(text)
    return texts


def line_ends(text, surface):
    if surface & EOL_CRLF:
        return text.replace("\n", "\r\n")
    if surface & EOL_CR:
        return text.replace("\n", "\r")
    return text


def unicode_samples(form, charset, text):
    """Every byte order of a Unicode form, with and without a mark."""
    if form == "UTF-8":
        yield Sample(charset, EOL_LF, text.encode("utf-8"), text, label="UTF-8")
        yield Sample(charset, EOL_LF, ("\ufeff" + text).encode("utf-8"), "\ufeff" + text, label="UTF-8 marked")
    elif form == "UTF-7":
        yield Sample(charset, EOL_LF, text.encode("utf-7"), text, label="UTF-7")
    elif form == "UCS-2":
        for codec, surface in (("utf-16-be", 0), ("utf-16-le", PERM_21)):
            yield Sample(charset, EOL_LF | surface, text.encode(codec), text, label=codec)
            yield Sample(charset, EOL_LF | surface, ("\ufeff" + text).encode(codec), "\ufeff" + text,
                         label=codec + " marked")
        half = len(text) // 2
        chunks = [("\ufeff" + text[:half]).encode("utf-16-le"), ("\ufeff" + text[half:]).encode("utf-16-be")]
        yield Sample(charset, EOL_LF | PERM_MIX, b"".join(chunks), text, chunks, label="mixed chunks")
    elif form == "UCS-4":
        big = text.encode("utf-32-be")
        little = text.encode("utf-32-le")
        for data, surface, label in ((big, 0, "1234"), (little, PERM_4321, "4321"),
                                     (swap_pairs(big), PERM_21, "2143"),
                                     (swap_pairs(little), PERM_4321 | PERM_21, "3412")):
            yield Sample(charset, EOL_LF | surface, data, text, label=label)
        yield Sample(charset, EOL_LF | PERM_4321, ("\ufeff" + text).encode("utf-32-le"), "\ufeff" + text,
                     label="4321 marked")


def encoder(name, decoders):
    """A function that writes text in the charset of codec name `name`:
    Python's codec where Python has it, else iconv's; None for what it
    cannot write."""
    if decoders & PYTHON and python_has(name):
        def encode(text):
            try:
                return text.encode(name)
            except UnicodeEncodeError:
                return None
        return encode
    return lambda text: iconv_encode(name, text)


def samples(lib):
    """A Sample of every charset with a codec name in every surface it
    carries."""
    for charset in range(lib.zuva_number_of_charsets()):
        own = lib.zuva_charset_name(charset, 0).decode()
        codec = lib.zuva_codec_name(charset, EOL_LF)
        if codec.name is None:
            continue
        if own in UNICODE_FORMS:
            texts = [(FIXTURES / f).read_text(encoding="utf-8") for f in ("ru.txt", "zh_hans.txt", "cs.txt")]
            for text in texts + [BEYOND_BMP]:
                yield from unicode_samples(own, charset, text)
            continue
        encode = encoder(codec.name.decode(), codec.decoders)
        texts = [ASCII_TEXT] if own == "ASCII" else texts_of(lib, FIXTURES, charset) or script_texts(encode)
        for text in texts:
            text = encodable(text, encode)
            for surface in (EOL_LF, EOL_CRLF):
                lines = line_ends(text, surface)
                yield Sample(charset, surface, encode(lines), lines, label=own)
            yield Sample(charset, EOL_LF | QP, quopri.encodestring(encode(text)), text, label=own + " qp")


class TestCodecNames(unittest.TestCase):
    def test_every_charset_and_byte_order_decodes_as_the_library_converts(self):
        have_iconv = shutil.which("iconv") is not None
        checked = set()
        iconv_alike = {}
        for sample in samples(LIB):
            own = LIB.zuva_charset_name(sample.charset, 0).decode()
            with self.subTest(charset=own, sample=sample.label, surface=sample.surface):
                codec = LIB.zuva_codec_name_of_text(sample.charset, sample.surface, sample.data, len(sample.data))
                self.assertIsNotNone(codec.name)
                name = codec.name.decode()
                converted = convert(LIB, sample.charset, sample.surface, sample.data)
                self.assertEqual(converted, sample.text.lstrip("\ufeff"))
                # The tools keep a leading mark unless the name reads it (or
                # the undoing of mixed chunks took it), as the conversion
                # keeps it when asked to.
                kept = converted
                if name not in MARK_READING_NAMES and not codec.undo & PERM_MIX:
                    kept = convert(LIB, sample.charset, sample.surface, sample.data, KEEP_BOM)
                data = undone(sample.data, codec.undo, sample.chunks)
                if codec.decoders & PYTHON:
                    self.assertEqual(python_decode(name, data), kept, name)
                    checked.add((own, "python"))
                elif python_has(name):
                    self.assertNotEqual(python_decode(name, data), kept, f"Python takes {name} too")
                if have_iconv and codec.decoders & ICONV:
                    self.assertEqual(iconv_decode(name, data), kept, name)
                    checked.add((own, "iconv"))
                elif have_iconv:
                    # Refused, or read otherwise on some sample: glibc
                    # composes the marks of windows-1255 and windows-1258.
                    iconv_alike.setdefault(own, True)
                    if iconv_decode(name, data) != kept:
                        iconv_alike[own] = False
        for own, alike in iconv_alike.items():
            self.assertFalse(alike, f"iconv takes the codec name of {own} too")
        # Every charset with a codec name was checked by a tool it names.
        for charset in range(LIB.zuva_number_of_charsets()):
            codec = LIB.zuva_codec_name(charset, EOL_LF)
            own = LIB.zuva_charset_name(charset, 0).decode()
            if codec.name is not None and (codec.decoders & PYTHON or have_iconv):
                self.assertTrue({(own, "python"), (own, "iconv")} & checked, own)

    def test_the_byte_order_is_in_the_name(self):
        ucs2, ucs4 = LIB.zuva_name_to_charset(b"UCS-2"), LIB.zuva_name_to_charset(b"UCS-4")
        cases = [(ucs2, 0, "UTF-16BE"), (ucs2, PERM_21, "UTF-16LE"), (ucs4, 0, "UTF-32BE"),
                 (ucs4, PERM_4321, "UTF-32LE")]
        for charset, surface, name in cases:
            self.assertEqual(LIB.zuva_codec_name(charset, surface).name.decode(), name)


def corpus_report(corpus):
    """How many 5000-character windows of the real text of each language
    decode alike in the library, iconv and Python by the codec name."""
    alike = differ = 0
    for charset in range(LIB.zuva_number_of_charsets()):
        codec = LIB.zuva_codec_name(charset, EOL_LF)
        own = LIB.zuva_charset_name(charset, 0).decode()
        if codec.name is None or own in UNICODE_FORMS or own == "ASCII":
            continue
        name = codec.name.decode()
        for text in texts_of(LIB, corpus, charset):
            for start in range(0, min(len(text), 200000), 5000):
                window = text[start:start + 5000]
                if codec.decoders & PYTHON:
                    data = window.encode(name, errors="ignore")
                else:
                    data = iconv_encode(name + "//IGNORE", window) or b""
                converted = convert(LIB, charset, EOL_LF, data)
                if converted is None:
                    continue
                results = []
                if codec.decoders & PYTHON:
                    results.append(python_decode(name, data))
                if codec.decoders & ICONV:
                    results.append(iconv_decode(name, data))
                if all(r == converted for r in results):
                    alike += 1
                else:
                    differ += 1
                    print(f"differs: {own} window {start}", file=sys.stderr)
    print(f"corpus windows decoded alike: {alike}, differing: {differ}")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--library", required=True)
    parser.add_argument("--corpus")
    ARGS, rest = parser.parse_known_args()
    LIB = load(ARGS.library)
    if ARGS.corpus:
        corpus_report(ARGS.corpus)
        sys.exit(0)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
