#!/usr/bin/env bash
# install.sh BIN_DIR HOME_DIR LINK_DIR: copies the program files (the build has stripped them
# already) and the help file byte for byte (the calendar's self-test checks its own bytes) and
# links the lower-case names. The debug information stays in the build.
set -euo pipefail
bin_dir=$1 home_dir=$2 link_dir=$3
mkdir -p "$home_dir" "$link_dir"
for f in KALMERIX.EXE KMXMEMO.EXE ZIFRO.EXE KMXICAL.EXE KALMERIX.HLP; do
  [ -e "$bin_dir/$f" ] || continue
  cp "$bin_dir/$f" "$home_dir/$f.new"
  mv -f "$home_dir/$f.new" "$home_dir/$f"
done
for name in kalmerix kmxmemo zifro kmxical; do
  upper=$(echo "$name" | tr a-z A-Z).EXE
  [ -e "$home_dir/$upper" ] && ln -sfn "$home_dir/$upper" "$link_dir/$name"
done
echo "Installed in $home_dir (links in $link_dir)"
