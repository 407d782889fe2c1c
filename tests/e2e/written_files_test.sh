#!/usr/bin/env bash
# Files the calendar writes whose names lead to its data files, in a real terminal: TERMINE.SIK
# a symlink to the birthday file, then the colour file a symlink to the appointment file. Each
# function says it failed, and the data files stay byte for byte as they were, the links links.
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

dir="$KMX_WORK/kalmerix"
mkdir -p "$dir"
cp "$KMX_BIN_DIR/KALMERIX.EXE" "$KMX_BIN_DIR/KALMERIX.HLP" "$dir/" || kmx_fail "no program files in $KMX_BIN_DIR"
LC_ALL=C printf '%s%-66s\r\n' 9501101000 Zahnarzt >"$dir/KALMERIX.TER"
LC_ALL=C printf '%s%-50s\r\n' 0115 Oma >"$dir/KALMERIX.GEB"
cp "$dir/KALMERIX.TER" "$KMX_WORK/ter.orig"
cp "$dir/KALMERIX.GEB" "$KMX_WORK/geb.orig"

start_calendar() {  # NAME
  kmx_start "$1" xterm-256color "cd '$dir' && LANG=C.UTF-8 ./KALMERIX.EXE; echo \"exit=\$?\"; sleep 60"
  kmx_wait_for "Kleines Terminkalenderprogramm"
  kmx_keys Enter
  kmx_wait_gone "Kleines Terminkalenderprogramm"
}

quit_calendar() {
  kmx_keys M-x
  kmx_wait_for "Programm beenden? (J/n)"
  kmx_keys J
  kmx_wait_for "exit=0"
}

expect_data_unchanged() {  # WHAT
  cmp -s "$dir/KALMERIX.TER" "$KMX_WORK/ter.orig" || kmx_fail "$1: KALMERIX.TER changed"
  cmp -s "$dir/KALMERIX.GEB" "$KMX_WORK/geb.orig" || kmx_fail "$1: KALMERIX.GEB changed"
}

# --- the backup into a TERMINE.SIK that leads to the birthday file ---------------------------
ln -s KALMERIX.GEB "$dir/TERMINE.SIK"
start_calendar backup
kmx_keys Enter
kmx_wait_for "Sicherheitskopien"
kmx_keys s
kmx_wait_for "Fehler 203 beim Kopieren aufgetreten!"
kmx_wait_for "(Datei TERMINE.SIK kann nicht erstellt werden.)"
kmx_keys Enter
kmx_wait_gone "Fehler 203 beim Kopieren"
quit_calendar
kmx_stop
expect_data_unchanged "the backup"
[[ -L $dir/TERMINE.SIK ]] || kmx_fail "TERMINE.SIK is no longer a link"
[[ ! -e $dir/BIRTHDAY.SIK ]] || kmx_fail "BIRTHDAY.SIK was made after the first copy failed"
kmx_pass "TERMINE.SIK linked to KALMERIX.GEB: Fehler 203, both data files byte for byte"
rm "$dir/TERMINE.SIK"

# --- the twelve colour answers into a KALMERIX.FAR that leads to the appointment file --------
ln -s KALMERIX.TER "$dir/KALMERIX.FAR"
start_calendar colors
kmx_keys u
kmx_wait_for "ASCII-Tabelle"
kmx_keys f
kmx_wait_for "Bitte Hintergrundfarbe"
# Each question drops the keys typed ahead of it: every Return waits for its question.
for question in "Bitte Hintergrundfarbe" "Allgemeine Textfarbe:" "Anzeige von Geburtstagen:" \
  "Farbe für Mitteilungen:" "Bitte Farbe für DOS-Befehle:" "Bitte Hauptmenüfarbe aussuchen:" \
  "Farbe für aktives Menüelement:" "Farbe für markierten Buchstaben:" "Nicht auswählbare Menüelemente:" \
  "Farbe für Eingabemasken:" "Begrüßungsbildschirm:" "Bitte Farbe der Fehlermeldungen:"; do
  kmx_wait_for "$question"
  kmx_keys Enter
done
kmx_wait_for "Die ausgesuchten Werte konnten nicht in der Datei"
# A path too long for its row shows its end, which holds the test's own directory.
[[ $(kmx_screen) == *"${KMX_WORK##*/}/kalmerix/KALMERIX.FAR"* ]] || kmx_fail "the colour file's path is not shown"
kmx_keys Enter
kmx_wait_gone "konnten nicht in der Datei"
quit_calendar
kmx_stop
expect_data_unchanged "the colour save"
[[ -L $dir/KALMERIX.FAR ]] || kmx_fail "KALMERIX.FAR is no longer a link"
kmx_pass "KALMERIX.FAR linked to KALMERIX.TER: not stored, both data files byte for byte"
