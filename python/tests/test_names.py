"""Names the package takes as the command and other tools write them:
languages as -L takes them, and its own names alone in dir(zuva)."""

from __future__ import annotations

import json
import os
import subprocess

import pytest

import zuva
from zuva import _zuva

# How people and programs write a language, and the code it is.
LANGUAGE_SPELLINGS = [
    ("ru", "ru"),
    ("RU", "ru"),
    ("russian", "ru"),
    ("Russian", "ru"),
    ("ru_RU.UTF-8", "ru"),
    ("ru_RU", "ru"),
    ("ru-RU", "ru"),
    ("cs_CZ.ISO-8859-2", "cs"),
    ("uk_UA@euro", "uk"),
    ("Slovene", "sl"),
    ("ZH", "zh"),
    ("__", "__"),
    ("none", "__"),
    ("AUTO", None),  # the analysis that decides: no language
]
UNKNOWN_LANGUAGES = ["xx", "", "r", "Russian ", "en_US.UTF-8", "C.UTF-8", "__x", "_", "auto-RU"]
SAMPLE = "Вчера вечером мы долго гуляли по старому городу.\n".encode("koi8_r") * 8


@pytest.mark.parametrize("written, code", LANGUAGE_SPELLINGS)
def test_a_language_is_taken_as_the_command_takes_it(written, code):
    result = zuva.detect(SAMPLE, written)
    if code is None:
        assert result.language == "ru"  # decided, as with "auto"
        with pytest.raises(ValueError):
            zuva.Language(written)
        return
    assert result.language == code
    assert zuva.Language(written).code == code
    assert zuva.detect_file("/dev/null", written).language == code


def test_decode_takes_a_language_so_written_too():
    assert zuva.decode(SAMPLE, "ru_RU.KOI8-R").startswith("Вчера")


@pytest.mark.parametrize("written", UNKNOWN_LANGUAGES)
def test_an_unknown_language_is_refused_everywhere(written):
    for call in (lambda: zuva.detect(SAMPLE, written), lambda: zuva.Language(written)):
        with pytest.raises(ValueError, match="unknown language"):
            call()


@pytest.mark.skipif("ZUVA_COMMAND" not in os.environ, reason="the zuva command is not built")
@pytest.mark.parametrize("written", [w for w, _ in LANGUAGE_SPELLINGS] + UNKNOWN_LANGUAGES)
def test_the_command_and_the_package_agree(written):
    # The command carries its own sanitizer runtime, if any: not the
    # interpreter's preloaded one.
    environment = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    command = [os.environ["ZUVA_COMMAND"], "--json", "-L", written, "/dev/null"]
    done = subprocess.run(command, capture_output=True, text=True, env=environment)
    try:
        from_package = zuva.detect(b"", written).language
    except ValueError:
        assert done.returncode == 2 and "unknown language" in done.stderr
        return
    assert json.loads(done.stdout)["language"] == from_package


def test_dir_shows_the_packages_own_names():
    names = dir(zuva)
    assert set(zuva.__all__) | {"__version__"} <= set(names)
    for imported in ("Any", "Dict", "Optional", "os", "operator", "annotations", "NamedTuple"):
        assert imported not in names
    assert [n for n in names if n.startswith("_") and not n.startswith("__")] == []


CODEC_NAMES = [
    ("utf-16", "UCS-2"),
    ("UTF-16LE", "UCS-2"),
    ("utf_32_be", "UCS-4"),
    ("cp1251", "CP1251"),
    ("windows-1251", "CP1251"),
    ("mac_latin2", "macce"),
    ("US-ASCII", "ASCII"),
    ("CP950", "BIG5"),
]


@pytest.mark.parametrize("name, charset", CODEC_NAMES)
def test_a_codec_name_finds_its_charset(name, charset):
    assert zuva.Charset(name) is zuva.Charset(charset)


def test_every_codec_name_of_the_library_finds_its_charset():
    orders = (0, zuva.Surface("21").bit, zuva.Surface("4321").bit)
    named = set()
    for charset in zuva.charsets():
        for bits in orders:
            name = _zuva.codec_name(charset.id, bits)[0]
            if name is not None:
                assert zuva.Charset(name) is charset, name
                named.add(name)
    assert {"UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE", "windows-1251"} <= named
