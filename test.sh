#!/usr/bin/env bash
# Builds everything twice (plain, and with AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs all tests: every test in the plain build, the unit and screen tests in the sanitizer build.
# Both builds switch the tests and warnings-as-errors on themselves, whatever their cache held
# before, and a build that finds no test fails.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DKMX_BUILD_TESTS=ON -DKMX_WERROR=ON -DKMX_BUILD_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
cmake -S . -B build-asan -G Ninja -DKMX_BUILD_TESTS=ON -DKMX_WERROR=ON -DKMX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j "$jobs"

status=0
(cd build && ctest --output-on-failure --no-tests=error -j "$jobs") || status=1
(cd build-asan && ctest --output-on-failure --no-tests=error -j "$jobs" -LE 'e2e|slow') || status=1
exit $status
