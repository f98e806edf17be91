"""What the Python tests share: the C library's answers (the c_answers
program) and samples made at test time from the texts of
tests/fixtures/text/, encoded with Python's codecs."""

from __future__ import annotations

import codecs
import contextlib
import os
import pathlib
import subprocess
import threading
import time
from typing import Callable, Dict, Iterator, List, NamedTuple, Optional, Tuple

import pytest

import zuva

SOURCE_DIR = pathlib.Path(os.environ.get("ZUVA_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
C_ANSWERS = os.environ.get("ZUVA_C_ANSWERS", "")
FIXTURES = SOURCE_DIR / "tests" / "fixtures" / "text"


class Sample(NamedTuple):
    language: str
    label: str
    data: bytes


def fixture_language(path: pathlib.Path) -> str:
    return path.stem.split("_")[0]


def python_codec(charset: zuva.Charset) -> Optional[str]:
    """A Python codec for `charset`, found through its names, or None."""
    for name in (*charset.names.values(), *charset.aliases):
        if not name:
            continue
        try:
            return codecs.lookup(name).name
        except LookupError:
            continue
    return None


UNICODE_FORMS = ("utf-8", "utf-16-le", "utf-16", "utf-32-be")


def encoded_samples(text: str, language: str) -> Iterator[Sample]:
    """`text` in each charset of `language` that Python can write and in
    Unicode forms, with LF and CRLF, whole and cut short."""
    codecs_of_language = [python_codec(c) for c in zuva.Language(language).charsets]
    for codec in [c for c in codecs_of_language if c] + list(UNICODE_FORMS):
        for line_end in ("\n", "\r\n"):
            for length in (80, 400, len(text)):
                piece = text[:length].replace("\n", line_end)
                try:
                    data = piece.encode(codec)
                except UnicodeEncodeError:
                    continue
                yield Sample(language, f"{language}-{codec}-{line_end!r}-{length}", data)


def fixture_samples() -> List[Sample]:
    samples = []
    for path in sorted(FIXTURES.glob("*.txt")):
        samples.extend(encoded_samples(path.read_text(encoding="utf-8"), fixture_language(path)))
    return samples


def edge_samples(language: str) -> List[Sample]:
    """Bytes that are no text, or hardly any."""
    return [
        Sample(language, "empty", b""),
        Sample(language, "one byte", b"a"),
        Sample(language, "binary", bytes(range(256)) * 4),
        Sample(language, "zeros", bytes(1000)),
        Sample(language, "quoted-printable", b"P=F8=EDli=B9 =BElu=BBou=E8k=FD k=F9=F2 =FAp=ECl.\n" * 5),
    ]


def c_answers(
    samples: List[Sample], directory: pathlib.Path, language: str, options: Dict[str, object]
) -> List[Tuple[object, ...]]:
    """The C library's (charset, surface, error) for each sample; with the
    option convert=FLAGS, (charset, surface, error, outcome, offset); with
    candidates=1, (charset, surface, error, candidate...)."""
    return [answer for answer, _ in c_run(samples, directory, language, options)]


def c_conversions(
    samples: List[Sample], directory: pathlib.Path, language: str, flags: int
) -> List[Tuple[Tuple[object, ...], bytes]]:
    """The C library's answers and UTF-8 texts of analyse-and-convert."""
    runs = c_run(samples, directory, language, {"convert": flags})
    return [(answer, pathlib.Path(path + ".utf8").read_bytes()) for answer, path in runs]


def c_run(
    samples: List[Sample], directory: pathlib.Path, language: str, options: Dict[str, object]
) -> List[Tuple[Tuple[object, ...], str]]:
    paths = []
    for number, sample in enumerate(samples):
        path = directory / f"{number}.bin"
        path.write_bytes(sample.data)
        paths.append(str(path))
    # zuva.detect decides the refined way unless told otherwise.
    asked = {"refined": True, **options}
    settings = [f"{name}={int(value) if isinstance(value, bool) else value}" for name, value in asked.items()]
    out = subprocess.run(
        [C_ANSWERS, language, *settings, "--", *paths], check=True, capture_output=True, text=True
    ).stdout
    return [(parse_answer(line), path) for line, path in zip(out.splitlines(), paths)]


def parse_answer(line: str) -> Tuple[object, ...]:
    """Numbers as numbers, candidates as (charset, surface, confidence,
    language) tuples."""
    fields: List[object] = []
    for field in line.split():
        if ":" in field:
            charset, surface, confidence, language = field.split(":")
            fields.append((int(charset), int(surface), float(confidence), None if language == "-" else language))
        else:
            fields.append(int(field))
    return tuple(fields)


@pytest.fixture(scope="session")
def samples() -> List[Sample]:
    return fixture_samples()


@contextlib.contextmanager
def in_a_thread(work: Callable[[threading.Event], None]) -> Iterator[None]:
    """Runs `work` in a thread for the time of the block, given an event
    that is set when the block ends."""
    done = threading.Event()
    thread = threading.Thread(target=work, args=(done,), daemon=True)
    thread.start()
    try:
        yield
    finally:
        done.set()
        thread.join(timeout=10)


@contextlib.contextmanager
def fifo_without_writer(directory: pathlib.Path) -> Iterator[pathlib.Path]:
    """A FIFO that nobody writes to.  A reader that blocks on it anyway
    (as they all did once) is let go every few seconds by a writer that
    opens and closes it, so that the test fails instead of hanging."""
    path = directory / "no-writer"
    os.mkfifo(path)

    def let_go(done: threading.Event) -> None:
        while not done.wait(5):
            with contextlib.suppress(OSError):  # ENXIO: no reader yet
                os.close(os.open(path, os.O_WRONLY | os.O_NONBLOCK))

    with in_a_thread(let_go):
        yield path


@contextlib.contextmanager
def fifo_written(
    directory: pathlib.Path, data: bytes, wait: float = 0.0, stall: Optional[float] = None
) -> Iterator[pathlib.Path]:
    """A FIFO whose writer, once a reader opened it, sends `data` after
    `wait` seconds and closes it; with `stall`, it keeps the FIFO open up
    to that many seconds after sending, until the reader is done."""
    path = directory / "written"
    os.mkfifo(path)

    def write(done: threading.Event) -> None:
        with contextlib.suppress(BrokenPipeError), open(path, "wb") as fifo:  # a reader that stopped early
            time.sleep(wait)
            fifo.write(data)
            fifo.flush()
            if stall is not None:
                done.wait(stall)

    with in_a_thread(write):
        yield path
