#!/usr/bin/env bash
# The colour settings in a real terminal: the chart's 128 numbers each in their own colour pair
# (a 256-colour terminal and an 8-colour one, where bright foregrounds come as bold), new text
# and menu colours chosen and stored in the colour file, and a new start that draws in them.
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

dir="$KMX_WORK/kalmerix"
mkdir -p "$dir"
cp "$KMX_BIN_DIR/KALMERIX.EXE" "$KMX_BIN_DIR/KALMERIX.HLP" "$dir/" || kmx_fail "no program files in $KMX_BIN_DIR"

start_calendar() {  # NAME TERM
  kmx_start "$1" "$2" "cd '$dir' && LANG=C.UTF-8 ./KALMERIX.EXE; echo \"exit=\$?\"; sleep 60"
  kmx_wait_for "Kleines Terminkalenderprogramm"
  kmx_keys Enter
  kmx_wait_gone "Kleines Terminkalenderprogramm"
}

# The attribute of screen cell ROW COL (from 0), as two hex digits.
attr_at() { kmx_attrs | sed -n "$(($1 + 1))p" | cut -c "$((2 * $2 + 1))-$((2 * $2 + 2))"; }

# Every digit of the chart (rows 4-11, four columns a number from column 8) must be drawn in
# the attribute its number names: 128 distinct colour pairs.
check_chart() {  # TERM
  local attrs row col n cell wrong="" pairs
  attrs=$(kmx_attrs)
  pairs=$(
    for ((n = 0; n < 128; n++)); do
      row=$((4 + n / 16))
      for ((col = 8 + 4 * (n % 16) + 4 - ${#n}; col < 12 + 4 * (n % 16); col++)); do
        cell=$(sed -n "$((row + 1))p" <<<"$attrs" | cut -c "$((2 * col + 1))-$((2 * col + 2))")
        [[ $cell == "$(printf '%02X' "$n")" ]] || echo "wrong: number $n at $row,$col shows as $cell" >&2
        echo "$cell"
      done
    done 2>"$KMX_WORK/wrong" | sort -u | wc -l
  )
  wrong=$(cat "$KMX_WORK/wrong")
  [[ -z $wrong ]] || kmx_fail "$1: $wrong"
  [[ $pairs == 128 ]] || kmx_fail "$1: $pairs colour pairs in the chart, not 128"
  kmx_pass "$1: the chart's digits show 128 distinct colour pairs, each number in itself"
}

open_colors() {
  kmx_keys u
  kmx_wait_for "ASCII-Tabelle"
  kmx_keys f
  kmx_wait_for "Bitte Hintergrundfarbe"
}

for term in xterm-256color xterm; do
  start_calendar "chart-$term" "$term"
  open_colors
  check_chart "$term"
  kmx_keys Escape
  kmx_wait_gone "Bitte Hintergrundfarbe"
  kmx_stop
done

# Each question drops the keys typed ahead of it: an answer waits for its question.
answer() {  # QUESTION [VALUE]
  kmx_wait_for "$1"
  [[ -z ${2:-} ]] || kmx_type "$2"
  kmx_keys Enter
}

# Text colour 31 (bright white on blue), menu colour 71 (light gray on red), the rest kept.
start_calendar answers xterm-256color
open_colors
answer "Bitte Hintergrundfarbe"
answer "Allgemeine Textfarbe:" 31
answer "Anzeige von Geburtstagen:"
answer "Farbe für Mitteilungen:"
answer "Bitte Farbe für DOS-Befehle:"
answer "Bitte Hauptmenüfarbe aussuchen:" 71
answer "Farbe für aktives Menüelement:"
answer "Farbe für markierten Buchstaben:"
answer "Nicht auswählbare Menüelemente:"
answer "Farbe für Eingabemasken:"
answer "Begrüßungsbildschirm:"
answer "Bitte Farbe der Fehlermeldungen:"
kmx_wait_for "gespeichert. Sie werden beim"
# A path too long for its row shows its end, which holds the test's own directory.
[[ $(kmx_screen) == *"${KMX_WORK##*/}/kalmerix/KALMERIX.FAR"* ]] || kmx_fail "the colour file's path is not shown"
expected_file=$(printf '\r\n%3d' 23 7 31 116 113 31 78 23 27 79 31 71 62 14 112 59 | od -c)
kmx_expect_equal "the colour file" "$expected_file" "$(od -c <"$dir/KALMERIX.FAR")"
kmx_keys Enter
kmx_wait_gone "gespeichert. Sie werden beim"
kmx_keys M-x
kmx_wait_for "Programm beenden? (J/n)"
kmx_keys J
kmx_wait_for "exit=0"
kmx_stop

start_calendar again xterm-256color
kmx_expect_equal "menu bar in the stored menu colour" 47 "$(attr_at 0 10)"
kmx_expect_equal "status line in the stored menu colour" 47 "$(attr_at 24 3)"
kmx_expect_equal "calendar window in the stored text colour" 1F "$(attr_at 11 47)"
kmx_keys M-x
kmx_wait_for "Programm beenden? (J/n)"
kmx_keys J
kmx_wait_for "exit=0"
kmx_pass "ended with 0"
