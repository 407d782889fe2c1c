#!/usr/bin/env bash
# KMXMEMO in a real terminal under tmux, with faked clocks.
# 1. Started in appointment mode inside a tmux pane that is watched through an attached client
#    (a second tmux whose pane runs `tmux attach`), the waiting copy shows its alarm window as a
#    pop-up over what runs in the pane when the clock reaches the appointment. The appointment's
#    text stands on no command line meanwhile. A key closes it; the key does not reach the
#    program in the pane, the pane is exactly as before and the copy is gone.
# 2. In a plain terminal (outside tmux; python's pty relay, under setsid so that it is no job of
#    the pane's terminal, stands in for a terminal emulator) the copy borrows the terminal while
#    the shell is at its prompt: the window on the alternate screen, and afterwards the shell's
#    screen, cursor and half-typed line as before.
# 3. While a program runs in that terminal nothing is shown; the window comes as soon as the
#    shell has the terminal again.
set -u
source "$(dirname "$0")/lib.sh" "$1"

kmx_reminder_setup
secret="Geheimer Termin beim Notar"
printf '9503151015%-66s\r\n' "$secret" >"$program_dir/KALMERIX.TER"
secret_hex=$(printf '%s' "Notar" | od -An -tx1 | tr -d ' \n')

# Waits up to five seconds for COMMAND to print EXPECTED, then compares the two.
expect_settled() {  # what expected command
  local deadline=$((SECONDS + 5))
  while [[ $(eval "$3") != "$2" ]] && ((SECONDS < deadline)); do sleep 0.05; done
  kmx_expect_equal "$1" "$2" "$(eval "$3")"
}

# The pane: waits for the go, starts the reminder two seconds before its alarm time, then fills
# the screen with a pattern and echoes every key it gets from then on.
cat >"$KMX_WORK/pane.sh" <<SCRIPT
while [[ ! -e "$KMX_WORK/go" ]]; do sleep 0.05; done
LD_PRELOAD='$preload' FAKETIME='@1995-03-15 10:14:57' FAKETIME_DONT_RESET=1 XDG_RUNTIME_DIR='$run_dir' \
  KMX_SOUND=off LANG=C.UTF-8 '$program_dir/KMXMEMO.EXE' >"$KMX_WORK/announcement.txt"
echo \$? >"$KMX_WORK/status.txt"
clear
for row in \$(seq -w 0 23); do printf 'Z%s' "\$row"; printf '%.0s-abcdefghijklmnopqrstuvwxyz' 1 2 3 | cut -c 1-77; done
stty raw -echo
exec cat -v
SCRIPT

kmx_start inner tmux-256color "bash '$KMX_WORK/pane.sh'"
inner=$KMX_SOCKET
kmx_attach_outer "$inner"
touch "$KMX_WORK/go"

kmx_wait_until '[[ -s $KMX_WORK/status.txt ]]'
kmx_expect_equal "exit code of the transient start" "0" "$(cat "$KMX_WORK/status.txt")"
grep -qF "Um 10:15 Uhr wird an die folgende Eintragung erinnert:" "$KMX_WORK/announcement.txt" ||
  kmx_fail "no announcement: $(cat "$KMX_WORK/announcement.txt")"
copy_alive || kmx_fail "no copy is waiting"
pid=$(copy_pid)

kmx_wait_for "Z23-abc"
before=$(kmx_screen)
before_attrs=$(kmx_attrs)
before_cursor=$(kmx_cursor)

kmx_wait_for "Es ist jetzt 10:15 Uhr!" 20
commands=$(ps -eww -o args= | grep -F "$program_dir")
[[ $commands == *display-popup* ]] || kmx_fail "no pop-up command among: $commands"
[[ $commands != *"$secret_hex"* && $commands != *Notar* ]] || kmx_fail "the text is on a command line: $commands"
kmx_pass "the appointment's text on no command line"
window_files=("$run_dir"/kmxmemo-alarm-*)
[[ ${#window_files[@]} == 1 && $(stat -c %a "${window_files[0]}") == 600 ]] ||
  kmx_fail "no private file for the pop-up: $(ls -l "$run_dir")"
frame_top="┌$(printf '─%.0s' {1..73})┐"
frame_bottom="└$(printf '─%.0s' {1..73})┘"
blank73=$(printf '%73s' '')
pane_row() { sed -n "$(($1 + 1))p" <<<"$before"; }
window_row() {  # row, the 77 pop-up cells
  local r
  r=$(pane_row "$1")
  printf '%s%s%s' "${r:0:2}" "$2" "${r:79:1}"
}
expected=$(
  window_row 4 "$frame_top$(pane_row 4 | cut -c 78-79)"
  echo
  window_row 5 "│$blank73│  "
  echo
  window_row 6 "│$(printf '%26s%-47s' '' ' Es ist jetzt 10:15 Uhr!')│  "
  echo
  window_row 7 "│$(printf '%3s%-70s' '' 'Kalendereintragung: ')│  "
  echo
  window_row 8 "│$(printf '%3s%-70s' '' "$secret")│  "
  echo
  window_row 9 "│$blank73│  "
  echo
  window_row 10 "$frame_bottom  "
  echo
  window_row 11 "$(pane_row 11 | cut -c 3-4)$(printf '%75s' '')"
)
expect_settled "alarm window over rows 4 to 11" "$expected" "kmx_screen | sed -n '5,12p'"
kmx_expect_equal "rows above the window" "$(sed -n '1,4p' <<<"$before")" "$(kmx_screen | sed -n '1,4p')"
attrs=$(kmx_attrs)
row5_attrs=$(sed -n '6p' <<<"$attrs")
[[ ${row5_attrs:4:2} == 70 && ${row5_attrs:152:2} == 70 ]] || kmx_fail "frame not black on grey: $row5_attrs"
[[ ${row5_attrs:154:4} == "0.0." ]] || kmx_fail "no black shadow right of the frame: $row5_attrs"

kmx_type "x"
kmx_wait_gone "Es ist jetzt 10:15 Uhr!"
expect_settled "screen after the alarm" "$before" kmx_screen
expect_settled "attributes after the alarm" "$before_attrs" kmx_attrs
expect_settled "cursor after the alarm" "$before_cursor" kmx_cursor
kmx_wait_until '[[ -z $(ls "$run_dir" | grep kmxmemo-alarm-) ]]'
kmx_pass "the pop-up's file has gone"
kmx_wait_until '! copy_alive' 10
ps -o pid= -p "$pid" >/dev/null 2>&1 && [[ $(ps -o stat= -p "$pid") != Z* ]] && kmx_fail "the copy is still there"
kmx_pass "the copy has gone"

# The key that closed the window did not reach cat; the next one does.
kmx_type "y"
kmx_wait_until '[[ $(kmx_row 24) == y* ]]'
grep -q "x" <<<"$(kmx_row 24)" && kmx_fail "the alarm's key reached the program in the pane"
kmx_pass "pop-up in tmux"

command -v python3 >/dev/null || { kmx_pass "python3 missing: plain terminal not tried"; exit 0; }
kmx_stop
cat >"$KMX_WORK/relay.sh" <<'SCRIPT'
exec setsid -w env -u TMUX -u TMUX_PANE python3 -c '
import os, pty, sys
pty.spawn(sys.argv[1:], stdin_read=lambda fd: os.read(fd, 1024) or sys.exit(0))' bash --norc --noprofile -i
SCRIPT
kmx_start plain tmux-256color "bash '$KMX_WORK/relay.sh'"
kmx_wait_for "bash-"
kmx_type "stty rows 25 cols 80; PS1='\$ '; clear"
kmx_keys Enter
kmx_wait_until '[[ $(kmx_row 0) == "\$ "* ]]'
prompt_row="\$ $(printf '%78s' '')"
remind() {  # faked start time
  kmx_type "LD_PRELOAD='$preload' FAKETIME='@1995-03-15 $1' FAKETIME_DONT_RESET=1 XDG_RUNTIME_DIR='$run_dir' KMX_SOUND=off LANG=C.UTF-8 '$KMX_BIN_DIR/kmxmemo' 10 15 >/dev/null; clear"
  kmx_keys Enter
  kmx_wait_until '[[ $(kmx_row 0) == "$prompt_row" ]]'
  kmx_wait_until copy_alive
}

remind 10:14:57
kmx_type "echo halb"
kmx_wait_for "echo halb"
before=$(kmx_screen)
before_cursor=$(kmx_cursor)
kmx_wait_for "Es ist jetzt 10:15 Uhr!" 20
blank80=$(printf '%80s' '')
expected=$(
  for _ in 0 1 2 3; do echo "$blank80"; done
  echo "  $frame_top   "
  echo "  │$blank73│   "
  echo "  │$(printf '%26s%-47s' '' ' Es ist jetzt 10:15 Uhr!')│   "
  echo "  │$blank73│   "
  echo "  │$(printf '%26s%-47s' '' ' Weiter mit [Return] ...')│   "
  echo "  │$blank73│   "
  echo "  $frame_bottom   "
  for _ in $(seq 11 24); do echo "$blank80"; done
)
expect_settled "alarm window on the alternate screen" "$expected" kmx_screen
kmx_type "x"
kmx_wait_gone "Es ist jetzt 10:15 Uhr!"
expect_settled "shell's screen after the alarm" "$before" kmx_screen
expect_settled "cursor after the alarm" "$before_cursor" kmx_cursor
kmx_wait_until '! copy_alive' 10
kmx_keys Enter
kmx_wait_until '[[ $(kmx_row 1) == "halb "* ]]'
kmx_pass "the half-typed line was kept and the alarm's key did not reach the shell"

kmx_type "clear"
kmx_keys Enter
remind 10:14:56
kmx_type "cat"
kmx_keys Enter
sleep 6
kmx_screen | grep -qF "Es ist jetzt" && kmx_fail "the window was shown while cat had the terminal"
copy_alive || kmx_fail "the copy did not wait for the shell"
kmx_keys C-d
kmx_wait_for "Es ist jetzt 10:15 Uhr!" 10
kmx_type "x"
kmx_wait_gone "Es ist jetzt 10:15 Uhr!"
kmx_wait_until '! copy_alive' 10
kmx_pass "the window waited until the shell had the terminal again"
kmx_pass "kmxmemo end to end"
