#!/usr/bin/env python3
"""Guesses the encoding of many files on a Dask cluster of this machine.

    PYTHONPATH=build/default/python python3 examples/dask_local_cluster.py
    PYTHONPATH=build/default/python python3 examples/dask_local_cluster.py -L ru DIR...

Without paths it takes the samples beside it, each analysed under the
language its name starts with (ru.KOI8-R.LF.txt: Russian).  With paths
(files, or directories walked for files) every file is analysed under the
language of -L.  It prints one line per file and a count per charset.

--scheduler ADDRESS sends the work to a running cluster instead, whose
workers must have the zuva package and see the same paths.
"""

import argparse
import pathlib

import dask.dataframe as dd
from distributed import Client, LocalCluster

import zuva
import zuva.dask

HERE = pathlib.Path(__file__).resolve().parent


def arguments():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("paths", nargs="*", type=pathlib.Path)
    parser.add_argument("-L", "--language", default=zuva.AUTO)
    parser.add_argument("--workers", type=int, default=2)
    parser.add_argument("--scheduler", help="address of a running scheduler (tcp://host:8786)")
    return parser.parse_args()


def files_under(paths):
    """The files, as absolute paths: a worker resolves a relative path
    from where it runs, not from here."""
    for path in paths:
        path = path.absolute()
        if path.is_dir():
            yield from (str(p) for p in sorted(path.rglob("*")) if p.is_file())
        else:
            yield str(path)


def frames(args):
    """One frame per language: the given paths under -L, or the samples
    here under the languages of their names."""
    if args.paths:
        return [zuva.dask.detect_paths(list(files_under(args.paths)), args.language)]
    by_language = {}
    for sample in sorted(HERE.glob("*.txt")):
        by_language.setdefault(sample.name.split(".")[0], []).append(str(sample))
    return [zuva.dask.detect_paths(paths, language) for language, paths in by_language.items()]


def report(frame):
    for row in frame.itertuples():
        surfaces = "/".join(s.name or s.human for s in zuva.surfaces(row.surfaces))
        answer = f"{row.charset} {surfaces}, confidence {row.confidence:.3f}" if row.charset else row.error
        print(f"{row.path}: {answer}")
    print()
    print(frame.fillna({"charset": "(none)"}).groupby("charset").size().to_string())


def main():
    args = arguments()
    cluster = None if args.scheduler else LocalCluster(n_workers=args.workers, threads_per_worker=1, dashboard_address=":0")
    with Client(args.scheduler or cluster):
        report(dd.concat(frames(args)).compute())
    if cluster is not None:
        cluster.close()


if __name__ == "__main__":
    main()
