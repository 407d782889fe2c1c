#!/usr/bin/env bash
# The whole check: builds everything twice (plain, and with AddressSanitizer +
# UndefinedBehaviorSanitizer) and runs all tests in both, then the fuzz targets and clang-tidy.
# Both builds switch the tests and warnings-as-errors on themselves, whatever their cache held
# before, and a build that finds no test fails.
#
#   ./test.sh           the whole check (what CI runs)
#   ./test.sh --quick   the plain build and its tests only, for the edit loop
set -euo pipefail
cd "$(dirname "$0")"

quick=0
case ${1:-} in
  --quick) quick=1 ;;
  "") ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

scripts/setup-deps.sh
jobs=$(nproc)

# The faked clock keeps a shared-memory file and a semaphore in /dev/shm for each program it runs
# and removes them only when that program ends normally. The tests remove those of the programs
# they end; what a program started through another one left is swept here at the end, so that
# the run leaves /dev/shm as it found it: the files of this run whose process is gone.
faked_clock_files() {
  find /dev/shm -maxdepth 1 \( -name 'faketime_shm_*' -o -name 'sem.faketime_sem_*' \) -printf '%f\n' 2>/dev/null | sort
}
clocks_before=$(faked_clock_files)
sweep_faked_clocks() {
  local name
  comm -13 <(printf '%s\n' "$clocks_before") <(faked_clock_files) | while read -r name; do
    kill -0 "${name##*_}" 2>/dev/null || rm -f "/dev/shm/$name"
  done
}
trap sweep_faked_clocks EXIT

cmake -S . -B build -G Ninja -DKMX_BUILD_TESTS=ON -DKMX_WERROR=ON -DKMX_BUILD_BENCH=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build build -j "$jobs"
if ((quick)); then
  (cd build && ctest --output-on-failure --no-tests=error -j "$jobs")
  exit
fi
cmake -S . -B build-asan -G Ninja -DKMX_BUILD_TESTS=ON -DKMX_WERROR=ON -DKMX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j "$jobs"

status=0
(cd build && ctest --output-on-failure --no-tests=error -j "$jobs") || status=1
(cd build-asan && ctest --output-on-failure --no-tests=error -j "$jobs") || status=1

# Fuzzing: every parser's target for a few seconds on its seed corpus (clang only), in a tree of
# its own with coverage hooks in the libraries; a crash fails the run.
if command -v clang++ >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKMX_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
  { cmake --build build-fuzz -j "$jobs" --target fuzz_targets && tests/fuzz/run.sh all 5 1 build-fuzz; } || status=1
fi

# Lint: clang-tidy's checks (.clang-tidy) over the whole tree; a finding fails the run.
scripts/clang-tidy.sh build || status=1
exit $status
