#!/usr/bin/env python3
"""Tests of the zuva command-line tool: the built binary run on samples
made at test time from the UTF-8 texts of tests/fixtures/text/ (encoded
with Python's codecs) and on the committed examples/.

Usage: test_cli.py --zuva BIN --zuva-small-limit BIN --change-on-read LIB
                   --source-dir DIR --build-dir DIR --cmake CMAKE
                   [unittest arguments]
CTest runs one test class at a time.
"""

import argparse
import json
import os
import pathlib
import quopri
import re
import resource
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

ARGS = None

# The library's texts, as the tool must print them.
UNRECOGNIZED = "Unrecognized encoding"
EMPTY = "Sample is empty"
FILTERED = "After filtering, (almost) nothing remained"
NO_8BIT = "Multibyte tests failed, language contains no 8bit charsets"
NOT_SIGNIFICANT = "Not enough significant characters"
NO_WINNER = "No clear winner"
GARBAGE = "Sample is just garbage"
INVALID_VALUE = "Invalid value"
# The command's own line for binary data.
BINARY = "Binary data"

EXIT_RECOGNISED, EXIT_UNRECOGNISED, EXIT_TROUBLE = 0, 1, 2

CHANGED = "changed while it was read"

# What the tool reads of a pipe or a device unless told otherwise.
STREAM_LIMIT = 64 << 20

LOCALE_VARIABLES = ("LC_ALL", "LC_CTYPE", "LANG")


def fixture_text(name):
    return (pathlib.Path(ARGS.source_dir) / "tests" / "fixtures" / "text" / name).read_text(encoding="utf-8")


def sample(name, codec, line_end="\n"):
    """The fixture text `name` in `codec` with `line_end` line terminators."""
    return fixture_text(name).replace("\n", line_end).encode(codec)


def clean_environment(**locale):
    """The test's environment without locale variables, plus `locale`."""
    env = {k: v for k, v in os.environ.items() if k not in LOCALE_VARIABLES and not k.startswith("LC_")}
    env.pop("LANGUAGE", None)
    env.update(locale)
    return env


class Run:
    def __init__(self, completed):
        self.status = completed.returncode
        self.stdout = completed.stdout.decode("utf-8", errors="strict")
        self.stderr = completed.stderr.decode("utf-8", errors="replace")
        self.lines = self.stdout.splitlines()

    def json(self):
        return [json.loads(line) for line in self.lines]


def zuva(*args, stdin=b"", env=None, binary=None, cwd=None):
    completed = subprocess.run(
        [binary or ARGS.zuva, *args],
        input=stdin,
        capture_output=True,
        env=env if env is not None else clean_environment(),
        cwd=cwd,
        timeout=120,
    )
    return Run(completed)


class ToolTest(unittest.TestCase):
    def setUp(self):
        self.directory = pathlib.Path(tempfile.mkdtemp(prefix="zuva-cli-"))
        self.addCleanup(shutil.rmtree, self.directory)

    def write(self, name, data):
        path = self.directory / name
        path.write_bytes(data)
        return str(path)

    def assertUsageError(self, run, message_part):
        self.assertEqual(run.status, EXIT_TROUBLE, run.stderr)
        self.assertEqual(run.stdout, "")
        self.assertIn(message_part, run.stderr)


class TestOutputStyles(ToolTest):
    # ISO-8859-2 has a different name in each style.
    LATIN2_NAMES = {
        "zuva": "ISO-8859-2",
        "rfc1345": "ISO_8859-2:1987",
        "cstocs": "il2",
        "iconv": "ISO-8859-2",
        "mime": "ISO-8859-2",
        "human": "ISO 8859-2 standard; ISO Latin 2",
    }

    def test_default_is_the_descriptions(self):
        cases = [
            ("ru", sample("ru.txt", "cp1251", "\r\n"), "MS-Windows code page 1251; CRLF line terminators"),
            ("cs", sample("cs.txt", "iso8859_2"), "ISO 8859-2 standard; ISO Latin 2; LF line terminators"),
            (
                "cs",
                quopri.encodestring(sample("cs.txt", "iso8859_2")),
                "ISO 8859-2 standard; ISO Latin 2; LF line terminators; Quoted-printable encoded",
            ),
        ]
        for language, data, expected in cases:
            with self.subTest(expected=expected):
                run = zuva("-L", language, stdin=data)
                self.assertEqual(run.status, EXIT_RECOGNISED, run.stderr)
                self.assertEqual(run.lines, [expected])

    def test_each_naming_style_with_the_surface(self):
        latin2 = sample("cs.txt", "iso8859_2")
        for style, name in self.LATIN2_NAMES.items():
            for option in (["-n", style], [f"--name={style}"]):
                with self.subTest(option=option):
                    run = zuva("-L", "cs", *option, stdin=latin2)
                    # iconv's name stands apart from the surface.
                    self.assertEqual(run.lines, [name + (" /LF" if style == "iconv" else "/LF")])
        crlf_qp = quopri.encodestring(sample("cs.txt", "iso8859_2", "\r\n"))
        self.assertEqual(zuva("-L", "cs", "-n", "zuva", stdin=crlf_qp).lines, ["ISO-8859-2/CRLF/qp"])

    def test_a_charset_without_a_name_in_the_style_says_so(self):
        # KOI8-R has no cstocs name.
        run = zuva("-L", "ru", "--name=cstocs", stdin=sample("ru.txt", "koi8_r"))
        self.assertEqual(run.status, EXIT_RECOGNISED)
        self.assertEqual(len(run.lines), 1)
        self.assertIn("cstocs", run.lines[0])
        self.assertIn("KOI8-R/LF", run.lines[0])

    def test_an_unrecognised_sample_gives_the_reason_in_every_style(self):
        short = "Ďáblův".encode("iso8859_2")
        for style in [[], *(["-n", s] for s in self.LATIN2_NAMES)]:
            with self.subTest(style=style):
                run = zuva("-L", "cs", "--classic", *style, stdin=short)
                self.assertEqual(run.status, EXIT_UNRECOGNISED)
                self.assertEqual(run.lines, [f"{UNRECOGNIZED} ({NOT_SIGNIFICANT})"])


class TestCodecNames(ToolTest):
    """--name=iconv and --name=codec: the first word of the line decodes the
    file, in iconv and in Python, to exactly what --to-utf8 writes."""

    # (fixture, Python codec, line end, text before it, the codec name)
    CASES = [
        ("uk.txt", "koi8_u", "\n", "", "KOI8-U"),
        # Lithuanian reads alike in both, and windows-1257 is the more common.
        ("lt.txt", "iso8859_13", "\r\n", "", "windows-1257"),
        ("pl.txt", "iso8859_16", "\n", "", "ISO-8859-16"),
        ("ru.txt", "cp1251", "\r\n", "", "windows-1251"),
        ("zh_hans.txt", "gbk", "\n", "", "GBK"),
        ("zh_hant.txt", "cp950", "\n", "", "CP950"),
        ("be.txt", "utf-8", "\n", "", "UTF-8"),
        # 16-bit text with a pair of surrogates is UTF-16.
        ("ru.txt", "utf-16-be", "\n", "Улыбка \U0001F642\n", "UTF-16BE"),
        ("uk.txt", "utf-16-le", "\r\n", "", "UTF-16LE"),
        ("ru.txt", "utf-32-be", "\n", "", "UTF-32BE"),
        # With a byte-order mark the name reads it and drops it.
        ("bg.txt", "utf-16-le", "\n", "\ufeff", "UTF-16"),
        ("bg.txt", "utf-32-le", "\n", "\ufeff", "UTF-32"),
    ]

    def test_the_name_decodes_the_text_as_to_utf8_does(self):
        iconv = shutil.which("iconv")
        for fixture, codec, line_end, before, expected in self.CASES:
            with self.subTest(fixture=fixture, codec=codec, before=before):
                text = (before + fixture_text(fixture)).replace("\n", line_end)
                path = self.write("sample.txt", text.encode(codec))
                converted = subprocess.run([ARGS.zuva, "-L", "auto", "--to-utf8", path], capture_output=True)
                self.assertEqual(converted.stdout.decode("utf-8"), text.lstrip("\ufeff"))
                [line] = zuva("-L", "auto", "--name=codec", path).lines
                name = line.split(" ")[0]
                self.assertEqual(name, expected, line)
                self.assertEqual(pathlib.Path(path).read_bytes().decode(name), text.lstrip("\ufeff"))
                if iconv is not None:
                    [line] = zuva("-L", "auto", "--name=iconv", path).lines
                    decoded = subprocess.run([iconv, "-f", line.split(" ")[0], "-t", "UTF-8", path], capture_output=True)
                    self.assertEqual(decoded.stdout, converted.stdout, line)

    def test_what_only_zuva_undoes_follows_the_name(self):
        qp = quopri.encodestring(sample("sk.txt", "iso8859_2"))
        self.assertEqual(
            zuva("-L", "sk", "--name=codec", stdin=qp).lines,
            ["ISO-8859-2 /LF/qp; undo first: Quoted-printable encoded"],
        )
        [record] = zuva("-L", "sk", "--json", stdin=qp).json()
        self.assertEqual([bit["name"] for bit in record["codec"]["undo"]], ["qp"])

    def test_a_charset_that_no_tool_has_says_so(self):
        tex = "P\\'ri\\v{s}ern\\v{e} \\v{z}lu\\v{t}ou\\v{c}k\\'y k\\r{u}\\v{n} \\'up\\v{e}l \\v{d}\\'abelsk\\'e \\'ody.\n" * 3
        run = zuva("-L", "cs", "--name=codec", stdin=tex.encode())
        self.assertEqual(run.lines, ["(no codec name for TeX/LF)"])
        [record] = zuva("-L", "cs", "--json", stdin=tex.encode()).json()
        self.assertIsNone(record["codec"])
        # iconv lacks HZ, which Python has.
        hz = sample("zh_hans.txt", "hz")
        self.assertEqual(zuva("-L", "zh", "--name=codec", stdin=hz).lines, ["HZ /LF"])
        self.assertEqual(zuva("-L", "zh", "--name=iconv", stdin=hz).lines, ["(no iconv name for HZ/LF)"])

    def test_the_name_is_the_first_word_whatever_follows(self):
        # A file without line ends has no surface; the weak answer's note
        # still stands apart from the name.
        run = zuva("-L", "ru", "--name=iconv", "--min-confidence=1", stdin="Привет".encode("koi8_r"))
        self.assertEqual(run.lines[0].split(" ")[0], "KOI8-R", run.lines)


class TestCandidatesAndGuessedLanguage(ToolTest):
    CANDIDATE = re.compile(r"^(\S+) (\d\.\d{3}) \((\w+)\)$")

    def candidates_of_line(self, line):
        head, _, listed = line.partition("; candidates: ")
        self.assertTrue(listed, line)
        # A weak answer says so before its candidates.
        head = re.sub(r"; weak answer \(confidence [0-9.]+\)$", "", head)
        return head, [self.CANDIDATE.match(part).groups() for part in listed.split(", ")]

    def test_the_text_line_ends_in_the_ranked_candidates(self):
        cases = [
            (["-L", "ru"], sample("ru.txt", "koi8_r"), "KOI8-R/LF", None, 5),
            (["-L", "ru", "--candidates=2"], sample("ru.txt", "cp1251", "\r\n"), "CP1251/CRLF", None, 2),
            (["-L", "auto"], sample("cs.txt", "cp852"), "IBM852/LF", ["cs", "sk"], 5),
            (["-L", "auto", "--candidates=1"], sample("pl.txt", "iso8859_2"), "ISO-8859-2/LF", ["pl"], 1),
            (["-L", "AUTO", "--candidates=3"], sample("uk.txt", "utf-8"), "UTF-8/LF", ["__"], 1),
        ]
        for args, data, answer, languages, count in cases:
            with self.subTest(args=args, answer=answer):
                option = [] if any(a.startswith("--candidates") for a in args) else ["--candidates"]
                run = zuva(*args, *option, "-n", "zuva", stdin=data)
                self.assertEqual(run.status, EXIT_RECOGNISED, run.stderr)
                [line] = run.lines
                head, listed = self.candidates_of_line(line)
                self.assertEqual(head, answer)
                self.assertEqual(len(listed), count)
                self.assertEqual(listed[0][0], answer)
                self.assertGreaterEqual(float(listed[0][1]), 0.9)
                confidences = [float(c) for _, c, _ in listed]
                self.assertEqual(confidences, sorted(confidences, reverse=True))
                if languages is not None:
                    self.assertIn(listed[0][2], languages)
                else:
                    self.assertEqual({language for _, _, language in listed}, {"ru"})

    def test_the_count_is_taken_after_an_equals_sign_or_as_the_next_word(self):
        data = self.write("ru.txt", sample("ru.txt", "koi8_r"))
        cases = [
            (["--candidates=3", data], 3),
            (["--candidates", "3", data], 3),
            ([data, "--candidates", "2"], 2),
            (["--candidates", "--name=zuva", data], 5),
            (["--candidates", data], 5),
        ]
        for args, count in cases:
            with self.subTest(args=args):
                run = zuva("-L", "ru", "-n", "zuva", *args)
                self.assertEqual(run.status, EXIT_RECOGNISED, run.stderr)
                [line] = run.lines
                self.assertEqual(len(self.candidates_of_line(line)[1]), count)
        # A count that also names a file is neither guessed nor taken as one.
        self.write("3", b"plain")
        run = zuva("-L", "ru", "--candidates", "3", data, cwd=self.directory)
        self.assertUsageError(run, "Write --candidates=3 for the count, or ./3 for the file")
        run = zuva("-L", "ru", "-n", "zuva", "--candidates", "./3", data, cwd=self.directory)
        self.assertEqual(len(run.lines), 2, run.stderr)
        self.assertUsageError(zuva("--candidates", "0", data), "not a number of at least 1")

    def test_candidates_are_best_first_where_the_byte_models_rate_the_answer_low(self):
        # The refined decisions and the choice of the language answered a
        # charset that the byte models rate below others; a charset that
        # reads the sample as the answer does (ISO-8859-13 for CP1257 here,
        # the more common of the two) comes right after it with the same
        # confidence.
        text = zuva("-L", "cs", "--name=zuva", "--candidates=7", stdin=b"zuk.\xa4\n")
        self.assertEqual(text.status, EXIT_RECOGNISED, text.stderr)
        [line] = text.lines
        head, listed = self.candidates_of_line(line)
        self.assertEqual(listed[0][0], head)
        confidences = [float(c) for _, c, _ in listed]
        self.assertEqual(confidences, sorted(confidences, reverse=True))
        [record] = zuva("-L", "auto", "--json", stdin=b"@\x60end.\r\xf9").json()
        candidates = record["candidates"]
        self.assertEqual((candidates[0]["charset"], candidates[0]["surface"]), (record["charset"], record["surface"]))
        self.assertEqual(candidates[1]["zuva"], "ISO-8859-13")
        self.assertEqual(candidates[1]["confidence"], record["confidence"])
        confidences = [c["confidence"] for c in candidates]
        self.assertEqual(confidences, sorted(confidences, reverse=True))

    def test_json_gives_the_confidence_the_candidates_and_the_guessed_language(self):
        data = sample("ru.txt", "koi8_r")
        [given] = zuva("-L", "ru", "--json", stdin=data).json()
        self.assertEqual(given["language"], "ru")
        self.assertNotIn("language_guessed", given)
        self.assertEqual(len(given["candidates"]), 5)
        self.assertEqual(given["candidates"][0]["charset"], given["charset"])
        self.assertEqual(given["candidates"][0]["confidence"], given["confidence"])
        self.assertGreaterEqual(given["confidence"], 0.9)
        [guessed] = zuva("-L", "auto", "--json", "--candidates=3", stdin=data).json()
        self.assertIn(guessed["language"], ["ru", "uk", "be", "bg"])
        self.assertIs(guessed["language_guessed"], True)
        self.assertEqual(len(guessed["candidates"]), 3)
        self.assertEqual(guessed["candidates"][0]["language"], guessed["language"])
        for candidate in guessed["candidates"]:
            self.assertEqual(set(candidate), {"charset", "zuva", "codec", "surface", "confidence", "language"})

    def test_a_failure_has_no_confidence_but_lists_the_closest(self):
        data = sample("ru.txt", "koi8_r")
        run = zuva("-L", "ru", "--json", "--classic", "--threshold=1000", "--no-garbage-test", stdin=data)
        self.assertEqual(run.status, EXIT_UNRECOGNISED)
        [record] = run.json()
        self.assertEqual(record["error"]["message"], NO_WINNER)
        self.assertIsNone(record["confidence"])
        self.assertEqual(record["candidates"][0]["zuva"], "KOI8-R")
        self.assertTrue(all(c["confidence"] < 0.5 for c in record["candidates"]))
        [empty] = zuva("-L", "auto", "--json", stdin=b"").json()
        self.assertEqual((empty["language"], empty["confidence"], empty["candidates"]), (None, None, []))


class TestJson(ToolTest):
    def test_names_and_surfaces_agree_with_the_other_styles(self):
        path = self.write("ru.txt", sample("ru.txt", "cp1251", "\r\n"))
        [record] = zuva("-L", "ru", "--json", path).json()
        self.assertEqual(record["file"], path)
        self.assertEqual(record["language"], "ru")
        self.assertIsNone(record["error"])
        self.assertFalse(record["truncated"])
        self.assertEqual(record["size"], os.path.getsize(path))
        self.assertEqual(record["names"]["mime"], "windows-1251")
        self.assertIsNone(record["names"]["cstocs"])
        for style, name in record["names"].items():
            if name is not None and style != "iconv":
                self.assertEqual(zuva("-L", "ru", "-n", style, path).lines, [name + "/CRLF"])
        # --name=iconv and --name=codec print the codec name where iconv
        # takes it, which is not always the library's iconv style name.
        self.assertEqual(record["names"]["iconv"], "CP1251")
        self.assertEqual(record["codec"], {"name": "windows-1251", "decoders": ["iconv", "python", "whatwg"], "undo": []})
        for style in ("iconv", "codec"):
            self.assertEqual(zuva("-L", "ru", "-n", style, path).lines, ["windows-1251 /CRLF"])
        [crlf] = record["surfaces"]
        self.assertEqual(record["surface"], crlf["bit"])
        self.assertEqual((crlf["name"], crlf["human"]), ("CRLF", "CRLF line terminators"))
        charsets = zuva("--list=charsets", "--json").json()
        self.assertEqual(charsets[record["charset"]]["names"], record["names"])

    def test_a_surface_without_a_name_is_null(self):
        noisy = b"\x01" * 20 + sample("ru.txt", "koi8_r")
        [record] = zuva("-L", "ru", "--json", stdin=noisy).json()
        self.assertEqual(record["names"]["zuva"], "KOI8-R")
        names = {bit["human"]: bit["name"] for bit in record["surfaces"]}
        self.assertIsNone(names["Surrounded by/intermixed with non-text data"])

    def test_a_failure_gives_the_error_code_and_message(self):
        cases = [(b"", 2, EMPTY), ("Ďáblův".encode("iso8859_2"), 5, NOT_SIGNIFICANT)]
        for data, code, message in cases:
            with self.subTest(message=message):
                run = zuva("-L", "cs", "--classic", "--json", stdin=data)
                self.assertEqual(run.status, EXIT_UNRECOGNISED)
                [record] = run.json()
                self.assertEqual(record["error"], {"code": code, "message": message})
                self.assertEqual((record["charset"], record["surface"], record["surfaces"]), (-1, 0, []))
                self.assertEqual(record["names"]["human"], UNRECOGNIZED)
                # No charset has no name in any style.
                names = {style: name for style, name in record["names"].items() if style != "human"}
                self.assertEqual(set(names.values()), {None}, names)

    def test_descriptions_are_single_lines(self):
        qp_crlf = quopri.encodestring(sample("cs.txt", "iso8859_2", "\r\n"))
        [record] = zuva("-L", "cs", "--json", stdin=qp_crlf).json()
        texts = [record["names"]["human"], *(bit["human"] for bit in record["surfaces"])]
        texts += [bit["human"] for bit in zuva("--list=surfaces", "--json").json()]
        self.assertEqual(len(record["surfaces"]), 2)
        for text in texts:
            self.assertNotIn("\n", text)

    def test_any_file_name_comes_out_as_valid_json(self):
        names = [
            b'quote".txt',
            b"back\\slash",
            b"new\nline",
            b"tab\tand\rcr",
            b"control\x01\x1b[31m",
            "P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd".encode(),
            b"c1 \xc2\x9b control",
            b"latin1 \xe9t\xe9",
            b"lone \xff byte",
        ]
        data = sample("ru.txt", "koi8_r")
        paths = [os.fsencode(self.write(os.fsdecode(name), data)) for name in names]
        run = zuva("-L", "ru", "--json", *map(os.fsdecode, paths))
        self.assertEqual(run.status, EXIT_RECOGNISED, run.stderr)
        records = run.json()
        self.assertEqual(len(records), len(paths))
        for path, record in zip(paths, records):
            with self.subTest(path=path):
                self.assertEqual(record["names"]["zuva"], "KOI8-R")
                try:
                    self.assertEqual(record["file"], path.decode("utf-8"))
                    self.assertNotIn("file_hex", record)
                except UnicodeDecodeError:
                    self.assertEqual(bytes.fromhex(record["file_hex"]), path)
                    self.assertIn("\ufffd", record["file"])

    def test_an_unreadable_file_keeps_one_object_per_file(self):
        good = self.write("good", sample("ru.txt", "koi8_r"))
        missing = str(self.directory / "missing")
        run = zuva("-L", "ru", "--json", missing, good)
        self.assertEqual(run.status, EXIT_TROUBLE)
        first, second = run.json()
        self.assertEqual((first["file"], first["read_error"]), (missing, "No such file or directory"))
        self.assertEqual(second["file"], good)
        self.assertEqual(second["names"]["zuva"], "KOI8-R")


class TestInputs(ToolTest):
    def test_several_files_are_prefixed_with_their_names_in_order(self):
        koi8 = self.write("a.txt", sample("ru.txt", "koi8_r"))
        cp1251 = self.write("b.txt", sample("ru.txt", "cp1251", "\r\n"))
        run = zuva("-L", "ru", "-n", "zuva", cp1251, koi8, cp1251)
        self.assertEqual(run.lines, [f"{cp1251}: CP1251/CRLF", f"{koi8}: KOI8-R/LF", f"{cp1251}: CP1251/CRLF"])

    def test_standard_input(self):
        data = sample("ru.txt", "koi8_r")
        self.assertEqual(zuva("-L", "ru", "-n", "zuva", stdin=data).lines, ["KOI8-R/LF"])
        self.assertEqual(zuva("-L", "ru", "-n", "zuva", "-", stdin=data).lines, ["KOI8-R/LF"])
        other = self.write("other", sample("ru.txt", "cp1251"))
        run = zuva("-L", "ru", "-n", "zuva", other, "-", stdin=data)
        self.assertEqual(run.lines, [f"{other}: CP1251/LF", "-: KOI8-R/LF"])

    def test_standard_input_from_a_file_read_in_part(self):
        data = sample("ru.txt", "koi8_r")
        path = self.write("ru", b"x" * 100 + data)
        with open(path, "rb") as stdin:
            stdin.seek(100)
            completed = subprocess.run(
                [ARGS.zuva, "-L", "ru", "--json"], stdin=stdin, capture_output=True, env=clean_environment()
            )
        self.assertEqual(completed.stderr, b"")
        [record] = Run(completed).json()
        self.assertEqual((record["size"], record["names"]["zuva"]), (len(data), "KOI8-R"))

    def test_options_may_follow_files_and_dashes_end_them(self):
        path = self.write("-n", sample("ru.txt", "koi8_r"))
        self.assertEqual(zuva(path, "-L", "ru", "-n", "zuva").lines, ["KOI8-R/LF"])
        # After "--", "-n" and "-L" are file names; only the first exists.
        run = zuva("-L", "ru", "--name=zuva", "--", "-n", "-L", cwd=self.directory)
        self.assertEqual(run.status, EXIT_TROUBLE)
        self.assertEqual(run.lines, ["-n: KOI8-R/LF"])
        self.assertEqual(run.stderr, "zuva: -L: No such file or directory\n")

    def test_files_that_cannot_be_read_are_named_and_the_rest_processed(self):
        good = self.write("good", sample("ru.txt", "koi8_r"))
        missing = str(self.directory / "missing")
        cases = [
            (missing, "No such file or directory"),
            (str(self.directory), "Is a directory (-r reads the files under it)"),
        ]
        for path, reason in cases:
            with self.subTest(reason=reason):
                run = zuva("-L", "ru", "-n", "zuva", path, good)
                self.assertEqual(run.status, EXIT_TROUBLE)
                self.assertEqual(run.lines, [f"{good}: KOI8-R/LF"])
                self.assertEqual(run.stderr.strip(), f"zuva: {path}: {reason}")

    def test_an_empty_file(self):
        empty = self.write("empty", b"")
        run = zuva("-L", "ru", empty)
        self.assertEqual(run.status, EXIT_UNRECOGNISED)
        self.assertEqual(run.lines, [f"{UNRECOGNIZED} ({EMPTY})"])
        self.assertEqual(run.stderr, "")

    def test_an_input_beyond_the_size_limit_is_analysed_in_part(self):
        # This build of the tool analyses at most 64 bytes of an input.
        limit = 64
        text = b"plain ascii text, long enough to pass the limit of the test build\n" * 2
        exact = self.write("exact", text[:limit])
        longer = self.write("longer", text)
        for source, stdin in ((exact, b""), (longer, b""), ("-", text[:limit]), ("-", text)):
            with self.subTest(source=source, stdin=len(stdin)):
                run = zuva("-L", "ru", "--json", source, stdin=stdin, binary=ARGS.zuva_small_limit)
                [record] = run.json()
                expected_size = os.path.getsize(source) if source != "-" else len(stdin)
                truncated = expected_size > limit
                self.assertEqual(record["truncated"], truncated)
                self.assertEqual(record["size"], min(expected_size, limit))
                self.assertEqual(record["names"]["zuva"], "ASCII")
                if truncated:
                    self.assertRegex(run.stderr, f"^zuva: {re.escape(source)}: .*{limit} bytes.*\n$")
                else:
                    self.assertEqual(run.stderr, "")

    def test_a_file_that_changes_while_read_is_reported_and_the_rest_analysed(self):
        text = sample("ru.txt", "koi8_r")
        # Long enough to span many pages, so that a cut leaves whole pages
        # beyond the end of the file.
        changing = text * (200_000 // len(text))
        cases = [("cut to nothing", 0), ("cut in half", len(changing) // 2), ("grown", len(changing) + 4096)]
        for case, new_size in cases:
            for output in ([], ["--json"]):
                with self.subTest(case=case, output=output):
                    first = self.write("first", text)
                    victim = self.write("victim", changing)
                    last = self.write("last", sample("ru.txt", "cp1251"))
                    env = clean_environment(
                        LD_PRELOAD=ARGS.change_on_read, ZUVA_TEST_CHANGE_FILE=victim, ZUVA_TEST_CHANGE_SIZE=str(new_size)
                    )
                    run = zuva("-L", "ru", "-n", "zuva", *output, first, victim, last, env=env) if not output else zuva(
                        "-L", "ru", *output, first, victim, last, env=env
                    )
                    self.assertEqual(run.status, EXIT_TROUBLE, run.stderr)
                    self.assertEqual(run.stderr, f"zuva: {victim}: {CHANGED}\n")
                    self.assertEqual(os.path.getsize(victim), new_size)
                    if output:
                        records = run.json()
                        self.assertEqual([r["file"] for r in records], [first, victim, last])
                        self.assertEqual(records[1], {"file": victim, "language": "ru", "confidence": None, "read_error": CHANGED})
                        self.assertEqual([r["names"]["zuva"] for r in (records[0], records[2])], ["KOI8-R", "CP1251"])
                    else:
                        self.assertEqual(run.lines, [f"{first}: KOI8-R/LF", f"{last}: CP1251/LF"])

    def test_an_input_needs_the_memory_of_one_copy(self):
        if any(name in os.environ for name in ("ASAN_OPTIONS", "TSAN_OPTIONS")):
            self.skipTest("the sanitizers reserve more address space than the limit leaves")
        # Binary zeros, which the analysis blanks where they lie; a second
        # copy of them would not fit under the limit.
        size = 256 << 20
        zeros = self.write("zeros", b"")
        os.truncate(zeros, size)
        good = self.write("good", sample("ru.txt", "koi8_r"))

        def limit_memory():
            resource.setrlimit(resource.RLIMIT_AS, (size + (160 << 20),) * 2)

        completed = subprocess.run(
            [ARGS.zuva, "-L", "ru", "-n", "zuva", good, zeros, good],
            capture_output=True,
            env=clean_environment(),
            preexec_fn=limit_memory,
        )
        run = Run(completed)
        self.assertEqual(run.stderr, "")
        self.assertEqual(run.status, EXIT_UNRECOGNISED)
        self.assertEqual(run.lines, [f"{good}: KOI8-R/LF", f"{zeros}: {BINARY}", f"{good}: KOI8-R/LF"])

    def test_a_device_without_end_is_analysed_in_part(self):
        if not os.path.exists("/dev/zero"):
            self.skipTest("no /dev/zero")
        [record] = zuva("-L", "ru", "--json", "/dev/zero").json()
        self.assertEqual((record["size"], record["truncated"]), (STREAM_LIMIT, True))
        run = zuva("-L", "ru", "/dev/zero", stdin=b"")
        self.assertEqual(run.status, EXIT_UNRECOGNISED)
        [line] = run.lines
        self.assertEqual(line, f"{BINARY}; only the first {STREAM_LIMIT} bytes analysed")

    def test_the_read_limit_bounds_every_input(self):
        text = sample("ru.txt", "koi8_r") * 3
        self.assertGreater(len(text), 1100)
        path = self.write("ru", text)
        cases = [
            # option, input, bytes analysed, whether that was a part
            ("--read-limit=100", path, 100, True),
            ("--read-limit=1k", path, 1024, True),
            ("--read-limit=1K", "-", 1024, True),
            (f"--read-limit={len(text)}", path, len(text), False),
            (f"--read-limit={len(text)}", "-", len(text), False),
            ("--read-limit=5G", path, len(text), False),
            ("--read-limit=1M", "-", len(text), False),
        ]
        for option, source, size, truncated in cases:
            with self.subTest(option=option, source=source):
                [record] = zuva("-L", "ru", "--json", option, source, stdin=text).json()
                self.assertEqual((record["size"], record["truncated"]), (size, truncated))
                self.assertEqual(record["names"]["zuva"], "KOI8-R")
                run = zuva("-L", "ru", "-n", "zuva", option, source, stdin=text)
                suffix = f"; only the first {size} bytes analysed" if truncated else ""
                self.assertEqual(run.lines, ["KOI8-R/LF" + suffix])
                self.assertEqual(bool(run.stderr), truncated, run.stderr)

    def test_text_output_escapes_file_names(self):
        data = sample("ru.txt", "koi8_r")
        cases = [
            (b"new\nline", "new\\nline"),
            (b"esc\x1b[2J", "esc\\x1B[2J"),
            (b"back\\slash", "back\\\\slash"),
            (b"c1 \xc2\x9b", "c1 \\xC2\\x9B"),
            (b"stray \xff", "stray \\xFF"),
            ("\u017elu\u0165ou\u010dk\u00fd".encode(), "\u017elu\u0165ou\u010dk\u00fd"),
        ]
        names = [self.write(os.fsdecode(name), data) for name, _ in cases]
        run = zuva("-L", "ru", "-n", "zuva", *names, str(self.directory / "x\nmissing"))
        self.assertEqual(len(run.lines), len(cases))
        for line, (_, shown) in zip(run.lines, cases):
            self.assertEqual(line, f"{self.directory}/{shown}: KOI8-R/LF")
        self.assertEqual(run.stderr, f"zuva: {self.directory}/x\\nmissing: No such file or directory\n")


class TestAnalysisOptions(ToolTest):
    def test_each_option_reaches_the_analysis(self):
        czech = fixture_text("cs.txt")
        # Without the letters in which ISO-8859-2 and CP1250 differ, the two
        # rate alike and agree on every byte of the sample.
        alike = "".join(ch for ch in czech if ch not in "šžťŠŽŤśźŚŹ").encode("iso8859_2")
        gbk = sample("zh_hans.txt", "gbk")
        cases = [
            # option, language, sample, answer without the option, answer with it
            ("--no-multibyte", "ru", sample("ru.txt", "utf-8"), "UTF-8/LF", "!UTF-8/LF"),
            (
                "--no-interpreted-surfaces",
                "cs",
                quopri.encodestring(sample("cs.txt", "iso8859_2")),
                "ISO-8859-2/LF/qp",
                "ASCII/LF",
            ),
            ("--ambiguous", "cs", alike, NO_WINNER, ("ISO-8859-2/LF", "CP1250/LF")),
            # Binary noise and 30 letters, fewer than the square root of the
            # length; an odd length, which no UCS-2 sample has.  The filter
            # leaves nothing of it (binary data); without it the letters
            # decide.
            ("--no-filter", "ru", b"\x01" * 1001 + sample("ru.txt", "koi8_r")[:30], BINARY, "KOI8-R"),
            # A lone first byte of a pair at the end.
            ("--lenient-end", "zh", gbk + b"\xb0", NO_WINNER, "GBK/LF"),
            ("--significant=100000", "cs", czech.encode("iso8859_2"), "ISO-8859-2/LF", NOT_SIGNIFICANT),
            ("--threshold=1000", "cs", czech.encode("iso8859_2"), "ISO-8859-2/LF", GARBAGE),
        ]
        for option, language, data, without, with_option in cases:
            with self.subTest(option=option):
                # These options tune the classic decisions; the answers'
                # confidence is not what this test is about.
                classic = ["-L", language, "--classic", "-n", "zuva", "--min-confidence=0"]
                self.assertAnswer(zuva(*classic, stdin=data), without)
                self.assertAnswer(zuva(*classic, option, stdin=data), with_option)

    def test_no_garbage_test(self):
        # A threshold that no charset reaches trips the garbage test first.
        czech = sample("cs.txt", "iso8859_2")
        classic = ["-L", "cs", "--classic", "--threshold=1000"]
        self.assertAnswer(zuva(*classic, stdin=czech), GARBAGE)
        self.assertAnswer(zuva(*classic, "--no-garbage-test", stdin=czech), NO_WINNER)

    def test_refined_decisions_by_default_and_classic_ones_on_request(self):
        short = "Štěstí tvého života".encode("iso8859_2")
        self.assertAnswer(zuva("-L", "cs", "-n", "zuva", stdin=short), "ISO-8859-2/LF")
        self.assertAnswer(zuva("-L", "cs", "-n", "zuva", "--classic", stdin=short), NOT_SIGNIFICANT)
        [refined] = zuva("-L", "cs", "--json", stdin=short).json()
        [classic] = zuva("-L", "cs", "--json", "--classic", stdin=short).json()
        self.assertEqual((refined["mode"], refined["names"]["zuva"]), ("refined", "ISO-8859-2"))
        self.assertEqual((classic["mode"], classic["error"]["code"]), ("classic", 5))

    def assertAnswer(self, run, expected):
        """`expected`: an answer, a reason of failure, a tuple of acceptable
        answers, or "!" and what the answer must not be."""
        [line] = run.lines
        if isinstance(expected, tuple):
            self.assertEqual(run.status, EXIT_RECOGNISED)
            self.assertIn(line, expected)
        elif expected.startswith("!"):
            self.assertNotEqual(line, expected[1:])
        elif expected == BINARY:
            self.assertEqual((run.status, line), (EXIT_UNRECOGNISED, BINARY))
        elif expected in (FILTERED, NO_WINNER, NOT_SIGNIFICANT, GARBAGE):
            self.assertEqual((run.status, line), (EXIT_UNRECOGNISED, f"{UNRECOGNIZED} ({expected})"))
        else:
            self.assertEqual((run.status, line), (EXIT_RECOGNISED, expected))

    def test_refused_and_malformed_values_are_usage_errors(self):
        cases = [
            (["--threshold=0.5"], f"--threshold=0.5: {INVALID_VALUE}"),
            (["--threshold=nan"], f"--threshold=nan: {INVALID_VALUE}"),
            (["--significant=0"], f"--significant=0: {INVALID_VALUE}"),
            (["--threshold=1.5x"], "--threshold=1.5x: not a number"),
            (["--threshold="], "--threshold=: not a number"),
            (["--significant=-1"], "--significant=-1: not a whole number"),
            (["--significant=4294967296"], "--significant=4294967296: not a whole number"),
            (["--significant= 5"], "--significant= 5: not a whole number"),
            (["--name=latin"], "unknown naming style 'latin'"),
            (["--list=fonts"], "unknown list 'fonts'"),
            (["-L", "xx"], "unknown language 'xx'"),
            (["-L", "xx_RU"], "unknown language 'xx_RU'"),
            (["-L", "english"], "unknown language 'english'"),
            (["-L", ""], "unknown language ''"),
            (["--threshold=inf"], f"--threshold=inf: {INVALID_VALUE}"),
            (["--threshold=-inf"], f"--threshold=-inf: {INVALID_VALUE}"),
            (["--threshold=1e999"], "--threshold=1e999: not a number"),
            (["--read-limit=0"], "--read-limit=0: not a size"),
            (["--read-limit=-1"], "--read-limit=-1: not a size"),
            (["--read-limit=1X"], "--read-limit=1X: not a size"),
            (["--read-limit=K"], "--read-limit=K: not a size"),
            (["--read-limit=20000000000G"], "--read-limit=20000000000G: not a size"),
            (["--candidates=0"], "--candidates=0: not a number of at least 1"),
            (["--candidates=two"], "--candidates=two: not a number of at least 1"),
            (["--candidates=-1"], "--candidates=-1: not a number of at least 1"),
            (["--frobnicate"], "unrecognized option"),
            (["-L"], "requires an argument"),
        ]
        path = self.write("ru", sample("ru.txt", "koi8_r"))
        for args, message in cases:
            with self.subTest(args=args):
                self.assertUsageError(zuva(path, *args), message)

    def test_conflicting_output_options_are_usage_errors(self):
        cases = [
            (["--json", "--name=mime"], "--json and --name=mime"),
            (["--name=mime", "--json"], "--name=mime and --json"),
            (["-n", "mime", "-n", "iconv"], "--name=mime and --name=iconv"),
            (["--list=charsets", "-n", "mime"], "--list takes no --name=mime"),
        ]
        path = self.write("ru", sample("ru.txt", "koi8_r"))
        for args, message in cases:
            with self.subTest(args=args):
                self.assertUsageError(zuva("-L", "ru", path, *args), message)
        # The same choice twice is no conflict.
        self.assertEqual(zuva("-L", "ru", "-n", "mime", "--name=mime", path).lines, ["KOI8-R/LF"])
        self.assertEqual(len(zuva("-L", "ru", "--json", "--json", path).json()), 1)

    def test_accepted_boundary_values(self):
        data = sample("ru.txt", "koi8_r")
        for option in ("--threshold=1", "--threshold=1.0", "--significant=1", "--significant=4294967295"):
            with self.subTest(option=option):
                run = zuva("-L", "ru", option, stdin=data)
                self.assertIn(run.status, (EXIT_RECOGNISED, EXIT_UNRECOGNISED), run.stderr)
                self.assertEqual(len(run.lines), 1)


class TestLanguageChoice(ToolTest):
    def test_the_locale_names_the_language(self):
        cases = [
            ({"LC_ALL": "cs_CZ.UTF-8"}, "cs"),
            ({"LANG": "zh_TW.Big5"}, "zh"),
            ({"LANG": "ru"}, "ru"),
            ({"LANG": "uk_UA@euro"}, "uk"),
            ({"LC_ALL": "ru_RU.UTF-8", "LC_CTYPE": "cs_CZ.UTF-8", "LANG": "pl_PL.UTF-8"}, "ru"),
            ({"LC_CTYPE": "cs_CZ.UTF-8", "LANG": "pl_PL.UTF-8"}, "cs"),
            ({"LC_ALL": "", "LC_CTYPE": "", "LANG": "pl_PL.ISO-8859-2"}, "pl"),
        ]
        for locale, language in cases:
            with self.subTest(locale=locale):
                run = zuva("--json", stdin=b"plain", env=clean_environment(**locale))
                self.assertEqual(run.json()[0]["language"], language)
                self.assertEqual(run.stderr, "")

    def test_without_a_known_language_the_language_is_guessed(self):
        cases = [
            {},
            {"LANG": "C"},
            {"LANG": "POSIX"},
            {"LANG": "en_US.UTF-8"},
            {"LC_ALL": "C", "LANG": "ru_RU.UTF-8"},
            {"LC_CTYPE": "RU_ru"},
            {"LANG": "__"},
            {"LANG": "ru\n_RU\x1b[2J"},
        ]
        koi8 = sample("ru.txt", "koi8_r")
        utf8 = sample("ru.txt", "utf-8")
        for locale in cases:
            with self.subTest(locale=locale):
                env = clean_environment(**locale)
                run = zuva("--json", stdin=koi8, env=env)
                [record] = run.json()
                self.assertIn(record["language"], ["ru", "uk", "be", "bg"])
                self.assertIs(record["language_guessed"], True)
                self.assertEqual(record["names"]["zuva"], "KOI8-R")
                self.assertEqual(run.status, EXIT_RECOGNISED)
                # Guessing is the normal case: nothing says so unless asked.
                self.assertEqual(run.stderr, "")
                run = zuva("-n", "zuva", stdin=utf8, env=env)
                self.assertEqual((run.status, run.lines, run.stderr), (EXIT_RECOGNISED, ["UTF-8/LF"], ""))
                # --verbose: one line that says so and how to choose.
                run = zuva("--verbose", "-n", "zuva", stdin=utf8, env=env)
                self.assertEqual((run.status, run.lines), (EXIT_RECOGNISED, ["UTF-8/LF"]))
                self.assertEqual(run.stderr.count("\n"), 1, run.stderr)
                self.assertIn("guessing the language (or choose one with -L CODE)", run.stderr)
                self.assertNotIn("\x1b", run.stderr)

    def test_the_language_as_people_write_it(self):
        cases = [
            ("ru", "ru"),
            ("RU", "ru"),
            ("Ru", "ru"),
            ("ru_RU", "ru"),
            ("ru_RU.UTF-8", "ru"),
            ("ru-RU", "ru"),
            ("ru@latin", "ru"),
            ("russian", "ru"),
            ("Russian", "ru"),
            ("CZECH", "cs"),
            ("zh_TW.Big5", "zh"),
            ("zh-Hant", "zh"),
            ("__", "__"),
            ("none", "__"),
        ]
        koi8 = sample("ru.txt", "koi8_r")
        for written, code in cases:
            with self.subTest(written=written):
                run = zuva("-L", written, "--json", stdin=koi8)
                self.assertEqual(run.stderr, "")
                self.assertEqual(run.json()[0]["language"], code)

    def test_an_unknown_language_lists_the_codes(self):
        codes = [entry["code"] for entry in zuva("--list=languages", "--json").json()]
        run = zuva("-L", "klingon", stdin=b"plain")
        self.assertUsageError(run, "unknown language 'klingon'")
        listed = re.search(r"the languages are (.*) \(", run.stderr).group(1)
        self.assertEqual(re.split(r", | and ", listed), codes)

    def test_verbose_says_where_the_language_comes_from(self):
        cases = [
            ([], {"LANG": "cs_CZ.UTF-8"}, "zuva: the language is cs (from the locale, LANG=cs_CZ.UTF-8)"),
            (["-L", "russian"], {"LANG": "C.UTF-8"}, "zuva: the language is ru (-L russian)"),
            (["-L", "auto"], {"LANG": "ru_RU.UTF-8"}, "zuva: guessing the language (-L auto)"),
        ]
        for args, locale, notice in cases:
            with self.subTest(args=args, locale=locale):
                run = zuva("-v", *args, stdin=b"plain", env=clean_environment(**locale))
                self.assertEqual((run.status, run.stderr), (EXIT_RECOGNISED, notice + "\n"))

    def test_an_explicit_language_overrides_the_locale(self):
        for locale in ({"LANG": "cs_CZ.UTF-8"}, {"LANG": "C"}, {}):
            with self.subTest(locale=locale):
                run = zuva("-L", "ru", "--json", stdin=b"plain", env=clean_environment(**locale))
                self.assertEqual(run.json()[0]["language"], "ru")
                self.assertEqual(run.stderr, "")

    def test_no_notice_for_lists_help_and_version(self):
        for args in (["--list=languages"], ["--help"], ["--version"]):
            with self.subTest(args=args):
                run = zuva(*args, env=clean_environment())
                self.assertEqual((run.status, run.stderr), (EXIT_RECOGNISED, ""))


class TestRecursive(ToolTest):
    """-r and -R read the files under directories as grep does."""

    def make_tree(self):
        """A tree whose names sort otherwise than they were made, with a
        link to a file, one to a directory, one up to an ancestor (a loop)
        and a FIFO, which -r must not wait on."""
        top = self.directory / "tree"
        for name, data in [
            ("b/sub/cs", sample("cs.txt", "iso8859_2")),
            ("a", sample("ru.txt", "koi8_r")),
            ("b/Z", sample("uk.txt", "utf-8")),
            ("b/a.txt", sample("ru.txt", "cp1251")),
        ]:
            (top / name).parent.mkdir(parents=True, exist_ok=True)
            (top / name).write_bytes(data)
        (top / "c-file-link").symlink_to("a")
        (top / "d-dir-link").symlink_to("b/sub")
        (top / "b" / "loop").symlink_to("..")
        os.mkfifo(top / "fifo")
        return top

    def test_the_files_under_each_directory_in_the_order_of_their_names(self):
        top = self.make_tree()
        cases = [
            (["-r"], EXIT_RECOGNISED, ["a: KOI8-R/LF", "b/Z: UTF-8/LF", "b/a.txt: CP1251/LF", "b/sub/cs: ISO-8859-2/LF"]),
            (["--recursive"], EXIT_RECOGNISED, None),
            (
                ["-R"],
                EXIT_TROUBLE,
                [
                    "a: KOI8-R/LF",
                    "b/Z: UTF-8/LF",
                    "b/a.txt: CP1251/LF",
                    "b/sub/cs: ISO-8859-2/LF",
                    "c-file-link: KOI8-R/LF",
                    "d-dir-link/cs: ISO-8859-2/LF",
                ],
            ),
            (["--dereference-recursive", "-r"], EXIT_TROUBLE, None),
        ]
        expected_lines = None
        for options, status, lines in cases:
            expected_lines = lines or expected_lines
            for operand, prefix in (([str(top)], str(top) + "/"), ([str(top) + "/"], str(top) + "/"), ([], "")):
                with self.subTest(options=options, operand=operand):
                    run = zuva("-L", "auto", "-n", "zuva", *options, *operand, cwd=top)
                    self.assertEqual(run.status, status, run.stderr)
                    self.assertEqual(run.lines, [prefix + line for line in expected_lines])
                    if status == EXIT_TROUBLE:
                        # The loop, said once, and nothing read twice.
                        self.assertIn("b/loop: a link to a directory that holds it (a loop)", run.stderr)
                        self.assertEqual(run.stderr.count("\n"), 1, run.stderr)
                    else:
                        self.assertEqual(run.stderr, "")

    def test_a_directory_needs_the_option_and_the_other_files_are_still_read(self):
        top = self.make_tree()
        run = zuva("-L", "ru", "-n", "zuva", str(top / "a"), str(top / "b"), str(top / "d-dir-link"))
        self.assertEqual(run.status, EXIT_TROUBLE)
        self.assertEqual(run.lines, [f"{top}/a: KOI8-R/LF"])
        self.assertIn(f"{top}/b: Is a directory (-r reads the files under it)", run.stderr)
        self.assertIn(f"{top}/d-dir-link: Is a directory", run.stderr)

    def test_operands_that_are_links_or_files_are_read_as_named(self):
        top = self.make_tree()
        # A link given as an operand is followed; one file names no file.
        run = zuva("-r", "-L", "cs", "-n", "zuva", str(top / "d-dir-link"))
        self.assertEqual(run.lines, [f"{top}/d-dir-link/cs: ISO-8859-2/LF"])
        run = zuva("-r", "-L", "ru", "-n", "zuva", str(top / "a"))
        self.assertEqual((run.status, run.lines), (EXIT_RECOGNISED, ["KOI8-R/LF"]))

    def test_json_lines_and_unreadable_directories(self):
        top = self.make_tree()
        run = zuva("-R", "-L", "auto", "--json", str(top))
        records = run.json()
        self.assertEqual([r["file"] for r in records[:3]], [f"{top}/a", f"{top}/b/Z", f"{top}/b/a.txt"])
        [loop] = [r for r in records if "read_error" in r]
        self.assertEqual(loop["file"], f"{top}/b/loop")
        if os.geteuid() != 0:
            (top / "b" / "sub").chmod(0)
            self.addCleanup((top / "b" / "sub").chmod, 0o755)
            run = zuva("-r", "-L", "auto", "-n", "zuva", str(top / "b"))
            self.assertEqual(run.status, EXIT_TROUBLE)
            self.assertEqual(len(run.lines), 2)
            self.assertIn("b/sub: Permission denied", run.stderr)

    def test_in_place_converts_the_files_of_a_tree(self):
        top = self.make_tree()
        run = zuva("-r", "-L", "auto", "--in-place", str(top))
        self.assertEqual(run.status, EXIT_RECOGNISED, run.stderr)
        for name, text in (("a", "ru.txt"), ("b/a.txt", "ru.txt"), ("b/sub/cs", "cs.txt"), ("b/Z", "uk.txt")):
            with self.subTest(name=name):
                self.assertEqual((top / name).read_text(encoding="utf-8"), fixture_text(text))
        self.assertTrue((top / "c-file-link").is_symlink())


class TestExitStatus(ToolTest):
    def test_the_worst_outcome_decides(self):
        good = self.write("good", sample("ru.txt", "koi8_r"))
        bad = self.write("bad", b"")
        missing = str(self.directory / "missing")
        cases = [
            ([good], EXIT_RECOGNISED),
            ([good, good], EXIT_RECOGNISED),
            ([good, bad], EXIT_UNRECOGNISED),
            ([bad, good], EXIT_UNRECOGNISED),
            ([missing, good], EXIT_TROUBLE),
            ([bad, missing], EXIT_TROUBLE),
            ([missing, bad, good], EXIT_TROUBLE),
        ]
        for files, status in cases:
            with self.subTest(files=[pathlib.Path(f).name for f in files]):
                run = zuva("-L", "ru", *files)
                self.assertEqual(run.status, status)
                self.assertEqual(len(run.lines), sum(f != missing for f in files))

    def test_each_line_is_written_as_soon_as_it_is_known(self):
        # The second input is a pipe that stays silent until the first
        # line has arrived: a tool that held its output back would never
        # send it, and the wait below would end empty.
        good = self.write("good", sample("ru.txt", "koi8_r"))
        fifo = str(self.directory / "fifo")
        os.mkfifo(fifo)
        tool = subprocess.Popen(
            [ARGS.zuva, "-L", "ru", "-n", "zuva", good, fifo],
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            env=clean_environment(),
        )
        try:
            ready, _, _ = select.select([tool.stdout], [], [], 60)
            first = tool.stdout.readline() if ready else b""
        finally:
            with open(fifo, "wb") as writer:
                writer.write(sample("ru.txt", "cp1251"))
            rest, errors = tool.communicate(timeout=120)
        self.assertEqual(first.decode(), f"{good}: KOI8-R/LF\n")
        self.assertEqual(rest.decode(), f"{fifo}: CP1251/LF\n")
        self.assertEqual((tool.returncode, errors), (EXIT_RECOGNISED, b""))

    def test_a_reader_that_has_gone_ends_the_run_quietly(self):
        good = self.write("good", sample("ru.txt", "koi8_r"))
        for ignore_sigpipe in (False, True):
            with self.subTest(ignore_sigpipe=ignore_sigpipe):
                reader, writer = os.pipe()
                os.close(reader)
                completed = subprocess.run(
                    [ARGS.zuva, "-L", "ru", good, good],
                    stdout=writer,
                    stderr=subprocess.PIPE,
                    env=clean_environment(),
                    preexec_fn=(lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN)) if ignore_sigpipe else None,
                )
                os.close(writer)
                self.assertEqual(completed.stderr, b"")
                expected = EXIT_TROUBLE if ignore_sigpipe else -signal.SIGPIPE
                self.assertEqual(completed.returncode, expected)

    def test_a_failed_write_is_an_error(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        with open("/dev/full", "wb") as full:
            completed = subprocess.run(
                [ARGS.zuva, "-L", "ru", "--list=aliases"], stdout=full, stderr=subprocess.PIPE, env=clean_environment()
            )
        self.assertEqual(completed.returncode, EXIT_TROUBLE)
        self.assertIn(b"write error", completed.stderr)
        # Said once, at the first line that could not be written.
        good = self.write("good", sample("ru.txt", "koi8_r"))
        with open("/dev/full", "wb") as full:
            completed = subprocess.run(
                [ARGS.zuva, "-L", "ru", good, good], stdout=full, stderr=subprocess.PIPE, env=clean_environment()
            )
        self.assertEqual(completed.returncode, EXIT_TROUBLE)
        self.assertEqual(completed.stderr, b"zuva: write error: No space left on device\n")


def png_image(width, height):
    """A PNG image of a colour gradient."""
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = b"".join(
        b"\0" + bytes(v for x in range(width) for v in (x * 8 % 256, y * 8 % 256, (x ^ y) * 4 % 256))
        for y in range(height)
    )
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


class TestBinaryData(ToolTest):
    """Binary data is said to be binary; text in UTF-16 or UTF-32, whose
    units hold NUL and control bytes, never is."""

    @staticmethod
    def binaries():
        """Real binaries: programs, compressed text, an image, zeros."""
        import gzip
        import zlib

        text = sample("ru.txt", "koi8_r")
        found = {"the zuva program": pathlib.Path(ARGS.zuva).read_bytes()}
        for program in ("/bin/ls", "/bin/true", os.path.realpath(sys.executable)):
            if os.path.isfile(program):
                found[program] = pathlib.Path(program).read_bytes()
        found["gzip"] = gzip.compress(text * 4, mtime=0)
        found["a PNG image"] = png_image(32, 32)
        found["zeros"] = bytes(64)
        found["every byte"] = bytes(range(256)) * 4
        return found

    @staticmethod
    def wide_texts():
        """UTF-16 and UTF-32 in both byte orders, with and without a mark,
        an emoji (a surrogate pair in UTF-16) among the letters."""
        text = fixture_text("ru.txt") + "😀\n"
        texts = {codec: text.encode(codec) for codec in ("utf-16", "utf-16-le", "utf-16-be", "utf-32", "utf-32-le", "utf-32-be")}
        texts["short utf-16-le"] = "Hi\n".encode("utf-16-le")
        texts["cut utf-16-be"] = text.encode("utf-16-be")[:-1]
        return texts

    def test_binaries_are_binary_in_every_language(self):
        for name, data in self.binaries().items():
            path = self.write("binary", data)
            for language in ("auto", "ru", "cs", "zh", "__"):
                with self.subTest(binary=name, language=language):
                    run = zuva("-L", language, path)
                    self.assertEqual((run.status, run.lines), (EXIT_UNRECOGNISED, ["Binary data"]), run.stderr)
                    [record] = zuva("-L", language, "--json", path).json()
                    self.assertIs(record["binary"], True)
        # JSON keeps the library's reason beside the command's verdict.
        [record] = zuva("-L", "ru", "--json", stdin=bytes(64)).json()
        self.assertEqual((record["binary"], record["charset"], record["error"]["message"]), (True, -1, FILTERED))

    def test_wide_text_is_never_binary(self):
        # Without the multibyte tests the analysis finds nothing in them,
        # yet they are not binary data.
        for name, data in self.wide_texts().items():
            for options in ([], ["--no-multibyte"], ["-L", "cs"]):
                with self.subTest(text=name, options=options):
                    run = zuva(*options, "--json", stdin=data)
                    [record] = run.json()
                    self.assertIs(record["binary"], False)
                    [line] = zuva(*options, stdin=data).lines
                    self.assertNotIn("Binary", line)

    def test_text_with_the_control_bytes_of_text_is_not_binary(self):
        # Overstruck manual pages, terminal colours, page ends and the SUB
        # that ends old DOS files; and text that holds a NUL and still
        # reads as text mixed with binary data keeps its answer.
        plain = fixture_text("ru.txt").encode("koi8_r")
        cases = [
            b"N\bNA\bAM\bME\bE\n" + plain,
            b"\x1b[1;31m" + plain + b"\x1b[0m\f\x1a",
            b"\a\v" + plain,
        ]
        for data in cases:
            with self.subTest(data=data[:12]):
                [record] = zuva("-L", "ru", "--json", stdin=data).json()
                self.assertEqual((record["binary"], record["names"]["zuva"]), (False, "KOI8-R"))
        [record] = zuva("-L", "ru", "--json", stdin=plain + b"\0\0\0\0").json()
        self.assertIs(record["binary"], False)
        self.assertGreaterEqual(record["confidence"], 0.5)

    def test_text_that_is_not_recognised_is_not_binary(self):
        for args, data in [
            (["-L", "ru", "--classic", "--threshold=1000"], sample("ru.txt", "koi8_r")),
            (["-L", "__"], sample("ru.txt", "koi8_r")),
            ([], b""),
        ]:
            with self.subTest(args=args):
                run = zuva(*args, stdin=data)
                self.assertEqual(run.status, EXIT_UNRECOGNISED)
                self.assertTrue(run.lines[0].startswith(UNRECOGNIZED + " ("), run.lines)
                [record] = zuva(*args, "--json", stdin=data).json()
                self.assertIs(record["binary"], False)


class TestByteOrderMark(ToolTest):
    MARK = "; Starts with a byte-order mark"

    def test_the_mark_of_the_answer_is_reported(self):
        text = fixture_text("ru.txt")
        mark = "\ufeff" + text
        cases = [
            ("utf-8", mark.encode("utf-8"), True),
            ("utf-8", text.encode("utf-8"), False),
            ("utf-16-le", mark.encode("utf-16-le"), True),
            ("utf-16-be", mark.encode("utf-16-be"), True),
            ("utf-16-be", text.encode("utf-16-be"), False),
            ("utf-32-le", mark.encode("utf-32-le"), True),
            ("utf-32-be", mark.encode("utf-32-be"), True),
            ("utf-32-le", text.encode("utf-32-le"), False),
            ("koi8_r", text.encode("koi8_r"), False),
            # The mark's bytes read as 8-bit letters are no mark.
            ("cp1251", b"\xef\xbb\xbf" + text.encode("cp1251"), False),
        ]
        for codec, data, marked in cases:
            with self.subTest(codec=codec, marked=marked):
                [line] = zuva("-L", "ru", stdin=data).lines
                self.assertEqual(line.endswith(self.MARK), marked, line)
                [record] = zuva("-L", "ru", "--json", stdin=data).json()
                self.assertIs(record["byte_order_mark"], marked)
                # --name prints names alone, for scripts to use.
                [name] = zuva("-L", "ru", "-n", "zuva", stdin=data).lines
                self.assertNotIn("mark", name)


class TestDoubleUtf8(ToolTest):
    def test_doubly_encoded_text_names_its_charset(self):
        text = fixture_text("ru.txt")
        for codec, charset in (("cp1251", "CP1251"), ("koi8_r", "KOI8-R")):
            with self.subTest(charset=charset):
                doubled = text.encode("utf-8").decode(codec).encode("utf-8")
                run = zuva("-L", "ru", "--double-utf8", stdin=doubled)
                [line] = run.lines
                self.assertRegex(line, f"; doubly encoded from .*{charset}")
                [record] = zuva("-L", "ru", "--double-utf8", "--json", stdin=doubled).json()
                self.assertIn(charset, [c["zuva"] for c in record["double_utf8"]["candidates"]])

    def test_other_inputs(self):
        utf8 = sample("ru.txt", "utf-8")
        cases = [
            ("ru", utf8, "UTF-8/LF; not doubly encoded", {"candidates": []}),
            ("ru", sample("ru.txt", "koi8_r"), "KOI8-R/LF", None),
            ("__", utf8, "UTF-8/LF; no 8-bit charsets to check for double encoding", None),
            # GBK, Big5 and HZ are multibyte: nothing to check either.
            ("zh", sample("zh_hans.txt", "utf-8"), "UTF-8/LF; no 8-bit charsets to check for double encoding", None),
        ]
        for language, data, line, record in cases:
            with self.subTest(line=line):
                self.assertEqual(zuva("-L", language, "-n", "zuva", "--double-utf8", stdin=data).lines, [line])
                [result] = zuva("-L", language, "--double-utf8", "--json", stdin=data).json()
                self.assertEqual(result["double_utf8"], record)

    def test_without_the_option_there_is_no_check(self):
        [record] = zuva("-L", "ru", "--json", stdin=sample("ru.txt", "utf-8")).json()
        self.assertNotIn("double_utf8", record)


class TestLists(ToolTest):
    def test_text_and_json_lists_agree(self):
        for what in ("languages", "charsets", "aliases", "surfaces"):
            with self.subTest(what=what):
                text = zuva(f"--list={what}")
                records = zuva("-l", what, "--json").json()
                self.assertEqual(text.status, EXIT_RECOGNISED)
                heading = 1 if what in ("charsets", "surfaces") else 0
                self.assertEqual(len(text.lines), len(records) + heading)

    def test_languages(self):
        languages = zuva("--list=languages", "--json").json()
        charsets = zuva("--list=charsets", "--json").json()
        self.assertEqual(languages[-1], {"code": "__", "name": "none", "charsets": [], "charset_names": []})
        by_code = {entry["code"]: entry for entry in languages}
        self.assertEqual(by_code["ru"]["charset_names"], ["KOI8-R", "CP1251", "ISO-8859-5", "IBM866", "maccyr"])
        self.assertEqual(by_code["sl"]["name"], "slovene")
        for entry in languages:
            names = [charsets[i]["names"]["zuva"] for i in entry["charsets"]]
            self.assertEqual(names, entry["charset_names"])
        text = zuva("--list=languages").lines
        self.assertRegex(text[-1], r"^__\s+none\s+\(multibyte")
        self.assertRegex(next(l for l in text if l.startswith("ru ")), r"^ru\s+russian\s+KOI8-R CP1251 ")

    def test_charsets(self):
        charsets = zuva("--list=charsets", "--json").json()
        self.assertEqual([c["charset"] for c in charsets], list(range(len(charsets))))
        koi8u = next(c for c in charsets if c["names"]["zuva"] == "KOI8-U")
        self.assertEqual(koi8u["flag_names"], ["8bit", "fixed", "regular"])
        self.assertEqual(koi8u["natural_surface_names"], ["CRLF"])
        ucs2 = next(c for c in charsets if c["names"]["zuva"] == "UCS-2")
        self.assertEqual((ucs2["natural_surface"], ucs2["natural_surface_names"]), (0, []))
        text = zuva("--list=charsets").lines
        self.assertEqual(text[0].split()[:7], ["id", "zuva", "rfc1345", "cstocs", "iconv", "mime", "flags"])
        row = next(l for l in text if " KOI8-U " in l).split()
        self.assertEqual(row[1:6], ["KOI8-U", "KOI8-U", "-", "-", "KOI8-U"])

    def test_aliases_and_surfaces(self):
        aliases = {a["zuva"]: a["aliases"] for a in zuva("--list=aliases", "--json").json()}
        self.assertEqual(aliases["KOI8-U"], ["KOI8-U"])
        self.assertEqual(aliases["ASCII"][:3], ["367", "7bit", "ANSI_X3.4-1968"])
        self.assertIn("KOI8-U: KOI8-U", zuva("--list=aliases").lines)
        surfaces = zuva("--list=surfaces", "--json").json()
        by_bit = {s["bit"]: s for s in surfaces}
        self.assertEqual(by_bit[4], {"bit": 4, "name": "CRLF", "human": "CRLF line terminators"})
        self.assertIsNone(by_bit[8]["name"])
        self.assertEqual(by_bit[256]["name"], "qp")


class TestHelpAndVersion(ToolTest):
    def test_version_is_the_librarys(self):
        header = (pathlib.Path(ARGS.source_dir) / "include" / "zuva.h").read_text()
        parts = [re.search(rf"#define ZUVA_VERSION_{p} (\d+)", header).group(1) for p in ("MAJOR", "MINOR", "PATCH")]
        for option in ("-V", "--version"):
            run = zuva(option)
            self.assertEqual((run.status, run.lines), (EXIT_RECOGNISED, ["zuva " + ".".join(parts)]))

    def test_help_and_manual_page_document_every_option(self):
        run = zuva("--help")
        self.assertEqual(run.status, EXIT_RECOGNISED)
        self.assertEqual(zuva("-h").stdout, run.stdout)
        manual = (pathlib.Path(ARGS.source_dir) / "cli" / "zuva.1").read_text().replace("\\-", "-")
        options = re.findall(r"--[a-z0-9-]+", run.stdout)
        self.assertIn("--double-utf8", options)
        for option in options:
            with self.subTest(option=option):
                self.assertIn(option, manual)
        self.assertIn("Usage: zuva", run.stdout)


    def test_the_manual_page_lists_every_charset(self):
        manual = (pathlib.Path(ARGS.source_dir) / "cli" / "zuva.1").read_text().replace("\\-", "-")
        section = manual.split(".SH CHARSETS", 1)[1].split(".SH ", 1)[0]
        listed = re.findall(r"[A-Za-z0-9_-]+", section)
        for charset in zuva("--list=charsets", "--json").json():
            with self.subTest(charset=charset["names"]["zuva"]):
                self.assertEqual(listed.count(charset["names"]["zuva"]), 1)

    def test_the_manual_page_gives_the_defaults_of_the_help(self):
        # The help takes them from the library and the tool's limits.
        help_text = " ".join(zuva("--help").stdout.split())
        manual = " ".join((pathlib.Path(ARGS.source_dir) / "cli" / "zuva.1").read_text().split())
        significant = re.search(r"--significant=N minimum number of significant characters \((\d+)\)", help_text)
        threshold = re.search(r"--threshold=X .*? at least 1 \(([0-9.]+)\)", help_text)
        stream = re.search(r"and (\d+)M of a pipe", help_text)
        min_confidence = re.search(r"--min-confidence=X .*? \(([0-9.]+)\)", help_text)
        self.assertIn(f"from 0 to 1; {min_confidence.group(1)} by default", manual)
        self.assertIn(f"needs; {significant.group(1)} by default", manual)
        self.assertIn(f"second best's; {threshold.group(1)} by default", manual)
        self.assertIn(f"the first {stream.group(1)} MiB are read", manual)
        self.assertEqual(STREAM_LIMIT, int(stream.group(1)) << 20)


class TestExamples(ToolTest):
    def test_examples_are_what_their_generator_writes(self):
        source = pathlib.Path(ARGS.source_dir)
        subprocess.run(
            [sys.executable, str(source / "tools" / "make_examples.py"), "--output", str(self.directory)], check=True
        )
        committed = sorted(p.name for p in (source / "examples").glob("*.txt"))
        self.assertEqual(sorted(p.name for p in self.directory.iterdir()), committed)
        for name in committed:
            with self.subTest(name=name):
                self.assertEqual((self.directory / name).read_bytes(), (source / "examples" / name).read_bytes())

    def test_each_example_gets_the_answer_its_name_gives(self):
        for path in sorted((pathlib.Path(ARGS.source_dir) / "examples").glob("*.txt")):
            language, *encoding = path.name[: -len(".txt")].split(".")
            with self.subTest(example=path.name):
                run = zuva("-L", language, "-n", "zuva", str(path))
                self.assertEqual((run.status, run.lines), (EXIT_RECOGNISED, ["/".join(encoding)]))


class TestInstalled(ToolTest):
    def test_the_installed_tool_runs_and_has_its_manual_page(self):
        prefix = self.directory / "prefix"
        subprocess.run(
            [ARGS.cmake, "--install", ARGS.build_dir, "--prefix", str(prefix)], check=True, capture_output=True
        )
        [tool] = list(prefix.glob("bin/zuva"))
        self.assertTrue(list(prefix.glob("share/man/man1/zuva.1")))
        env = clean_environment()
        env.pop("LD_LIBRARY_PATH", None)
        run = zuva("-L", "ru", "-n", "zuva", stdin=sample("ru.txt", "koi8_r"), binary=str(tool), env=env)
        self.assertEqual(run.lines, ["KOI8-R/LF"])


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ("--zuva", "--zuva-small-limit", "--change-on-read", "--source-dir", "--build-dir", "--cmake"):
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
