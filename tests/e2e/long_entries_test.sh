#!/usr/bin/env bash
# Long appointment texts in a real terminal: forty appointments, half of them wrapping onto a
# second row. "Alle Termine" holds ten on its first page and reaches the last page and back with
# Ende, Bild↑ and Pos1; the search stops before its first hit would scroll away.
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"
export LC_ALL=C.UTF-8

preload=$(ls /usr/lib/*/faketime/libfaketime.so.1 /usr/lib*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
[[ -n $preload ]] || { echo "libfaketime is not installed: skipped"; exit 0; }

dir="$KMX_WORK/kalmerix"
mkdir -p "$dir"
cp "$KMX_BIN_DIR/KALMERIX.EXE" "$KMX_BIN_DIR/KALMERIX.HLP" "$dir/" || kmx_fail "no program files in $KMX_BIN_DIR"
pattern=LLLLLLLLLSLSSSSSSSSSSSSSSSSLLLLSLLLSLLLS
text() {  # I: the text of appointment I, 60 characters when it is a long one
  local t="Termin $1"
  if [[ ${pattern:$(($1 - 1)):1} == L ]]; then
    t+=" mit einem Text, der nicht in eine Zeile passt"
    while ((${#t} < 60)); do t+=.; done
  fi
  printf '%s' "$t"
}
for i in $(seq 1 40); do printf '95031500%02d%-66s\r\n' "$i" "$(text "$i")"; done >"$dir/KALMERIX.TER"
printf '\r\n' >"$dir/KALMERIX.GEB"

first_row_of_1="│ Mi 15.03.95, 00:01 h: Termin 1 mit einem Text, der nicht in eine Zeile passt.│"
second_row_of_long="│.....                                                                         │"
expect_row() {  # ROW TEXT
  kmx_expect_equal "row $1" "$2" "$(kmx_row "$1")"
}

kmx_start cal xterm-256color "cd '$dir' && LD_PRELOAD='$preload' FAKETIME='@1995-03-15 10:30:00' \
FAKETIME_DONT_RESET=1 ./KALMERIX.EXE; echo \"exit=\$?\"; sleep 60"
kmx_wait_for "Kleines Terminkalenderprogramm"
kmx_keys Enter
kmx_wait_gone "Kleines Terminkalenderprogramm"
kmx_keys l
kmx_wait_for "Suchbegriff"
kmx_keys a
kmx_wait_for "10 von 40"
expect_row 3 "$first_row_of_1"
expect_row 4 "$second_row_of_long"
[[ $(kmx_row 21) == *"00:10 h: Termin 10 "* ]] || kmx_fail "the first page does not end with 10"
kmx_pass "the first page ends with 10"

kmx_keys End
kmx_wait_for "40 von 40"
[[ $(kmx_row 3) == *"00:40 h: Termin 40 "* ]] || kmx_fail "Ende does not show 40"
kmx_keys PgUp
kmx_wait_for "29 von 40"
[[ $(kmx_row 3) == *"00:12 h: Termin 12 "* ]] || kmx_fail "Bild↑ from the last page does not begin with 12"
kmx_keys Home
kmx_wait_for "10 von 40"
expect_row 3 "$first_row_of_1"
kmx_keys Escape
kmx_wait_gone "Alle Termine ├"

kmx_keys s
kmx_wait_for "Suchbegriff:"
kmx_type "termin"
kmx_keys Enter
kmx_wait_for "Weiter mit Return"
expect_row 2 "$first_row_of_1"
[[ $(kmx_row 21) == *"00:11 h: Termin 11 "* ]] || kmx_fail "the first stop does not end with 11"
kmx_keys Enter
kmx_wait_until '[[ $(kmx_row 21) == *"00:29 h: Termin 29 "* ]]'
expect_row 2 "$second_row_of_long"
[[ $(kmx_row 3) == *"00:12 h: Termin 12 "* ]] || kmx_fail "the second stop does not begin with 12"
kmx_pass "the second stop: 12 to 29"
kmx_keys Escape
kmx_wait_gone "Weiter mit Return"
kmx_keys M-x
kmx_wait_for "Programm beenden? (J/n)"
kmx_keys J
kmx_wait_for "exit=0"
kmx_pass "ended with 0"
