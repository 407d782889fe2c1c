#!/usr/bin/env bash
# Keys typed ahead in a real terminal: what reaches the terminal in one write together with the
# keys that lead to a question is dropped once the question is on the screen, so the question
# waits there and the data files change only by the answers given to questions seen. Each case
# proves the wait with the answers it then gives one by one: they lead where they lead only from
# that question.
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

dir="$KMX_WORK/kalmerix"
appointments() { LC_ALL=C printf '%s%-66s\r\n' "$@"; }
birthdays() { LC_ALL=C printf '%s%-50s\r\n' "$@"; }
appointments 9503150800 Erster 9503150900 Zweiter >"$KMX_WORK/KALMERIX.TER"
birthdays 1105 Anna 1105 Bert >"$KMX_WORK/KALMERIX.GEB"

# STEPS: "KEY>TEXT|KEY>TEXT|..." with tmux key names: each key is sent once the screen before it
# was seen, then TEXT is waited for; "KEY>!TEXT" waits until TEXT has gone; ">TEXT" sends none.
run_steps() {
  local step key text
  local -a steps
  IFS='|' read -r -a steps <<<"$1"
  for step in "${steps[@]}"; do
    key=${step%%>*}
    text=${step#*>}
    [[ -z $key ]] || kmx_keys "$key"
    if [[ $text == !* ]]; then kmx_wait_gone "${text#!}"; else kmx_wait_for "$text"; fi
  done
}

# NAME [OPTION]: the calendar on fresh data files, past its welcome box.
start_calendar() {
  echo "== $1"
  rm -rf "$dir" && mkdir -p "$dir"
  cp "$KMX_BIN_DIR/KALMERIX.EXE" "$KMX_BIN_DIR/KALMERIX.HLP" "$KMX_WORK/KALMERIX.TER" "$KMX_WORK/KALMERIX.GEB" "$dir/" ||
    kmx_fail "no program files in $KMX_BIN_DIR"
  kmx_start "case" xterm-256color "cd '$dir' && SHELL=/bin/bash LANG=C.UTF-8 ./KALMERIX.EXE ${2:-}; echo \"exit=\$?\"; sleep 60"
  kmx_wait_for "Kleines Terminkalenderprogramm"
  run_steps "Enter>!Kleines Terminkalenderprogramm"
}

# NAME TO-THE-POINT TYPED-AHEAD(printf, sent in one write) QUESTION AFTERWARDS [APPOINTMENTS-AT-END]
run_case() {
  local name=$1 to_point=$2 ahead=$3 question=$4 afterwards=$5 kept=${6:-$KMX_WORK/KALMERIX.TER}
  start_calendar "$name"
  [[ -z $to_point ]] || run_steps "$to_point"
  kmx_bytes "$ahead"
  kmx_wait_for "$question"
  kmx_pass "$name: the question is shown"
  run_steps "$afterwards"
  kmx_pass "$name: it waited for its answer"
  cmp -s "$kept" "$dir/KALMERIX.TER" || kmx_fail "$name: the appointment file is not as expected"
  cmp -s "$KMX_WORK/KALMERIX.GEB" "$dir/KALMERIX.GEB" || kmx_fail "$name: the birthday file changed"
  [[ ! -e $dir/KALMERIX.FAR ]] || kmx_fail "$name: a colour file was written"
  kmx_pass "$name: the data files as expected, byte for byte"
  kmx_stop
}

appointments 9503150900 Zweiter >"$KMX_WORK/only-second.ter"

run_case "a date, Enter, J J" "c>Alte Termine|e>Datum" '150395\rjj' "Eintrag: Erster" \
  "n>Eintrag: Zweiter|n>Es wurde nichts gelöscht."
run_case "J J at a date's first question" "c>Alte Termine|e>Datum|150395>15.03.95|Enter>Eintrag: Erster" 'jj' \
  "Eintrag: Zweiter" "n>Termin(e) wurde(n) gelöscht." "$KMX_WORK/only-second.ter"
run_case "a birthday, Enter, J" "c>Alte Termine|g>Geburtsdatum:" '0511\rj' "Eintrag: Anna" \
  "n>Eintrag: Bert|n>Es wurde nicht(s) gelöscht."
run_case "Alt-X and J" "" '\033xj' "Programm beenden? (J/n)" "n>!Programm beenden? (J/n)|C-v>Version"
run_case "Quit on the bar and J" "" 'qj' "Programm beenden? (J/n)" "n>!Programm beenden? (J/n)|C-v>Version"
run_case "twelve Returns at the colour questions" "u>ASCII-Tabelle|f>Bitte Hintergrundfarbe" \
  '\r\r\r\r\r\r\r\r\r\r\r\r' "Allgemeine Textfarbe:" "Escape>!Hier können eigene"
run_case "an appointment, Enter, J" "e>Geburtstag|t>Eintragen eines Termins" '160395\r1200\rNeu\rj' \
  "Ist diese Eingabe korrekt?" "n>!Ist diese Eingabe korrekt?|Escape>!Eintragen eines Termins"
run_case "backups and Return" "d>Sicherheitskopien anlegen" 's\r' "[Return] zur Bestätigung" \
  "Escape>![Return] zur Bestätigung|M-x>Programm beenden? (J/n)|>Sicherheitskopien anlegen"
run_case "a new appointment file and J" "d>Sicherheitskopien anlegen" 'tj' "Überschreiben? [j/N]" \
  "n>!Überschreiben? [j/N]|M-x>Programm beenden? (J/n)"

# The wait after a DOS command: a key typed while the command runs, which the command does not
# read, does not end it; the key typed once "Press a key to return...." shows does.
start_calendar "a key typed while a DOS command runs"
run_steps "u>ASCII-Tabelle|d>Bitte Kommando eingeben"
kmx_type "printf 'es-%s\\n' laeuft; sleep 2"  # its output is not the command's text
run_steps "Enter>es-laeuft|x>Press a key to return...."
kmx_pass "the question is shown"
run_steps "Escape>DOS-Shell  Alt-S|M-x>Programm beenden? (J/n)|>DOS-Befehl"
kmx_pass "it waited for its key"
kmx_stop

# A click whose press and release come in one write answers a question (a click is Return
# there); the release, dropped with the rest at the next question, does not make the program
# wait for it: the next click answers that one.
start_calendar "a click in one write at a date's first question" /M
run_steps "c>Alte Termine|e>Datum|150395>15.03.95|Enter>Eintrag: Erster"
kmx_click_at_once 14 33
kmx_wait_for "Eintrag: Zweiter"
kmx_click 14 33
kmx_wait_for "Termin(e) wurde(n) gelöscht."
[[ ! -s $dir/KALMERIX.TER ]] || kmx_fail "the appointment file still holds lines"
kmx_pass "the second click answered the second question"
kmx_stop
