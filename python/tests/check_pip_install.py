"""The package as pip builds and installs it, the way the README gives
for Debian: into a virtual environment that sees the system's packages,
with their setuptools and pybind11, offline (pip may use no index).  The
sources are copied first, so that the build writes nothing into the
source tree, and so that it is shown to need nothing beyond python/, lib/
and include/.  The installed package must answer as the CMake build's
library does."""

from __future__ import annotations

import os
import pathlib
import shutil
import subprocess
import sys

SOURCE_DIR = pathlib.Path(os.environ["ZUVA_SOURCE_DIR"])

# What the installed package must do: import from the environment, with
# its submodules, analyse and decode on the library compiled into it
# (no libzuva.so loaded).
PROBE = """
import zuva, zuva.compat, zuva.dask
print(zuva.__file__)
sample = "Příliš žluťoučký kůň úpěl ďábelské ódy.\\n".encode("iso8859_2") * 4
print(zuva.detect(sample, "Czech").encoding_name)
print(zuva.decode(sample, "cs_CZ.ISO-8859-2").splitlines()[0])
print(zuva.compat.detect(sample)["encoding"])
print(any("libzuva" in line for line in open("/proc/self/maps")))
"""


def copy_sources(target: pathlib.Path) -> None:
    unbuilt = shutil.ignore_patterns("build", "*.egg-info", "__pycache__")
    for folder in ("python", "lib", "include"):
        shutil.copytree(SOURCE_DIR / folder, target / folder, ignore=unbuilt)


def run(command: list[str], **settings: object) -> str:
    done = subprocess.run(command, capture_output=True, text=True, **settings)  # type: ignore[call-overload]
    assert done.returncode == 0, f"{command} failed:\n{done.stdout}\n{done.stderr}"
    return done.stdout


def test_pip_installs_the_package_offline_into_a_venv(tmp_path):
    sources = tmp_path / "src"
    copy_sources(sources)
    venv = tmp_path / "venv"
    run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)])
    python = str(venv / "bin" / "python")
    environment = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "LD_LIBRARY_PATH")}
    environment.update(PIP_NO_INDEX="1", PIP_NO_CACHE_DIR="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
    environment.setdefault("ZUVA_BUILD_JOBS", "4")
    run([python, "-m", "pip", "install", "./python"], cwd=sources, env=environment)

    lines = run([python, "-c", PROBE], cwd=tmp_path, env=environment).splitlines()
    package = pathlib.Path(lines[0]).parent
    assert package.is_relative_to(venv)
    assert lines[1:] == [
        "ISO-8859-2/LF",
        "Příliš žluťoučký kůň úpěl ďábelské ódy.",
        "ISO-8859-2",
        "False",
    ]
    # Every module and type hint of the source tree is installed.
    shipped = {p.name for p in (SOURCE_DIR / "python" / "zuva").iterdir() if p.is_file()}
    assert shipped <= {p.name for p in package.iterdir()}

    # The library compiled by setup.py answers as the one CMake built: the
    # answers and candidates of the installed package against c_answers.
    tests = SOURCE_DIR / "python" / "tests" / "test_detect.py"
    chosen = [f"{tests}::test_answers_equal_the_c_librarys", f"{tests}::test_candidates_equal_the_c_librarys"]
    run([python, "-m", "pytest", "-q", "-p", "no:cacheprovider", *chosen], cwd=tmp_path, env=environment)
