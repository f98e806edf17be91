#!/usr/bin/env python3
"""Speed of the Python package, printed as a table:

- zuva.detect on 1 KiB and 1 MiB of Russian windows-1251 (the benchmark
  input ru-cp1251, built as bench/ builds it), calls per second and MB/s,
  with the classic decisions beside the C library's figure on the same
  bytes (zuva_bench's BM_AnalyseConst, run here, which decides the
  classic way), and with the refined ones (zuva.detect's default);
- files per second over many small files (generated once into the build
  tree): a plain single-process loop over zuva.detect, and
  zuva.dask.detect_paths on a distributed.LocalCluster of 1, 2 and 4
  workers of one thread each, without the confidence as the loop, then
  with it on the most workers; all with the refined decisions, or with
  --classic the classic ones.  Beside them, the plain loop shared among
  as many processes as the most workers, without Dask: how far the
  machine, with what else runs on it, lets that many processes scale.

Usage: bench_python.py [--build-dir build/default] [--files 100000]
                       [--workers 1,2,4] [--repetitions 3] [--classic]
Each figure is the best of the repetitions; the file runs take turns
within each repetition (loop, 1, 2, 4 workers, ...), on clusters started
at once, so that the ratios compare runs under the same load.
"""

import argparse
import contextlib
import json
import multiprocessing
import os
import pathlib
import random
import subprocess
import sys
import time

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
SIZES = {"1 KiB": 1 << 10, "1 MiB": 1 << 20}
# The Russian charsets and Unicode forms of the generated files.
FILE_CODECS = ("koi8_r", "cp1251", "iso8859_5", "cp866", "mac_cyrillic", "utf-8")


def arguments():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", type=pathlib.Path, default=SOURCE_DIR / "build" / "default")
    parser.add_argument("--files", type=int, default=100_000)
    parser.add_argument("--workers", default="1,2,4")
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--classic", action="store_true", help="files analysed with the classic decisions")
    return parser.parse_args()


def ru_cp1251(size):
    """The text repeated to `size` bytes: a cut of an 8-bit text is a
    character boundary, so this is the C benchmark's sample."""
    text = (SOURCE_DIR / "bench" / "data" / "ru.txt").read_text(encoding="utf-8").encode("cp1251")
    return (text * (size // len(text) + 1))[:size]


def best_of(repetitions, run):
    return min(run() for _ in range(repetitions))


def detect_figures(zuva, repetitions):
    rows = []
    for refined in (False, True):
        for label, size in SIZES.items():
            sample = ru_cp1251(size)
            calls = max(20, (50 << 20) // size // (40 if refined else 1))

            def run():
                start = time.perf_counter()
                for _ in range(calls):
                    zuva.detect(sample, "ru", refined=refined)
                return (time.perf_counter() - start) / calls

            rows.append((label, size, refined, best_of(repetitions, run)))
    return rows


def c_figures(build_dir):
    """Seconds per call of the C analysis on the same samples."""
    program = build_dir / "bench" / "zuva_bench"
    if not program.exists():
        return {}
    sizes = "|".join(str(s) for s in SIZES.values())
    out = subprocess.run(
        [str(program), f"--benchmark_filter=^BM_AnalyseConst/0/({sizes})$", "--benchmark_format=json",
         "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    figures = {}
    for run in json.loads(out)["benchmarks"]:
        if run.get("aggregate_name") == "mean":
            size = int(run["run_name"].split("/")[2])
            figures[size] = run["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3}[run["time_unit"]]
    return figures


def generated_files(directory, count):
    """`count` small Russian files in several charsets, made once."""
    done = directory / "done"
    if done.exists() and done.read_text() == str(count):
        return sorted(str(p) for p in directory.glob("*/*.txt"))
    text = (SOURCE_DIR / "tests" / "fixtures" / "text" / "ru.txt").read_text(encoding="utf-8")
    text += (SOURCE_DIR / "bench" / "data" / "ru.txt").read_text(encoding="utf-8")
    text *= 3000 // len(text) + 2
    chance = random.Random(21)
    for number in range(count):
        length = chance.randrange(200, 3000)
        start = chance.randrange(0, len(text) - length)
        line_end = chance.choice(("\n", "\r\n"))
        data = text[start : start + length].replace("\n", line_end).encode(chance.choice(FILE_CODECS))
        path = directory / f"{number // 1000:03}" / f"{number:06}.txt"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    done.write_text(str(count))
    return sorted(str(p) for p in directory.glob("*/*.txt"))


def plain_loop(zuva, paths, refined):
    start = time.perf_counter()
    for path in paths:
        with open(path, "rb") as file:
            zuva.detect(file.read(), "ru", refined=refined)
    return time.perf_counter() - start


# The paths that a process of a pool below loops over, a share each.
POOL_PATHS = []


def keep_paths(paths):
    POOL_PATHS[:] = paths


def loop_share(share, shares, refined):
    import zuva

    return plain_loop(zuva, POOL_PATHS[share::shares], refined)


def timed_loops(pool, processes, refined):
    """The plain loop shared among the `processes` processes of `pool`."""
    start = time.perf_counter()
    pool.starmap(loop_share, [(share, processes, refined) for share in range(processes)], chunksize=1)
    return time.perf_counter() - start


def timed_frame(client, zuva_dask, paths, refined, confidence):
    with client.as_current():
        start = time.perf_counter()
        frame = zuva_dask.detect_paths(paths, "ru", refined=refined, confidence=confidence).compute()
        elapsed = time.perf_counter() - start
    assert len(frame) == len(paths)
    return elapsed


def file_figures(paths, counts, repetitions, refined):
    """Best seconds of the plain loop in one process and shared among as
    many processes as the most workers, of detect_paths on a LocalCluster
    of each count of workers, and with the confidence on the most workers.

    The loops run in pools of their own processes: in this one, the
    clusters' event loops would take the GIL from them between files.
    Every pool and cluster runs from the start, and each repetition takes
    the runs in turn, so that a change in the load of the machine (shared
    with other work) falls on them all alike."""
    from distributed import Client, LocalCluster

    import zuva.dask

    spawn = multiprocessing.get_context("spawn")
    with contextlib.ExitStack() as stack:
        pools = {}
        for processes in sorted({1, counts[-1]}):
            pools[processes] = stack.enter_context(spawn.Pool(processes, initializer=keep_paths, initargs=(paths,)))
            timed_loops(pools[processes], processes, refined)  # imports, and the page cache
        clients = {}
        for workers in counts:
            cluster = stack.enter_context(
                LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=":0")
            )
            clients[workers] = stack.enter_context(Client(cluster))
            timed_frame(clients[workers], zuva.dask, paths[:2000], refined, True)  # imports on every worker
        runs = {"confidence": [], **{("loop", n): [] for n in pools}, **{workers: [] for workers in counts}}
        for _ in range(repetitions):
            for processes, pool in pools.items():
                runs[("loop", processes)].append(timed_loops(pool, processes, refined))
            for workers, client in clients.items():
                runs[workers].append(timed_frame(client, zuva.dask, paths, refined, False))
            runs["confidence"].append(timed_frame(clients[counts[-1]], zuva.dask, paths, refined, True))
        return {key: min(seconds) for key, seconds in runs.items()}


def main():
    args = arguments()
    sys.path.insert(0, str(args.build_dir / "python"))
    import zuva
    import zuva.dask

    c = c_figures(args.build_dir)
    print("zuva.detect, ru-cp1251, one thread, analyser reused")
    print(f"{'size':>6} {'decisions':>9} | {'calls/s':>10} {'MB/s':>8} | {'C calls/s':>10} {'C MB/s':>8} | Python/C time")
    for label, size, refined, seconds in detect_figures(zuva, args.repetitions):
        mode = "refined" if refined else "classic"
        line = f"{label:>6} {mode:>9} | {1 / seconds:>10,.0f} {size / seconds / 1e6:>8,.0f} |"
        if size in c and not refined:
            line += f" {1 / c[size]:>10,.0f} {size / c[size] / 1e6:>8,.0f} | {seconds / c[size]:.2f}"
        print(line)

    paths = generated_files(args.build_dir / "python" / "bench-files", args.files)
    refined = not args.classic
    mode = "refined" if refined else "classic"
    print(f"\nfiles per second over {len(paths):,} files of 200 to 3000 characters, language ru, {mode} decisions")
    counts = [int(w) for w in args.workers.split(",")]
    print(f"{os.cpu_count()} processors, load {os.getloadavg()[0]:.1f} before the runs")
    best = file_figures(paths, counts, args.repetitions, refined)
    loop, loops = best[("loop", 1)], best[("loop", counts[-1])]
    print(f"{'plain loop, one process':<28} {len(paths) / loop:>10,.0f}")
    print(f"{f'plain loops, {counts[-1]} processes':<28} {len(paths) / loops:>10,.0f}  ({loop / loops:.2f}x one)")
    for workers in counts:
        ratio = f"  ({best[counts[0]] / best[workers]:.2f}x {counts[0]} worker(s))" if workers != counts[0] else ""
        print(f"{f'detect_paths, {workers} worker(s)':<28} {len(paths) / best[workers]:>10,.0f}{ratio}")
    print(f"{f'the same with confidence':<28} {len(paths) / best['confidence']:>10,.0f}")


if __name__ == "__main__":
    main()
