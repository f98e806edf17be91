"""Names the package takes as the command and other tools write them:
languages as -L takes them, and its own names alone in dir(zuva)."""

from __future__ import annotations

import json
import os
import subprocess

import pytest

import zuva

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
    done = subprocess.run(
        [os.environ["ZUVA_COMMAND"], "--json", "-L", written, "/dev/null"], capture_output=True, text=True
    )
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
