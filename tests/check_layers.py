#!/usr/bin/env python3
"""Fails when a module of the library reaches into its own or a higher layer.

The layers are the folders of lib/, and the table in the "Architecture"
section of the README, the one place where they are written down, gives
each folder its layer and lists the modules it holds.  Two things are
checked against it:

- the calls between compiled modules: the symbols come from `nm` of the
  library's object files, one object per module, and a module may need
  only symbols that modules of lower layers define;
- the code in headers, which `nm` cannot see where it is inlined or
  instantiated: a source file or header may include the headers of lower
  layers, its own module's header and the headers of its own folder that
  belong to no other module of the folder (the folder's shared code), and
  names every header of the library by its folder ("vector/vector.h").

With --upside-down the layers are taken in reverse order and the check
passes only if it finds calls and includes that break the rule: that shows
that it sees both.
"""

import argparse
import os
import re
import subprocess
import sys

# Symbol types that a module defines for the others to use.  Weak symbols
# (inline functions, template instances) are defined by every object that
# uses them and belong to none; the include check covers them.
STRONG_DEFINITIONS = set("TDRBG")

# Folders of lib/ that hold no module: tables that the modules include.
DATA_FOLDERS = {"generated"}

# Headers outside lib/ that the library's files may include.
PUBLIC_HEADERS = {"zuva.h", "zuva_lowlevel.h"}


def read_layers(readme):
    """The layer of each folder and the modules that the table puts in it."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    section = re.search(r"^## Architecture\n(.*?)(?=^## )", text, re.M | re.S)
    if section is None:
        sys.exit(f"{readme}: no Architecture section")
    layers, modules = {}, {}
    row_pattern = r"^\| *(\d+) *\| *`lib/([a-z0-9_]+)/` *\|([^|]*)\|"
    for row in re.finditer(row_pattern, section.group(1), re.M):
        layer, folder = int(row.group(1)), row.group(2)
        if folder in layers:
            sys.exit(f"{readme}: folder {folder} is in two rows")
        if layer in layers.values():
            sys.exit(f"{readme}: layer {layer} has two folders")
        layers[folder] = layer
        for module in re.findall(r"`([a-z0-9_]+)`", row.group(3)):
            if module in modules:
                sys.exit(f"{readme}: module {module} is in two folders")
            modules[module] = folder
    if not layers:
        sys.exit(f"{readme}: the Architecture section has no layer table")
    return layers, modules


def place_of_object(path):
    """The folder and module of an object file, from the source path in its name."""
    parts = path.replace("\\", "/").split("/")
    module = re.sub(r"\.(cpp|c)\.o(bj)?$|\.o(bj)?$", "", parts[-1])
    folder = parts[-2] if len(parts) >= 2 else ""
    return folder, module


def symbols(nm, path):
    """The symbols that an object defines strongly, and those it needs."""
    out = subprocess.run([nm, "-C", path], check=True, capture_output=True, text=True).stdout
    defined, needed = set(), set()
    for line in out.splitlines():
        match = re.match(r"^(?:[0-9a-fA-F]+)? +([A-Za-z]) (.+)$", line)
        if match is None:
            continue
        kind, name = match.groups()
        if kind == "U":
            needed.add(name)
        elif kind in STRONG_DEFINITIONS:
            defined.add(name)
    return defined, needed


def check_objects(objects, layers, table_modules, nm):
    errors = []
    places = {}
    for path in objects:
        folder, module = place_of_object(path)
        if folder not in layers:
            errors.append(f"module {module} is in lib/{folder}/, which is no layer of the README")
            continue
        if table_modules.get(module) != folder:
            errors.append(f"module {module} (lib/{folder}/) is not listed in its folder's row of the README")
        places[module] = (folder, path)
    for module in sorted(set(table_modules) - set(places)):
        errors.append(f"the README lists module {module}, which has no object in lib/{table_modules[module]}/")

    definer, needs = {}, {}
    for module, (folder, path) in places.items():
        defined, needed = symbols(nm, path)
        needs[module] = needed
        for name in defined:
            definer[name] = module
    for module in sorted(needs):
        own = layers[places[module][0]]
        for name in sorted(needs[module]):
            other = definer.get(name)
            if other is None or other == module:
                continue
            theirs = layers[places[other][0]]
            if theirs >= own:
                errors.append(f"{module} (layer {own}) needs {name} from {other} (layer {theirs})")
    return errors, len(places)


def library_files(lib):
    for folder in sorted(os.listdir(lib)):
        path = os.path.join(lib, folder)
        if not os.path.isdir(path) or folder in DATA_FOLDERS:
            continue
        for name in sorted(os.listdir(path)):
            if name.endswith((".cpp", ".c", ".h")):
                yield folder, name


def stem(name):
    return os.path.splitext(name)[0]


def check_includes(lib, layers):
    """Every quoted include of a library file against the folders' layers."""
    errors = []
    stray = [name for name in os.listdir(lib) if name.endswith((".cpp", ".c", ".h"))]
    errors += [f"lib/{name} is in no folder" for name in sorted(stray)]
    modules_of_folder = {}
    for folder, name in library_files(lib):
        if name.endswith((".cpp", ".c")):
            modules_of_folder.setdefault(folder, set()).add(stem(name))
    for folder, name in library_files(lib):
        if folder not in layers:
            errors.append(f"lib/{folder}/{name} is in a folder that is no layer of the README")
            continue
        with open(os.path.join(lib, folder, name), encoding="utf-8") as f:
            text = f.read()
        for included in re.findall(r'^\s*#\s*include\s+"([^"]+)"', text, re.M):
            error = include_error(folder, name, included, layers, modules_of_folder)
            if error:
                errors.append(f"lib/{folder}/{name} includes \"{included}\": {error}")
    return errors


def include_error(folder, name, included, layers, modules_of_folder):
    if included in PUBLIC_HEADERS:
        return None
    parts = included.split("/")
    if len(parts) != 2:
        return "a library header is named by its folder"
    other, header = parts
    if other in DATA_FOLDERS:
        return None
    if other not in layers:
        return f"lib/{other}/ is no layer of the README"
    if layers[other] < layers[folder]:
        return None
    if other != folder:
        return f"layer {layers[other]} is not below layer {layers[folder]}"
    siblings = modules_of_folder.get(folder, set())
    owner = module_of_file(header, siblings)
    if owner is None or owner == module_of_file(name, siblings):
        return None
    return f"the header of {owner}, a module of the same layer"


def module_of_file(name, modules):
    """The module a file of a folder belongs to: the one it is named for
    ("unicodemap.h", and "unicodemap_tables.h" as a second header), or None
    for the folder's shared code."""
    base = stem(name)
    owners = [m for m in modules if base == m or base.startswith(m + "_")]
    return max(owners, key=len) if owners else None


def main():
    parser = argparse.ArgumentParser(fromfile_prefix_chars="@")
    parser.add_argument("--readme", required=True)
    parser.add_argument("--lib", required=True, help="the library's source folder")
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--upside-down", action="store_true")
    parser.add_argument("objects", nargs="+")
    args = parser.parse_args()

    layers, table_modules = read_layers(args.readme)
    if args.upside_down:
        top = max(layers.values())
        layers = {folder: top + 1 - layer for folder, layer in layers.items()}

    call_errors, modules = check_objects(args.objects, layers, table_modules, args.nm)
    include_errors = check_includes(args.lib, layers)

    if args.upside_down:
        calls = sum(" needs " in error for error in call_errors)
        includes = sum("is not below" in error for error in include_errors)
        print(f"upside down, {calls} calls and {includes} includes break the rule")
        return 0 if calls and includes else 1
    for error in call_errors + include_errors:
        print(error)
    if call_errors or include_errors:
        return 1
    print(f"{modules} modules in {len(layers)} folders: each reaches only lower layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
