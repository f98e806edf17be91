"""Builds and installs the zuva package with pip, without CMake and the
test toolchain:

    python3 -m venv --system-site-packages ~/venv    # Debian asks for a venv
    ~/venv/bin/pip install ./python

It needs a C++20 compiler, Python's headers, setuptools, wheel and
pybind11 (Debian: g++ python3-dev python3-venv python3-setuptools
python3-wheel python3-pybind11), and nothing from the network: there is
no pyproject.toml, so pip builds with the setuptools and pybind11 that the
environment has instead of fetching them into an isolated one.

The library is compiled into the extension, every source of lib/ (in its
folders too), so the package needs no libzuva.so; the extension exports
its module's entry alone (_zuva.map), so the library inside stays its own
even in a process that has loaded another zuva.  ZUVA_BUILD_JOBS sets how
many sources compile at once (by default one per processor).  The CMake
build (python/CMakeLists.txt) is the other way, linking the shared library.
"""

from __future__ import annotations

import ast
import pathlib
import re
import sys

from setuptools import setup

try:
    from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
except ImportError:
    sys.exit("zuva: building the package needs pybind11's Python module (Debian: python3-pybind11)")

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
LIBRARY = ROOT / "lib"
HEADERS = ROOT / "include"


def library_sources() -> list[str]:
    """Every module of the library, found anew each build, so that a
    module added or moved into a folder needs no change here."""
    if not (HEADERS / "zuva.h").is_file():
        sys.exit(f"zuva: {ROOT} is not a zuva source tree (no include/zuva.h): install from python/ in one")
    return sorted(str(path) for path in LIBRARY.rglob("*.cpp"))


def library_headers() -> list[str]:
    """The headers that the sources include: a change to one rebuilds the
    extension, which setuptools would otherwise take as up to date."""
    return sorted(str(path) for folder in (LIBRARY, HEADERS) for path in folder.rglob("*.h"))


def version() -> str:
    """The version, as the public header states it."""
    header = (HEADERS / "zuva.h").read_text(encoding="utf-8")
    parts = [re.search(rf"^#define ZUVA_VERSION_{part} (\d+)", header, re.M) for part in ("MAJOR", "MINOR", "PATCH")]
    return ".".join(match.group(1) for match in parts if match)


def summary() -> str:
    """The first line of the package's docstring."""
    module = ast.parse((HERE / "zuva" / "__init__.py").read_text(encoding="utf-8"))
    return (ast.get_docstring(module) or "").splitlines()[0]


ParallelCompile("ZUVA_BUILD_JOBS").install()

extension = Pybind11Extension(
    "zuva._zuva",
    [str(HERE / "src" / "module.cpp"), *library_sources()],
    cxx_std=20,
    include_dirs=[str(HEADERS), str(LIBRARY)],
    depends=library_headers(),
    define_macros=[("ZUVA_BUILDING_LIBRARY", None)],
    libraries=["m"],
    extra_link_args=[f"-Wl,--version-script={HERE / '_zuva.map'}"],
)

setup(
    name="zuva",
    version=version(),
    description=summary(),
    packages=["zuva"],
    package_dir={"zuva": "zuva"},
    package_data={"zuva": ["*.pyi", "py.typed"]},
    ext_modules=[extension],
    python_requires=">=3.9",
    extras_require={"dask": ["dask[dataframe]", "distributed"]},
    zip_safe=False,
)
