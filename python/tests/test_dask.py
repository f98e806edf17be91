"""zuva.dask.detect_paths on a LocalCluster of two workers, against a plain
loop over zuva.detect_file."""

from __future__ import annotations

import asyncio
import math
import os
import pathlib

import pandas as pd
import pytest
from distributed import Client, LocalCluster

import zuva
import zuva.dask
from conftest import edge_samples, fifo_without_writer, fixture_samples


@pytest.fixture(scope="module")
def client():
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=":0") as cluster:
        with Client(cluster) as connected:
            yield connected


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    """A few hundred files of every language, and their languages."""
    directory = tmp_path_factory.mktemp("files")
    samples = fixture_samples()[::2] + edge_samples("ru")
    paths = []
    for number, sample in enumerate(samples):
        path = directory / f"{number:04}.txt"
        path.write_bytes(sample.data)
        paths.append(str(path))
    return paths


def plain_rows(paths, language, **options):
    rows = []
    for path in paths:
        result = zuva.detect_file(path, language, candidates=True, **options)
        charset = None if result.charset is None else result.charset.name
        answer = (result.size, charset, result.surface_bits, result.confidence, result.error, result.truncated)
        rows.append((path, *answer))
    return rows


def frame_rows(frame: pd.DataFrame):
    assert {name: str(dtype) for name, dtype in frame.dtypes.items()} == zuva.dask.COLUMNS
    return [
        (
            row.path,
            row.size,
            row.charset,
            row.surfaces,
            None if pd.isna(row.confidence) else row.confidence,
            row.error,
            row.truncated,
        )
        for row in frame.itertuples(index=False)
    ]


@pytest.mark.parametrize(
    "language, options", [("ru", {}), ("cs", {"threshold": 2.0}), (zuva.AUTO, {}), ("ru", {"read_limit": 300})]
)
def test_frame_equals_a_plain_loop(client, files, language, options):
    frame = zuva.dask.detect_paths(files, language, files_per_partition=40, **options)
    assert frame.npartitions == math.ceil(len(files) / 40)
    computed = frame.compute()
    assert list(computed.index) == list(range(len(files)))
    assert list(frame.dtypes) == list(computed.dtypes)
    assert frame_rows(computed) == plain_rows(files, language, **options)
    assert computed.charset.notna().any() and computed.error.notna().any()
    assert computed.confidence.notna().any()


@pytest.mark.filterwarnings("ignore:Running on a single-machine scheduler")
def test_threads_of_one_process_give_the_same_rows(files):
    frame = zuva.dask.detect_paths(files, "ru", files_per_partition=30).compute(scheduler="threads", num_workers=4)
    assert frame_rows(frame) == plain_rows(files, "ru")


def test_workers_in_this_process_and_an_asynchronous_client_give_the_same_rows(files):
    async def computed():
        async with LocalCluster(
            n_workers=2, threads_per_worker=1, processes=False, asynchronous=True, dashboard_address=":0"
        ) as cluster:
            async with Client(cluster, asynchronous=True) as connected:
                frame = zuva.dask.detect_paths(files, "ru", files_per_partition=50)
                return await connected.compute(frame)

    assert frame_rows(asyncio.run(computed())) == plain_rows(files, "ru")


def test_path_objects_and_bytes_give_the_rows_of_their_text(client, files):
    given = [pathlib.Path(files[0]), os.fsencode(files[1]), files[2]]
    frame = zuva.dask.detect_paths(given, "ru").compute()
    assert frame_rows(frame) == plain_rows(files[:3], "ru")


# (files, partitions) on the two workers of one thread each: about four
# partitions a thread, of at least 1,000 and at most 20,000 files.
DEFAULT_PARTITIONS = [(1, 1), (1000, 1), (2500, 3), (8000, 8), (20000, 8), (100000, 8), (200000, 10), (200001, 11)]


@pytest.mark.parametrize("files, partitions", DEFAULT_PARTITIONS)
def test_default_partitions_follow_the_cluster(client, files, partitions):
    paths = [f"/nowhere/{number}.txt" for number in range(files)]
    frame = zuva.dask.detect_paths(paths, "ru")
    assert frame.npartitions == partitions
    assert frame.divisions[-1] == files - 1


@pytest.mark.parametrize("length", [150, 600])
def test_default_partitions_of_long_paths_are_shorter(client, length):
    paths = [f"/{'x' * length}/{number:06}.txt" for number in range(100000)]
    frame = zuva.dask.detect_paths(paths, "ru")
    firsts, last = frame.divisions[:-1], frame.divisions[-1] + 1
    sizes = [end - first for first, end in zip(firsts, (*firsts[1:], last))]
    assert last == len(paths) and len(set(sizes[:-1])) == 1
    assert max(sizes) * (len(paths[0]) + 1) <= zuva.dask.MAX_PATH_BYTES_PER_PARTITION < 2 * max(sizes) * len(paths[0])


def test_confidence_can_be_left_out(client, files):
    frame = zuva.dask.detect_paths(files[:50], "ru", confidence=False).compute()
    assert frame.confidence.isna().all() and frame.charset.notna().any()


def test_files_are_read_on_the_workers(client, files):
    workers = client.run(lambda: __import__("os").getpid())
    frame = zuva.dask.detect_paths(files, "uk", files_per_partition=10)
    seen = set(frame.map_partitions(lambda part: pd.Series([__import__("os").getpid()])).compute())
    assert seen <= set(workers.values()) and len(seen) == 2


def test_unreadable_files_give_rows_with_the_reason(client, files, tmp_path):
    missing = str(tmp_path / "missing.txt")
    frame = zuva.dask.detect_paths([files[0], missing, str(tmp_path), files[1]], "ru").compute()
    assert frame.error[1] == "cannot read the file: No such file or directory"
    assert pd.isna(frame["size"][1]) and frame.charset[1] is None
    assert frame.error[2] == "cannot read the file: Is a directory"
    assert frame["size"][0] > 0 and frame["size"][3] > 0
    assert frame.surfaces[1] == 0 and pd.isna(frame.confidence[1])


def test_a_pipe_without_a_writer_gives_a_row_with_the_reason(client, files, tmp_path):
    with fifo_without_writer(tmp_path) as fifo:
        frame = zuva.dask.detect_paths([str(fifo), files[0]], "ru", read_timeout=0.2).compute()
    reason = "cannot read the file: nothing came to read within 0.2 s (a pipe without a writer?)"
    assert frame.error[0] == reason and pd.isna(frame["size"][0]) and frame.charset[0] is None
    assert frame_rows(frame.drop(0)) == plain_rows(files[:1], "ru")


def test_devices_are_read_up_to_the_limit(client, files):
    frame = zuva.dask.detect_paths(["/dev/zero", files[0]], "ru", read_limit=1000).compute()
    assert list(frame["size"]) == [1000, min(1000, os.path.getsize(files[0]))]
    assert frame.truncated[0] and frame.error[0] is not None


def test_a_partition_given_paths_that_no_file_has_gives_their_rows(files):
    frame = zuva.dask.detect_partition([files[0], "a\0b", "a\ud800b", files[1]], 7, "ru", True, True, {})
    assert list(frame.index) == [7, 8, 9, 10]
    assert frame.error[8] == "path contains a NUL" and pd.isna(frame["size"][8])
    assert frame.error[9] == "path cannot be encoded for the file system" and pd.isna(frame["size"][9])
    assert frame_rows(frame.drop([8, 9])) == plain_rows(files[:2], "ru")


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda files: zuva.dask.detect_paths(files, "xx"), ValueError),
        (lambda files: zuva.dask.detect_paths(files, "ru", threshold=0.1), ValueError),
        (lambda files: zuva.dask.detect_paths(files, "ru", bogus=True), TypeError),
        (lambda files: zuva.dask.detect_paths(files[0], "ru"), TypeError),
        (lambda files: zuva.dask.detect_paths([files[0], 3], "ru"), TypeError),
        (lambda files: zuva.dask.detect_paths([files[0], "a\0b"], "ru"), ValueError),
        (lambda files: zuva.dask.detect_paths(files, "ru", files_per_partition=0), ValueError),
        (lambda files: zuva.dask.detect_paths(files, "ru", files_per_partition=2.5), TypeError),
        (lambda files: zuva.dask.detect_paths(files, "ru", read_limit=0), ValueError),
        (lambda files: zuva.dask.detect_paths(files, "ru", read_timeout=float("nan")), ValueError),
        (lambda files: zuva.dask.detect_paths(files, "ru", read_timeout="10"), TypeError),
        (lambda files: zuva.dask.detect_paths(files, "ru", threshold=float("inf")), ValueError),
        (lambda files: zuva.dask.detect_paths(files, "\udcff"), ValueError),
        (lambda files: zuva.dask.detect_paths([files[0], "a\ud800b"], "ru"), ValueError),
    ],
)
def test_wrong_arguments_fail_at_once(files, call, error):
    with pytest.raises(error):
        call(files)


def test_no_paths_give_an_empty_frame():
    frame = zuva.dask.detect_paths([], "ru").compute()
    assert frame.empty and list(frame.columns) == list(zuva.dask.COLUMNS)
