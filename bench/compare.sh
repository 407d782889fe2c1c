#!/usr/bin/env bash
# The speed table of the README in one command: builds the programs and the benchmarks in a
# tree of their own (build-bench/, optimised, tests off) and runs every row on files of
# 1,000,000 lines, each program side by side with its floor: /L and kmxmemo (fixed, varying and
# this year's lines) and "Alle Termine" + Ende against cat, the search with no hit and with
# 1 % hits against grep -ci, "Alte Termine" against grep -v into $TEMP.KMX + cp beside the data
# file + sync, printing to a file against grep -v into a file, the insert against cp + sync;
# then how often the calendar and the calculator wake while they wait for a key.
# Prints Google Benchmark's table, then one table of the medians of the repetitions with their
# ratios and peak memory, headed by the line scan, the processor's widest compares and the
# file system of the files. The repetitions are short and run interleaved at random across all
# rows, so that a busy spell of a shared machine falls on the programs and their floors alike.
#
#   bench/compare.sh [REPETITIONS]        (default 30, about 5 minutes; needs Google Benchmark
#                                         and tmux)
#   KMX_BENCH_DIR=DIR bench/compare.sh    files in DIR (default: /dev/shm when there is one)
#   KMX_BENCH_CORES=4-7 bench/compare.sh  the cores to run on (taskset's list; default 0-3),
#                                         best ones that nothing else runs on
#   KMX_SCAN_PATH=avx2 bench/compare.sh   the programs held to 32-byte compares, as on a
#                                         processor without 64-byte ones; the table names them
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
repetitions=${1:-30}
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKMX_BUILD_TESTS=OFF -DKMX_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j 4 --target kmx_bench kalmerix zifro >/dev/null

if [[ -z ${KMX_BENCH_DIR:-} && -d /dev/shm && -w /dev/shm ]]; then export KMX_BENCH_DIR=/dev/shm; fi
cores=()
if command -v taskset >/dev/null; then cores=(taskset -c "${KMX_BENCH_CORES:-0-$(($(nproc) < 4 ? $(nproc) - 1 : 3))}"); fi
echo "${cores[*]:-no taskset}"
"${cores[@]}" "$build/bench/kmx_bench" --benchmark_filter='/1000000/' \
  --benchmark_repetitions="$repetitions" --benchmark_min_time=0.1 --benchmark_enable_random_interleaving=true \
  --benchmark_display_aggregates_only=true --benchmark_color=false
"${cores[@]}" "$root/bench/key_wait.sh" "$build/bin"
