#!/usr/bin/env bash
# The DOS command and the DOS shell in a real terminal: the command's output on the terminal's
# own screen, the calendar's screen back after a key with the clock running; Alt-S over a list
# for bash (whose .bashrc sets a prompt of its own) and for sh, back to the list exactly; Ctrl-C
# ends only the command; the wait after a command that left the terminal raw starts a line.
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

dir="$KMX_WORK/kalmerix"
home="$KMX_WORK/home"
tmp="$KMX_WORK/tmp"
mkdir -p "$dir" "$home" "$tmp"
cp "$KMX_BIN_DIR/KALMERIX.EXE" "$KMX_BIN_DIR/KALMERIX.HLP" "$dir/" || kmx_fail "no program files in $KMX_BIN_DIR"
printf '\r\n' >"$dir/KALMERIX.TER"
LC_ALL=C printf '%s%-50s\r\n' 0101 Neujahrskind 0704 Sommerkind >"$dir/KALMERIX.GEB"
echo "PS1='user> '" >"$home/.bashrc"

# The screen without the clock's digits.
screen_without_clock() { kmx_screen | sed '1s/[0-9][0-9]:[0-9][0-9]:[0-9][0-9]/hh:mm:ss/'; }
clock() { kmx_row 0 | grep -o '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]'; }

start_calendar() {  # name shell
  kmx_start "$1" xterm-256color "cd '$dir' && echo vorher-im-terminal && HOME='$home' SHELL='$2' TMPDIR='$tmp' \
LANG=C.UTF-8 ./KALMERIX.EXE; echo \"exit=\$?\"; sleep 60"
  kmx_wait_for "Kleines Terminkalenderprogramm"
  kmx_keys Enter
  kmx_wait_gone "Kleines Terminkalenderprogramm"
}

# Alt-S while the birthday list waits, a command in the shell, then back to the list.
shell_over_list() {  # leave-command
  kmx_keys l
  kmx_wait_for "Alle Geburtstage"
  kmx_keys g
  kmx_wait_for "Sommerkind"
  local list attrs
  list=$(screen_without_clock)
  attrs=$(kmx_attrs)
  kmx_keys M-s
  kmx_wait_for_wrapped "[KALMERIX aktiv] $dir>"
  [[ $(kmx_screen) != *"user> "* ]] || kmx_fail "the shell's own prompt shows"
  kmx_pass "the shell shows the calendar's prompt"
  kmx_type "echo in-der-shell"
  kmx_keys Enter
  kmx_wait_for "in-der-shell"
  kmx_type "$1"
  kmx_keys Enter
  kmx_wait_for "Sommerkind"
  kmx_expect_equal "the list after '$1'" "$list" "$(screen_without_clock)"
  kmx_expect_equal "the list's colours after '$1'" "$attrs" "$(kmx_attrs)"
  kmx_keys Enter
  kmx_wait_gone "Sommerkind"
}

start_calendar bash /bin/bash
kmx_keys u
kmx_wait_for "DOS-Shell  Alt-S"
menu=$(screen_without_clock)
menu_attrs=$(kmx_attrs)
kmx_keys d
kmx_wait_for "Bitte Kommando eingeben"
# The window names the directory while its path fits (35 characters), else the drive.
if ((${#dir} <= 35)); then kmx_wait_for "Aktuelles Verzeichnis: $dir"; else kmx_wait_for "Aktuelles Laufwerk: /"; fi
kmx_type "echo hallo"
kmx_keys Enter
kmx_wait_for "Press a key to return...."
[[ $(kmx_row 0) == "vorher-im-terminal "* && $(kmx_row 1) == "hallo "* ]] ||
  kmx_fail "no output under the terminal's own lines"
kmx_pass "the command's output on the terminal's own screen"
kmx_keys Down
kmx_wait_for "DOS-Shell  Alt-S"
kmx_expect_equal "the menu after the command" "$menu" "$(screen_without_clock)"
kmx_expect_equal "the menu's colours after the command" "$menu_attrs" "$(kmx_attrs)"
before=$(clock)
kmx_wait_until '[[ $(clock) != "$before" ]]' 3
kmx_pass "the clock runs"

kmx_keys d
kmx_wait_for "Bitte Kommando eingeben"
kmx_type "sleep 30; echo nicht-erreicht"
kmx_keys Enter
kmx_wait_until 'kmx__server_processes "$KMX_SOCKET" | xargs ps -o args= -p | grep -qx "sleep 30"'
kmx_keys C-c
kmx_wait_for "Press a key to return...."
[[ $(kmx_screen) != *nicht-erreicht* ]] || kmx_fail "the command went on after Ctrl-C"
kmx_keys Enter
kmx_wait_for "DOS-Shell  Alt-S"
kmx_pass "Ctrl-C ended the command only"

# A command that leaves the terminal raw: its line ends do not return the carriage.
kmx_keys d
kmx_wait_for "Bitte Kommando eingeben"
kmx_type "stty raw -echo; echo eins; echo zwei"
kmx_keys Enter
# Earlier waits are still on the terminal's screen: the one to look for is the first text
# below "zwei" (the cursor stood in the line after it, though not in column 0).
text_after_zwei() { kmx_screen | sed -n '/^ *zwei/,$p' | sed '1d;/^ *$/d' | head -1; }
kmx_wait_until '[[ $(text_after_zwei) == "Press a key to return...."* ]]'
kmx_keys Enter
kmx_wait_for "DOS-Shell  Alt-S"
kmx_pass "after a raw terminal the wait starts in column 0"

kmx_keys Escape
kmx_wait_gone "DOS-Shell  Alt-S"
shell_over_list exit

start_calendar sh /bin/sh
shell_over_list EXIT
kmx_keys M-x
kmx_wait_for "Programm beenden? (J/n)"
kmx_keys J
kmx_wait_for "exit=0"
kmx_pass "ended with 0"

# A signal that ends the calendar while its shell runs leaves nothing in the temporary directory.
for signal in TERM KILL; do
  start_calendar "signal-$signal" /bin/bash
  kmx_keys M-s
  kmx_wait_for_wrapped "[KALMERIX aktiv] $dir>"
  kmx_type 'echo "calendar=$PPID shell=$$"'
  kmx_keys Enter
  kmx_wait_until '[[ $(kmx_screen) =~ calendar=[0-9]+\ shell=[0-9]+ ]]'
  [[ $(kmx_screen) =~ calendar=([0-9]+)\ shell=([0-9]+) ]]
  calendar_pid=${BASH_REMATCH[1]} shell_pid=${BASH_REMATCH[2]}
  kill "-$signal" "$calendar_pid"
  kmx_wait_for "exit=$((128 + $(kill -l "$signal")))"
  kill -KILL "$shell_pid" 2>/dev/null
  [[ -z $(ls -A "$tmp") ]] || kmx_fail "left behind after SIG$signal: $(ls -A "$tmp")"
  kmx_pass "SIG$signal in the shell left no file"
done
