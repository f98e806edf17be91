#!/usr/bin/env python3
"""Writes the sample files of examples/ from the UTF-8 texts of
tests/fixtures/text/.

Each file is named LANGUAGE.CHARSET.SURFACE....txt: the language that zuva
is told, then the encoding the file is in, written as zuva names it
(CHARSET/SURFACE/... with the slashes turned into dots), so that the name
says what the answer should be.  A test reruns this script and compares
its output with the committed files.

Usage: make_examples.py [--output DIR]   (default: examples/ of the repo)
"""

import argparse
import pathlib
import quopri
import sys

REPO = pathlib.Path(__file__).resolve().parent.parent
TEXTS = REPO / "tests" / "fixtures" / "text"

# (file name, source text, Python codec, line terminator, quoted-printable)
EXAMPLES = [
    ("be.UCS-2.LF.21.txt", "be.txt", "utf-16", "\n", False),  # little-endian, with a byte-order mark
    ("bg.ISO-8859-5.LF.txt", "bg.txt", "iso8859_5", "\n", False),
    ("cs.ISO-8859-2.LF.txt", "cs.txt", "iso8859_2", "\n", False),
    ("hu.IBM852.CRLF.txt", "hu.txt", "cp852", "\r\n", False),
    ("lt.CP1257.CRLF.txt", "lt.txt", "cp1257", "\r\n", False),
    ("pl.CP1250.CRLF.txt", "pl.txt", "cp1250", "\r\n", False),
    ("ru.CP1251.CRLF.txt", "ru.txt", "cp1251", "\r\n", False),
    ("ru.KOI8-R.LF.txt", "ru.txt", "koi8_r", "\n", False),
    ("sk.ISO-8859-2.LF.qp.txt", "sk.txt", "iso8859_2", "\n", True),
    ("uk.UTF-8.LF.txt", "uk.txt", "utf-8", "\n", False),
    ("zh.BIG5.LF.txt", "zh_hant.txt", "big5", "\n", False),
    ("zh.GBK.LF.txt", "zh_hans.txt", "gbk", "\n", False),
]


def example_bytes(source, codec, line_end, qp):
    text = (TEXTS / source).read_text(encoding="utf-8").replace("\n", line_end)
    data = text.encode(codec)
    return quopri.encodestring(data) if qp else data


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", type=pathlib.Path, default=REPO / "examples")
    args = parser.parse_args()
    args.output.mkdir(parents=True, exist_ok=True)
    for name, source, codec, line_end, qp in EXAMPLES:
        (args.output / name).write_bytes(example_bytes(source, codec, line_end, qp))
    return 0


if __name__ == "__main__":
    sys.exit(main())
