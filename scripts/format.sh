#!/usr/bin/env bash
# Formats every C++ source of the tree with the settings in .clang-format. Screens and tables
# written out row by row stand between "clang-format off" and "clang-format on" and keep their
# shape.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.hpp' | xargs clang-format -i
