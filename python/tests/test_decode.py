"""zuva.decode: the C library's analyse-and-convert, as str, and its
failures as Python exceptions."""

from __future__ import annotations

import codecs
import math
import pathlib
from collections import defaultdict

import pytest

import zuva
from conftest import c_conversions, edge_samples, fixture_samples
from zuva import _zuva

EXAMPLES = pathlib.Path(__file__).parents[2] / "examples"
FLAG_SETS = [
    {"errors": "strict", "lf": False, "keep_bom": False},
    {"errors": "replace", "lf": True, "keep_bom": True},
]


def flags_of(arguments):
    bits = _zuva.CONVERT_FLAGS
    chosen = [name for name in ("lf", "keep_bom") if arguments[name]]
    chosen += [arguments["errors"]] if arguments["errors"] in bits else []
    return sum(bits[name] for name in chosen)


def confidence_of(data, language):
    return zuva.detect(data, language, candidates=True).confidence


@pytest.mark.parametrize("arguments", FLAG_SETS, ids=["defaults", "replace,lf,keep_bom"])
def test_texts_equal_the_c_librarys(arguments, tmp_path):
    grouped = defaultdict(list)
    for sample in fixture_samples()[::2]:
        grouped[sample.language].append(sample)
    for language, group in grouped.items():
        group = group + edge_samples(language)
        expected = c_conversions(group, tmp_path, language, flags_of(arguments))
        for sample, (answer, utf8) in zip(group, expected):
            outcome, offset = answer[3], answer[4]
            weak = outcome == _zuva.CONVERT_OK and confidence_of(sample.data, language) < zuva.MIN_CONFIDENCE
            if weak:
                with pytest.raises(zuva.DetectionError, match="is weak"):
                    zuva.decode(sample.data, language, **arguments)
            if outcome == _zuva.CONVERT_OK:
                text = zuva.decode(sample.data, language, min_confidence=0, **arguments)
                assert text == utf8.decode("utf-8"), sample.label
            elif outcome == _zuva.CONVERT_ENOANSWER:
                with pytest.raises(zuva.DetectionError) as caught:
                    zuva.decode(sample.data, language, **arguments)
                assert caught.value.result.error_code == answer[2]
            else:
                with pytest.raises(UnicodeDecodeError) as caught:
                    zuva.decode(sample.data, language, **arguments)
                assert caught.value.start == offset, sample.label


@pytest.mark.parametrize("path", sorted(EXAMPLES.glob("*.txt")), ids=lambda p: p.name)
def test_examples_decode_to_their_text(path):
    language, charset = path.name.split(".")[:2]
    data = path.read_bytes()
    text = zuva.decode(data, language)
    if ".qp." in path.name:
        data = codecs.decode(data, "quopri")
    if charset == "UCS-2":  # the .21 of its name: little-endian
        assert text == data.decode("utf-16-le").lstrip("\ufeff")
    else:
        assert text == data.decode(zuva.Charset(charset).names["iconv"] or charset)


def test_flags_change_the_text():
    utf16 = "Жэ дiжа\r\n".encode("utf-16")
    assert zuva.decode(utf16, "be") == "Жэ дiжа\r\n"
    assert zuva.decode(utf16, "be", lf=True) == "Жэ дiжа\n"
    assert zuva.decode(utf16 * 20, "be", keep_bom=True).startswith("\ufeff")


def test_a_lone_surrogate_fails_or_is_replaced():
    text = "Жэ дiжа \n" * 20
    units = text.encode("utf-16-le")
    broken = b"\xff\xfe" + units[:40] + b"\x00\xd8" + units[40:]
    with pytest.raises(UnicodeDecodeError) as caught:
        zuva.decode(broken, "be")
    assert caught.value.start == 42 and caught.value.reason == "Surrogate without its other half"
    assert caught.value.encoding == zuva.detect(broken, "be").encoding_name
    assert zuva.decode(broken, "be", errors="replace") == text[:20] + "\ufffd" + text[20:]


def test_quoted_printable_needs_more_than_one_escape_and_keeps_blank_lines():
    for data in (b"key=DEADBEEF\n", b"bg=FF0000\n"):
        assert zuva.decode(data) == data.decode("ascii")
        assert zuva.detect(data).encoding_name == "ASCII/LF"
    mail = b"Minul=E9 leto sme str=E1vili v=\n\nhor=E1ch. Ka=BEd=FD de=F2=\n"
    assert zuva.decode(mail, "sk") == "Minul\u00e9 leto sme str\u00e1vili v\nhor\u00e1ch. Ka\u017ed\u00fd de\u0148"


def test_no_answer_is_a_detection_error():
    with pytest.raises(zuva.DetectionError, match="Sample is empty") as caught:
        zuva.decode(b"", "ru")
    assert isinstance(caught.value, ValueError) and not caught.value.result


# Samples whose answers are less than sure, and their languages.
UNSURE_SAMPLES = [
    (b"key=DEADBEEF\n", zuva.AUTO),
    ("Příliš žluťoučký kůň\n".encode("cp1250"), "cs"),
    ((EXAMPLES / "ru.KOI8-R.LF.txt").read_bytes()[:200], "ru"),
]


@pytest.mark.parametrize("data, language", UNSURE_SAMPLES)
def test_an_answer_below_the_confidence_asked_for_is_refused(data, language):
    confidence = confidence_of(data, language)
    assert 0 < confidence < 1
    with pytest.raises(zuva.DetectionError, match=f"its confidence {confidence:.3f} is below") as caught:
        zuva.decode(data, language, min_confidence=math.nextafter(confidence, 1))
    assert caught.value.result.confidence == confidence and caught.value.result.charset
    expected = zuva.decode(data, language, min_confidence=0)
    assert zuva.decode(data, language, min_confidence=confidence) == expected


@pytest.mark.parametrize(
    "arguments, error",
    [
        ({"errors": "ignore"}, ValueError),
        ({"errors": None}, TypeError),
        ({"lf": "yes"}, TypeError),
        ({"keep_bom": None}, TypeError),
        ({"threshold": 0.5}, ValueError),
        ({"bogus": 1}, TypeError),
    ],
)
def test_wrong_arguments(arguments, error):
    with pytest.raises(error):
        zuva.decode(b"text", "ru", **arguments)


def test_buffers_decode_alike():
    data = (EXAMPLES / "ru.KOI8-R.LF.txt").read_bytes()
    text = zuva.decode(data, "ru")
    for view in (bytearray(data), memoryview(data), memoryview(b"--" + data)[2:]):
        assert zuva.decode(view, "ru") == text
    assert text == data.decode("koi8_r")
    with pytest.raises(TypeError):
        zuva.decode(text, "ru")
