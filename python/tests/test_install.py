"""The package as `cmake --install` lays it out under a prefix: importable
from the prefix's site directory, on the library installed beside it, with
its type hints."""

from __future__ import annotations

import os
import pathlib
import subprocess
import sys

BINARY_DIR = os.environ["ZUVA_BINARY_DIR"]
INSTALL_DIR = os.environ["ZUVA_PYTHON_INSTALL_DIR"]
CMAKE = os.environ["ZUVA_CMAKE"]

PROBE = """
import zuva, zuva.dask
print(zuva.__file__)
print(zuva.detect("Příliš žluťoučký kůň úpěl ďábelské ódy.\\n".encode("iso8859_2") * 4, "cs").encoding_name)
print(next(line.split()[-1] for line in open("/proc/self/maps") if "libzuva.so" in line))
"""


def test_installed_package_runs_on_the_installed_library(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run([CMAKE, "--install", BINARY_DIR, "--prefix", str(prefix)], check=True, capture_output=True)
    site = prefix / INSTALL_DIR
    package = site / "zuva"
    for name in ("__init__.py", "__init__.pyi", "dask.py", "dask.pyi", "py.typed"):
        assert (package / name).is_file(), name
    shipped = {p.name for p in (pathlib.Path(os.environ["ZUVA_SOURCE_DIR"]) / "python" / "zuva").iterdir() if p.is_file()}
    assert shipped <= {p.name for p in package.iterdir()}
    environment = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "LD_LIBRARY_PATH")}
    environment["PYTHONPATH"] = str(site)
    lines = subprocess.run(
        [sys.executable, "-c", PROBE], check=True, capture_output=True, text=True, env=environment, cwd=tmp_path
    ).stdout.splitlines()
    assert pathlib.Path(lines[0]).parent == package
    assert lines[1] == "ISO-8859-2/LF"
    assert pathlib.Path(lines[2]).resolve().is_relative_to(prefix.resolve())
