import os
from typing import Any, Dict, Iterable, Optional, Sequence, Union

import dask.dataframe as dd
import pandas as pd

COLUMNS: Dict[str, str]
PARTITIONS_PER_THREAD: int
MIN_FILES_PER_PARTITION: int
MAX_FILES_PER_PARTITION: int
MAX_PATH_BYTES_PER_PARTITION: int

def detect_partition(
    paths: Sequence[str],
    first: int,
    language: str,
    refined: bool,
    confidence: bool,
    options: Dict[str, Any],
    read_limit: Optional[int] = ...,
    read_timeout: Optional[float] = ...,
) -> pd.DataFrame: ...
def detect_paths(
    paths: Iterable[Union[str, os.PathLike[str]]],
    language: str = ...,
    *,
    refined: bool = ...,
    confidence: bool = ...,
    files_per_partition: Optional[int] = ...,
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
) -> dd.DataFrame: ...
