"""zuva.detect and detect_file against the C library; the errors; threads;
buffers of every kind; the catalogue."""

from __future__ import annotations

import array
import errno
import mmap
import os
import pathlib
import pickle
import signal
import subprocess
import threading
from collections import defaultdict

import pytest

import zuva
from conftest import C_ANSWERS, Sample, c_answers, edge_samples, fixture_samples, fifo_without_writer, fifo_written

# Option sets that change the answers, each compared with the C library.
OPTION_SETS = [
    {},
    {"refined": False},
    {"refined": False, "threshold": 3.0},
    {"threshold": 3.0},
    {"ambiguity": True, "significant": 1},
    {"significant": 2000},
    {"multibyte": False},
    {"filtering": False, "garbage_test": False},
    {"interpreted_surfaces": False, "termination_strictness": False},
]


def by_language(samples):
    grouped = defaultdict(list)
    for sample in samples:
        grouped[sample.language].append(sample)
    return grouped


def answer_of(result: zuva.Result):
    charset = result.charset
    return (-1 if charset is None else charset.id, result.surface_bits, result.error_code)


@pytest.mark.parametrize("options", OPTION_SETS, ids=lambda o: ",".join(o) or "defaults")
def test_answers_equal_the_c_librarys(samples, options, tmp_path):
    grouped = by_language(samples)
    grouped[zuva.AUTO] = [s._replace(language=zuva.AUTO) for s in samples[::7]]
    for language, group in grouped.items():
        group = group + edge_samples(language)
        expected = c_answers(group, tmp_path, language, options)
        got = [answer_of(zuva.detect(s.data, s.language, **options)) for s in group]
        assert got == expected, language


def test_detect_file_answers_as_detect(samples, tmp_path):
    for number, sample in enumerate(samples[::5]):
        path = tmp_path / f"{number}.txt"
        path.write_bytes(sample.data)
        from_file = zuva.detect_file(path, sample.language)
        assert from_file == zuva.detect(sample.data, sample.language), sample.label
        assert from_file.size == len(sample.data)
        assert zuva.detect_file(str(path).encode(), sample.language) == from_file


# ------------------------------------------------------------------
# Files that are not regular: read up to a limit, waited on for a time.

PIPED = 300  # copies of the KOI8-R sample: more than the first 64 KiB block


# (the writer's wait, its stall after writing, read_limit, read_timeout,
# the bytes analysed (None: all), truncated)
PIPE_CASES = {
    # A pipe tells no size: the buffer grows as the bytes come.
    "to the end": (0.0, None, None, 5.0, None, False),
    "writer late": (0.3, None, None, 5.0, None, False),
    "limited": (0.0, None, 70000, 5.0, 70000, True),
    "limit at the end": (0.0, None, "all", 5.0, None, False),
    "writer stalls": (0.0, 30.0, None, 1.0, None, True),
}


@pytest.mark.parametrize("case", PIPE_CASES.values(), ids=PIPE_CASES.keys())
def test_a_pipe_is_read_to_its_end_or_limit(tmp_path, case):
    wait, stall, limit, timeout, analysed, truncated = case
    data = koi8r_sample() * PIPED
    limit = len(data) if limit == "all" else limit
    with fifo_written(tmp_path, data, wait, stall) as fifo:
        result = zuva.detect_file(fifo, "ru", read_limit=limit, read_timeout=timeout)
    analysed = len(data) if analysed is None else analysed
    assert answer_of(result) == answer_of(zuva.detect(data[:analysed], "ru"))
    assert (result.size, result.truncated) == (analysed, truncated)


def test_a_pipe_without_a_writer_times_out(tmp_path):
    with fifo_without_writer(tmp_path) as fifo:
        for timeout in (0, 0.2):
            with pytest.raises(TimeoutError, match=f"nothing came to read within {timeout} s") as caught:
                zuva.detect_file(fifo, "ru", read_timeout=timeout)
            assert caught.value.errno == errno.ETIMEDOUT and caught.value.filename == os.fsencode(fifo)


def test_ctrl_c_stops_the_wait_for_a_pipe(tmp_path):
    main = threading.get_ident()
    interrupt = threading.Timer(0.2, signal.pthread_kill, (main, signal.SIGINT))
    with fifo_without_writer(tmp_path) as fifo, pytest.raises(KeyboardInterrupt):
        interrupt.start()
        zuva.detect_file(fifo, "ru", read_timeout=None)
    interrupt.join()


# (path, read_limit, the bytes analysed, truncated); "sample" is a regular
# file of the KOI8-R sample.  A device is read as far as the command reads
# it, 64 MiB.
LIMITED_FILES = {
    "device, default limit": ("/dev/zero", None, 64 << 20, True),
    "device, small limit": ("/dev/zero", 4096, 4096, True),
    "empty device": ("/dev/null", None, 0, False),
    "regular, limited": ("sample", 100, 100, True),
    "regular, limit at the end": ("sample", "size", "size", False),
    "regular, limit beyond the library's": ("sample", 10**400, "size", False),
}


@pytest.mark.parametrize("case", LIMITED_FILES.values(), ids=LIMITED_FILES.keys())
def test_files_are_read_up_to_the_limit(tmp_path, case):
    path, limit, analysed, truncated = case
    data = koi8r_sample()
    if path == "sample":
        path = tmp_path / "sample.txt"
        path.write_bytes(data)
    limit, analysed = (len(data) if n == "size" else n for n in (limit, analysed))
    result = zuva.detect_file(path, "ru", read_limit=limit)
    assert (result.size, result.truncated) == (analysed, truncated)
    if path != "/dev/zero":
        assert answer_of(result) == answer_of(zuva.detect(data[:analysed], "ru"))


def test_result_reads_as_the_library_names_it():
    text = (pathlib.Path(__file__).parents[2] / "examples" / "ru.KOI8-R.LF.txt").read_bytes()
    result = zuva.detect(text.replace(b"\n", b"\r\n"), "ru")
    assert result
    assert result.charset is zuva.Charset("KOI8-R")
    assert [s.name for s in result.surfaces] == ["CRLF"]
    assert result.surfaces[0].human == "CRLF line terminators"
    assert result.encoding_name == "KOI8-R/CRLF"
    assert (result.error, result.error_code, result.language) == (None, 0, "ru")
    assert (result.confidence, result.candidates) == (None, None)


def test_failed_result_says_why():
    result = zuva.detect(b"", "cs")
    assert not result
    assert result.charset is None and result.surfaces == () and result.encoding_name is None
    assert result.error == "Sample is empty" and result.error_code != 0


def test_auto_decides_the_language():
    koi8r = zuva.detect(koi8r_sample())
    assert koi8r.charset is zuva.Charset("KOI8-R") and koi8r.language == "ru"
    utf8 = zuva.detect("Příliš žluťoučký kůň úpěl ďábelské ódy.\n".encode("utf-8") * 3)
    assert utf8.charset is zuva.Charset("UTF-8") and utf8.language == zuva.languages()[-1].code
    assert zuva.detect(b"").language is None


@pytest.mark.parametrize("language", ["ru", "cs", "zh", zuva.AUTO])
def test_candidates_equal_the_c_librarys(samples, language, tmp_path):
    group = [s for s in samples if s.language == language or language == zuva.AUTO][::9]
    group += edge_samples(language)
    expected = c_answers(group, tmp_path, language, {"candidates": True})
    for sample, answer in zip(group, expected):
        result = zuva.detect(sample.data, language, candidates=True)
        assert answer_of(result) == answer[:3], sample.label
        listed = [(c.charset.id, sum(s.bit for s in c.surfaces), c.confidence, c.language) for c in result.candidates]
        assert listed == list(answer[3:]), sample.label
        assert result.confidence == (answer[3][2] if result else None), sample.label
    assert any(len(answer) > 4 for answer in expected)


# ------------------------------------------------------------------
# Errors: ValueError for values, TypeError for types, never a crash.


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda: zuva.detect(b"x", "xx"), ValueError),
        (lambda: zuva.detect(b"x", ""), ValueError),
        (lambda: zuva.detect(b"x", "ru\0"), ValueError),
        (lambda: zuva.detect(b"x", None), TypeError),
        (lambda: zuva.detect(b"x", b"ru"), TypeError),
        (lambda: zuva.detect("text", "ru"), TypeError),
        (lambda: zuva.detect(None, "ru"), TypeError),
        (lambda: zuva.detect(12, "ru"), TypeError),
        (lambda: zuva.detect(b"x", "ru", threshold=0.5), ValueError),
        (lambda: zuva.detect(b"x", "ru", threshold=float("nan")), ValueError),
        (lambda: zuva.detect(b"x", "ru", significant=0), ValueError),
        (lambda: zuva.detect(b"x", "ru", significant=-1), ValueError),
        (lambda: zuva.detect(b"x", "ru", significant=2**32), ValueError),
        (lambda: zuva.detect(b"x", "ru", significant=2**80), ValueError),
        (lambda: zuva.detect(b"x", "ru", significant=3.0), TypeError),
        (lambda: zuva.detect(b"x", "ru", significant=True), TypeError),
        (lambda: zuva.detect(b"x", "ru", threshold="2"), TypeError),
        (lambda: zuva.detect(b"x", "ru", multibyte="yes"), TypeError),
        (lambda: zuva.detect(b"x", "ru", multibyte=None), TypeError),
        (lambda: zuva.detect(b"x", "ru", no_such_option=1), TypeError),
        (lambda: zuva.detect(b"x", "ru", refined="yes"), TypeError),
        (lambda: zuva.detect_file("/nonexistent/file", "ru"), FileNotFoundError),
        (lambda: zuva.detect_file(pathlib.Path(__file__).parent, "ru"), IsADirectoryError),
        (lambda: zuva.detect_file("a\0b", "ru"), ValueError),
        (lambda: zuva.detect_file(42, "ru"), TypeError),
        (lambda: zuva.Charset("no such charset"), ValueError),
        (lambda: zuva.Charset(""), ValueError),
        (lambda: zuva.Charset("koi8\0r"), ValueError),
        (lambda: zuva.Charset(len(zuva.charsets())), ValueError),
        (lambda: zuva.Charset(-1), ValueError),
        (lambda: zuva.Charset(1.0), TypeError),
        (lambda: zuva.Charset(None), TypeError),
        (lambda: zuva.Surface("no such surface"), ValueError),
        (lambda: zuva.Surface(3), ValueError),
        (lambda: zuva.Surface(b"LF"), TypeError),
        (lambda: zuva.Language("xx"), ValueError),
        (lambda: zuva.Language(42), TypeError),
        (lambda: zuva.Language(b"ru"), TypeError),
    ],
)
def test_errors(call, error):
    with pytest.raises(error):
        call()


# What fails before reaching the library: each a TypeError or ValueError
# with a message that names the argument, never the RuntimeError of a
# failed conversion.
LONE_SURROGATE = "\udcff"
ARGUMENT_ERRORS = [
    (lambda: zuva.detect(b"x", LONE_SURROGATE), ValueError, "language contains a lone surrogate"),
    (lambda: zuva.detect(b"x", "ru", threshold=10**400), ValueError, "threshold must be a finite number"),
    (lambda: zuva.detect(b"x", "ru", threshold=-(10**400)), ValueError, "threshold must be a finite number"),
    (lambda: zuva.detect(b"x", "ru", threshold=float("inf")), ValueError, "threshold must be a finite number"),
    (lambda: zuva.detect(b"x", "ru", threshold=0.5), ValueError, "threshold must be a finite number, at least 1.0"),
    (lambda: zuva.detect(b"x", "ru", threshold=None), TypeError, "threshold must be float, not NoneType"),
    (lambda: zuva.detect(b"x", "ru", significant=10**400), ValueError, "significant must be between"),
    (lambda: zuva.detect(b"x", "ru", **{LONE_SURROGATE: 1}), TypeError, "unexpected keyword argument"),
    (lambda: zuva.detect_file("/dev/null", "ru", read_limit=0), ValueError, "read_limit must be at least 1"),
    (lambda: zuva.detect_file("/dev/null", "ru", read_limit=-(10**400)), ValueError, "read_limit must be at least"),
    (lambda: zuva.detect_file("/dev/null", "ru", read_limit=True), TypeError, "read_limit must be int or None"),
    (lambda: zuva.detect_file("/dev/null", "ru", read_limit=1.5), TypeError, "read_limit must be int or None"),
    (lambda: zuva.detect_file("/dev/null", "ru", read_limit="1K"), TypeError, "read_limit must be int or None"),
    (lambda: zuva.detect_file("/dev/null", "ru", read_timeout=-1), ValueError, "read_timeout must be at least 0"),
    (lambda: zuva.detect_file("/dev/null", "ru", read_timeout=-(10**400)), ValueError, "read_timeout must be"),
    (lambda: zuva.detect_file("/dev/null", "ru", read_timeout=float("nan")), ValueError, "read_timeout must be"),
    (lambda: zuva.detect_file("/dev/null", "ru", read_timeout="1"), TypeError, "read_timeout must be a number"),
    (lambda: zuva.detect_file("/dev/null", "ru", read_timeout=False), TypeError, "read_timeout must be a number"),
    (lambda: zuva.detect_file("/dev/null", LONE_SURROGATE), ValueError, "language contains a lone surrogate"),
    (lambda: zuva.decode(b"x", "ru", errors=LONE_SURROGATE), ValueError, "errors contains a lone surrogate"),
    (lambda: zuva.decode(b"x", "ru", min_confidence=1.5), ValueError, "min_confidence must be from 0 to 1"),
    (lambda: zuva.decode(b"x", "ru", min_confidence=-0.1), ValueError, "min_confidence must be from 0 to 1"),
    (lambda: zuva.decode(b"x", "ru", min_confidence=float("nan")), ValueError, "min_confidence must be from 0"),
    (lambda: zuva.decode(b"x", "ru", min_confidence=None), TypeError, "min_confidence must be float"),
    (lambda: zuva.Charset(LONE_SURROGATE), ValueError, "name contains a lone surrogate"),
    (lambda: zuva.Surface(LONE_SURROGATE), ValueError, "name contains a lone surrogate"),
    (lambda: zuva.Language(LONE_SURROGATE), ValueError, "language contains a lone surrogate"),
    (lambda: zuva.surfaces(-1), ValueError, "bits of no surface"),
    (lambda: zuva.surfaces(1 << 13), ValueError, "bits of no surface"),
    (lambda: zuva.surfaces(1 << 64), ValueError, "bits of no surface"),
    (lambda: zuva.surfaces(2.0), TypeError, "surface bits are an int"),
    (lambda: zuva.surfaces(True), TypeError, "surface bits are an int"),
]


@pytest.mark.parametrize("call, error, message", ARGUMENT_ERRORS, ids=[m for _, _, m in ARGUMENT_ERRORS])
def test_argument_errors_say_what_is_wrong(call, error, message):
    with pytest.raises(error, match=message):
        call()


def test_a_refused_option_leaves_the_next_call_at_the_defaults():
    sample = (pathlib.Path(__file__).parents[2] / "examples" / "cs.ISO-8859-2.LF.txt").read_bytes()
    # The classic decisions, which the threshold changes here.
    before = zuva.detect(sample, "cs", refined=False)
    with pytest.raises(ValueError):
        zuva.detect(sample, "cs", refined=False, significant=5, threshold=0.1)
    assert zuva.detect(sample, "cs", refined=False) == before
    assert zuva.detect(sample, "cs", refined=False, threshold=3.0) != before


# ------------------------------------------------------------------
# Threads: every thread has its analysers; answers are the same.


def test_eight_threads_give_the_answers_of_one():
    samples = fixture_samples()[::3]
    expected = [zuva.detect(s.data, s.language) for s in samples]
    answers = [None] * 8
    start = threading.Barrier(8)

    def work(slot):
        start.wait()
        got = []
        for _ in range(3):
            got = [zuva.detect(s.data, s.language) for s in reversed(samples)][::-1]
        answers[slot] = got

    threads = [threading.Thread(target=work, args=(slot,)) for slot in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert all(got == expected for got in answers)


# ------------------------------------------------------------------
# Buffers: whatever exports contiguous bytes, read in place.


def koi8r_sample() -> bytes:
    return (pathlib.Path(__file__).parents[2] / "examples" / "ru.KOI8-R.LF.txt").read_bytes()


def as_mmap(data: bytes, tmp_path: pathlib.Path):
    path = tmp_path / "sample"
    path.write_bytes(data)
    with open(path, "rb") as file:
        return mmap.mmap(file.fileno(), 0, access=mmap.ACCESS_READ)


def test_buffers_of_every_kind_give_the_same_answer(tmp_path):
    data = koi8r_sample()
    expected = zuva.detect(data, "ru")
    assert expected.charset is zuva.Charset("KOI8-R")
    numpy = pytest.importorskip("numpy")
    views = {
        "bytearray": bytearray(data),
        "memoryview": memoryview(data),
        "memoryview slice": memoryview(b"\0" * 7 + data + b"\0" * 5)[7:-5],
        "memoryview of bytearray": memoryview(bytearray(data)),
        "mmap": as_mmap(data, tmp_path),
        "array": array.array("B", data),
        "numpy": numpy.frombuffer(data, dtype=numpy.uint8),
    }
    for kind, view in views.items():
        assert zuva.detect(view, "ru") == expected, kind


def test_wide_items_are_read_as_their_bytes():
    data = koi8r_sample()
    data = data[: len(data) // 4 * 4]
    words = array.array("I")
    words.frombytes(data)
    assert zuva.detect(words, "ru") == zuva.detect(data, "ru")


def test_the_buffer_is_never_written():
    # Quoted-printable decoding and filters work on a private copy.
    data = bytearray(edge_samples("cs")[-1].data)
    kept = bytes(data)
    assert zuva.detect(data, "cs").error_code == zuva.detect(kept, "cs").error_code
    assert data == kept


def test_non_contiguous_buffers_are_refused():
    with pytest.raises(BufferError):
        zuva.detect(memoryview(koi8r_sample())[::2], "ru")


def test_the_buffer_is_let_go_after_the_call():
    # A bytearray cannot grow while a buffer of it is held.
    data = bytearray(koi8r_sample())
    zuva.detect(data, "ru")
    with pytest.raises(ValueError):
        zuva.detect(data, "xx")
    data.extend(b"more")


# ------------------------------------------------------------------
# The catalogue: every name from the C library.


def test_charset_names_are_the_c_librarys():
    lines = subprocess.run([C_ANSWERS, "--names"], check=True, capture_output=True, text=True).stdout
    styles = ["zuva", "rfc1345", "cstocs", "iconv", "human", "mime"]
    for line in lines.splitlines():
        number, *names = line.split("\t")
        charset = zuva.charsets()[int(number)]
        assert charset.id == int(number)
        assert [charset.names[s] or "-" for s in styles] == names
        assert [getattr(charset, s) or "-" for s in styles] == names
    assert len(lines.splitlines()) == len(zuva.charsets())


def test_every_alias_finds_its_charset():
    for charset in zuva.charsets():
        assert charset.aliases
        for alias in charset.aliases:
            assert zuva.Charset(alias) is charset
            assert zuva.Charset(alias.lower().replace("-", "_")) is charset
        assert zuva.Charset(charset.id) is charset
        assert pickle.loads(pickle.dumps(charset)) is charset


def test_languages_and_their_charsets():
    languages = zuva.languages()
    codes = [language.code for language in languages]
    assert {"ru", "cs", "zh"} <= set(codes) and len(set(codes)) == len(codes)
    assert zuva.Language("ru").english_name == "russian"
    assert zuva.Charset("KOI8-R") in zuva.Language("ru").charsets
    assert languages[-1].charsets == ()


def test_surfaces_by_name_and_bit():
    for surface in zuva.surfaces():
        assert zuva.Surface(surface.bit) is surface
        if surface.name:
            assert zuva.Surface(surface.name) is surface
        assert surface.human
        assert pickle.loads(pickle.dumps(surface)) is surface
    crlf, qp = zuva.Surface("CRLF"), zuva.Surface("qp")
    assert zuva.surfaces(crlf.bit | qp.bit) == (crlf, qp)
    assert zuva.surfaces(0) == ()
    assert zuva.Charset("CP1251").natural_surfaces == (crlf,)
