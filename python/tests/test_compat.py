"""zuva.compat: the common Python API of encoding detection on zuva.  The
encoding it names decodes the bytes to the text that zuva.decode gives,
UniversalDetector answers as detect does for what it was fed, and a
program written for that API runs on it unchanged but for the import."""

from __future__ import annotations

import doctest
import os
import pathlib
import subprocess
import sys

import pytest

import zuva
from conftest import FIXTURES, edge_samples, encoded_samples, fixture_language
from zuva import _zuva, compat

EXAMPLES = pathlib.Path(__file__).parents[2] / "examples"
NOTHING = {"encoding": None, "confidence": 0.0, "language": None}


def fixture_text(name: str) -> str:
    return (FIXTURES / f"{name}.txt").read_text(encoding="utf-8")


RUSSIAN = fixture_text("ru")
# Long enough for UniversalDetector to look before the end: 64 KiB and more.
LONG_KOI8R = (RUSSIAN * 400).encode("koi8_r")


def marked_samples():
    """Unicode text that starts with a byte-order mark, beside the
    fixture samples' (which have it only in Python's "utf-16")."""
    for codec in ("utf-8-sig", "utf-16", "utf-32", "utf-16-be", "utf-32-le"):
        data = ("\ufeff" if codec.endswith(("-be", "-le")) else "") + fixture_text("bg")
        yield codec, data.encode(codec)


def all_samples():
    samples = [
        sample
        for path in sorted(FIXTURES.glob("*.txt"))
        for sample in encoded_samples(path.read_text("utf-8"), fixture_language(path))
    ]
    samples += edge_samples(zuva.AUTO)
    samples += [s._replace(label=codec, data=data) for (codec, data), s in zip(marked_samples(), samples)]
    return samples


@pytest.mark.parametrize("language", [zuva.AUTO, "given"])
def test_the_encoding_decodes_to_zuvas_text(language):
    for sample in all_samples():
        asked = sample.language if language == "given" else zuva.AUTO
        got = compat.detect(sample.data, asked)
        result = zuva.detect(sample.data, asked, candidates=True)
        if result.charset is None:
            assert got == NOTHING, sample.label
            continue
        if got["encoding"] is None:
            # Only where Python cannot decode the bytes as they are.
            name, decoders, undo = _zuva.codec_name(result.charset.id, result.surface_bits)
            assert got == NOTHING and (not decoders & _zuva.CODEC_PYTHON or undo), sample.label
            continue
        assert sample.data.decode(got["encoding"]) == zuva.decode(sample.data, asked, min_confidence=0), sample.label
        assert got["confidence"] == result.confidence
        expected_language = "" if result.language in (None, "__") else zuva.Language(result.language).english_name
        assert got["language"].lower() == expected_language, sample.label


DETECTED = [
    ("empty", b"", NOTHING),
    ("ASCII", b"Plain text, nothing more.\n" * 20, {"encoding": "US-ASCII", "language": ""}),
    ("KOI8-R", RUSSIAN.encode("koi8_r"), {"encoding": "KOI8-R", "language": "Russian"}),
    ("windows-1251", RUSSIAN.encode("cp1251"), {"encoding": "windows-1251", "language": "Russian"}),
    ("UTF-8", RUSSIAN.encode("utf-8"), {"encoding": "UTF-8", "language": ""}),
    ("UTF-8 marked", RUSSIAN.encode("utf-8-sig"), {"encoding": "UTF-8-SIG", "language": ""}),
    ("UTF-16 marked", RUSSIAN.encode("utf-16-le").join([b"\xff\xfe", b""]), {"encoding": "UTF-16"}),
    ("UTF-16BE", RUSSIAN.encode("utf-16-be"), {"encoding": "UTF-16BE"}),
    ("UTF-32LE", RUSSIAN.encode("utf-32-le"), {"encoding": "UTF-32LE"}),
    ("GBK", fixture_text("zh_hans").encode("gbk"), {"encoding": "GBK", "language": "Chinese"}),
    ("quoted-printable", (EXAMPLES / "sk.ISO-8859-2.LF.qp.txt").read_bytes(), NOTHING),
]


@pytest.mark.parametrize("label, data, expected", DETECTED, ids=[label for label, _, _ in DETECTED])
def test_detect(label, data, expected):
    got = compat.detect(data)
    assert list(got) == ["encoding", "confidence", "language"]
    assert {key: got[key] for key in expected} == expected
    if got["encoding"]:
        assert 0.5 < got["confidence"] <= 1
        assert not data.decode(got["encoding"]).startswith("\ufeff")


def test_detect_takes_any_bytes_like_object_and_zuvas_language():
    data = RUSSIAN.encode("koi8_r")
    expected = compat.detect(data)
    assert compat.detect(bytearray(data)) == compat.detect(memoryview(data)) == expected
    assert compat.detect(data, "ru_RU.KOI8-R") == dict(expected, confidence=compat.detect(data, "ru")["confidence"])
    with pytest.raises(TypeError):
        compat.detect(RUSSIAN)
    with pytest.raises(ValueError, match="unknown language"):
        compat.detect(data, "xx")


@pytest.mark.parametrize("label, data, expected", DETECTED, ids=[label for label, _, _ in DETECTED])
def test_detect_all(label, data, expected):
    found = compat.detect_all(data)
    every = compat.detect_all(data, ignore_threshold=True)
    best = compat.detect(data)
    assert found[0] == best
    encodings = [entry["encoding"] for entry in every]
    assert len(set(encodings)) == len(encodings)
    confidences = [entry["confidence"] for entry in every]
    assert confidences == sorted(confidences, reverse=True)
    if best["encoding"] is None:
        assert found == [NOTHING]
    else:
        assert all(entry["confidence"] > compat.MINIMUM_THRESHOLD for entry in found)
        assert found == [entry for entry in every if entry["confidence"] > compat.MINIMUM_THRESHOLD]


def test_detect_all_names_the_charsets_that_read_the_sample_alike():
    encodings = [entry["encoding"] for entry in compat.detect_all((EXAMPLES / "ru.KOI8-R.LF.txt").read_bytes())]
    assert encodings[:2] == ["KOI8-R", "KOI8-U"]


# ------------------------------------------------------------------
# UniversalDetector


def fed(data, piece, detector=None):
    detector = detector or compat.UniversalDetector()
    for start in range(0, len(data), piece):
        detector.feed(data[start : start + piece])
    return detector


@pytest.mark.parametrize("label, data, expected", DETECTED, ids=[label for label, _, _ in DETECTED])
def test_fed_in_pieces_it_answers_as_detect(label, data, expected):
    for piece in (1, 7, 4096):
        detector = fed(data, piece)
        assert not detector.done and detector.result == NOTHING
        assert detector.close() == detector.result == compat.detect(data)
        assert detector.done


def test_a_long_sure_text_is_done_early_and_what_follows_is_ignored():
    detector = compat.UniversalDetector()
    lines = LONG_KOI8R.splitlines(keepends=True)
    taken = b""
    for line in lines:
        detector.feed(line)
        taken += line
        if detector.done:
            break
    assert 64 * 1024 <= len(taken) < len(LONG_KOI8R) // 2
    assert detector.result == compat.detect(taken)
    assert detector.result["encoding"] == "KOI8-R"
    detector.feed(bytes(range(256)) * 100)
    assert detector.close() == compat.detect(taken)


def test_ascii_so_far_is_never_done_early():
    ascii_part = b"Plain text, nothing more.\n" * 4000
    detector = fed(ascii_part, 4096)
    assert not detector.done
    detector.feed(RUSSIAN.encode("utf-8"))
    assert detector.close()["encoding"] == "UTF-8"


def test_it_analyses_at_most_the_limit(monkeypatch):
    monkeypatch.setattr(compat, "_BUFFER_LIMIT", 1000)
    data = (RUSSIAN * 3).encode("cp1251")
    detector = fed(data, 300)
    assert detector.done
    assert detector.result == detector.close() == compat.detect(data[:1000])


def test_reset_starts_over():
    detector = compat.UniversalDetector("Russian")
    assert (detector.done, detector.result) == (False, NOTHING)
    assert detector.close() == NOTHING and detector.done
    detector.feed(RUSSIAN.encode("koi8_r"))  # ignored: closed
    assert detector.close() == NOTHING
    detector.reset()
    assert (detector.done, detector.result) == (False, NOTHING)
    detector.feed(RUSSIAN.encode("cp1251"))
    assert detector.close() == compat.detect(RUSSIAN.encode("cp1251"), "ru")
    detector.reset()
    fed(LONG_KOI8R, 4096, detector)
    assert detector.done and detector.result["encoding"] == "KOI8-R"
    detector.reset()
    assert (detector.done, detector.result) == (False, NOTHING)


def test_bad_arguments():
    with pytest.raises(ValueError, match="unknown language"):
        compat.UniversalDetector("xx")
    with pytest.raises(TypeError):
        compat.UniversalDetector(42)
    with pytest.raises(TypeError):
        compat.UniversalDetector().feed("text")


# ------------------------------------------------------------------
# A user's program, and the module's own example


def test_the_modules_example_holds():
    outcome = doctest.testmod(compat, optionflags=doctest.ELLIPSIS)
    assert outcome.attempted > 0 and outcome.failed == 0


def test_a_typical_users_program_runs_unchanged(tmp_path):
    made = {
        "long.koi8r.txt": LONG_KOI8R,
        "marked.utf8.txt": fixture_text("uk").encode("utf-8-sig"),
        "plain.utf16le.txt": fixture_text("bg").encode("utf-16-le"),
        "ascii.txt": b"Plain text, nothing more.\n" * 20,
        "empty.txt": b"",
    }
    for name, data in made.items():
        (tmp_path / name).write_bytes(data)
    expected = {
        "be.UCS-2.LF.21.txt": "UTF-16 -",
        "bg.ISO-8859-5.LF.txt": "ISO-8859-5 Bulgarian",
        "cs.ISO-8859-2.LF.txt": "ISO-8859-2 Czech",
        "hu.IBM852.CRLF.txt": "IBM852 Hungarian",
        "lt.CP1257.CRLF.txt": "windows-1257 Lithuanian",
        "pl.CP1250.CRLF.txt": "windows-1250 Polish",
        "ru.CP1251.CRLF.txt": "windows-1251 Russian",
        "ru.KOI8-R.LF.txt": "KOI8-R Russian",
        "uk.UTF-8.LF.txt": "UTF-8 -",
        "zh.BIG5.LF.txt": "CP950 Chinese",
        "zh.GBK.LF.txt": "GBK Chinese",
        "long.koi8r.txt": "KOI8-R Russian",
        "marked.utf8.txt": "UTF-8-SIG -",
        "plain.utf16le.txt": "UTF-16LE -",
        "ascii.txt": "US-ASCII -",
    }
    paths = [EXAMPLES / name if (EXAMPLES / name).exists() else tmp_path / name for name in expected]
    paths += [EXAMPLES / "sk.ISO-8859-2.LF.qp.txt", tmp_path / "empty.txt"]
    program = pathlib.Path(__file__).with_name("typical_user.py")
    out = subprocess.run(
        [sys.executable, str(program), *map(str, paths)], capture_output=True, text=True, env=os.environ, check=True
    ).stdout.splitlines()
    lines = []
    for path, (name, answer) in zip(paths, expected.items()):
        encoding = answer.split()[0]
        first = zuva.decode(path.read_bytes(), min_confidence=0).splitlines()[0]
        lines.append(f"{path}: {encoding} {answer} {first}")
    lines += [f"{paths[-2]}: unknown", f"{paths[-1]}: unknown"]
    assert out == lines
