#!/usr/bin/env bash
# kalmerix in a real terminal among neighbours that do not play along: whatever stands as
# $TEMP.KMX in the current directory (a symlink to a file, a FIFO, a directory, another user's
# file), a data file another program keeps locked, and the signals that end the program while
# $TEMP.KMX holds a copy of the appointments. Also what a change does before its rename
# (preloaded call log) and that a signal does not end curses inside its handler.
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

shim="$KMX_E2E_TOOLS/call_log_shim.so"
[[ -f $shim ]] || kmx_fail "call_log_shim.so is not built ($shim)"
nobody=65534
line=$(LC_ALL=C printf '9503151400%-66s' 'Zahnarzt')

# A fresh directory with the program files and data files of one empty line each.
fresh_dir() {
  dir="$KMX_WORK/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$KMX_BIN_DIR/KALMERIX.EXE" "$KMX_BIN_DIR/KALMERIX.HLP" "$dir/" || kmx_fail "no program files in $KMX_BIN_DIR"
  printf '\r\n' >"$dir/KALMERIX.TER"
  printf '\r\n' >"$dir/KALMERIX.GEB"
  : >"$dir/calls"
}

# Starts the calendar in $dir (its pid in $dir/pid, how it ended in $dir/status) and waits for
# the main menu. The shell waits for it itself, so the status is there as soon as it ends.
start_calendar() {
  rm -f "$dir/status"
  kmx_start "$1" xterm-256color "cd '$dir' && clear && echo SHELL-MARKER && { KMX_CALL_LOG='$dir/calls' LD_PRELOAD='$shim' ./KALMERIX.EXE & echo \$! >pid; wait \$!; echo \$? >status; sleep 60; }"
  kmx_wait_for "[F1] = Hilfe"
  kmx_keys Enter
  kmx_wait_for "Alt-X = Programm beenden"
  pid=$(cat "$dir/pid")
}

# Waits until the program has ended, at most the seconds given, and checks its exit status.
expect_end() {
  kmx_wait_until '[[ -s $dir/status ]]' "$2"
  [[ $(cat "$dir/status") == "$1" ]] || kmx_fail "exit status $(cat "$dir/status"), not $1"
}

# Alt-X J: the program must be gone within a second or two.
quit_calendar() {
  kmx_keys M-x
  kmx_wait_for "Programm beenden? (J/n)"
  kmx_keys J
  expect_end 0 3
}

expect_data_unchanged() {
  cmp -s <(printf '\r\n') "$dir/KALMERIX.TER" || kmx_fail "$1: the appointment file changed"
}

# --- a symlink to a file of the user's: start and quit leave the file byte for byte ---------
fresh_dir symlink
printf 'kostbar\r\n' >"$dir/victim"
chmod 600 "$dir/victim"
ln -s victim "$dir/\$TEMP.KMX"
start_calendar symlink
quit_calendar
cmp -s <(printf 'kostbar\r\n') "$dir/victim" || kmx_fail "symlink: the file it points to changed"
[[ -L $dir/\$TEMP.KMX ]] || kmx_fail "symlink: the link was removed"
kmx_pass "symlink as \$TEMP.KMX: its file unchanged after start and quit"

# --- a FIFO, a directory, another user's file: the entry is refused, the end comes at once ---
for kind in fifo directory foreign; do
  fresh_dir "$kind"
  case $kind in
    fifo) mkfifo "$dir/\$TEMP.KMX" ;;
    directory) mkdir "$dir/\$TEMP.KMX" ;;
    foreign)
      if ((EUID != 0)); then
        echo "skipped: another user's \$TEMP.KMX needs root to plant"
        continue
      fi
      printf 'fremd' >"$dir/\$TEMP.KMX"
      chmod 666 "$dir/\$TEMP.KMX"
      chown "$nobody:$nobody" "$dir/\$TEMP.KMX"
      ;;
  esac
  start_calendar "$kind"
  kmx_enter_appointment 150395 1400 Zahnarzt
  kmx_wait_for "Fehler 220: Die Hilfsdatei \$TEMP.KMX"
  kmx_keys Enter
  kmx_wait_gone "Fehler 220"
  quit_calendar
  expect_data_unchanged "$kind"
  case $kind in
    fifo) [[ -p $dir/\$TEMP.KMX ]] || kmx_fail "fifo: no longer there" ;;
    directory) [[ -d $dir/\$TEMP.KMX ]] || kmx_fail "directory: no longer there" ;;
    foreign) [[ $(cat "$dir/\$TEMP.KMX") == fremd ]] || kmx_fail "foreign: the file was written" ;;
  esac
  kmx_pass "$kind as \$TEMP.KMX: entry refused with its message, program ended at once, data unchanged"
done

# --- a lock held by another program: the message after about ten seconds, nothing written ----
fresh_dir locked
# The lock belongs to the file this script opens as fd 9, held until the script closes it.
exec 9<"$dir/KALMERIX.TER"
flock -n 9 || kmx_fail "cannot lock the data file"
start_calendar locked
kmx_enter_appointment 150395 1400 Zahnarzt
asked=$(kmx__now_ms)
kmx_wait_for "Fehler 222: Die Datei" 20
waited=$(($(kmx__now_ms) - asked))
((waited >= 9000)) || kmx_fail "the message came after $waited ms, before the wait was over"
kmx_keys Enter
kmx_wait_gone "Fehler 222"
quit_calendar
exec 9<&-
expect_data_unchanged "locked"
[[ ! -e $dir/KALMERIX.TER.\$\$\$ ]] || kmx_fail "locked: a side file was left"
kmx_pass "locked data file: message after $waited ms, data unchanged"

# --- a signal ends the program: $TEMP.KMX gone, never wider than the data file, terminal back --
for sig in TERM INT QUIT; do
  fresh_dir "sig$sig"
  chmod 640 "$dir/KALMERIX.TER"
  start_calendar "sig$sig"
  kmx_enter_appointment 150395 1400 Zahnarzt
  kmx_wait_gone "Eintragen eines Termins"
  [[ -f $dir/\$TEMP.KMX ]] || kmx_fail "SIG$sig: no \$TEMP.KMX after the change"
  temp_mode=$(stat -c %a "$dir/\$TEMP.KMX")
  ((8#$temp_mode & ~8#640 & 8#777)) && kmx_fail "SIG$sig: \$TEMP.KMX has mode $temp_mode, the data file 640"
  kill -s "$sig" "$pid"
  expect_end $((128 + $(kill -l "$sig"))) 3
  [[ ! -e $dir/\$TEMP.KMX ]] || kmx_fail "SIG$sig: \$TEMP.KMX was left behind"
  cmp -s <(printf '\r\n%s\r\n' "$line") "$dir/KALMERIX.TER" || kmx_fail "SIG$sig: the appointment file differs"
  ! grep -q '^endwin' "$dir/calls" || kmx_fail "SIG$sig: curses was ended inside the signal handler"
  kmx_wait_until '[[ $(kmx_screen) == *SHELL-MARKER* ]]' 3
  [[ $(kmx_screen) != *"KALMERIX 3.60"* ]] || kmx_fail "SIG$sig: the calendar's screen is still there"
  kmx_pass "SIG$sig: \$TEMP.KMX (mode $temp_mode) removed, shell screen back without ending curses in the handler"
  kmx_stop
done

# --- the change is on disk before its rename, the rename after it too -------------------------
calls="$dir/calls"
side="$dir/KALMERIX.TER.\$\$\$"
order=$(grep -n -F -x -e "fsync $side" -e "rename $side $dir/KALMERIX.TER" -e "fsync $dir" "$calls" | cut -d: -f2- | cut -d' ' -f1)
[[ $order == $'fsync\nrename\nfsync' ]] || {
  cat "$calls" >&2
  kmx_fail "the side file is not flushed before its rename, or the directory not after it"
}
kmx_pass "side file flushed, renamed, directory flushed"
