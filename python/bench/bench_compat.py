#!/usr/bin/env python3
"""How early zuva.compat's UniversalDetector is done, and whether its
answer is then the one for the whole text: the corpus of
tools/build_corpus.py, each language's text in each of its charsets that
Python can write (the lines it can) and in UTF-8, cut into pieces of
256 KiB, each fed in blocks of 4 KiB until the detector is done and
compared with compat.detect of the whole piece.

    PYTHONPATH=build/default/python /usr/bin/python3 python/bench/bench_compat.py --corpus build/default/corpus
"""

from __future__ import annotations

import argparse
import pathlib
import time
from typing import Iterator, Tuple

import zuva
from zuva import compat

PIECE = 256 * 1024
BLOCK = 4096
PIECES_PER_TEXT = 8


def encoded(text: str, codec: str) -> bytes:
    """The lines of the text that the codec can write."""
    lines = []
    for line in text.splitlines():
        try:
            lines.append(line.encode(codec))
        except UnicodeEncodeError:
            continue
    return b"\n".join(lines)


def texts(corpus: pathlib.Path) -> Iterator[Tuple[str, str, bytes]]:
    """(corpus file, codec, bytes) for each language and charset."""
    utf8 = zuva.Charset("UTF-8")
    for language in zuva.languages()[:-1]:
        files = sorted(corpus.glob(f"{language.code}.txt")) + sorted(corpus.glob(f"{language.code}_*.txt"))
        for path in files:
            text = path.read_text(encoding="utf-8")
            for charset in (*language.charsets, utf8):
                codec = compat._python_codec(charset, 0)
                if codec:
                    yield path.stem, codec, encoded(text, codec)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--corpus", type=pathlib.Path, required=True)
    corpus = parser.parse_args().corpus
    pieces = early = same = 0
    read = total = 0
    whole_seconds = fed_seconds = 0.0
    for name, codec, data in texts(corpus):
        for start in range(0, min(len(data), PIECES_PER_TEXT * PIECE) - PIECE + 1, PIECE):
            piece = data[start : start + PIECE]
            began = time.perf_counter()
            whole = compat.detect(piece)
            middle = time.perf_counter()
            detector = compat.UniversalDetector()
            taken = 0
            while taken < len(piece) and not detector.done:
                detector.feed(piece[taken : taken + BLOCK])
                taken += BLOCK
            answer = detector.close()
            fed_seconds += time.perf_counter() - middle
            whole_seconds += middle - began
            pieces += 1
            early += taken < len(piece)
            read += min(taken, len(piece))
            total += len(piece)
            if answer["encoding"] == whole["encoding"]:
                same += 1
            else:
                print(f"{name} in {codec}, at {start}: {answer['encoding']} after {taken} bytes, {whole['encoding']} whole")
    print(f"{pieces} pieces of {PIECE // 1024} KiB: {early} done early, {read / max(total, 1):.1%} of the bytes fed;")
    print(f"{same} answers the same as detect's on the whole piece")
    print(f"detect on the whole pieces {whole_seconds:.2f} s, fed in blocks until done {fed_seconds:.2f} s")


if __name__ == "__main__":
    main()
