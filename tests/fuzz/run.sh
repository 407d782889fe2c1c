#!/usr/bin/env bash
# Runs fuzz targets for a while: run.sh TARGET|all SECONDS CORES [BUILD_DIR]
# Each target runs in turn on CORES processes (libFuzzer's fork mode) with its seed corpus from
# the tree; new inputs and crashes go to a scratch directory, never into the tree, and the
# targets' own temporary files to one in memory (/dev/shm, where there is one: the data-file
# writers sync every file they replace), removed at the end whatever happened. Prints per target the executions, the coverage (cov: edges, ft: features;
# fork mode counts them over all workers) and any crash. Exits 1 when a target crashed.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
target=${1:?usage: run.sh TARGET|all SECONDS CORES [BUILD_DIR]}
seconds=${2:?seconds}
cores=${3:?cores}
build=${4:-$here/../../build-fuzz}
bin="$(cd "$build" 2>/dev/null && pwd)/tests/fuzz"

if [ "$target" = all ]; then
  targets=()
  for corpus in "$here"/corpus/*/; do targets+=("$(basename "$corpus")"); done
else
  targets=("$target")
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kmx-fuzz-run-XXXXXX")
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  temp_root=$(mktemp -d /dev/shm/kmx-fuzz-tmp-XXXXXX)
else
  temp_root=$(mktemp -d "$scratch/tmp-XXXXXX")
fi
trap 'rm -rf "$temp_root"' EXIT
status=0
printf '%-18s %14s %8s %8s  %s\n' target executions cov ft result
for name in "${targets[@]}"; do
  program="$bin/fuzz_$name"
  if [ ! -x "$program" ]; then
    echo "$name: no program $program (build the fuzz tree first)" >&2
    status=1
    continue
  fi
  mkdir -p "$scratch/$name/corpus" "$scratch/$name/artifacts" "$temp_root/$name"
  log="$scratch/$name/log"
  mode=()
  [ "$cores" -gt 1 ] && mode=(-fork="$cores" -ignore_crashes=0)
  (cd "$scratch/$name" &&
   TMPDIR="$temp_root/$name" ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0 UBSAN_OPTIONS=print_stacktrace=1 \
     "$program" "${mode[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$scratch/$name/artifacts/" "$scratch/$name/corpus" "$here/corpus/$name" >"$log" 2>&1)
  rc=$?
  # Single process: the final stats; fork mode: the last status line (its #N counts all workers).
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  [ -z "$execs" ] && execs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+')
  ft=$(grep -oE 'ft: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+')
  crashes=$(find "$scratch/$name/artifacts" -type f | wc -l)
  result=ok
  if [ "$rc" -ne 0 ] || [ "$crashes" -gt 0 ]; then
    result="CRASH (exit $rc): $(find "$scratch/$name/artifacts" -type f | head -3 | tr '\n' ' ')log $log"
    grep -E 'ERROR|SUMMARY|^[a-z][a-z -]+$' "$log" | head -5 >&2
    status=1
  fi
  printf '%-18s %14s %8s %8s  %s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
[ "$status" -eq 0 ] && rm -rf "$scratch"
exit $status
