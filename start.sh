#!/usr/bin/env bash
# Builds the programs (the three and kmxical), installs them into a directory of the user's own and starts the
# calendar. The data files live beside the installed program file, never inside a build
# directory, and a new install replaces only the program files and the help file.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup-deps.sh
# A build directory of its own, without the tests, so that it never changes what build/ holds.
cmake -S . -B build-release -G Ninja -DKMX_BUILD_TESTS=OFF >/dev/null
cmake --build build-release

home_dir="${KALMERIX_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/kalmerix}"
link_dir="${KALMERIX_BIN:-$HOME/.local/bin}"
scripts/install.sh build-release/bin "$home_dir" "$link_dir"

exec "$link_dir/kalmerix" "$@"
