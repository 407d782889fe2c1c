#!/usr/bin/env bash
# install.sh BIN_DIR HOME_DIR LINK_DIR: copies the program files (the build has stripped them
# already) and the help file byte for byte (the calendar's self-test checks its own bytes) and
# links the lower-case names. The debug information stays in the build. The manual pages of man/
# go where man finds them for a user whose PATH has LINK_DIR (KALMERIX_MAN_DIR, by default
# ~/.local/share/man/man1), and the completions of completion/ where bash-completion looks for a
# user's own (KALMERIX_COMPLETION_DIR, by default ~/.local/share/bash-completion/completions).
set -euo pipefail
bin_dir=$1 home_dir=$2 link_dir=$3
source_dir=$(cd "$(dirname "$0")/.." && pwd)
data_dir=${XDG_DATA_HOME:-$HOME/.local/share}
man_dir=${KALMERIX_MAN_DIR:-$data_dir/man/man1}
completion_dir=${KALMERIX_COMPLETION_DIR:-${BASH_COMPLETION_USER_DIR:-$data_dir/bash-completion}/completions}

# Copies a file beside its place and renames it over the old one, so that no reader sees half.
replace() {
  cp "$1" "$2.new"
  mv -f "$2.new" "$2"
}

mkdir -p "$home_dir" "$link_dir" "$man_dir" "$completion_dir"
for f in KALMERIX.EXE KMXMEMO.EXE ZIFRO.EXE KMXICAL.EXE KALMERIX.HLP; do
  [ -e "$bin_dir/$f" ] || continue
  replace "$bin_dir/$f" "$home_dir/$f"
done
for name in kalmerix kmxmemo zifro kmxical; do
  upper=$(echo "$name" | tr a-z A-Z).EXE
  [ -e "$home_dir/$upper" ] && ln -sfn "$home_dir/$upper" "$link_dir/$name"
done
for page in "$source_dir"/man/*.1; do
  replace "$page" "$man_dir/$(basename "$page")"
done
for completion in "$source_dir"/completion/*; do
  replace "$completion" "$completion_dir/$(basename "$completion")"
done
echo "Installed in $home_dir (links in $link_dir, manual pages in $man_dir, completions in $completion_dir)"
