"""The common Python API of encoding detection, on zuva: code written for
it switches with its import.

    >>> from zuva import compat
    >>> sample = "Вчера вечером мы долго гуляли по старому городу.\\n".encode("koi8_r") * 8
    >>> compat.detect(sample)
    {'encoding': 'KOI8-R', 'confidence': 0.99..., 'language': 'Russian'}

``detect(data)`` gives a dict of ``encoding``, a name that Python's
codecs take (``data.decode(result["encoding"])`` gives the text),
``confidence`` from 0 to 1 and ``language``, the English name of the
language ("" for an encoding such as UTF-8 that says none).  Without an
answer, ``encoding`` and ``language`` are None and ``confidence`` 0.0.
``detect_all(data)`` gives the candidates so, best first, and
``UniversalDetector`` takes the data in pieces (``feed``, ``done``,
``close``, ``result``, ``reset``).

Each takes zuva's ``language`` too, as ``zuva.detect`` does ("ru",
"Russian", "ru_RU.UTF-8"; "auto" by default), which makes the answers
faster and surer when the language is known.  ``zuva.detect`` gives the
whole answer: surfaces, candidates, why there is none.
"""

from __future__ import annotations

import codecs
from typing import Any, Dict, List, Optional

import zuva

from . import _zuva

__all__ = ["MINIMUM_THRESHOLD", "UniversalDetector", "detect", "detect_all"]

#: The confidence that ``detect_all`` asks of a candidate, unless told to
#: ``ignore_threshold``.
MINIMUM_THRESHOLD: float = 0.2

# The data that UniversalDetector analyses at most: what the zuva command
# reads of a stream.
_BUFFER_LIMIT = zuva.STREAM_READ_LIMIT

# UniversalDetector looks at what it has when the data reaches this size,
# and again each time it has doubled, and is done once it finds an answer
# as sure as _SURE_CONFIDENCE: 99 % of the answers at or above 0.8 are
# right (zuva.h, ZUVA_WEAK_CONFIDENCE), and 64 KiB of text seldom changes
# its answer with more.
_FIRST_LOOK = 64 * 1024
_SURE_CONFIDENCE = 0.8

# Python's codecs that drop a leading byte-order mark, for each that keeps
# it.  Text that starts with its mark gets the one that drops it, so that
# decoding gives the text without U+FEFF.
_MARK_DROPPING_CODECS = {
    "utf-8": "UTF-8-SIG",
    "utf-16-le": "UTF-16",
    "utf-16-be": "UTF-16",
    "utf-32-le": "UTF-32",
    "utf-32-be": "UTF-32",
}


# The code of the languages' last, which stands for multibyte text.
_MULTIBYTE_ONLY = _zuva.languages()[-1]


def _nothing() -> Dict[str, Any]:
    return {"encoding": None, "confidence": 0.0, "language": None}


def _python_codec(charset: zuva.Charset, surface_bits: int) -> Optional[str]:
    """The name by which Python's codecs decode text in the charset with
    the surfaces as the library converts it; None where they have none,
    or cannot decode the bytes as they are (quoted-printable, both byte
    orders mixed)."""
    name, decoders, undo = _zuva.codec_name(charset.id, surface_bits)
    if name is None or not decoders & _zuva.CODEC_PYTHON or undo:
        return None
    return name


def _with_mark(name: str, data: Any) -> str:
    """`name`, or the codec that also drops the byte-order mark that the
    data starts with."""
    dropping = _MARK_DROPPING_CODECS.get(codecs.lookup(name).name)
    if dropping and bytes(memoryview(data).cast("B")[:4]).startswith("\ufeff".encode(name)):
        return dropping
    return name


def _language_name(code: Optional[str]) -> str:
    """The English name of a language code, capitalised as the API gives
    it; "" for none, or the multibyte-only pseudo-language."""
    if code is None or code == _MULTIBYTE_ONLY:
        return ""
    return (_zuva.language_english_name(code) or "").capitalize()


def _entry(
    charset: zuva.Charset, surface_bits: int, confidence: float, language: Optional[str], data: Any
) -> Optional[Dict[str, Any]]:
    """A candidate as the API gives one; None where Python cannot decode
    by it."""
    name = _python_codec(charset, surface_bits)
    if name is None:
        return None
    return {"encoding": _with_mark(name, data), "confidence": confidence, "language": _language_name(language)}


def _answer(result: zuva.Result, data: Any) -> Dict[str, Any]:
    """The dict of a zuva Result analysed with candidates."""
    if result.charset is None or result.confidence is None:
        return _nothing()
    entry = _entry(result.charset, result.surface_bits, result.confidence, result.language, data)
    return entry or _nothing()


def detect(data: Any, language: str = zuva.AUTO) -> Dict[str, Any]:
    """The encoding of ``data`` (bytes, bytearray or another bytes-like
    object), as a dict of ``encoding`` (a codec name of Python, None
    without an answer that Python's codecs can decode), ``confidence`` and
    ``language``.  ``language`` is zuva's: what the text is written in,
    when known.  A str is a TypeError, an unknown language a ValueError."""
    return _answer(zuva.detect(data, language, candidates=True), data)


def detect_all(data: Any, ignore_threshold: bool = False, language: str = zuva.AUTO) -> List[Dict[str, Any]]:
    """Every encoding that the analysis considered for ``data`` and that
    Python's codecs can decode, as ``detect`` gives one, best first, each
    encoding once; those of a confidence not above ``MINIMUM_THRESHOLD``
    left out unless ``ignore_threshold``.  Where none is left, the list
    holds ``detect``'s answer alone."""
    result = zuva.detect(data, language, candidates=True)
    found: List[Dict[str, Any]] = []
    for candidate in result.candidates or ():
        if candidate.confidence <= MINIMUM_THRESHOLD and not ignore_threshold:
            continue
        bits = sum(surface.bit for surface in candidate.surfaces)
        entry = _entry(candidate.charset, bits, candidate.confidence, candidate.language, data)
        if entry and all(entry["encoding"] != other["encoding"] for other in found):
            found.append(entry)
    return found or [_answer(result, data)]


class _BufferedAnalysis:
    """The analysis of data that comes in pieces, done by keeping them and
    analysing what has come so far.  UniversalDetector knows it only by
    ``add`` and ``answer``, which an analysis that reads as it goes can
    take over."""

    def __init__(self, language: str) -> None:
        self._language = language
        self._data = bytearray()
        self._next_look = _FIRST_LOOK
        self._settled: Optional[zuva.Result] = None

    def add(self, piece: Any) -> bool:
        """Takes the next piece; true once the answer is settled (sure
        enough, or the data at the limit): what comes after changes
        nothing."""
        if self._settled is not None:
            return True
        room = _BUFFER_LIMIT - len(self._data)
        self._data += memoryview(piece).cast("B")[:room]
        if len(self._data) >= _BUFFER_LIMIT:
            self._settled = self._analyse()
        elif len(self._data) >= self._next_look:
            self._next_look *= 2
            result = self._analyse()
            if _is_sure(result, self._data):
                self._settled = result
        return self._settled is not None

    def answer(self) -> Dict[str, Any]:
        return _answer(self._settled or self._analyse(), self._data)

    def _analyse(self) -> zuva.Result:
        return zuva.detect(self._data, self._language, candidates=True)


def _is_sure(result: zuva.Result, data: Any) -> bool:
    """Whether more data could hardly change the answer: a sure one in a
    charset of 8-bit or wider bytes (text in ASCII so far may yet bring
    others), that Python's codecs decode."""
    charset = result.charset
    if charset is None or result.confidence is None or result.confidence < _SURE_CONFIDENCE:
        return False
    return not charset.flags & _zuva.CHARSET_7BIT and _answer(result, data)["encoding"] is not None


class UniversalDetector:
    """Finds the encoding of data that comes in pieces:

        detector = UniversalDetector()
        for line in open(path, "rb"):
            detector.feed(line)
            if detector.done:
                break
        detector.close()
        detector.result    # {'encoding': ..., 'confidence': ..., 'language': ...}

    ``feed`` takes the next piece (any bytes-like object); ``done``
    becomes true once the answer is settled, after which ``feed`` ignores
    what it is given: when an answer of 64 KiB or more is sure (of
    confidence 0.8 at least, in a charset that is not 7-bit), or at 64 MiB
    (``zuva.STREAM_READ_LIMIT``), the most that is analysed.  ``close``
    gives the answer, as ``detect`` would for the data fed, and keeps it in
    ``result``, which until then is the dict of no answer; ``reset``
    starts over for other data.  ``language`` is zuva's, as in
    ``detect``.
    """

    def __init__(self, language: str = zuva.AUTO) -> None:
        if _zuva.language_code(language) is None:
            raise ValueError(f"unknown language {language!r}")
        self._language = language
        self.reset()

    def reset(self) -> None:
        """Forgets what was fed, for other data."""
        self._analysis = _BufferedAnalysis(self._language)
        self._closed = False
        self.done = False
        self.result: Dict[str, Any] = _nothing()

    def feed(self, data: Any) -> None:
        """Takes the next piece of the data; nothing once ``done``."""
        if self.done:
            return
        if self._analysis.add(data):
            self.done = True
            self.result = self._analysis.answer()

    def close(self) -> Dict[str, Any]:
        """The answer for the data fed, also kept in ``result``."""
        if not self._closed:
            self.result = self._analysis.answer()
            self._closed = True
            self.done = True
        return self.result
