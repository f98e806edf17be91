#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets (fuzz/corpus/<target>/seed-*).

The samples are the test fixtures' texts (tests/fixtures/text), encoded
with Python's own codecs in every 8-bit charset that can hold them and in
the Unicode forms, plus the other classes of sample the analysis tells
apart.  Run it by hand after a change to the fixtures or to the input
layout of a target; it replaces the seed-* files and leaves the regress-*
inputs of past findings alone.  Python standard library only.
"""

import codecs
import pathlib
import quopri

ROOT = pathlib.Path(__file__).resolve().parent.parent
FIXTURES = ROOT / "tests" / "fixtures" / "text"
CORPUS = ROOT / "fuzz" / "corpus"

# The order of zuva_get_languages(): the first header byte is an index
# into it.  A seed whose index has gone stale is still a valid input.
LANGUAGES = ["be", "bg", "cs", "et", "hr", "hu", "lt", "lv", "pl", "ru", "sk", "sl", "uk", "zh", "__"]

# 8-bit codecs of Python that match charsets of the library.
EIGHT_BIT_CODECS = [
    "iso8859_2", "iso8859_4", "iso8859_5", "iso8859_13", "iso8859_16", "cp1125", "cp1250", "cp1251",
    "cp1257", "cp852", "cp855", "cp775", "cp866", "koi8_r", "koi8_u", "mac_latin2", "mac_cyrillic",
]
UNICODE_CODECS = ["utf_8", "utf_7", "utf_16_le", "utf_16_be", "utf_32_le", "utf_32_be"]

# fuzz_analyse: option bits of the second header byte, and the third byte
# for a significance of 10 and the default threshold.
MULTIBYTE, INTERPRETED, AMBIGUITY, FILTERING, GARBAGE, STRICT, CONST, REFINED = 1, 2, 4, 8, 16, 32, 64, 128
DEFAULTS = MULTIBYTE | INTERPRETED | FILTERING | GARBAGE | STRICT | CONST
DEFAULT_TUNING = (3 << 5) | 9
# fuzz_double_utf8: the threshold index of 1.4142.
DEFAULT_THRESHOLD = 3

EIGHT_BIT_CHARS = 300
UNICODE_CHARS = 100

# Czech letters as (La)TeX control sequences.
TEX = {
    "á": "\\'a", "é": "\\'e", "í": "\\'{\\i}", "ó": "\\'o", "ú": "\\'u", "ý": "\\'y", "ů": "\\r{u}",
    "č": "\\v{c}", "ď": "\\v{d}", "ě": "\\v{e}", "ň": "\\v{n}", "ř": "\\v{r}", "š": "\\v{s}",
    "ť": "\\v{t}", "ž": "\\v{z}", "Č": "\\v{C}", "Ř": "\\v{R}", "Š": "\\v{S}", "Ž": "\\v{Z}",
}


def text_of(name, chars):
    return (FIXTURES / f"{name}.txt").read_text(encoding="utf-8")[:chars]


def encoded(text, codec):
    try:
        return text.encode(codec)
    except UnicodeEncodeError:
        return None


def analyse_seed(language, sample, options=DEFAULTS, tuning=DEFAULT_TUNING):
    return bytes([LANGUAGES.index(language), options, tuning]) + sample


def analyse_seeds():
    seeds = {}
    for language in LANGUAGES[:13]:
        text = text_of(language, EIGHT_BIT_CHARS)
        for codec in EIGHT_BIT_CODECS:
            sample = encoded(text, codec)
            if sample is not None:
                seeds[f"{language}-{codec}"] = analyse_seed(language, sample)
        short = text_of(language, UNICODE_CHARS)
        seeds[f"{language}-utf_8"] = analyse_seed(language, short.encode("utf_8"))
    # Every Unicode form for a Latin and a Cyrillic language.
    for language in ["cs", "ru"]:
        short = text_of(language, UNICODE_CHARS)
        for codec in UNICODE_CODECS:
            seeds[f"{language}-{codec}"] = analyse_seed(language, short.encode(codec))
        seeds[f"{language}-utf_8-crlf"] = analyse_seed(language, short.replace("\n", "\r\n").encode("utf_8"))
        seeds[f"{language}-utf_8-qp"] = analyse_seed(language, quopri.encodestring(short.encode("utf_8")))

    for codec in ["gbk", "hz", "utf_8"]:
        seeds[f"zh-{codec}"] = analyse_seed("zh", text_of("zh_hans", UNICODE_CHARS).encode(codec))
    seeds["zh-big5"] = analyse_seed("zh", text_of("zh_hant", UNICODE_CHARS).encode("big5"))
    seeds["__-utf_8"] = analyse_seed("__", text_of("ru", UNICODE_CHARS).encode("utf_8"))
    seeds["__-koi8_r"] = analyse_seed("__", text_of("ru", UNICODE_CHARS).encode("koi8_r"))

    czech = text_of("cs", EIGHT_BIT_CHARS)
    russian = text_of("ru", EIGHT_BIT_CHARS)
    latin2 = czech.encode("iso8859_2")
    seeds["cs-iso8859_2-qp"] = analyse_seed("cs", quopri.encodestring(latin2))
    seeds["cs-ascii"] = analyse_seed("cs", b"Plain seven-bit text\nwith two lines\n")
    seeds["cs-tex"] = analyse_seed("cs", "".join(TEX.get(c, c) for c in czech).encode("ascii", "replace"))
    seeds["cs-binary-noise"] = analyse_seed("cs", latin2[:100] + b"\x00\x01\x02\x1b[0m" + latin2[100:])
    frame = "┌──────┐\n│" + russian[:60] + "│\n└──────┘\n"
    seeds["ru-box-koi8_r"] = analyse_seed("ru", frame.encode("koi8_r", "replace"))
    seeds["ru-box-cp866"] = analyse_seed("ru", frame.encode("cp866", "replace"))

    # The same kinds of sample under other options and the in-place entry.
    cp1250 = czech.encode("cp1250")
    seeds["cs-cp1250-in-place"] = analyse_seed("cs", cp1250, DEFAULTS & ~CONST)
    seeds["cs-cp1250-ambiguity"] = analyse_seed("cs", cp1250, DEFAULTS | AMBIGUITY, (0 << 5) | 2)
    seeds["cs-binary-noise-unfiltered"] = analyse_seed("cs", seeds["cs-binary-noise"][3:], DEFAULTS & ~FILTERING)
    seeds["cs-utf_8-cut-off-lax"] = analyse_seed("cs", czech.encode("utf_8")[:-1], DEFAULTS & ~STRICT)
    seeds["cs-iso8859_2-qp-in-place"] = analyse_seed("cs", quopri.encodestring(latin2), DEFAULTS & ~CONST)
    # The refined decisions on an 8-bit, a quoted-printable, a UTF-8, a
    # UTF-16 and a Chinese sample.
    seeds["ru-cp1251-refined"] = analyse_seed("ru", russian.encode("cp1251"), DEFAULTS | REFINED)
    seeds["cs-iso8859_2-qp-refined"] = analyse_seed("cs", quopri.encodestring(latin2), DEFAULTS | REFINED)
    seeds["ru-utf_8-refined"] = analyse_seed("ru", russian.encode("utf_8"), DEFAULTS | REFINED)
    seeds["ru-utf_16_le-refined"] = analyse_seed(
        "ru", text_of("ru", UNICODE_CHARS).encode("utf_16_le"), DEFAULTS | REFINED)
    seeds["zh-gbk-refined"] = analyse_seed("zh", text_of("zh_hans", UNICODE_CHARS).encode("gbk"), DEFAULTS | REFINED)
    seeds["empty"] = analyse_seed("cs", b"")
    return seeds


# fuzz_candidates: an even first byte analyses without a language
# ("auto"), an odd one as the language at index (byte >> 1).
def candidates_seed(language, sample, options=DEFAULTS, tuning=DEFAULT_TUNING):
    first = 0 if language == "auto" else 2 * LANGUAGES.index(language) + 1
    return bytes([first, options, tuning]) + sample


def example(name):
    return (ROOT / "examples" / name).read_bytes()


def candidates_seeds():
    seeds = {}
    # Answers that the byte models rate below other charsets, whose
    # candidates were out of order; and the examples whose candidates
    # changed with the refined decisions set after a classic analysis.
    seeds["cs-refined-macce"] = candidates_seed("cs", b"zuk.\xa4\n", DEFAULTS | REFINED)
    seeds["auto-refined-iso8859_13"] = candidates_seed("auto", b"@\x60end.\r\xf9", DEFAULTS | REFINED)
    seeds["ru-koi8_r-example"] = candidates_seed("ru", example("ru.KOI8-R.LF.txt"))
    seeds["ru-big5-example"] = candidates_seed("ru", example("zh.BIG5.LF.txt"))
    # Real text in each of its language's charsets, told nothing about
    # the language, in both ways of deciding, short and long.
    for language in LANGUAGES[:13]:
        for chars in (12, EIGHT_BIT_CHARS):
            text = text_of(language, chars)
            for codec in EIGHT_BIT_CODECS:
                sample = encoded(text, codec)
                if sample is None or max(sample, default=0) < 0x80:
                    continue
                for mode, options in (("classic", DEFAULTS), ("refined", DEFAULTS | REFINED)):
                    seeds[f"auto-{language}-{codec}-{chars}-{mode}"] = candidates_seed("auto", sample, options)
    # The multibyte encodings, Chinese, quoted-printable, a failure, and
    # nothing at all.
    russian = text_of("ru", UNICODE_CHARS)
    for codec in ["utf_8", "utf_16_le", "utf_32_be", "utf_7"]:
        seeds[f"auto-ru-{codec}"] = candidates_seed("auto", russian.encode(codec), DEFAULTS | REFINED)
    seeds["auto-zh-gbk"] = candidates_seed("auto", text_of("zh_hans", UNICODE_CHARS).encode("gbk"))
    seeds["auto-zh-big5"] = candidates_seed("auto", text_of("zh_hant", UNICODE_CHARS).encode("big5"))
    seeds["zh-gbk"] = candidates_seed("zh", text_of("zh_hans", UNICODE_CHARS).encode("gbk"))
    seeds["auto-cs-iso8859_2-qp"] = candidates_seed("auto", quopri.encodestring(text_of("cs", 100).encode("iso8859_2")))
    seeds["ru-koi8_r-no-winner"] = candidates_seed(
        "ru", text_of("ru", EIGHT_BIT_CHARS).encode("koi8_r"), DEFAULTS & ~GARBAGE, (7 << 5) | 9)
    seeds["auto-empty"] = candidates_seed("auto", b"")
    return seeds


def doubly_encoded(text, codec):
    """UTF-8 read as `codec` and encoded to UTF-8 again, or None."""
    try:
        return text.encode("utf_8").decode(codec).encode("utf_8")
    except UnicodeDecodeError:
        return None


def double_utf8_seeds():
    seeds = {}
    for language in LANGUAGES[:13]:
        text = text_of(language, UNICODE_CHARS)
        header = bytes([LANGUAGES.index(language), DEFAULT_THRESHOLD])
        seeds[f"{language}-utf_8"] = header + text.encode("utf_8")
        for codec in EIGHT_BIT_CODECS:
            sample = doubly_encoded(text, codec) if encoded(text, codec) is not None else None
            if sample is not None:
                seeds[f"{language}-twice-{codec}"] = header + sample
    seeds["zh-utf_8"] = bytes([LANGUAGES.index("zh"), DEFAULT_THRESHOLD]) + text_of("zh_hans", 60).encode("utf_8")
    seeds["ascii"] = bytes([LANGUAGES.index("ru"), DEFAULT_THRESHOLD]) + b"only ASCII here"
    seeds["empty"] = bytes([LANGUAGES.index("ru"), DEFAULT_THRESHOLD])
    return seeds


def names_seeds():
    names = [
        "KOI8-R/CRLF", "utf8/LF/qp", "UCS-2/21", "UCS-4/4321", "ISO-8859-2", "ISO-8859-2/CR/LF",
        "ISO-8859-2/21/4321", "ISO-8859-2/LF/LF", "ISO-8859-2/", "ISO-8859-2/xyz", "xyz/CRLF", "/CRLF",
        "ISO 8859-2", "KOI8/R", "--", "", "koi", "UTF-8x", "unknown", "u.t.f.8", "T-1", "latin-2", "TF8",
        "10646", "windows-1257", "Cr-Lf", "CR LF", "windows-1251/crlf//qp", "macce/CR/qp/", "KEYBCS2\xff",
    ]
    return {f"{i:02d}": name.encode("latin-1") for i, name in enumerate(names)}



# fuzz_convert: the header is a charset byte (identifier + 1), a surface
# byte (bits 0-2 line ends, 0x08 PERM_21, 0x10 PERM_4321, 0x20 PERM_MIX,
# 0x40 QP) and a flag byte.  Every charset byte gets every sample, so that
# each decoder starts from text of every family.
CONVERT_CHARSET_BYTES = 33
CONVERT_LF, CONVERT_21, CONVERT_QP = 0x02, 0x08, 0x40
CONVERT_REPLACE = 4
CONVERT_CHARS = 40


def convert_samples():
    russian = text_of("ru", CONVERT_CHARS)
    czech = text_of("cs", CONVERT_CHARS)
    chinese = text_of("zh_hans", CONVERT_CHARS // 2)
    return {
        "cp1251": (CONVERT_LF, 0, russian.encode("cp1251")),
        "utf16le": (CONVERT_LF | CONVERT_21, 0, "\ufeff".encode("utf_16_le") + russian.encode("utf_16_le")),
        "utf8": (CONVERT_LF, CONVERT_REPLACE, czech.encode("utf_8") + b"\xff"),
        "gbk": (CONVERT_LF, 0, chinese.encode("gbk")),
        "hz": (CONVERT_LF, CONVERT_REPLACE, chinese.encode("hz")),
        "tex": (CONVERT_LF, 0, "".join(TEX.get(c, c) for c in czech).encode("ascii")),
        "qp": (CONVERT_LF | CONVERT_QP, 0, quopri.encodestring(czech.encode("iso8859_2"))),
    }


def convert_seeds():
    seeds = {}
    for name, (surface, flags, text) in convert_samples().items():
        for charset in range(CONVERT_CHARSET_BYTES):
            seeds[f"{name}-{charset:02d}"] = bytes([charset, surface, flags]) + text
    return seeds


# fuzz_cli_arguments: the arguments, each ended by a zero byte, naming the
# files that the target makes: "a" (KOI8-R, with a second name "b"),
# "k.txt" (7-bit text with "=XX"), "q.txt" (quoted-printable Slovak),
# "u.txt" (UTF-32 with a stray tail), "empty" and the directory "d".
CLI_ARGUMENT_LISTS = [
    "-L ru --in-place a",
    "-L ru --in-place --break-links --backup a",
    "-L ru --in-place --backup=.orig --lf a b",
    "-L auto --in-place k.txt",
    "-L auto --in-place --backup --lf k.txt q.txt u.txt empty d",
    "-L sk --to-utf8 q.txt",
    "-L ru -n zuva u.txt",
    "-L ru --lenient-end --in-place u.txt",
    "-L cs --name=zuva --candidates=7 a",
    "-L auto --json --candidates q.txt k.txt missing d",
    "-L auto --min-confidence=1 a",
    "-L auto --min-confidence=0.5 --to-utf8 --force a",
    "--min-confidence=2 a",
    "--min-confidence=nan a",
    "--threshold=inf a",
    "--candidates=0 a",
    "--significant=0 --classic --ambiguous a",
    "--read-limit=16 --in-place a",
    "--in-place -",
    "--to-utf8 --break-links a",
    "--json --name=mime a",
    "--double-utf8 -L ru a",
    "--list=charsets --json",
    "--help",
    "-- -L a",
    "-r -L ru --in-place --backup a d",
    "-R -L auto -n zuva",
    "-r --json --candidates 3 d k.txt",
]


def cli_arguments_seeds():
    seeds = {f"{i:02d}": b"\0".join(arguments.encode() for arguments in line.split(" "))
             for i, line in enumerate(CLI_ARGUMENT_LISTS)}
    seeds["not-utf8-language"] = b"-L\0\xff\0a"
    seeds["no-arguments"] = b""
    return seeds


# fuzz_cli_in_place: the first header byte holds the language (an index
# into CLI_LANGUAGES) and options, the second one more options; the rest
# is the file.
CLI_LANGUAGES = ["ru", "cs", "auto", "zh", "sk", "uk", "pl", "__"]
IN_PLACE_LF, IN_PLACE_BACKUP, IN_PLACE_CLASSIC, IN_PLACE_FORCE, IN_PLACE_ANY_CONFIDENCE = 0x08, 0x10, 0x20, 0x40, 0x80
SECOND_NAME, BREAK_LINKS, OLDER_BACKUP, NO_INTERPRETED, LENIENT_END, READ_LIMIT, DROP_BOM = (
    0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40)

# Japanese in Shift_JIS, which the library has neither the language nor
# the charset of; and French in windows-1252, whose language it lacks.
JAPANESE = "昨日の夜、私たちは古い町を長い間散歩しました。通りはほとんど人がいなくて、小さな喫茶店だけに明かりがついていました。\n"
FRENCH = ("Hier soir, nous nous sommes promenés longtemps dans la vieille ville. Les rues étaient presque "
          "désertes ; seuls quelques cafés restaient éclairés.\n")


def in_place_seed(language, text, options=0, more=0):
    return bytes([CLI_LANGUAGES.index(language) | options, more]) + text


def cli_in_place_seeds():
    russian = text_of("ru", CONVERT_CHARS * 4)
    slovak_qp = b"Minul=E9 leto sme str=E1vili v=\n\nhor=E1ch. Ka=BEd=FD de=F2=\n"
    utf32_tail = ("Вчера вечером.\n" * 9).encode("utf-32") + b"A\0"
    return {
        "key-hex": in_place_seed("auto", b"key=DEADBEEF\n"),
        "colour": in_place_seed("auto", b"bg=FF0000\n", IN_PLACE_BACKUP),
        "slovak-qp": in_place_seed("sk", slovak_qp),
        "czech-qp": in_place_seed("cs", quopri.encodestring(text_of("cs", CONVERT_CHARS * 4).encode("iso8859_2"))),
        "utf32-tail": in_place_seed("ru", utf32_tail),
        "utf32-tail-lenient": in_place_seed("ru", utf32_tail, 0, LENIENT_END),
        "second-name": in_place_seed("ru", russian.encode("koi8_r"), 0, SECOND_NAME),
        "second-name-broken": in_place_seed("ru", russian.encode("koi8_r"), IN_PLACE_BACKUP, SECOND_NAME | BREAK_LINKS),
        "older-backup": in_place_seed("ru", russian.encode("koi8_r"), IN_PLACE_BACKUP, OLDER_BACKUP),
        "crlf-to-lf": in_place_seed("ru", russian.replace("\n", "\r\n").encode("cp1251"), IN_PLACE_LF),
        "utf8-crlf": in_place_seed("auto", russian.replace("\n", "\r\n").encode("utf_8"), IN_PLACE_LF | IN_PLACE_BACKUP),
        "utf8-mark": in_place_seed("cs", "\ufeff".encode("utf_8") + text_of("cs", CONVERT_CHARS).encode("utf_8")),
        "utf16-no-mark": in_place_seed("ru", russian.encode("utf_16_le")),
        "japanese": in_place_seed("auto", JAPANESE.encode("shift_jis"), IN_PLACE_BACKUP),
        "japanese-forced": in_place_seed("auto", JAPANESE.encode("shift_jis"), IN_PLACE_FORCE),
        "french": in_place_seed("auto", FRENCH.encode("cp1252"), IN_PLACE_BACKUP),
        "gbk-classic": in_place_seed("zh", text_of("zh_hans", CONVERT_CHARS).encode("gbk"), IN_PLACE_CLASSIC),
        "candidates-unsorted": in_place_seed("cs", b"zuk.\xa4\n", IN_PLACE_ANY_CONFIDENCE),
        "candidates-auto": in_place_seed("auto", b"@\x60end.\r\xf9", IN_PLACE_ANY_CONFIDENCE, NO_INTERPRETED),
        "utf8-beyond-read-limit": in_place_seed("ru", b"line one\r\n" * 10, IN_PLACE_LF, READ_LIMIT),
        "empty": in_place_seed("ru", b""),
        # A UTF-8 mark stays unless dropped, also where the analysis
        # converts (a NUL in the text); binary data stays, forced or not.
        "utf8-mark-lf": in_place_seed("ru", b"\xef\xbb\xbf" + russian.encode("utf-8"), IN_PLACE_LF),
        "utf8-mark-dropped": in_place_seed("ru", b"\xef\xbb\xbf" + russian.encode("utf-8"), 0, DROP_BOM),
        "utf8-mark-nul": in_place_seed("cs", b"\xef\xbb\xbf" + text_of("cs", CONVERT_CHARS).encode("utf-8") + b"\0\n"),
        "utf8-mark-nul-dropped": in_place_seed(
            "cs", b"\xef\xbb\xbf" + text_of("cs", CONVERT_CHARS).encode("utf-8") + b"\0\n", 0, DROP_BOM),
        "binary-forced": in_place_seed("ru", bytes(range(256)) * 2, IN_PLACE_FORCE),
        "binary-strings": in_place_seed("ru", b"\x7fELF\2\1\1\0" + b"\0" * 24 + russian.encode("cp1251")[:200]
                                        + b"\0\0\x01\x02", IN_PLACE_FORCE),
    }


def write(target, seeds):
    directory = CORPUS / target
    directory.mkdir(parents=True, exist_ok=True)
    for stale in directory.glob("seed-*"):
        stale.unlink()
    for name, data in sorted(seeds.items()):
        (directory / f"seed-{name}").write_bytes(data)


def main():
    codecs.lookup("hz")  # present in every CPython, but say so early if not
    write("analyse", analyse_seeds())
    # The loop target reads the analysis target's inputs.
    write("loops", analyse_seeds())
    write("double_utf8", double_utf8_seeds())
    write("names", names_seeds())
    write("convert", convert_seeds())
    write("cli_arguments", cli_arguments_seeds())
    write("cli_in_place", cli_in_place_seeds())
    write("candidates", candidates_seeds())


if __name__ == "__main__":
    main()
