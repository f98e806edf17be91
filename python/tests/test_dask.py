"""zuva.dask.detect_paths on a LocalCluster of two workers, against a plain
loop over zuva.detect_file."""

from __future__ import annotations

import math

import pandas as pd
import pytest
from distributed import Client, LocalCluster

import zuva
import zuva.dask
from conftest import edge_samples, fixture_samples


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
        rows.append((path, result.size, charset, result.surface_bits, result.confidence, result.error))
    return rows


def frame_rows(frame: pd.DataFrame):
    assert list(frame.columns) == list(zuva.dask.COLUMNS)
    return [
        (row.path, row.size, row.charset, row.surfaces, None if pd.isna(row.confidence) else row.confidence, row.error)
        for row in frame.itertuples(index=False)
    ]


@pytest.mark.parametrize("language, options", [("ru", {}), ("cs", {"threshold": 2.0}), (zuva.AUTO, {})])
def test_frame_equals_a_plain_loop(client, files, language, options):
    frame = zuva.dask.detect_paths(files, language, files_per_partition=40, **options)
    assert frame.npartitions == math.ceil(len(files) / 40)
    computed = frame.compute()
    assert list(computed.index) == list(range(len(files)))
    assert frame_rows(computed) == plain_rows(files, language, **options)
    assert computed.charset.notna().any() and computed.error.notna().any()
    assert computed.confidence.notna().any()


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
    frame = zuva.dask.detect_paths([files[0], missing, str(tmp_path)], "ru").compute()
    assert frame.error[1] == "cannot read the file: No such file or directory"
    assert pd.isna(frame["size"][1]) and frame.charset[1] is None
    assert frame.error[2] == "cannot read the file: Is a directory"
    assert frame["size"][0] > 0


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda files: zuva.dask.detect_paths(files, "xx"), ValueError),
        (lambda files: zuva.dask.detect_paths(files, "ru", threshold=0.1), ValueError),
        (lambda files: zuva.dask.detect_paths(files, "ru", bogus=True), TypeError),
        (lambda files: zuva.dask.detect_paths(files[0], "ru"), TypeError),
        (lambda files: zuva.dask.detect_paths(files, "ru", files_per_partition=0), ValueError),
        (lambda files: zuva.dask.detect_paths(files, "ru", files_per_partition=2.5), TypeError),
    ],
)
def test_wrong_arguments_fail_at_once(files, call, error):
    with pytest.raises(error):
        call(files)


def test_no_paths_give_an_empty_frame():
    frame = zuva.dask.detect_paths([], "ru").compute()
    assert frame.empty and list(frame.columns) == list(zuva.dask.COLUMNS)
