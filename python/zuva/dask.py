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

import hashlib
import os
import sys
from typing import Any, Iterable, List, Optional, Sequence, Tuple, Union

import dask.dataframe as dd
import numpy as np
import pandas as pd
from dask.base import tokenize
from dask.dataframe.core import new_dd_object
from dask.highlevelgraph import HighLevelGraph
from dask.system import CPU_COUNT

import zuva
from zuva import _zuva

__all__ = ["COLUMNS", "detect_paths"]

#: The columns of the frame that ``detect_paths`` returns, with their types.
COLUMNS = {
    "path": "object",
    "size": "Int64",
    "charset": "object",
    "surfaces": "int64",
    "confidence": "float64",
    "error": "object",
    "truncated": "bool",
}

#: The files per partition that ``detect_paths`` chooses are about
#: ``PARTITIONS_PER_THREAD`` partitions for each thread of the cluster, so
#: that the threads share the work evenly to the end while the tasks stay
#: few, within these bounds: at least enough that the scheduler's cost per
#: task is small beside the task's work, at most as many as keep a
#: partition's rows a few megabytes.
PARTITIONS_PER_THREAD = 4
MIN_FILES_PER_PARTITION = 1000
MAX_FILES_PER_PARTITION = 20000
#: The chosen partitions are smaller still where their paths would take
#: more bytes than this (in UTF-8, with a separator each): a task of more
#: makes distributed warn of a large object in the graph.
MAX_PATH_BYTES_PER_PARTITION = 900_000


def _empty_frame() -> pd.DataFrame:
    return pd.DataFrame({name: pd.Series(dtype=dtype) for name, dtype in COLUMNS.items()})


# The "charset" column by identifier, None for no charset.
_CHARSET_NAMES = np.array([charset.name for charset in zuva.charsets()] + [None], dtype=object)


def _charset_names(charsets: np.ndarray) -> np.ndarray:
    return _CHARSET_NAMES[np.where(charsets == _zuva.CS_UNKNOWN, len(_CHARSET_NAMES) - 1, charsets)]


def _error_messages(codes: np.ndarray, failures: List[Tuple[int, str]]) -> np.ndarray:
    """The "error" column: the library's message for each error code, the
    reason for each file not analysed, else None."""
    messages = np.full(len(codes), None, dtype=object)
    for code in np.unique(codes[codes != _zuva.EOK]):
        messages[codes == code] = _zuva.strerror(int(code))
    for row, reason in failures:
        messages[row] = reason
    return messages


def detect_partition(
    paths: Sequence[str],
    first: int,
    language: str,
    refined: bool,
    confidence: bool,
    options: dict,
    read_limit: Optional[int] = None,
    read_timeout: Optional[float] = zuva.READ_TIMEOUT,
) -> pd.DataFrame:
    """The rows of ``paths``, read and analysed where this runs, indexed
    from ``first`` (the place of the first path in the whole list)."""
    paths = list(paths)
    numbers, failures = _zuva.detect_files(paths, language, refined, confidence, read_limit, read_timeout, options)
    column = {name: np.frombuffer(data, dtype=form) for name, (data, form) in numbers.items()}
    sizes = column["size"]
    frame = {
        "path": np.array(paths, dtype=object),
        "size": pd.arrays.IntegerArray(sizes, sizes < 0),
        "charset": _charset_names(column["charset"]),
        "surfaces": column["surfaces"].astype(np.int64),
        "confidence": column["confidence"],
        "error": _error_messages(column["error_code"], failures),
        "truncated": column["truncated"].astype(bool),
    }
    # Copied into one block per type, as pandas joins partitions quickest.
    return pd.DataFrame(frame, index=pd.RangeIndex(first, first + len(paths)), copy=True)


def _detect_text(text: str, first: int, *settings: Any) -> pd.DataFrame:
    return detect_partition(text.split("\0"), first, *settings)


# How os.fsencode encodes a path, as the workers will.
_FILE_SYSTEM_ENCODING = (sys.getfilesystemencoding(), sys.getfilesystemencodeerrors())


def _joined(paths: List[Any]) -> str:
    """The paths of a partition as they travel to the worker: one text,
    joined by NULs.  One text pickles at the cost of a copy, where a list
    costs as much per path, and Dask looks into every item of a list for
    keys of its graph, on the scheduler and on the worker."""
    try:
        text = "\0".join(paths)
    except TypeError:  # not all of them str
        text = "\0".join([os.fsdecode(path) for path in paths])
    if text.count("\0") != len(paths) - 1:
        raise ValueError("a path contains a NUL")
    try:
        text.encode(*_FILE_SYSTEM_ENCODING)
    except UnicodeEncodeError as error:
        raise ValueError(f"a path cannot be encoded for the file system: {error}") from None
    return text


def _partition_texts(paths: List[Any], step: int) -> Tuple[List[str], List[bytes]]:
    texts = [_joined(paths[first : first + step]) for first in range(0, len(paths), step)]
    return texts, [text.encode("utf-8", "surrogatepass") for text in texts]


def _digest(encoded: List[bytes]) -> str:
    """A hash of the paths, far quicker than Dask's tokenising of each,
    and as deterministic."""
    digest = hashlib.sha1()
    for text in encoded:
        digest.update(text)
        digest.update(b"\0")
    return digest.hexdigest()


def _threads() -> int:
    """The threads that will run the tasks: those of the distributed
    client in force, as it last heard from the scheduler (which an
    asynchronous client can tell without waiting), else those of Dask's
    own pool."""
    try:
        from distributed import default_client

        workers = default_client().scheduler_info().get("workers", {})
    except (ImportError, ValueError):  # no distributed, or no client
        return CPU_COUNT
    return max(1, sum(worker["nthreads"] for worker in workers.values()))


def _chosen_files_per_partition(files: int) -> int:
    wanted = -(-files // (PARTITIONS_PER_THREAD * _threads()))
    return max(MIN_FILES_PER_PARTITION, min(MAX_FILES_PER_PARTITION, wanted))


def detect_paths(
    paths: Iterable[Union[str, "os.PathLike[str]"]],
    language: str = zuva.AUTO,
    *,
    refined: bool = True,
    confidence: bool = True,
    files_per_partition: Optional[int] = None,
    read_limit: Optional[int] = None,
    read_timeout: Optional[float] = zuva.READ_TIMEOUT,
    **options: Any,
) -> dd.DataFrame:
    """A Dask DataFrame of one row per file of ``paths``, indexed by
    their place in ``paths``: ``path`` (str), ``size`` (bytes),
    ``charset`` (the library's name, None without an answer),
    ``surfaces`` (the surface bits: ``zuva.surfaces(bits)`` names them),
    ``confidence`` (the answer's, NaN without one or with
    ``confidence=False``, which saves its cost: a few microseconds a file,
    about a millisecond with "auto"), ``error`` (why there is no
    answer, else None) and ``truncated`` (only the first ``size`` bytes
    of the file were analysed).

    ``language``, ``refined`` and the options are those of
    ``zuva.detect``, ``read_limit`` and ``read_timeout`` those of
    ``zuva.detect_file``, checked here at once, as the paths are (a path
    with a NUL, or one that cannot be encoded for the file system, is a
    ValueError).  Each worker reads its own files as ``zuva.detect_file``
    does; one that cannot be read (a pipe that sends nothing within
    ``read_timeout`` among them) gives a row with its reason in ``error``
    and no size.
    The partitions hold ``files_per_partition`` files each, or by default
    about ``PARTITIONS_PER_THREAD`` for each thread of the client's
    cluster (of Dask's own pool without one), from
    ``MIN_FILES_PER_PARTITION`` to ``MAX_FILES_PER_PARTITION`` files and
    fewer where their paths are long (``MAX_PATH_BYTES_PER_PARTITION``).
    Nothing runs until the frame is computed, on the Dask scheduler in
    force (a ``distributed.Client`` where one is made).
    """
    if isinstance(paths, (str, bytes)):
        raise TypeError("paths must be an iterable of paths, not one path")
    if files_per_partition is not None:
        if not isinstance(files_per_partition, int) or isinstance(files_per_partition, bool):
            raise TypeError("files_per_partition must be int")
        if files_per_partition < 1:
            raise ValueError("files_per_partition must be at least 1")
    _zuva.detect_files([], language, refined, confidence, read_limit, read_timeout, options)
    listed = list(paths)
    if not listed:
        return dd.from_pandas(_empty_frame(), npartitions=1)
    step = files_per_partition or _chosen_files_per_partition(len(listed))
    texts, encoded = _partition_texts(listed, step)
    longest = max(len(text) + 1 for text in encoded)
    if files_per_partition is None and longest > MAX_PATH_BYTES_PER_PARTITION:
        step = max(1, step * MAX_PATH_BYTES_PER_PARTITION // longest)
        texts, encoded = _partition_texts(listed, step)
    firsts = list(range(0, len(listed), step))
    settings = (language, refined, confidence, dict(options), read_limit, read_timeout)
    name = "zuva-detect-" + tokenize(_digest(encoded), *settings, step)
    # One plain task per partition, where dd.from_map's inputs would reach
    # the task still wrapped for the wire on workers in the client's own
    # process (Client(processes=False)).
    tasks = {(name, i): (_detect_text, text, firsts[i], *settings) for i, text in enumerate(texts)}
    graph = HighLevelGraph.from_collections(name, tasks, dependencies=[])
    return new_dd_object(graph, name, _empty_frame(), (*firsts, len(listed) - 1))
