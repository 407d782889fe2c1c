#!/usr/bin/env bash
# Reading in a real terminal, under a faked clock in a scratch directory: "Alle Termine" on 40
# appointments paged with Bild↓, Bild↑ and Ende and left with Esc, then a typed search. Each
# screen, text and attributes, equals the one the headless run keeps in tests/data/reading/
# (the clock's seconds aside: the faked clock runs on).
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"
export LC_ALL=C.UTF-8

screens="$(cd "$(dirname "$0")/../data/reading" && pwd)"
preload=$(ls /usr/lib/*/faketime/libfaketime.so.1 /usr/lib*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
[[ -n $preload ]] || { echo "libfaketime is not installed: skipped"; exit 0; }

dir="$KMX_WORK/kalmerix"
mkdir -p "$dir"
cp "$KMX_BIN_DIR/KALMERIX.EXE" "$KMX_BIN_DIR/KALMERIX.HLP" "$dir/" || kmx_fail "no program files in $KMX_BIN_DIR"
{
  printf '\r\n'
  for i in $(seq 1 40); do printf '95031500%02d%-66s\r\n' "$i" "Termin $i"; done
} >"$dir/KALMERIX.TER"
printf '\r\n' >"$dir/KALMERIX.GEB"

# The clock (row 0, columns 71-78) is left out of the comparison.
without_clock() { sed '1s/^\(.\{71\}\).\{8\}/\1--:--:--/'; }

expect_screen() {  # NAME
  local file="$screens/$1.screen" text
  text=$(head -n 25 "$file" | without_clock)
  kmx__wait '[[ $(kmx_screen | without_clock) == "$text" ]]' 5
  kmx_expect_equal "$1: text" "$text" "$(kmx_screen | without_clock)"
  tail -n 25 "$file" >"$KMX_WORK/$1.attrs"
  kmx_expect_attrs "$KMX_WORK/$1.attrs"
}

kmx_start cal xterm-256color "cd '$dir' && LD_PRELOAD='$preload' FAKETIME='@1995-03-15 10:30:00' FAKETIME_DONT_RESET=1 ./KALMERIX.EXE"
kmx_wait_for "Kleines Terminkalenderprogramm"
kmx_keys Enter
kmx_wait_gone "Kleines Terminkalenderprogramm"
kmx_keys l
kmx_wait_for "Suchbegriff"
kmx_keys a
expect_screen page1
kmx_keys PgDn
expect_screen page2
kmx_keys PgUp
expect_screen page1
kmx_keys End
expect_screen page3
kmx_keys Escape
expect_screen menu

kmx_keys s
kmx_wait_for "Suchbegriff:"
kmx_type "termin 3"
kmx_keys Enter
expect_screen search
