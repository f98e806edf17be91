"""Encoding detection over many files on Dask.

    >>> from distributed import Client, LocalCluster
    >>> import zuva.dask
    >>> client = Client(LocalCluster(n_workers=4, threads_per_worker=1))
    >>> frame = zuva.dask.detect_paths(paths, "ru")
    >>> frame[frame.charset.isna()].compute()      # the files with no answer

Each worker reads the files of its partitions itself, so only paths travel
to the workers and only the rows travel back.
"""

from __future__ import annotations

import os
from typing import Any, Iterable, List, Sequence, Union

import dask.dataframe as dd
import pandas as pd
from dask.base import tokenize

import zuva

__all__ = ["COLUMNS", "detect_paths"]

#: The columns of the frame that ``detect_paths`` returns, with their types.
COLUMNS = {
    "path": "object",
    "size": "Int64",
    "charset": "object",
    "surfaces": "int64",
    "confidence": "float64",
    "error": "object",
}

#: Files per partition unless the caller says otherwise: enough that the
#: scheduler's cost per task is small beside the work of the task.
FILES_PER_PARTITION = 1000


def _empty_frame() -> pd.DataFrame:
    return pd.DataFrame({name: pd.Series(dtype=dtype) for name, dtype in COLUMNS.items()})


def _row(path: str, language: str, refined: bool, confidence: bool, options: dict) -> tuple:
    try:
        result = zuva.detect_file(path, language, refined=refined, candidates=confidence, **options)
    except OSError as error:
        return (path, None, None, 0, None, f"cannot read the file: {error.strerror}")
    except ValueError as error:
        return (path, None, None, 0, None, str(error))
    charset = result.charset
    return (
        path,
        result.size,
        None if charset is None else charset.name,
        result.surface_bits,
        result.confidence,
        result.error,
    )


def detect_partition(
    paths: Sequence[str], first: int, language: str, refined: bool, confidence: bool, options: dict
) -> pd.DataFrame:
    """The rows of ``paths``, read and analysed where this runs, indexed
    from ``first`` (the place of the first path in the whole list)."""
    rows = [_row(path, language, refined, confidence, options) for path in paths]
    index = pd.RangeIndex(first, first + len(rows))
    frame = pd.DataFrame.from_records(rows, columns=list(COLUMNS), index=index)
    return frame.astype(COLUMNS)


def _partitions(paths: List[str], files_per_partition: int) -> List[List[str]]:
    step = files_per_partition
    return [paths[i : i + step] for i in range(0, len(paths), step)]


def detect_paths(
    paths: Iterable[Union[str, "os.PathLike[str]"]],
    language: str = zuva.AUTO,
    *,
    refined: bool = True,
    confidence: bool = True,
    files_per_partition: int = FILES_PER_PARTITION,
    **options: Any,
) -> dd.DataFrame:
    """A Dask DataFrame of one row per file of ``paths``, indexed by
    their place in ``paths`` (partitions of ``files_per_partition``):
    ``path``, ``size`` (bytes), ``charset`` (the library's name, None
    without an answer), ``surfaces`` (the surface bits: ``zuva.surfaces(bits)``
    names them), ``confidence`` (the answer's, NaN without one or with
    ``confidence=False``, which saves its cost: a few microseconds a file,
    about a millisecond with "auto") and ``error`` (why there is no
    answer, else None).

    ``language``, ``refined`` and the options are those of
    ``zuva.detect``, checked here at once.  Each worker reads its own
    files; one that cannot be read gives a row with its reason in
    ``error`` and no size.  Nothing runs until the frame is computed, on
    the Dask scheduler in force (a ``distributed.Client`` where one is
    made).
    """
    if isinstance(paths, (str, bytes)):
        raise TypeError("paths must be an iterable of paths, not one path")
    if not isinstance(files_per_partition, int) or isinstance(files_per_partition, bool):
        raise TypeError("files_per_partition must be int")
    if files_per_partition < 1:
        raise ValueError("files_per_partition must be at least 1")
    zuva.detect(b"", language, refined=refined, candidates=confidence, **options)
    listed = [os.fspath(path) for path in paths]
    chunks = _partitions(listed, files_per_partition)
    if not chunks:
        return dd.from_pandas(_empty_frame(), npartitions=1)
    firsts = list(range(0, len(listed), files_per_partition))
    # The paths hashed as one text: far quicker than Dask's tokenising of
    # each of them, and as deterministic.
    token = tokenize(repr(listed), language, refined, confidence, options, files_per_partition)
    return dd.from_map(
        detect_partition,
        chunks,
        firsts,
        args=(language, refined, confidence, dict(options)),
        divisions=(*firsts, len(listed) - 1),
        meta=_empty_frame(),
        label="zuva-detect",
        token=token,
        enforce_metadata=False,
    )
