#!/usr/bin/env python3
"""Fails when a module of the library needs a symbol that a module of the
same or a higher layer defines.

The layers are read from the table in the "Architecture" section of the
README, the one place where they are written down; the symbols come from
`nm` of the library's object files, one object per module.  With
--upside-down the layers are taken in reverse order and the check passes
only if it finds calls that break the rule: that shows that it sees them.
"""

import argparse
import os
import re
import subprocess
import sys

# Symbol types that a module defines for the others to use.  Weak symbols
# (inline functions, template instances) are defined by every object that
# uses them and belong to none.
STRONG_DEFINITIONS = set("TDRBG")


def read_layers(readme):
    """The layer number of each module, from the README's table."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    section = re.search(r"^## Architecture\n(.*?)(?=^## )", text, re.M | re.S)
    if section is None:
        sys.exit(f"{readme}: no Architecture section")
    layers = {}
    for row in re.finditer(r"^\| *(\d+) *\|[^|]*\|([^|]*)\|", section.group(1), re.M):
        for module in re.findall(r"`([a-z0-9_]+)`", row.group(2)):
            if module in layers:
                sys.exit(f"{readme}: module {module} is in two layers")
            layers[module] = int(row.group(1))
    if not layers:
        sys.exit(f"{readme}: the Architecture section has no layer table")
    return layers


def module_of(path):
    name = os.path.basename(path)
    return re.sub(r"\.(cpp|c)\.o(bj)?$|\.o(bj)?$", "", name)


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


def main():
    parser = argparse.ArgumentParser(fromfile_prefix_chars="@")
    parser.add_argument("--readme", required=True)
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--upside-down", action="store_true")
    parser.add_argument("objects", nargs="+")
    args = parser.parse_args()

    layers = read_layers(args.readme)
    if args.upside_down:
        top = max(layers.values())
        layers = {module: top + 1 - layer for module, layer in layers.items()}

    modules = {module_of(path): path for path in args.objects}
    errors = [f"module {m} is in no layer of the README" for m in sorted(set(modules) - set(layers))]
    errors += [f"the README lists module {m}, which has no object" for m in sorted(set(layers) - set(modules))]

    definer = {}
    needs = {}
    for module, path in modules.items():
        defined, needed = symbols(args.nm, path)
        needs[module] = needed
        for name in defined:
            definer[name] = module

    for module in sorted(needs):
        for name in sorted(needs[module]):
            other = definer.get(name)
            if other is None or other == module or module not in layers or other not in layers:
                continue
            if layers[other] >= layers[module]:
                errors.append(f"{module} (layer {layers[module]}) needs {name} "
                              f"from {other} (layer {layers[other]})")

    if args.upside_down:
        if any(" needs " in error for error in errors):
            print(f"upside down, {len(errors)} calls break the rule, as they must")
            return 0
        print("upside down, no call breaks the rule: the check sees no calls")
        return 1
    for error in errors:
        print(error)
    if errors:
        return 1
    print(f"{len(modules)} modules in {len(set(layers.values()))} layers: each needs only lower layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
