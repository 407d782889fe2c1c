#!/usr/bin/env bash
# Builds the three programs, installs them into a directory of the user's own and starts the
# calendar. The data files live beside the installed program file, never inside build/, and a
# new install replaces only the program files and the help file.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup-deps.sh
cmake -S . -B build -G Ninja -DKMX_BUILD_TESTS=OFF >/dev/null
cmake --build build

home_dir="${KALMERIX_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/kalmerix}"
link_dir="${KALMERIX_BIN:-$HOME/.local/bin}"
scripts/install.sh build/bin "$home_dir" "$link_dir"

exec "$link_dir/kalmerix" "$@"
