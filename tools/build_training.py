#!/usr/bin/env python3
"""Builds the training text of the trained languages from real text in
Debian packages, one UTF-8 file of running text per language, for
tools/train_languages.py to count.

The training text is kept apart from the development corpus that
bench/accuracy measures on (tools/build_corpus.py): it is read from other
packages only, and the script stops if a package of its list is one that
the corpus reads.  Where the corpus has a language's manual pages, the
training text has that language's manual pages of programming interfaces
(manpages-XX-dev), a separate translation of separate pages; where the
corpus has a word list or no second package exists, the training text
has a word list of another package.

Sources, by language:
  fr, de, es, it, nl, pt
                the manual pages of manpages-fr-dev, -de-dev, -es-dev,
                -it-dev, -nl-dev and -pt-br-dev
  ro, sr, sv, nb, da
                the word lists of hunspell-ro, -sr (its Cyrillic list),
                -sv, -no (Bokmål) and -da, each word once
  ja            the manual pages of manpages-ja-dev
  ko            the Debian FAQ in Korean (debian-faq-ko), its HTML pages'
                text; the corpus has the hunspell-ko word list

Translation catalogues (.mo/.po) are never read.

Output: OUTPUT/<lang>.txt, paragraphs separated by blank lines (a word
list: one word a line).  The texts are not committed; what the trainer
keeps of them is (tools/data/training/).

Usage: build_training.py OUTPUT_DIR [LANG...]
"""

import html.parser
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import build_corpus  # noqa: E402  (the package and text helpers of the corpus)

# (language, manual-page package, its locale directory)
MANUAL_PAGES = [
    ("fr", "manpages-fr-dev", "fr"),
    ("de", "manpages-de-dev", "de"),
    ("es", "manpages-es-dev", "es"),
    ("it", "manpages-it-dev", "it"),
    ("nl", "manpages-nl-dev", "nl"),
    ("pt", "manpages-pt-br-dev", "pt_BR"),
    ("ja", "manpages-ja-dev", "ja"),
]
# (language, word-list package, its dictionary)
WORD_LISTS = [
    ("ro", "hunspell-ro", "ro_RO.dic"),
    ("sr", "hunspell-sr", "sr_RS.dic"),
    ("sv", "hunspell-sv", "sv_SE.dic"),
    ("nb", "hunspell-no", "nb_NO.dic"),
    ("da", "hunspell-da", "da_DK.dic"),
    ("el", "myspell-el-gr", "el_GR.dic"),
    ("he", "myspell-he", "he.dic"),
]
# (language, package of HTML documents)
HTML_DOCUMENTS = [
    ("ko", "debian-faq-ko"),
]


def corpus_packages():
    """Every package that the development corpus reads."""
    return set(build_corpus.PACKAGES) | set(build_corpus.UNKNOWN_PACKAGES)


def training_packages():
    return {row[1] for row in MANUAL_PAGES + WORD_LISTS + HTML_DOCUMENTS}


def check_apart():
    shared = training_packages() & corpus_packages()
    if shared:
        sys.exit("build_training.py: packages that the development corpus reads too: " + ", ".join(sorted(shared)))


def training_text(lang, output):
    for code, package, locale in MANUAL_PAGES:
        if code == lang:
            files = build_corpus.package_files(package, output)
            return "\n\n".join(build_corpus.manual_paragraphs(files, locale))
    for code, package, dic in WORD_LISTS:
        if code == lang:
            files = build_corpus.package_files(package, output)
            dic_path = next(f for f in files if f.name == dic)
            return "\n".join(build_corpus.dictionary_words(dic_path))
    for code, package in HTML_DOCUMENTS:
        if code == lang:
            files = build_corpus.package_files(package, output)
            return "\n\n".join(html_text(f) for f in files if f.suffix == ".html")
    sys.exit(f"build_training.py: no training source for {lang}")


def html_text(path):
    """The text of an HTML page: its tags dropped, its entities read."""
    parser = TextOfHtml()
    parser.feed(path.read_text(encoding="utf-8"))
    return "\n".join(line.strip() for line in "".join(parser.parts).splitlines() if line.strip())


class TextOfHtml(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []

    def handle_data(self, data):
        self.parts.append(data)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    check_apart()
    output = pathlib.Path(sys.argv[1])
    output.mkdir(parents=True, exist_ok=True)
    langs = sys.argv[2:] or sorted({row[0] for row in MANUAL_PAGES + WORD_LISTS + HTML_DOCUMENTS})
    for lang in langs:
        text = training_text(lang, output)
        (output / (lang + ".txt")).write_text(text + "\n", encoding="utf-8")
        print(f"{lang}: {len(text):,} characters")


if __name__ == "__main__":
    main()
