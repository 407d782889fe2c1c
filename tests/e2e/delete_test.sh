#!/usr/bin/env bash
# Deleting in a real terminal under a faked date (15.03.95): the old appointments, then of the
# appointments of that date one answered J and one N, then of two birthdays of 05.11 one N and
# one J, then of the next date the one line answered J while another program changed it in the
# file (kept, so nothing was deleted); after Alt-X J both data files hold exactly the lines that
# stay, and no $TEMP.KMX is left.
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

preload=$(ls /usr/lib/*/faketime/libfaketime.so.1 /usr/lib*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
[[ -n $preload ]] || { echo "libfaketime is not installed: skipped"; exit 0; }

dir="$KMX_WORK/kalmerix"
mkdir -p "$dir"
cp "$KMX_BIN_DIR/KALMERIX.EXE" "$KMX_BIN_DIR/KALMERIX.HLP" "$dir/" || kmx_fail "no program files in $KMX_BIN_DIR"
appointments() { LC_ALL=C printf '%s%-66s\r\n' "$@"; }
birthdays() { LC_ALL=C printf '%s%-50s\r\n' "$@"; }
{ printf '\r\n'; appointments 9503140900 Gestern 9503150800 Erster 9503150900 Zweiter 9503160800 Morgen; } \
  >"$dir/KALMERIX.TER"
birthdays 0511 Mai 1105 Anna 1105 Bert >"$dir/KALMERIX.GEB"

kmx_start delete xterm-256color "cd '$dir' && LD_PRELOAD='$preload' FAKETIME='@1995-03-15 10:30:00' \
FAKETIME_DONT_RESET=1 LANG=C.UTF-8 ./KALMERIX.EXE; echo \"exit=\$?\"; sleep 60"
kmx_wait_for "Kleines Terminkalenderprogramm"
kmx_keys Enter
kmx_wait_gone "Kleines Terminkalenderprogramm"

kmx_keys c
kmx_wait_for "Alte Termine"
kmx_keys a
kmx_wait_for "Alle alten Termine wurden"
[[ $(kmx_row 11) == *"│                       2                        │"* ]] || kmx_fail "count row: $(kmx_row 11)"
kmx_pass "old appointments: two lines went, the empty first line among them"
kmx_keys Enter
kmx_wait_gone "Alle alten Termine wurden"

kmx_keys e
kmx_wait_for "Datum  "
kmx_type "150395"
kmx_keys Enter
kmx_wait_for "Eintrag: Erster"
[[ $(kmx_cursor) == "33 14 1" ]] || kmx_fail "the cursor is not on the J: $(kmx_cursor)"
kmx_keys j
kmx_wait_for "Eintrag: Zweiter"
kmx_keys n
kmx_wait_for "Termin(e) wurde(n)"
kmx_pass "a date: J removes, N keeps"
kmx_keys Enter
kmx_wait_gone "Termin(e) wurde(n)"

kmx_keys g
kmx_wait_for "Geburtsdatum:"
kmx_type "0511"
kmx_keys Enter
kmx_wait_for "Eintrag: Anna"
kmx_keys n
kmx_wait_for "Eintrag: Bert"
kmx_keys j
kmx_wait_for "Termin(e) wurde(n)"
kmx_pass "a birthday: only the lines of 05.11 are asked"
kmx_keys Enter
kmx_wait_gone "Termin(e) wurde(n)"

kmx_keys c
kmx_wait_for "Einen Termin"
kmx_keys e
kmx_wait_for "Datum  "
kmx_type "160395"
kmx_keys Enter
kmx_wait_for "Eintrag: Morgen"
appointments 9503150900 Zweiter 9503160800 "Morgen verlegt" >"$dir/changed" && mv "$dir/changed" "$dir/KALMERIX.TER"
kmx_keys j
kmx_wait_for "Es wurde nichts gel"
kmx_pass "a line changed while its question waited is kept, and nothing is said to be deleted"
kmx_keys Enter
kmx_wait_gone "Es wurde nichts gel"

kmx_keys M-x
kmx_wait_for "Programm beenden? (J/n)"
kmx_keys J
kmx_wait_for "exit=0"
kmx_pass "ended with 0"

kmx_expect_equal "appointment file" "$(appointments 9503150900 Zweiter 9503160800 "Morgen verlegt" | od -c)" \
  "$(od -c <"$dir/KALMERIX.TER")"
kmx_expect_equal "birthday file" "$(birthdays 0511 Mai 1105 Anna | od -c)" "$(od -c <"$dir/KALMERIX.GEB")"
[[ ! -e "$dir/\$TEMP.KMX" ]] || kmx_fail "\$TEMP.KMX was left behind"
kmx_pass "data files byte for byte, no temporary file left"
