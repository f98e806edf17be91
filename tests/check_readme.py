#!/usr/bin/env python3
"""Checks the README's examples against the built zuva command.

    check_readme.py --zuva BIN --source-dir DIR [--build-dir DIR --cmake CMAKE]

Three kinds of example are read from the README's indented blocks:
- shell sessions: a line `$ COMMAND` followed by the lines it prints.  A
  command is `cd DIR` or runs `zuva` (after variable assignments); it runs
  under sh, from the source tree, with the built command first on PATH, no
  locale variables but its own, and what it prints on both streams;
- the listing of ./run-examples: lines `examples/FILE: ANSWER`, one for each
  sample of examples/, where ANSWER is what `zuva --language=LANGUAGE FILE`
  prints, the language being the start of the file's name;
- with --build-dir, the install command, `cmake --install build/default
  --prefix PREFIX`, run on the build with a scratch prefix, whose `zuva`
  must run and whose manual page must be there; and the paths that the
  README gives the built command and library.
"""

import argparse
import difflib
import os
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile

LOCALE_VARIABLES = ("LC_ALL", "LANG", "LANGUAGE")
ASSIGNMENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*=")
LISTING_LINE = re.compile(r"^(examples/[^:\s]+): ")
INSTALL_LINE = re.compile(r"^cmake --install build/default --prefix \S+$")
# "the command is `build/default/cli/zuva`", "the library `build/default/libzuva.so`"
BUILT_PATH = re.compile(r"the (command|library)(?: is)? `build/default/([^`]+)`")


def indented_blocks(text):
    """The README's blocks of lines indented by four spaces, unindented."""
    blocks, block = [], []
    for line in text.splitlines():
        if line.startswith("    "):
            block.append(line[4:])
        else:
            if block:
                blocks.append(block)
            block = []
    if block:
        blocks.append(block)
    return blocks


def sessions(blocks):
    """(command, expected output lines) of every `$ ` line."""
    found = []
    for block in blocks:
        for line in block:
            if line.startswith("$ "):
                found.append((line[2:], []))
            elif found and block[0].startswith("$ "):
                found[-1][1].append(line)
    return found


def listing(blocks):
    """The run-examples lines: (sample path, whole expected line)."""
    return [(LISTING_LINE.match(line).group(1), line) for block in blocks for line in block
            if LISTING_LINE.match(line)]


def installed(blocks, text, zuva, build_dir, cmake):
    """What is wrong with the README's install command and built paths."""
    failures = []
    built = {what: path for what, path in BUILT_PATH.findall(" ".join(text.split()))}
    if pathlib.Path(built.get("command", "")) != zuva.relative_to(build_dir):
        failures.append("the README says the command is build/default/%s, the build has it at %s" %
                        (built.get("command"), zuva.relative_to(build_dir)))
    if not (build_dir / built.get("library", "-")).is_file():
        failures.append("the README names no library that the build has: %s" % built.get("library"))
    commands = [line for block in blocks for line in block if INSTALL_LINE.match(line)]
    if not commands:
        return failures + ["no `cmake --install build/default --prefix ...` in the README"]
    with tempfile.TemporaryDirectory() as prefix:
        words = shlex.split(commands[0])
        words[0], words[2], words[-1] = cmake, str(build_dir), prefix
        done = subprocess.run(words, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if done.returncode != 0:
            return failures + ["`%s` failed:\n%s" % (commands[0], done.stdout.decode(errors="replace"))]
        env = {k: v for k, v in os.environ.items() if k != "LD_LIBRARY_PATH"}
        version = subprocess.run([os.path.join(prefix, "bin", "zuva"), "--version"], stdout=subprocess.PIPE, env=env)
        if version.returncode != 0 or not version.stdout.startswith(b"zuva "):
            failures.append("the installed zuva does not run: %r" % version.stdout)
        if not os.path.isfile(os.path.join(prefix, "share", "man", "man1", "zuva.1")):
            failures.append("the install has no share/man/man1/zuva.1")
    return failures


def environment(zuva_dir):
    env = {k: v for k, v in os.environ.items() if k not in LOCALE_VARIABLES and not k.startswith("LC_")}
    env["PATH"] = zuva_dir + os.pathsep + env.get("PATH", "")
    return env


def run(command, cwd, env):
    completed = subprocess.run(["sh", "-c", command], cwd=cwd, env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, timeout=120)
    return completed.stdout.decode("utf-8", errors="replace").splitlines()


def difference(what, expected, actual):
    if expected == actual:
        return None
    diff = difflib.unified_diff(expected, actual, "README", "zuva", lineterm="")
    return "%s:\n%s" % (what, "\n".join(diff))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zuva", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--build-dir")
    parser.add_argument("--cmake", default="cmake")
    args = parser.parse_args()
    source = pathlib.Path(args.source_dir)
    zuva = pathlib.Path(args.zuva).resolve()
    text = (source / "README.md").read_text(encoding="utf-8")
    blocks = indented_blocks(text)

    # A directory whose `zuva` is the built command, whatever its file name.
    with tempfile.TemporaryDirectory() as zuva_dir:
        (pathlib.Path(zuva_dir) / "zuva").symlink_to(zuva)
        env = environment(zuva_dir)
        failures = []

        commands = sessions(blocks)
        if not any(shlex.split(command)[0] == "zuva" for command, _ in commands):
            failures.append("no `$ zuva` example found in the README")
        cwd = source
        for command, expected in commands:
            words = shlex.split(command)
            if words[0] == "cd" and len(words) == 2:
                cwd = cwd / words[1]
                continue
            program = next((w for w in words if not ASSIGNMENT.match(w)), None)
            if program != "zuva":
                failures.append("`$ %s`: an example runs zuva or cd, nothing else" % command)
                continue
            failures.append(difference("$ " + command, expected, run(command, cwd, env)))

        samples = listing(blocks)
        committed = sorted("examples/" + p.name for p in (source / "examples").glob("*.txt"))
        if sorted(path for path, _ in samples) != committed:
            failures.append(difference("the run-examples listing against examples/*.txt",
                                       committed, sorted(path for path, _ in samples)))
        for path, line in samples:
            language = pathlib.Path(path).name.split(".")[0]
            answer = run(shlex.join(["zuva", "--language=" + language, path]), source, env)
            failures.append(difference(path, [line], ["%s: %s" % (path, "\n".join(answer))]))

    if args.build_dir:
        failures += installed(blocks, text, zuva, pathlib.Path(args.build_dir).resolve(), args.cmake)

    failures = [f for f in failures if f]
    for failure in failures:
        print(failure, file=sys.stderr)
    print("README examples: %d commands and %d samples checked, %d differ" %
          (len(commands), len(samples), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
