#!/usr/bin/env bash
# Builds everything twice (plain, and with AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs all tests: every test in the plain build, the unit and screen tests in the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DKMX_BUILD_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
cmake -S . -B build-asan -G Ninja -DKMX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j "$jobs"

status=0
(cd build && ctest --output-on-failure -j "$jobs") || status=1
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs" -LE 'e2e|slow') || status=1
exit $status
