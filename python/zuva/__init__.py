"""Guess how a text sample is encoded, knowing its language.

    >>> import zuva
    >>> result = zuva.detect("Příliš žluťoučký kůň úpěl ďábelské ódy.\\n".encode("iso8859_2"), "cs")
    >>> result.charset.mime, [s.name for s in result.surfaces]
    ('ISO-8859-2', ['LF'])

Every name here (charsets, surfaces, languages, messages) comes from the
zuva library itself.  Analysis releases the GIL, and each thread keeps its
own analyser per language, so threads analyse in parallel.
``zuva.dask.detect_paths`` runs the analysis over many files on Dask;
``zuva.compat`` has the API that most Python encoding detectors share
(``detect`` giving a dict, ``UniversalDetector``).
"""

from __future__ import annotations

import operator
import os
from typing import Any, Dict, List, NamedTuple, Optional, Tuple, Union

from . import _zuva

__all__ = [
    "AUTO",
    "MIN_CONFIDENCE",
    "READ_TIMEOUT",
    "STREAM_READ_LIMIT",
    "Candidate",
    "Charset",
    "DetectionError",
    "Language",
    "Result",
    "Surface",
    "charsets",
    "decode",
    "detect",
    "detect_file",
    "languages",
    "surfaces",
]

__version__ = ".".join(str(n) for n in _zuva.VERSION)

# The submodules, present once imported.
_SUBMODULES = ("compat", "dask")


def __dir__() -> List[str]:
    """The package's own names, without what it imports for itself (os,
    typing's names): those of ``__all__``, the module's attributes such as
    ``__version__`` and the submodules imported so far."""
    own = {name for name in globals() if name.startswith("__") and name != "annotations"}
    own.update(__all__)
    own.update(name for name in _SUBMODULES if name in globals())
    return sorted(own)

#: The ``language`` that lets the library decide: it tries the multibyte
#: encodings, then the language among all of them from the sample's 8-bit
#: bytes, and answers as an analysis of that language would.
AUTO: str = _zuva.AUTO_LANGUAGE

#: What ``detect_file`` and ``zuva.dask.detect_paths`` read at most of a
#: file that is not regular (a pipe, a terminal, a device such as
#: /dev/zero), unless ``read_limit`` says otherwise: 64 MiB, as the zuva
#: command reads.
STREAM_READ_LIMIT: int = _zuva.STREAM_LIMIT

#: The seconds that ``detect_file`` and ``zuva.dask.detect_paths`` wait
#: for the next bytes of a pipe, terminal or device by default: a pipe
#: without a writer would keep them waiting for ever.
READ_TIMEOUT: float = 10.0

#: The confidence below which ``decode`` refuses an answer by default, the
#: command's default: below it an answer is more likely wrong than right.
MIN_CONFIDENCE: float = _zuva.WEAK_CONFIDENCE

_STYLES: Dict[str, int] = dict(_zuva.NAME_STYLES)


class Surface:
    """One surface bit: a transformation on top of a charset (line
    terminators, byte order, quoted-printable).  ``name`` is the library's
    short name ("CRLF", "21", "qp"), None for the surfaces that it only
    describes; ``human`` is the description.

    ``Surface(name_or_bit)`` finds one by its name or its bit; an unknown
    one is a ValueError.
    """

    __slots__ = ("bit", "name", "human")
    bit: int
    name: Optional[str]
    human: str

    def __new__(cls, key: Union[str, int]) -> "Surface":
        if isinstance(key, str):
            bit = _zuva.name_to_surface(key)
        elif isinstance(key, int) and not isinstance(key, bool):
            bit = key
        else:
            raise TypeError(f"a surface is found by name (str) or bit (int), not {type(key).__name__}")
        try:
            return _SURFACES_BY_BIT[bit]
        except KeyError:
            raise ValueError(f"no surface is named or numbered {key!r}") from None

    @classmethod
    def _make(cls, bit: int) -> Optional["Surface"]:
        name = (_zuva.surface_name(bit, _STYLES["zuva"]) or "").lstrip("/")
        human = (_zuva.surface_name(bit, _STYLES["human"]) or "").strip()
        if not name and not human:
            return None
        surface = object.__new__(cls)
        surface.bit = bit
        surface.name = name or None
        surface.human = human
        return surface

    def __repr__(self) -> str:
        return f"zuva.Surface({self.name or self.bit!r})"

    def __reduce__(self) -> Tuple[Any, Tuple[int]]:
        return (Surface, (self.bit,))


def _surface_table() -> Dict[int, Surface]:
    made = (Surface._make(1 << i) for i in range(32))
    return {s.bit: s for s in made if s is not None}


_SURFACES_BY_BIT = _surface_table()
_SURFACE_SETS: Dict[int, Tuple[Surface, ...]] = {}


def _surfaces_of(bits: int) -> Tuple[Surface, ...]:
    """The surfaces of a set of bits, built once per set."""
    found = _SURFACE_SETS.get(bits)
    if found is None:
        found = tuple(s for b, s in _SURFACES_BY_BIT.items() if bits & b)
        _SURFACE_SETS[bits] = found
    return found


_ALL_SURFACE_BITS = sum(_SURFACES_BY_BIT)


def surfaces(bits: Optional[int] = None) -> Tuple[Surface, ...]:
    """The surfaces of the set ``bits`` (a Result's ``surface_bits``), or
    without it every surface the library names; by bit.  Bits of no
    surface (a negative number among them) are a ValueError."""
    if bits is None:
        return tuple(_SURFACES_BY_BIT.values())
    if not isinstance(bits, int) or isinstance(bits, bool):
        raise TypeError(f"surface bits are an int, not {type(bits).__name__}")
    if bits < 0 or bits & ~_ALL_SURFACE_BITS:
        raise ValueError(f"surface bits {bits:#x} hold bits of no surface (the surfaces' are {_ALL_SURFACE_BITS:#x})")
    return _surfaces_of(bits)


class Charset:
    """A charset of the library's catalogue.

    ``Charset(key)`` finds one by any of its aliases ("koi8r", "KOI8-R",
    "cp866"...: letters and digits compared, case ignored) or by its
    identifier; an unknown one is a ValueError.  There is one object per
    charset, so ``is`` and ``==`` agree.

    Attributes: ``id``; its names in the six naming styles ``zuva``,
    ``rfc1345``, ``cstocs``, ``iconv``, ``mime`` and ``human`` (None where
    the style has no name for it), all in ``names``; ``aliases``;
    ``flags`` (property bits); ``natural_surfaces``.
    """

    __slots__ = ("id", "names", "aliases", "flags", "natural_surfaces")
    id: int
    names: Dict[str, Optional[str]]
    aliases: Tuple[str, ...]
    flags: int
    natural_surfaces: Tuple[Surface, ...]

    def __new__(cls, key: Union[str, int]) -> "Charset":
        if isinstance(key, str):
            charset = _zuva.name_to_charset(key)
            if charset == _zuva.CS_UNKNOWN:
                raise ValueError(f"no charset is named {key!r}")
        elif isinstance(key, int) and not isinstance(key, bool):
            charset = key
            if not 0 <= charset < len(_CHARSETS):
                raise ValueError(f"no charset has the identifier {key!r}")
        else:
            raise TypeError(f"a charset is found by name (str) or identifier (int), not {type(key).__name__}")
        return _CHARSETS[charset]

    @classmethod
    def _make(cls, charset: int) -> "Charset":
        made = object.__new__(cls)
        made.id = charset
        made.names = {style: _zuva.charset_name(charset, number) for style, number in _STYLES.items()}
        made.aliases = tuple(_zuva.charset_aliases(charset))
        made.flags = _zuva.charset_properties(charset)
        made.natural_surfaces = _surfaces_of(_zuva.charset_natural_surface(charset))
        return made

    def __getattr__(self, style: str) -> Optional[str]:
        if style in _STYLES:
            return self.names[style]
        raise AttributeError(style)

    @property
    def name(self) -> str:
        """The library's own name of the charset."""
        return self.names["zuva"] or ""

    def __repr__(self) -> str:
        return f"zuva.Charset({self.name!r})"

    def __str__(self) -> str:
        return self.name

    def __reduce__(self) -> Tuple[Any, Tuple[int]]:
        return (Charset, (self.id,))


_CHARSETS: Tuple[Charset, ...] = tuple(Charset._make(i) for i in range(_zuva.number_of_charsets()))


def charsets() -> Tuple[Charset, ...]:
    """Every charset of the catalogue, by identifier."""
    return _CHARSETS


class Language:
    """A language the library knows: ``code`` ("ru"), ``english_name``
    and the ``charsets`` it is written in.  The last of ``languages()`` is
    the multibyte-only pseudo-language ("__").

    ``Language(name)`` takes a language as the zuva command's ``-L`` does:
    its code in any case ("ru", "RU"), a locale name or language tag that
    starts with the code ("ru_RU.UTF-8", "ru-RU"), or its English name
    ("Russian"); anything else is a ValueError.  ``detect``, ``decode``
    and ``detect_file`` take the same forms, and "auto".
    """

    __slots__ = ("code", "english_name", "charsets")
    code: str
    english_name: Optional[str]
    charsets: Tuple[Charset, ...]

    def __init__(self, name: str) -> None:
        if not isinstance(name, str):
            raise TypeError(f"a language is found by its name (str), not {type(name).__name__}")
        code = _zuva.language_code(name)
        if code is None or code == AUTO:
            raise ValueError(f"unknown language {name!r}")
        self.code = code
        self.english_name = _zuva.language_english_name(code)
        self.charsets = tuple(_CHARSETS[c] for c in _zuva.language_charsets(code))

    def __repr__(self) -> str:
        return f"zuva.Language({self.code!r})"


def languages() -> Tuple[Language, ...]:
    """The languages the library knows, the multibyte-only one last."""
    return tuple(Language(code) for code in _zuva.languages())


class Candidate(NamedTuple):
    """An encoding that an analysis considered: the ``charset``, its
    ``surfaces``, the ``confidence`` (from 0 to 1, the chance that it reads
    the text right) and the ``language`` whose statistics rated it."""

    charset: Charset
    surfaces: Tuple[Surface, ...]
    confidence: float
    language: Optional[str]


class Result:
    """What an analysis found.

    ``charset`` is a Charset, or None when no answer was good enough;
    then ``error`` says why (a message) and ``error_code`` is the
    library's error number, else they are None and 0.  ``surfaces`` are
    the Surface objects of ``surface_bits``.  With ``candidates=True``
    asked of ``detect``, ``candidates`` are the encodings that the
    analysis considered, best first (the answer first when there is one),
    and ``confidence`` is the answer's; else, and without an answer,
    ``confidence`` is None (``candidates`` too when not asked for).
    ``language`` is the code the sample was analysed under, or with "auto"
    the one the library decided on ("__" for a multibyte encoding, None
    when it decided none); ``size`` the sample's length in bytes.
    ``truncated`` is true when the sample is only the first part of a
    file (``detect_file``): one that went on past the read limit, or a
    pipe that had not ended when the reading stopped waiting for it.  A
    Result is true when it has a charset.
    """

    __slots__ = ("_charset", "surface_bits", "error_code", "size", "language", "_candidates", "truncated")
    surface_bits: int
    error_code: int
    size: int
    language: Optional[str]
    truncated: bool

    def __init__(self, answer: Tuple[int, int, int, int, Optional[str], Optional[Tuple[Any, ...]], bool]) -> None:
        (
            self._charset,
            self.surface_bits,
            self.error_code,
            self.size,
            self.language,
            self._candidates,
            self.truncated,
        ) = answer

    @property
    def charset(self) -> Optional[Charset]:
        return None if self._charset == _zuva.CS_UNKNOWN else _CHARSETS[self._charset]

    @property
    def surfaces(self) -> Tuple[Surface, ...]:
        return _surfaces_of(self.surface_bits)

    @property
    def error(self) -> Optional[str]:
        return None if self.error_code == _zuva.EOK else _zuva.strerror(self.error_code)

    @property
    def confidence(self) -> Optional[float]:
        if self._charset == _zuva.CS_UNKNOWN or not self._candidates:  # None or empty
            return None
        return float(self._candidates[0][2])

    @property
    def candidates(self) -> Optional[Tuple[Candidate, ...]]:
        if self._candidates is None:
            return None
        return tuple(
            Candidate(_CHARSETS[charset], _surfaces_of(bits), confidence, language)
            for charset, bits, confidence, language in self._candidates
        )

    @property
    def encoding_name(self) -> Optional[str]:
        """Charset and surfaces as one name ("KOI8-R/CRLF"), the form that
        ``Charset`` and the library parse; None without a charset."""
        charset = self.charset
        if charset is None:
            return None
        return charset.name + (_zuva.surface_name(self.surface_bits, _STYLES["zuva"]) or "")

    def __bool__(self) -> bool:
        return self._charset != _zuva.CS_UNKNOWN

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Result):
            return NotImplemented
        return self._key() == other._key()

    def __hash__(self) -> int:
        return hash(self._key())

    def _key(self) -> Tuple[Any, ...]:
        return _RESULT_FIELDS(self)

    def __repr__(self) -> str:
        cut = " truncated" if self.truncated else ""
        if self:
            rated = "" if self.confidence is None else f" confidence={self.confidence:.3f}"
            return f"<zuva.Result {self.encoding_name}{rated} language={self.language!r} size={self.size}{cut}>"
        return f"<zuva.Result error={self.error!r} language={self.language!r} size={self.size}{cut}>"


# A Result's fields, in the order of the answer it is made of.
_RESULT_FIELDS = operator.attrgetter(*Result.__slots__)


def detect(
    data: Any, language: str = AUTO, *, refined: bool = True, candidates: bool = False, **options: Any
) -> Result:
    """Guesses the encoding of ``data``, any C-contiguous bytes-like object
    (bytes, bytearray, memoryview, mmap, array), read in place and never
    written, at most 4 GiB - 1 bytes.

    ``language`` is a code of ``languages()`` ("ru", "cs"...), or "auto"
    to let the library decide it (several times slower than a given
    language).  ``refined`` (the default) asks for the library's refined
    decisions, ``refined=False`` for the classic ones.  ``candidates``
    asks for the ranked candidates and the answer's confidence, which the
    library works out on request: a few microseconds more for a short
    sample of a given language, about a millisecond with "auto".  The
    analysis options are keywords: ``multibyte``,
    ``interpreted_surfaces``, ``ambiguity``, ``filtering``,
    ``garbage_test``, ``termination_strictness`` (bool), ``significant``
    (int, at least 1) and ``threshold`` (a finite float, at least 1.0);
    the others keep the library's defaults.

    An unknown language or an option value the library refuses is a
    ValueError, a wrong type a TypeError (an unknown option too, as for
    any unexpected keyword).  A sample with no good answer is not an
    error: the Result says why.
    """
    return Result(_zuva.detect(data, language, refined, candidates, options))


def detect_file(
    path: Union[str, bytes, "os.PathLike[Any]"],
    language: str = AUTO,
    *,
    refined: bool = True,
    candidates: bool = False,
    read_limit: Optional[int] = None,
    read_timeout: Optional[float] = READ_TIMEOUT,
    **options: Any,
) -> Result:
    """Reads the file at ``path`` (without the GIL) and guesses its
    encoding as ``detect`` does.

    What is read is what the zuva command reads: a regular file whole, up
    to the 4 GiB - 1 bytes that the library analyses at once, and the first
    ``STREAM_READ_LIMIT`` bytes (64 MiB) of a pipe, terminal or device;
    ``read_limit`` (at least 1) sets the most bytes read of any file.  A
    pipe, terminal or device is waited on for its next bytes at most
    ``read_timeout`` seconds (``READ_TIMEOUT``, 10, by default; None waits
    as long as it takes): one that sends nothing in that time raises
    TimeoutError, one that stops sending after some bytes gives the answer
    for them.  The Result's ``truncated`` says when only a first part of
    the file was analysed, and ``size`` how much.  A file that cannot be
    read raises OSError."""
    answer = _zuva.detect_file(os.fsencode(path), language, refined, candidates, read_limit, read_timeout, options)
    return Result(answer)


class DetectionError(ValueError):
    """``decode`` found no encoding, or one too weak to trust: ``result`` is
    the analysis's Result.  Without an answer the message repeats the
    Result's ``error``; for a weak answer it names the confidence, and the
    Result has the answer with its ``candidates`` and ``confidence``."""

    def __init__(self, result: Result, message: Optional[str] = None) -> None:
        super().__init__(message or result.error)
        self.result = result


def decode(
    data: Any,
    language: str = AUTO,
    *,
    refined: bool = True,
    errors: str = "strict",
    lf: bool = False,
    keep_bom: bool = False,
    min_confidence: float = MIN_CONFIDENCE,
    **options: Any,
) -> str:
    """The text of ``data``, analysed as ``detect`` does it and converted
    by the library from the charset and surfaces it finds (quoted-printable
    and byte order undone; a leading byte-order mark dropped unless
    ``keep_bom``; line ends kept, or all written as LF with ``lf``).

    Raises DetectionError (a ValueError) when the analysis finds no
    encoding, or one whose confidence is below ``min_confidence`` (from 0
    to 1; ``MIN_CONFIDENCE`` by default, 0 takes every answer and spares
    the confidence's cost: a few microseconds for a short sample of a given
    language, about a millisecond with "auto").  A byte that stands for no character of the charset found
    raises UnicodeDecodeError at its offset under ``errors="strict"``; with
    ``errors="replace"`` it becomes U+FFFD (only ill-formed
    quoted-printable still fails).  Other arguments fail as in ``detect``.
    """
    outcome, text, answer, offset, weak = _zuva.decode(
        data, language, refined, options, errors, lf, keep_bom, min_confidence
    )
    result = Result(answer)
    if weak:
        rated = "unknown" if result.confidence is None else f"{result.confidence:.3f}"
        reason = f"the answer {result.encoding_name} is weak: its confidence {rated} is below {min_confidence}"
        raise DetectionError(result, reason)
    if outcome == _zuva.CONVERT_OK:
        return text
    if outcome == _zuva.CONVERT_ENOANSWER:
        raise DetectionError(result)
    raw = bytes(memoryview(data).cast("B"))
    reason = _zuva.convert_strerror(outcome)
    raise UnicodeDecodeError(result.encoding_name or "", raw, offset, min(offset + 1, len(raw)), reason)
