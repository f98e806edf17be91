#!/usr/bin/env bash
# Builds the fuzz targets and runs them all at once, each for SECONDS,
# starting from a copy of its committed seed corpus:
#
#     fuzz/run.sh BUILD_DIR SECONDS
#
# BUILD_DIR is configured here (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, ZUVA_BUILD_FUZZERS).  Any finding (a crash,
# a broken property, a leak, an input slower than the time limit, memory
# beyond the limit) fails the run; the inputs that caused it are left in
# BUILD_DIR/fuzz-findings/<target>/ for the corpus and the fix.
set -euo pipefail

if (($# != 2)); then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
# Absolute, since the targets of the command change their working directory
# while they run.
build_dir=$(realpath -m "$1")
seconds=$2
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
targets=(analyse loops names double_utf8 convert candidates cli_arguments cli_in_place)

cmake -S "$source_dir" -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZUVA_WERROR=ON -DZUVA_SANITIZE=ON -DZUVA_BUILD_FUZZERS=ON \
  -DZUVA_BUILD_TESTS=OFF -DZUVA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" --target "${targets[@]/#/zuva_fuzz_}"

pids=()
for target in "${targets[@]}"; do
  work="$build_dir/fuzz-work/$target"
  findings="$build_dir/fuzz-findings/$target"
  rm -rf "$work" "$findings"
  mkdir -p "$work" "$findings"
  cp "$source_dir/fuzz/corpus/$target"/* "$work"/
  # The samples that matter are short; a few KiB leave room for the
  # multibyte tests' minimum lengths.  Each target notes how long it ran,
  # which a finding makes shorter than asked.
  (
    started=$SECONDS
    status=0
    "$build_dir/fuzz/zuva_fuzz_$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" "$work" \
      >"$build_dir/fuzz-$target.log" 2>&1 || status=$?
    echo $((SECONDS - started)) >"$build_dir/fuzz-$target.seconds"
    exit "$status"
  ) &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  executions=$(grep -oP 'stat::number_of_executed_units: \K[0-9]+' "$build_dir/fuzz-$target.log" || echo 0)
  found=$(find "$build_dir/fuzz-findings/$target" -type f | wc -l)
  ran=$(cat "$build_dir/fuzz-$target.seconds" 2>/dev/null || echo "?")
  corpus=$(find "$build_dir/fuzz-work/$target" -type f | wc -l)
  echo "fuzz $target: $executions executions in $ran s (of $seconds asked), corpus $corpus inputs," \
    "exit status $status, findings: $found"
  if ((status != 0 || found > 0)); then
    failed=1
    tail -n 40 "$build_dir/fuzz-$target.log"
    find "$build_dir/fuzz-findings/$target" -type f
  fi
done
exit "$failed"
