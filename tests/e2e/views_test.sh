#!/usr/bin/env bash
# The list view "Ein Datum" in a real terminal under a faked date: an installed copy in a scratch
# directory, the date 24.12.95 typed into its form; the screen, text and attributes, is the one
# the headless test expects (tests/data/views), and after the last key the menu is back.
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

preload=$(ls /usr/lib/*/faketime/libfaketime.so.1 /usr/lib*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
[[ -n $preload ]] || { echo "libfaketime is not installed: skipped"; exit 0; }
expected="$(dirname "$0")/../data/views"

dir="$KMX_WORK/kalmerix"
mkdir -p "$dir"
cp "$KMX_BIN_DIR/KALMERIX.EXE" "$KMX_BIN_DIR/KALMERIX.HLP" "$dir/" || kmx_fail "no program files in $KMX_BIN_DIR"
LC_ALL=C printf '%s%-66s\r\n' 9503151000 Heute 9512240900 $'Zahnarzt Dr. M\x81ller' 9512241800 Bescherung \
  9512251000 Danach >"$dir/KALMERIX.TER"
LC_ALL=C printf '%s%-50s\r\n' 0315 Heute 1224 Christkind 1225 Danach >"$dir/KALMERIX.GEB"

kmx_start views xterm-256color "cd '$dir' && LD_PRELOAD='$preload' FAKETIME='@1995-03-15 10:30:00' \
FAKETIME_DONT_RESET=1 LANG=C.UTF-8 ./KALMERIX.EXE; echo \"exit=\$?\"; sleep 60"
kmx_wait_for "Kleines Terminkalenderprogramm"
kmx_keys Enter
kmx_wait_gone "Kleines Terminkalenderprogramm"
kmx_keys l
kmx_wait_for "Ein Datum"
kmx_keys e
kmx_wait_for "Datum:"
kmx_type "241295"
kmx_keys Enter
kmx_wait_for "Christkind"
kmx_expect_equal "screen of 24.12.95" "$(cat "$expected/one_date_24_12_95.text")" "$(kmx_screen | sed -n '2,25p')"
kmx_expect_attrs "$expected/one_date_24_12_95.attrs"
[[ $(kmx_cursor) == *" 0" ]] || kmx_fail "the cursor shows: $(kmx_cursor)"
kmx_pass "cursor hidden"

kmx_keys Enter
kmx_wait_gone "Christkind"
kmx_wait_for "Suchbegriff"
kmx_pass "the view closed, the menu is back"
kmx_keys M-x
kmx_wait_for "Programm beenden? (J/n)"
kmx_keys J
kmx_wait_for "exit=0"
kmx_pass "ended with 0"
