#!/usr/bin/env python3
"""Writes the calibration of the confidence: the maps from the chance that
the byte models give an answer to the share of such answers that is right.

Standard library only.  Two steps, as the other generators:

  gen_calibration.py --from-corpus [--build DIR] [--corpus DIR] [--data FILE]
      Analyses the samples of bench/accuracy (cut from the development
      corpus that tools/build_corpus.py writes) in each way of deciding,
      and writes tools/data/calibration.tsv: for each way of deciding, kind
      of answer and band of typicality, groups of answers by their
      uncalibrated confidence, with how many answers each holds and how
      many of them are right.
      Needs the built library (DIR, default build/default) and the corpus;
      run by hand when the library's decisions or models change.

  gen_calibration.py [-o OUTPUT]
      Reads the committed data file, checks it, and writes
      lib/generated/calibration.h.  The library build never runs this; a
      test reruns it and compares the output with the committed header.

The maps.  Answers of one way of deciding (classic, refined, "auto"), kind
(an 8-bit charset rated by the byte models, or a multibyte encoding
recognised by its test) and band of typicality (how typical of the
answer's language in its charset the sample's letters are: too few to
tell, atypical, doubtful or typical, or foreign when more of them than
real text holds are letters outside the language's alphabet; a multibyte
answer is typical, its test reading any language) are sorted by the log-odds of their
uncalibrated confidence and cut into groups whose share of right answers rises from one
to the next (pooling adjacent violators), each group at least MIN_GROUP
answers.  Every answer of a group gets about the group's share right, with
half an answer added to either side (so that no share is 0 or 1): the map
rises by FLAT_SLOPE across a group, from its share at the group's lowest
log-odds, to the next group's share in a straight line between groups,
and by FLAT_SLOPE beyond the first and the last, so that it rises
strictly (the library keeps a foreign answer below the weak-answer
limit whatever its map says).  The map is for the answer;
the runners-up keep their uncalibrated chances, in the room that the
answer leaves.

The first step reads the uncalibrated confidence and the band of each
answer through zuva_get_answer_evidence, so that rerunning it on the same
library and corpus gives the same groups whatever the committed maps.
"""

import argparse
import collections
import ctypes
import importlib.machinery
import math
import pathlib
import sys
import types

REPO = pathlib.Path(__file__).resolve().parent.parent
DATA = REPO / "tools" / "data" / "calibration.tsv"
HEADER = REPO / "lib" / "generated" / "calibration.h"

MODES = ("classic", "refined", "auto")
KINDS = ("rated", "multibyte")
# In the order of the library's TypicalityBand; a multibyte answer is
# always typical.
BANDS = ("few", "atypical", "doubtful", "typical", "foreign")
KIND_BANDS = {"rated": BANDS, "multibyte": ("typical",)}
TABLES = [(mode, kind, band) for mode in MODES for kind in KINDS for band in KIND_BANDS[kind]]
# Fewer answers than this make a share too uncertain to stand alone.
MIN_GROUP = 200
# The uncalibrated log-odds are taken between these bounds.
LOG_ODDS_LIMIT = 30.0
# The slope of the map beyond its last knot.
FLAT_SLOPE = 0.001


# ---- the map, as the library applies it ----


def log_odds(p):
    p = min(max(p, 1.0 / (1.0 + math.exp(LOG_ODDS_LIMIT))), 1.0 / (1.0 + math.exp(-LOG_ODDS_LIMIT)))
    return math.log(p / (1.0 - p))


def group_log_odds(answers, right):
    """Rounded as the header writes it."""
    return round(math.log((right + 0.5) / (answers - right + 0.5)), 9)


def knots_of(groups):
    """The knots of groups (lowest and highest log-odds, answers, right):
    the group's share at its lowest log-odds, rising by FLAT_SLOPE up to its
    highest, so that every answer of a group gets about the group's share."""
    knots = []
    for low, high, answers, right in groups:
        y = group_log_odds(answers, right)
        knots.append((low, y))
        if high > low:
            knots.append((high, round(y + FLAT_SLOPE * (high - low), 9)))
    return knots


def apply_map(knots, x):
    """The calibrated log-odds of uncalibrated log-odds x."""
    if x <= knots[0][0]:
        return knots[0][1] + FLAT_SLOPE * (x - knots[0][0])
    if x >= knots[-1][0]:
        return knots[-1][1] + FLAT_SLOPE * (x - knots[-1][0])
    for (x0, y0), (x1, y1) in zip(knots, knots[1:]):
        if x <= x1:
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
    raise AssertionError("unreachable")


# ---- the data file ----


def read_data(path):
    tables = collections.defaultdict(list)
    for line in pathlib.Path(path).read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        mode, kind, band, low, high, answers, right = line.split("\t")
        tables[(mode, kind, band)].append((float(low), float(high), int(answers), int(right)))
    check(tables)
    return tables


def check(tables):
    unknown = set(tables) - set(TABLES)
    if unknown:
        sys.exit(f"calibration data: no such table {' '.join(sorted(unknown)[0])}")
    for table in TABLES:
        name = " ".join(table)
        groups = tables.get(table)
        if not groups:
            sys.exit(f"calibration data: no groups for {name}")
        for low, high, answers, right in groups:
            if not (0 <= right <= answers and answers > 0 and -LOG_ODDS_LIMIT <= low <= high <= LOG_ODDS_LIMIT):
                sys.exit(f"calibration data: bad group {name} {low} {high} {answers} {right}")
        knots = knots_of(groups)
        for (x0, y0), (x1, y1) in zip(knots, knots[1:]):
            if not (x1 > x0 and y1 > y0):
                sys.exit(f"calibration data: {name} does not rise at {x0:.4f}")


def write_data(path, tables, source):
    lines = ["# The confidence of answers on the development corpus, by way of deciding,",
             "# kind of answer and band of typicality: groups by uncalibrated log-odds",
             "# (the lowest and the highest of each), with the answers of each group and",
             "# the right ones.  Written by",
             "# tools/gen_calibration.py --from-corpus; " + source,
             "# mode\tkind\tband\tlowest\thighest\tanswers\tright"]
    for mode, kind, band in TABLES:
        for low, high, answers, right in tables[(mode, kind, band)]:
            lines.append(f"{mode}\t{kind}\t{band}\t{low:.6f}\t{high:.6f}\t{answers}\t{right}")
    pathlib.Path(path).write_text("\n".join(lines) + "\n")


# ---- the header ----

TABLE_NAMES = {table: "CALIBRATION_" + "_".join(part.upper() for part in table) for table in TABLES}


def maps_text():
    """The maps by way of deciding, kind and band: a multibyte answer's map
    stands in every band."""
    out = [f"inline constexpr size_t CALIBRATION_{name.upper()} = {i};" for i, name in enumerate(MODES)]
    out += [f"inline constexpr size_t CALIBRATION_{name.upper()} = {i};" for i, name in enumerate(KINDS)]
    out += [f"inline constexpr size_t CALIBRATION_BAND_{name.upper()} = {i};" for i, name in enumerate(BANDS)]
    out.append("")
    out.append("// By way of deciding, kind of answer and band of typicality.")
    out.append(f"inline constexpr std::span<const CalibrationKnot> CALIBRATION_MAPS[{len(MODES)}][{len(KINDS)}]"
               f"[{len(BANDS)}] = {{")
    for mode in MODES:
        out.append("    {")
        for kind in KINDS:
            names = [TABLE_NAMES[(mode, kind, band if band in KIND_BANDS[kind] else KIND_BANDS[kind][-1])]
                     for band in BANDS]
            out.append("        {" + ", ".join(names) + "},")
        out.append("    },")
    out.append("};")
    out.append("")
    return out


def header_text(tables):
    out = ["// Generated by tools/gen_calibration.py from tools/data/calibration.tsv:",
           "// do not edit; rerun the generator.",
           "//",
           "// The calibration of the confidence, by way of deciding, kind of answer",
           "// and band of typicality: knots of uncalibrated log-odds and the",
           "// log-odds of the share of such answers that was right on the",
           "// development corpus.",
           "//",
           "// Included by candidates.cpp after CalibrationKnot is defined.",
           "",
           "#ifndef ZUVA_GENERATED_CALIBRATION_H",
           "#define ZUVA_GENERATED_CALIBRATION_H",
           "",
           f"inline constexpr double CALIBRATION_LOG_ODDS_LIMIT = {LOG_ODDS_LIMIT!r};",
           f"inline constexpr double CALIBRATION_FLAT_SLOPE = {FLAT_SLOPE!r};",
           ""]
    for table in TABLES:
        groups = tables[table]
        knots = knots_of(groups)
        out.append(f"inline constexpr CalibrationKnot {TABLE_NAMES[table]}[{len(knots)}] = {{")
        for low, high, answers, right in groups:
            y = group_log_odds(answers, right)
            out.append(f"    {{{low:.6f}, {y:.9f}}},  // {right} of {answers} right")
            if high > low:
                out.append(f"    {{{high:.6f}, {y + FLAT_SLOPE * (high - low):.9f}}},")
        out.append("};")
        out.append("")
    out += maps_text()
    out.append("#endif  // ZUVA_GENERATED_CALIBRATION_H")
    return "\n".join(out) + "\n"


# ---- measuring ----


def load_accuracy():
    path = str(REPO / "bench" / "accuracy")
    # bench/accuracy has no .py suffix, so it is loaded by its path; the
    # module is registered first, as an import would, for the classes that
    # look themselves up in sys.modules.
    module = types.ModuleType("accuracy")
    module.__file__ = path
    sys.modules["accuracy"] = module
    importlib.machinery.SourceFileLoader("accuracy", path).exec_module(module)
    return module


class AnswerEvidence(ctypes.Structure):
    _fields_ = [("chance", ctypes.c_double), ("typicality", ctypes.c_double), ("letters", ctypes.c_uint64),
                ("band", ctypes.c_int32), ("rated", ctypes.c_int32), ("foreign_letters", ctypes.c_uint64)]


def measure(build, corpus):
    accuracy = load_accuracy()
    library = accuracy.Library(build)
    library.lib.zuva_get_answer_evidence.argtypes = [ctypes.c_void_p, ctypes.POINTER(AnswerEvidence)]
    zuva = accuracy.Zuva(library)
    samples = list(accuracy.all_samples(library, corpus, accuracy.DEFAULT_SAMPLES))
    points = collections.defaultdict(list)
    for sample in samples:
        for mode in MODES:
            lang, refined = ("auto", True) if mode == "auto" else (sample.given, mode == "refined")
            outcome, confidence, _ = zuva.analyse(lang, refined, sample)
            evidence = AnswerEvidence()
            if confidence is None or not library.lib.zuva_get_answer_evidence(library.analyser(lang, refined),
                                                                              ctypes.byref(evidence)):
                continue
            kind = KINDS[0] if evidence.rated else KINDS[1]
            raw = max(-LOG_ODDS_LIMIT, min(LOG_ODDS_LIMIT, log_odds(evidence.chance)))
            points[(mode, kind, BANDS[evidence.band])].append((raw, outcome == "correct"))
    return len(samples), points


def rising_groups(points):
    """Pools adjacent violators over the answers sorted by log-odds (equal
    log-odds always in one group): a group is merged with the next while
    the next is not more often right, or either holds fewer than MIN_GROUP
    answers."""
    by_value = collections.defaultdict(lambda: [0, 0])
    for x, right in points:
        cell = by_value[round(x, 3)]
        cell[0] += 1
        cell[1] += right
    blocks = [[x, x, answers, right] for x, (answers, right) in sorted(by_value.items())]

    def rises(a, b):
        return group_log_odds(b[2], b[3]) > group_log_odds(a[2], a[3]) + FLAT_SLOPE * (a[1] - a[0])

    def merge(a, b):
        return [a[0], b[1], a[2] + b[2], a[3] + b[3]]

    changed = True
    while changed:
        changed = False
        pooled = []
        for block in blocks:
            pooled.append(block)
            while len(pooled) > 1 and (not rises(pooled[-2], pooled[-1]) or pooled[-2][2] < MIN_GROUP):
                last = pooled.pop()
                pooled[-1] = merge(pooled[-1], last)
                changed = True
        if len(pooled) > 1 and pooled[-1][2] < MIN_GROUP:
            last = pooled.pop()
            pooled[-1] = merge(pooled[-1], last)
            changed = True
        blocks = pooled
    # Each group reaches a third of the way to its neighbours, so that an
    # answer at its edge stays inside it when its log-odds are read back.
    for a, b in zip(blocks, blocks[1:]):
        gap = b[0] - a[1]
        a[1] += gap / 3
        b[0] -= gap / 3
    return [tuple(block) for block in blocks]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--from-corpus", action="store_true")
    parser.add_argument("--build", default=str(REPO / "build" / "default"))
    parser.add_argument("--corpus", default=None, help="default: BUILD/corpus")
    parser.add_argument("--data", default=str(DATA))
    parser.add_argument("-o", "--output", default=str(HEADER))
    args = parser.parse_args()
    if args.from_corpus:
        corpus = args.corpus or str(pathlib.Path(args.build) / "corpus")
        count, points = measure(args.build, corpus)
        tables = {table: rising_groups(points[table]) for table in TABLES}
        check(tables)
        write_data(args.data, tables, f"{count:,} samples")
        print(f"{args.data}: {sum(len(g) for g in tables.values())} groups from {count:,} samples")
        return
    tables = read_data(args.data)
    pathlib.Path(args.output).write_text(header_text(tables))


if __name__ == "__main__":
    main()
