#!/usr/bin/env python3
"""Builds the development corpus of the accuracy report from real text in
Debian packages, one UTF-8 file of running text per language.

Sources, by language:
  cs, hu, pl, ru, uk, zh  the manual pages of manpages-cs, -hu, -pl, -ru,
                          -uk, -zh (zh: zh_CN for simplified, zh_TW for
                          traditional characters)
  cs, sk, pl, ru, zh      the fortunes-cs (Czech and Slovak), -pl, -ru, -zh
                          collections
  be, bg, et, hr, lt, lv, sl
                          the word lists of hunspell-be, -bg, -hr, -lt, -lv,
                          -sl and myspell-et, turned into running text

Languages that the library does not know, for the accuracy of its answers
on text it has no model of (and the calibration of their confidence):
  da, de, el, es, fi, fr, id, it, ja, mk, nb, nl, pt, ro, sr, sv, tr, vi
                          the manual pages of manpages-da, -de, …, -vi
                          (pt: manpages-pt-br)
  de, es, it, pt, eo, ga  the fortunes-de, -es, -it, -br (Brazilian
                          Portuguese), -eo and -ga collections
  ar, ca, el, he, is, ko, th, tr
                          the word lists of hunspell-ar, -ca, -el, -he, -is,
                          -ko, -th and -tr (Korean syllables composed from the
                          list's jamo)

Translation catalogues (.mo/.po) are never read: they are kept for an
independent check.

A package that is missing is installed when installing it brings in
nothing but the package itself; otherwise (the fortunes need fortune-mod,
the dictionaries dictionaries-common, and those pull in text-conversion
libraries that the corpus has no use for) the package alone is downloaded
and unpacked into the output directory, which is all that reading its
files needs.

Output: OUTPUT/<lang>.txt (zh: zh_hans.txt and zh_hant.txt), paragraphs
separated by blank lines, LF line ends.  The texts are not committed.

Usage: build_corpus.py OUTPUT_DIR
"""

import gzip
import pathlib
import random
import re
import subprocess
import sys
import unicodedata

PACKAGES = [
    "manpages-cs", "manpages-hu", "manpages-pl", "manpages-ru", "manpages-uk", "manpages-zh",
    "fortunes-cs", "fortunes-pl", "fortunes-ru", "fortunes-zh",
    "hunspell-be", "hunspell-bg", "hunspell-hr", "hunspell-lt", "hunspell-lv", "hunspell-sl", "myspell-et",
]

# Languages the library does not know: (language, manual-page package and
# its locale directory, fortune package and its directory).
UNKNOWN_PROSE = [
    ("da", "manpages-da", "da", None, None), ("de", "manpages-de", "de", "fortunes-de", "de"),
    ("el", "manpages-el", "el", None, None), ("es", "manpages-es", "es", "fortunes-es", "es"),
    ("fi", "manpages-fi", "fi", None, None), ("fr", "manpages-fr", "fr", None, None),
    ("id", "manpages-id", "id", None, None), ("it", "manpages-it", "it", "fortunes-it", "it"),
    ("ja", "manpages-ja", "ja", None, None), ("mk", "manpages-mk", "mk", None, None),
    ("nb", "manpages-nb", "nb", None, None), ("nl", "manpages-nl", "nl", None, None),
    ("pt", "manpages-pt-br", "pt_BR", "fortunes-br", "fortunes"), ("ro", "manpages-ro", "ro", None, None),
    ("sr", "manpages-sr", "sr", None, None), ("sv", "manpages-sv", "sv", None, None),
    ("tr", "manpages-tr", "tr", None, None), ("vi", "manpages-vi", "vi", None, None),
    ("eo", None, None, "fortunes-eo", "eo"), ("ga", None, None, "fortunes-ga", "ga"),
]
UNKNOWN_WORD_LISTS = [("ar", "hunspell-ar", "ar.dic"), ("ca", "hunspell-ca", "ca.dic"),
                      ("el", "hunspell-el", "el_GR.dic"), ("he", "hunspell-he", "he_IL.dic"),
                      ("is", "hunspell-is", "is_IS.dic"), ("ko", "hunspell-ko", "ko.dic"),
                      ("th", "hunspell-th", "th_TH.dic"), ("tr", "hunspell-tr", "tr_TR.dic")]
UNKNOWN_PACKAGES = sorted({row[i] for row in UNKNOWN_PROSE for i in (1, 3) if row[i]} |
                          {package for _, package, _ in UNKNOWN_WORD_LISTS})

# Enough text per language for many samples of 5000 characters, small
# enough that the report builds its samples in seconds.
MAX_CHARACTERS = 1_500_000

# Word lists become sentences of this many words, paragraphs of this many
# sentences: about the shape of ordinary prose.
SENTENCE_WORDS = (4, 14)
PARAGRAPH_SENTENCES = (2, 6)
# One word in this many is followed by a comma.
COMMA_EVERY = 9
# The same text on every run.
WORD_LIST_SEED = 17


# ---- getting the packages ----


def simulated_installs(package):
    """The packages that installing `package` would install."""
    out = subprocess.run(
        ["apt-get", "-s", "install", "--no-install-recommends", package],
        capture_output=True,
        text=True,
        check=True,
    ).stdout
    return [line.split()[1] for line in out.splitlines() if line.startswith("Inst ")]


def is_installed(package):
    status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package], capture_output=True, text=True)
    return status.stdout == "install ok installed"


def unpack_alone(package, root):
    """Downloads `package` without its dependencies and unpacks it into `root`."""
    debs = root.parent / "debs"
    debs.mkdir(parents=True, exist_ok=True)
    if not any(debs.glob(package + "_*.deb")):
        subprocess.run(["apt-get", "download", package], cwd=debs, check=True, capture_output=True)
    deb = next(debs.glob(package + "_*.deb"))
    subprocess.run(["dpkg-deb", "-x", str(deb), str(root)], check=True)


def package_files(package, output):
    """The files of `package`: installed ones, or unpacked under OUTPUT/unpacked/PACKAGE."""
    unpacked = output / "unpacked" / package
    if not is_installed(package) and not unpacked.exists():
        if simulated_installs(package) == [package]:
            subprocess.run(["apt-get", "install", "-y", "--no-install-recommends", package], check=True,
                           capture_output=True)
        else:
            unpack_alone(package, unpacked)
    if unpacked.exists():
        return sorted(p for p in unpacked.rglob("*") if p.is_file() and not p.is_symlink())
    listed = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True, check=True).stdout
    paths = (pathlib.Path(line) for line in listed.splitlines())
    return sorted(p for p in paths if p.is_file() and not p.is_symlink())


# ---- manual pages ----

ROFF_GLYPHS = {
    "lq": "“", "rq": "”", "Bq": "„", "bq": "‚", "oq": "‘", "cq": "’", "Fo": "«", "Fc": "»",
    "fo": "‹", "fc": "›", "em": "—", "en": "–", "hy": "-", "bu": "•", "co": "©", "rg": "®",
    "tm": "™", "de": "°", "mu": "×", "aq": "'", "dq": '"', "ti": "~", "ha": "^", "rs": "\\",
    "ga": "`", "sc": "§", "pl": "+", "mi": "-", "eq": "=", "sl": "/", "ba": "|", "at": "@",
    "sh": "#", "lB": "[", "rB": "]", "lC": "{", "rC": "}", "la": "⟨", "ra": "⟩", "->": "→",
    "<-": "←", "<=": "≤", ">=": "≥", "ua": "↑", "da": "↓", "dg": "†", "ps": "¶", "Eu": "€",
    "ct": "¢", "Po": "£", "Ye": "¥", "ss": "ß", "aa": "´", "ad": "¨", "`a": "à", "'a": "á",
    "'e": "é", "'o": "ó", "'i": "í", "'u": "ú", ":u": "ü", ":o": "ö", ":a": "ä",
}
ROFF_STRINGS = {"lq": "“", "rq": "”", "Tm": "™", "R": "®"}

# Requests whose arguments are text (font changes, headings); every other
# request is dropped.
TEXT_REQUESTS = {"SH", "SS", "B", "I", "BI", "IB", "BR", "RB", "IR", "RI", "SM", "SB", "UR", "MT"}
# Blocks of code, tables and equations, which are no prose.
SKIPPED_BLOCKS = {"EX": "EE", "TS": "TE", "EQ": "EN", "nf": "fi", "de": ".."}


def roff_glyph(name):
    if name.startswith("u") and re.fullmatch(r"u[0-9A-Fa-f]{4,5}", name):
        return chr(int(name[1:], 16))
    return ROFF_GLYPHS.get(name, "")


def roff_inline(line):
    """The text of one line of roff, escapes resolved or dropped."""
    line = re.sub(r'\\".*', "", line)
    line = re.sub(r"\\\((..)", lambda m: roff_glyph(m.group(1)), line)
    line = re.sub(r"\\\[([^\]]*)\]", lambda m: roff_glyph(m.group(1)), line)
    line = re.sub(r"\\\*(\((..)|\[([^\]]*)\]|(.))",
                  lambda m: ROFF_STRINGS.get(m.group(2) or m.group(3) or m.group(4), ""), line)
    line = re.sub(r"\\f(\(..|\[[^\]]*\]|.)", "", line)
    line = re.sub(r"\\s[-+]?(\d|\(\d\d|\[\d+\])", "", line)
    line = re.sub(r"\\[hvwlLxbDoZ]'[^']*'", "", line)
    line = re.sub(r"\\[kn]\(?.?.?", "", line)
    line = line.replace("\\-", "-").replace("\\e", "\\").replace("\\ ", " ").replace("\\~", " ")
    line = re.sub(r"\\[&%c|^,/:!{}0]", "", line)
    line = re.sub(r"\\(.)", r"\1", line)
    return line


def request_text(line):
    name, _, rest = line[1:].strip().partition(" ")
    if name not in TEXT_REQUESTS:
        return None
    return roff_inline(rest.replace('"', ""))


def manual_page_text(source):
    """Running text of a manual page: its paragraphs, code and tables left out."""
    paragraphs, current, skip_until = [], [], None
    for line in source.splitlines():
        if skip_until is not None:
            if line.startswith("." + skip_until) or (skip_until == ".." and line.startswith("..")):
                skip_until = None
            continue
        if line.startswith((".", "'")):
            name = line[1:].strip().split(" ")[0] if line[1:].strip() else ""
            if name in SKIPPED_BLOCKS:
                skip_until = SKIPPED_BLOCKS[name]
                continue
            text = request_text(line)
            if text is None or name in ("SH", "SS"):
                if current:
                    paragraphs.append(" ".join(current))
                    current = []
            if text:
                (paragraphs.append(text) if name in ("SH", "SS") else current.append(text))
            continue
        text = roff_inline(line).strip()
        if text:
            current.append(text)
    if current:
        paragraphs.append(" ".join(current))
    return [re.sub(r"\s+", " ", p).strip() for p in paragraphs if p.strip()]


def manual_pages(files):
    for path in files:
        if path.suffix != ".gz" or "/man/" not in str(path):
            continue
        try:
            source = gzip.decompress(path.read_bytes()).decode("utf-8")
        except (UnicodeDecodeError, OSError, EOFError):
            continue
        if source.lstrip().startswith(".so "):
            continue
        yield manual_page_text(source)


# ---- fortunes ----

ANSI_ESCAPE = re.compile("\x1b\\[[0-9;]*m")


def fortune_files(files, names):
    """The fortune collections among `files` whose names are in `names`."""
    for path in files:
        if "/games/fortunes/" not in str(path) or path.name not in names:
            continue
        try:
            yield path.read_bytes().decode("utf-8")
        except UnicodeDecodeError:
            continue


def fortune_paragraphs(text):
    """Each fortune as one paragraph, its lines kept."""
    for fortune in re.split(r"^%\s*$", ANSI_ESCAPE.sub("", text), flags=re.M):
        lines = [line.rstrip() for line in fortune.strip("\n").splitlines()]
        lines = [line for line in lines if line.strip()]
        if lines:
            yield "\n".join(lines)


# ---- word lists ----


def dictionary_words(dic_path):
    aff = dic_path.with_suffix(".aff").read_bytes().decode("latin-1")
    match = re.search(r"^SET\s+(\S+)", aff, flags=re.M)
    encoding = match.group(1) if match else "utf-8"
    # ISO8859-15 and the like: Python's names spell them iso8859_15.
    encoding = re.sub(r"(?i)^iso8859-", "iso8859_", encoding)
    lines = dic_path.read_bytes().decode(encoding).splitlines()[1:]
    words = []
    for line in lines:
        # NFC: the Korean list spells its syllables in jamo.
        word = unicodedata.normalize("NFC", line.split("/")[0].split()[0]) if line.strip() else ""
        if word.isalpha() and len(word) > 1:
            words.append(word)
    return words


def word_list_text(words):
    """Sentences of words drawn from the list, the same on every run."""
    chooser = random.Random(WORD_LIST_SEED)
    paragraphs, length = [], 0
    while length < MAX_CHARACTERS:
        sentences = []
        for _ in range(chooser.randint(*PARAGRAPH_SENTENCES)):
            chosen = [chooser.choice(words) for _ in range(chooser.randint(*SENTENCE_WORDS))]
            text = ""
            for k, word in enumerate(chosen):
                text += (word[0].upper() + word[1:]) if k == 0 else " " + word
                if k + 1 < len(chosen) and chooser.randrange(COMMA_EVERY) == 0:
                    text += ","
            sentences.append(text + ".")
        paragraph = " ".join(sentences)
        paragraphs.append(paragraph)
        length += len(paragraph)
    return paragraphs


# ---- languages ----


def limited(paragraph_lists):
    """Paragraphs from the lists, taken in turn, up to MAX_CHARACTERS."""
    out, length = [], 0
    iterators = [iter(p) for p in paragraph_lists]
    while iterators and length < MAX_CHARACTERS:
        for it in list(iterators):
            paragraph = next(it, None)
            if paragraph is None:
                iterators.remove(it)
                continue
            out.append(paragraph)
            length += len(paragraph)
    return out


def manual_paragraphs(files, locale):
    return [p for page in manual_pages(f for f in files if f"/man/{locale}/" in str(f)) for p in page]


def fortune_set(files, names):
    return [p for text in fortune_files(files, names) for p in fortune_paragraphs(text)]


def fortune_names(files, directory):
    return {f.name for f in files if f.parent.name == directory and f.suffix not in (".dat", ".u8")}


def word_list_paragraphs(files, dic):
    dic_path = next(f for f in files if f.name == dic)
    return word_list_text(dictionary_words(dic_path))


# The Slovak collection among the Czech fortunes.
SLOVAK_FORTUNES = {"klasik-sk"}
CHINESE_FORTUNES = {"chinese", "tang300", "song100"}
WORD_LISTS = [("be", "hunspell-be", "be_BY.dic"), ("bg", "hunspell-bg", "bg_BG.dic"),
              ("hr", "hunspell-hr", "hr_HR.dic"), ("lt", "hunspell-lt", "lt_LT.dic"),
              ("lv", "hunspell-lv", "lv_LV.dic"), ("sl", "hunspell-sl", "sl_SI.dic"),
              ("et", "myspell-et", "et_EE.dic")]


def corpus_texts(output):
    files = {package: package_files(package, output) for package in PACKAGES + UNKNOWN_PACKAGES}
    man = lambda lang: manual_paragraphs(files["manpages-" + lang], lang)  # noqa: E731
    czech = fortune_names(files["fortunes-cs"], "cs") - SLOVAK_FORTUNES
    texts = {
        "cs": [man("cs"), fortune_set(files["fortunes-cs"], czech)],
        "sk": [fortune_set(files["fortunes-cs"], SLOVAK_FORTUNES)],
        "hu": [man("hu")],
        "pl": [man("pl"), fortune_set(files["fortunes-pl"], fortune_names(files["fortunes-pl"], "pl"))],
        "ru": [man("ru"), fortune_set(files["fortunes-ru"], fortune_names(files["fortunes-ru"], "ru"))],
        "uk": [man("uk")],
        "zh_hans": [manual_paragraphs(files["manpages-zh"], "zh_CN"),
                    fortune_set(files["fortunes-zh"], CHINESE_FORTUNES)],
        "zh_hant": [manual_paragraphs(files["manpages-zh"], "zh_TW")],
    }
    for lang, package, dic in WORD_LISTS:
        texts[lang] = [word_list_paragraphs(files[package], dic)]
    for lang, man_package, locale, fortune_package, directory in UNKNOWN_PROSE:
        sources = texts.setdefault(lang, [])
        if man_package:
            sources.append(manual_paragraphs(files[man_package], locale))
        if fortune_package:
            sources.append(fortune_set(files[fortune_package], fortune_names(files[fortune_package], directory)))
    for lang, package, dic in UNKNOWN_WORD_LISTS:
        texts.setdefault(lang, []).append(word_list_paragraphs(files[package], dic))
    return texts


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    output = pathlib.Path(sys.argv[1])
    output.mkdir(parents=True, exist_ok=True)
    for lang, sources in sorted(corpus_texts(output).items()):
        paragraphs = limited(sources)
        (output / (lang + ".txt")).write_text("\n\n".join(paragraphs) + "\n", encoding="utf-8")
        print(f"{lang}: {sum(len(p) for p in paragraphs):,} characters in {len(paragraphs):,} paragraphs")


if __name__ == "__main__":
    main()
