import os
from typing import Any, Dict, NamedTuple, Optional, Tuple, Union

from _typeshed import ReadableBuffer

__version__: str
AUTO: str
STREAM_READ_LIMIT: int
READ_TIMEOUT: float
MIN_CONFIDENCE: float

class Surface:
    bit: int
    name: Optional[str]
    human: str
    def __new__(cls, key: Union[str, int]) -> Surface: ...

class Charset:
    id: int
    names: Dict[str, Optional[str]]
    aliases: Tuple[str, ...]
    flags: int
    natural_surfaces: Tuple[Surface, ...]
    zuva: Optional[str]
    rfc1345: Optional[str]
    cstocs: Optional[str]
    iconv: Optional[str]
    mime: Optional[str]
    human: Optional[str]
    def __new__(cls, key: Union[str, int]) -> Charset: ...
    @property
    def name(self) -> str: ...

class Language:
    code: str
    english_name: Optional[str]
    charsets: Tuple[Charset, ...]
    def __init__(self, name: str) -> None: ...

class Candidate(NamedTuple):
    charset: Charset
    surfaces: Tuple[Surface, ...]
    confidence: float
    language: Optional[str]

class Result:
    surface_bits: int
    error_code: int
    size: int
    language: Optional[str]
    truncated: bool
    def __init__(
        self, answer: Tuple[int, int, int, int, Optional[str], Optional[Tuple[Any, ...]], bool]
    ) -> None: ...
    @property
    def confidence(self) -> Optional[float]: ...
    @property
    def candidates(self) -> Optional[Tuple[Candidate, ...]]: ...
    @property
    def charset(self) -> Optional[Charset]: ...
    @property
    def surfaces(self) -> Tuple[Surface, ...]: ...
    @property
    def error(self) -> Optional[str]: ...
    @property
    def encoding_name(self) -> Optional[str]: ...
    def __bool__(self) -> bool: ...

class DetectionError(ValueError):
    result: Result
    def __init__(self, result: Result, message: Optional[str] = ...) -> None: ...

def decode(
    data: ReadableBuffer,
    language: str = ...,
    *,
    refined: bool = ...,
    errors: str = ...,
    lf: bool = ...,
    keep_bom: bool = ...,
    min_confidence: float = ...,
    multibyte: bool = ...,
    interpreted_surfaces: bool = ...,
    ambiguity: bool = ...,
    filtering: bool = ...,
    garbage_test: bool = ...,
    termination_strictness: bool = ...,
    significant: int = ...,
    threshold: float = ...,
) -> str: ...
def surfaces(bits: Optional[int] = ...) -> Tuple[Surface, ...]: ...
def charsets() -> Tuple[Charset, ...]: ...
def languages() -> Tuple[Language, ...]: ...
def detect(
    data: ReadableBuffer,
    language: str = ...,
    *,
    refined: bool = ...,
    candidates: bool = ...,
    multibyte: bool = ...,
    interpreted_surfaces: bool = ...,
    ambiguity: bool = ...,
    filtering: bool = ...,
    garbage_test: bool = ...,
    termination_strictness: bool = ...,
    significant: int = ...,
    threshold: float = ...,
) -> Result: ...
def detect_file(
    path: Union[str, bytes, os.PathLike[Any]],
    language: str = ...,
    *,
    refined: bool = ...,
    candidates: bool = ...,
    read_limit: Optional[int] = ...,
    read_timeout: Optional[float] = ...,
    multibyte: bool = ...,
    interpreted_surfaces: bool = ...,
    ambiguity: bool = ...,
    filtering: bool = ...,
    garbage_test: bool = ...,
    termination_strictness: bool = ...,
    significant: int = ...,
    threshold: float = ...,
) -> Result: ...
