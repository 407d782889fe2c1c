#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over every source file of the tree; fails on a finding.
# Use: scripts/clang-tidy.sh [BUILD_DIR]   (default build-tidy, configured here when missing)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build-tidy}"
runner=$(command -v run-clang-tidy || command -v run-clang-tidy-14 || true)
if [ -z "$runner" ]; then
  echo "clang-tidy: run-clang-tidy not found" >&2
  exit 1
fi
# clang-tidy needs only the compile commands, no build; a build directory that has them is used as
# it stands.
if [ ! -f "$build_dir/compile_commands.json" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DKMX_BUILD_TESTS=ON \
    -DKMX_BUILD_BENCH=ON >/dev/null
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
"$runner" -p "$build_dir" -j "$(nproc)" -quiet \
  "$(pwd)/(platform|kit|calendar|reminder|calculator|ical|tests|bench)/" >"$log" 2>&1 || status=1
if [ $status -ne 0 ] || grep -qE '(warning|error):' "$log"; then
  sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E -A3 '(warning|error):' >&2 || cat "$log" >&2
  echo "clang-tidy: findings above" >&2
  exit 1
fi
echo "clang-tidy: no findings"
