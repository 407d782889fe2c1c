#!/usr/bin/env bash
# Printing, the printer settings, backups and a new birthday file in a real terminal under a
# faked date: an installed copy in a scratch directory started with /P, the list compared byte
# for byte as a file and as a fake spooler's input, the failures that must say 401 with the data
# files unchanged, and after Alt-X J every file byte for byte. A second start shows the
# configuration file's printer and page length again.
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

preload=$(ls /usr/lib/*/faketime/libfaketime.so.1 /usr/lib*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
[[ -n $preload ]] || { echo "libfaketime is not installed: skipped"; exit 0; }

dir="$KMX_WORK/kalmerix"
bin="$dir/bin"
mkdir -p "$dir" "$bin"
cp "$KMX_BIN_DIR/KALMERIX.EXE" "$KMX_BIN_DIR/KALMERIX.HLP" "$dir/" || kmx_fail "no program files in $KMX_BIN_DIR"
{
  printf '\r\n'
  LC_ALL=C printf '%s%-66s\r\n' 9501101000 Zahnarzt 9501200800 Werkstatt 9512201200 Weihnachtsfeier \
    9601100900 Neujahrsempfang 9602010000 ''
  printf '9603011100Ohne Zeilenende'
} >"$dir/KALMERIX.TER"
LC_ALL=C printf '%s%-50s\r\n' 0115 Oma 1224 Christkind >"$dir/KALMERIX.GEB"
printf 'PRINTER=DRUCK.TXT\r\nSEITENLAENGE=66\r\n' >"$dir/KALMERIX.CFG"
cp "$dir/KALMERIX.TER" "$KMX_WORK/ter.orig"
cp "$dir/KALMERIX.GEB" "$KMX_WORK/geb.orig"

# The list of 15.03.95, 10:30, in the printer's line ends ($1) and characters ($2 the ruler, $3
# the ü), with $4 between the fifth and the sixth record (the page break of page length 10).
expected_list() {
  local nl=$1 ruler=$2 u=$3 break=${4:-}
  LC_ALL=C printf '%s' "$nl$nl$nl    $ruler${nl}    KALMERIX Termin${u}bersicht                            15.03.95  10:30 h$nl    $ruler$nl$nl"
  LC_ALL=C printf "$nl %s%-52s" "Di 10.01.95, 10:00 h: " Zahnarzt
  LC_ALL=C printf "$nl    %s%-50s" "15.01. Geburtstag: " Oma
  LC_ALL=C printf "$nl %s%-52s" "Fr 20.01.95, 08:00 h: " Werkstatt "Mi 20.12.95, 12:00 h: " Weihnachtsfeier \
    "Mi 10.01.96, 09:00 h: " Neujahrsempfang
  LC_ALL=C printf '%s' "$break"
  LC_ALL=C printf "$nl %s%-52s" "Do 01.02.96, 00:00 h: " ''
  LC_ALL=C printf '%s' "$nl Fr 01.03.96, 11:00 h: Ohne Zeilenende"
  LC_ALL=C printf "$nl    %s%-50s" "24.12. Geburtstag: " Christkind
  printf '\f'
}
cp437_ruler=$(LC_ALL=C printf '\315%.0s' {1..69})
utf8_ruler=$(printf '═%.0s' {1..69})
expected_list $'\r\n' "$cp437_ruler" $'\201' >"$KMX_WORK/list.dos"
expected_list $'\n' "$utf8_ruler" 'ü' $'\f\n\n\n'"$(printf '%39s')Seite 2"$'\n' >"$KMX_WORK/list.utf8"

fake_lp() { printf '#!/bin/sh\n%s\n' "$1" >"$bin/lp" && chmod +x "$bin/lp"; }
fake_lp "/bin/cat >'$dir/lp-input'; echo request id is lp-1; echo lp: ok >&2"

start() {
  kmx_start print xterm-256color "cd '$dir' && PATH='$bin' LD_PRELOAD='$preload' FAKETIME='@1995-03-15 10:30:00' \
FAKETIME_DONT_RESET=1 LANG=C.UTF-8 ./KALMERIX.EXE $*; echo \"exit=\$?\"; sleep 60"
  kmx_wait_for "Kleines Terminkalenderprogramm"
  kmx_keys Enter
  kmx_wait_gone "Kleines Terminkalenderprogramm"
  kmx_keys Enter
  kmx_wait_for "Druckerkonfiguration"
}

# Prints from the open " Datei " menu; leaves the outcome on the screen until Return.
print_list() {
  kmx_keys d
  kmx_wait_for "Soll gedruckt werden?"
  kmx_keys Enter
  kmx_wait_for "Druckvorgang beendet."
  kmx_wait_for "Weiter mit Return..."
}
close_print() {
  kmx_keys Enter
  kmx_wait_gone "Druckvorgang beendet."
}

# " Druckerkonfiguration " with a printer name (empty keeps it) and a page length.
setup() {
  kmx_keys k
  kmx_wait_for "Bitte gewünschten Drucker festlegen:"
  [[ -n $1 ]] && kmx_type "$1"
  kmx_keys Enter
  kmx_wait_for "Bitte gewünschte Seitenlänge eingeben:"
  [[ -n $2 ]] && kmx_type "$2"
  kmx_keys Enter
  kmx_wait_gone "Bitte gewünschte Seitenlänge eingeben:"
}

expect_data_unchanged() {
  cmp -s "$dir/KALMERIX.TER" "$KMX_WORK/ter.orig" || kmx_fail "KALMERIX.TER changed ($1)"
  cmp -s "$dir/KALMERIX.GEB" "$KMX_WORK/geb.orig" || kmx_fail "KALMERIX.GEB changed ($1)"
}

start /PLISTE.TXT
[[ $(kmx_row 24) == *"Drucker: LISTE.TXT "* ]] || kmx_fail "status line: $(kmx_row 24)"
print_list
[[ $(kmx_screen) == *"Ausgabe erfolgt nach LISTE.TXT."* && $(kmx_screen) == *"Seitenlänge: 66"* ]] ||
  kmx_fail "the dialog does not name the /P printer and the configured page length"
close_print
cmp "$dir/LISTE.TXT" "$KMX_WORK/list.dos" || kmx_fail "LISTE.TXT is not the expected list"
kmx_pass "the list in a file, byte for byte"

setup lpt1 10
[[ $(kmx_row 24) == *"Drucker: LPT1 "* ]] || kmx_fail "status line after the setup: $(kmx_row 24)"
kmx_pass "status line shows LPT1"
print_list
[[ $(kmx_screen) != *"Fehler"* && $(kmx_screen) != *"request id"* && $(kmx_screen) != *"lp: ok"* ]] ||
  kmx_fail "the spooler's own output or a message is on the screen"
close_print
cmp "$dir/lp-input" "$KMX_WORK/list.utf8" || kmx_fail "the spooler did not get the expected list"
kmx_pass "the spooler got the list as UTF-8 with LF and form feeds, paged by 10; its output stayed off the screen"

fake_lp "/bin/cat >/dev/null; exit 1"
print_list
kmx_wait_for "Fehler 401: Drucker LPT1 nicht bereit!"
close_print
rm "$bin/lp"
print_list
kmx_wait_for "Fehler 401: Drucker LPT1 nicht bereit!"
close_print
kmx_pass "a failing spooler and none at all: 401"

# A spooler that takes the list and then never ends: the calendar gives it up by itself.
fake_lp "/bin/cat >/dev/null; /bin/sleep 600"
kmx_keys d
kmx_wait_for "Soll gedruckt werden?"
kmx_keys Enter
kmx_wait_for "Fehler 401: Drucker LPT1 nicht bereit!" 15
kmx_wait_for "Weiter mit Return..."
close_print
kmx_pass "a spooler that never ends: 401 within 15 seconds"

setup FEHLT/X.TXT ""
print_list
kmx_wait_for "Fehler 401: Drucker FEHLT/X.TXT nicht bereit!"
close_print
setup KALMERIX.TER ""
print_list
kmx_wait_for "Fehler 401: Drucker KALMERIX.TER nicht bereit!"
close_print
expect_data_unchanged "printing to it"
[[ ! -e "$dir/FEHLT" ]] || kmx_fail "a directory was made"
kmx_pass "a missing directory and the appointment file as printer: 401, data unchanged"

kmx_keys s
kmx_wait_for "kopiert nach TERMINE.SIK bzw. BIRTHDAY.SIK!"
[[ $(kmx_row 24) == "  [Return] zur Bestätigung │ Drucker: KALMERIX.TER   │"* ]] || kmx_fail "row 24: $(kmx_row 24)"
kmx_keys Enter
kmx_wait_gone "kopiert nach TERMINE.SIK"
[[ $(kmx_row 24) == *"Terminkalender"* ]] || kmx_fail "status line not back: $(kmx_row 24)"
kmx_pass "backups made, status line back"

setup drück.txt ""
[[ $(kmx_row 24) == *"Drucker: drück.txt "* ]] || kmx_fail "status line with an umlaut: $(kmx_row 24)"
print_list
[[ $(kmx_screen) == *"Ausgabe erfolgt nach drück.txt."* ]] || kmx_fail "the dialog does not show drück.txt"
close_print
grep -q Zahnarzt "$dir/drück.txt" || kmx_fail "no list in drück.txt (named in UTF-8)"
[[ $(cd "$dir" && LC_ALL=C ls -d dr*ck.txt) == "drück.txt" ]] || kmx_fail "another file: $(cd "$dir" && ls dr*)"
kmx_pass "a printer name with an umlaut: the file named in UTF-8, the name shown as typed"

kmx_keys g
kmx_wait_for "Überschreiben? [j/N]"
kmx_keys j
kmx_wait_for "wurde neu angelegt!"
kmx_keys Enter
kmx_wait_gone "wurde neu angelegt!"
kmx_keys M-k
kmx_wait_for "Monatskalender"
kmx_keys Escape
kmx_wait_gone "Monatskalender"
kmx_pass "a new birthday file; Alt-K works afterwards"

kmx_keys M-x
kmx_wait_for "Programm beenden? (J/n)"
kmx_keys J
kmx_wait_for "exit=0"
cmp -s "$dir/KALMERIX.TER" "$KMX_WORK/ter.orig" || kmx_fail "KALMERIX.TER changed"
[[ -f "$dir/KALMERIX.GEB" && ! -s "$dir/KALMERIX.GEB" ]] || kmx_fail "KALMERIX.GEB is not empty"
cmp -s "$dir/TERMINE.SIK" "$KMX_WORK/ter.orig" || kmx_fail "TERMINE.SIK is not the appointment file"
cmp -s "$dir/BIRTHDAY.SIK" "$KMX_WORK/geb.orig" || kmx_fail "BIRTHDAY.SIK is not the birthday file"
[[ ! -e "$dir/KALMERIX.CFG" ]] || cmp -s "$dir/KALMERIX.CFG" <(printf 'PRINTER=DRUCK.TXT\r\nSEITENLAENGE=66\r\n') ||
  kmx_fail "KALMERIX.CFG changed"
kmx_pass "after Alt-X J: data, backups and configuration byte for byte"
kmx_stop

start
[[ $(kmx_row 24) == *"Drucker: DRUCK.TXT "* ]] || kmx_fail "status line after the restart: $(kmx_row 24)"
kmx_keys d
kmx_wait_for "Soll gedruckt werden?"
[[ $(kmx_screen) == *"Ausgabe erfolgt nach DRUCK.TXT."* && $(kmx_screen) == *"Seitenlänge: 66"* ]] ||
  kmx_fail "after the restart the settings are not the configured ones"
kmx_keys n
kmx_wait_gone "Soll gedruckt werden?"
[[ ! -e "$dir/DRUCK.TXT" ]] || kmx_fail "N printed"
kmx_pass "after a restart the configured printer and page length"
kmx_keys M-x
kmx_wait_for "Programm beenden? (J/n)"
kmx_keys J
kmx_wait_for "exit=0"
kmx_pass "ended with 0"
