#!/usr/bin/env bash
# kalmerix in a real terminal: an installed copy starts with its welcome box, an appointment is
# typed into the entry form, Alt-X J ends the program, the shell's screen is back and the
# appointment file holds exactly the new line with CR LF.
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

dir="$KMX_WORK/kalmerix"
mkdir -p "$dir"
cp "$KMX_BIN_DIR/KALMERIX.EXE" "$KMX_BIN_DIR/KALMERIX.HLP" "$dir/" || kmx_fail "no program files in $KMX_BIN_DIR"

kmx_start cal xterm-256color "cd '$dir' && clear && echo SHELL-MARKER; ./KALMERIX.EXE; echo \"exit=\$?\"; sleep 60"
kmx_wait_for "Kleines Terminkalenderprogramm"
kmx_wait_for "[F1] = Hilfe"
kmx_pass "welcome box"

kmx_keys Enter
kmx_wait_gone "Kleines Terminkalenderprogramm"
kmx_wait_for "Alt-X = Programm beenden"
kmx_enter_appointment 150395 1400 "Zahnarzt Dr. Müller"
kmx_wait_gone "Eintragen eines Termins"
kmx_pass "appointment entered"

kmx_keys M-x
kmx_wait_for "Programm beenden? (J/n)"
kmx_keys J
kmx_wait_for "exit=0"
screen=$(kmx_screen)
[[ $screen == *SHELL-MARKER* ]] || kmx_fail "the shell's screen is not back"
[[ $screen != *"KALMERIX 3.60"* ]] || kmx_fail "the calendar's screen is still there"
kmx_pass "ended with 0, shell screen back"

LC_ALL=C printf '\r\n9503151400%-66s\r\n' $'Zahnarzt Dr. M\x81ller' >"$KMX_WORK/expected.ter"
cmp "$KMX_WORK/expected.ter" "$dir/KALMERIX.TER" || {
  od -c "$dir/KALMERIX.TER" >&2
  kmx_fail "the appointment file differs"
}
kmx_pass "appointment file byte for byte"
[[ ! -e $dir/\$TEMP.KMX ]] || kmx_fail "the temporary file was left behind"
kmx_pass "no temporary file"
