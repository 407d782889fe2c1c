#!/usr/bin/env bash
# KMXMEMO where stopping the shell would reach beyond it, where tmux is not named in the
# environment, and across a stop of the copy; with faked clocks.
# 1. A shell inside a session recorder (`script`), once as the pane's own program (tmux
#    continues what stops there) and once inside a terminal stand-in that never continues a
#    stopped child: over the alarm minute no process of the session is left stopped, the bell
#    rings, the copy ends and the shell still echoes what is typed.
# 2. A tmux pane whose environment has lost $TMUX: the pop-up appears over the pane and the
#    copy ends after the key; with the server's socket gone the copy ends at the alarm minute.
# 3. A copy stopped over its alarm minute and continued a minute later shows the window at once,
#    its time line saying the time it is shown, and ends after the key.
set -u
source "$(dirname "$0")/lib.sh" "$1"

kmx_reminder_setup
command -v python3 >/dev/null || { echo "python3 is not installed: skipped"; exit 0; }
command -v script >/dev/null || { echo "script is not installed: skipped"; exit 0; }
tools="$(cd "$(dirname "$0")/tools" && pwd)"

faked() {  # start time: the environment of a reminder started then
  printf "LD_PRELOAD='%s' FAKETIME='@1995-03-15 %s' FAKETIME_DONT_RESET=1 XDG_RUNTIME_DIR='%s' LANG=C.UTF-8" \
    "$preload" "$1" "$run_dir"
}
shell_cmd="bash --norc --noprofile -i"
recorded="env SHELL=/bin/bash script -q -c 'exec $shell_cmd' /dev/null"
no_tmux="env -u TMUX -u TMUX_PANE -u DBUS_SESSION_BUS_ADDRESS"

# The processes below the pane's own that are stopped, one "pid state command" a line.
stopped_in_pane() {
  local root
  root=$(kmx__tmux display-message -p -t e2e '#{pane_pid}')
  ps -e -o pid=,ppid=,stat=,args= | awk -v root="$root" '
    { parent[$1] = $2; state[$1] = $3; line[$1] = $0 }
    END {
      for (p in parent) {
        for (q = p; q != "" && q != root && q != 1; q = parent[q]) {}
        if (q == root && state[p] ~ /^T/) print line[p]
      }
    }'
}

# A shell with the prompt "$ " at the top of a clear screen, in a pane running COMMAND.
start_shell() {  # name command
  kmx_start "$1" tmux-256color "$2"
  kmx_wait_for "bash-"
  kmx_type "PS1='\$ '; clear"
  kmx_keys Enter
  kmx_wait_until '[[ $(kmx_row 0) == "\$ "* ]]'
}

# Starts the reminder from the shell at the faked START for 10:15, and clears the screen.
remind() {  # start
  kmx_type "TERM=tmux-256color $(faked "$1") KMX_SOUND=bell '$KMX_BIN_DIR/kmxmemo' 10 15 >/dev/null; clear"
  kmx_keys Enter
  kmx_wait_until copy_alive
  kmx_wait_until '[[ $(kmx_row 0) =~ ^\$\ +$ ]]'
}

# 1
for place in "pane" "relay"; do
  case $place in
    pane) start_shell rec-pane "$no_tmux $recorded" ;;
    relay) start_shell rec-relay "setsid -w $no_tmux python3 '$tools/pty_relay.py' '$KMX_WORK/tty.log' $recorded" ;;
  esac
  remind 10:14:58
  kmx_wait_until '[[ $(kmx__tmux display-message -p -t e2e "#{window_bell_flag}") == 1 ]]' 10
  kmx_wait_until '! copy_alive' 10
  kmx_expect_equal "stopped processes of the session ($place)" "" "$(stopped_in_pane)"
  kmx_type "echo lebt"
  kmx_keys Enter
  kmx_wait_until '[[ $(kmx_row 1) == "lebt"* ]]'
  kmx_pass "a recorded session ($place) runs on after the alarm, which rang the bell"
  kmx_stop
done

# 2
frame_top="┌$(printf '─%.0s' {1..73})┐"
cat >"$KMX_WORK/pane.sh" <<SCRIPT
while [[ ! -e "$KMX_WORK/go" ]]; do sleep 0.05; done
rm -f "$KMX_WORK/go"
$no_tmux $(faked 10:14:58) KMX_SOUND=off '$program_dir/KMXMEMO.EXE' 10 15 >/dev/null
clear
stty raw -echo
exec cat
SCRIPT
kmx_start inner tmux-256color "bash '$KMX_WORK/pane.sh'"
inner=$KMX_SOCKET
kmx_attach_outer "$inner"
touch "$KMX_WORK/go"
kmx_wait_until copy_alive
kmx_wait_for "Es ist jetzt 10:15 Uhr!" 20
kmx_wait_until '[[ $(kmx_row 4) == "  $frame_top"* ]]'
kmx_type "x"
kmx_wait_gone "Es ist jetzt"
kmx_wait_until '! copy_alive' 10
kmx_pass "a pane without \$TMUX gets the pop-up, and the copy ends"
kmx_stop

KMX_SOCKET=$inner kmx_stop
kmx_start unreachable tmux-256color "bash '$KMX_WORK/pane.sh'"
server=$(kmx__tmux display-message -p '#{pid}')
socket=$(kmx__tmux display-message -p '#{socket_path}')
touch "$KMX_WORK/go"
kmx_wait_until copy_alive
rm -f "$socket"
kmx_wait_until '! copy_alive' 10
kill "$server"
kmx_pass "a pane without \$TMUX whose server cannot be reached: the copy ends at the alarm"

# 3
start_shell stop "setsid -w $no_tmux python3 '$tools/pty_relay.py' '$KMX_WORK/tty.log' $shell_cmd"
# The copy's clock runs ten times as fast from 10:14:00: the alarm minute begins six seconds
# after its start at the earliest, and a stop made before then spans it.
started=$(kmx__now_ms)
remind "10:14:00 x10"
alive=$(kmx__now_ms)
kill -STOP "$(copy_pid)"
(($(kmx__now_ms) - started < 5500)) || kmx_fail "the copy was not stopped before its alarm minute"
# Its clock shows at least 10:14:00 plus ten times the time since it was seen running.
kmx_wait_until '(( ($(kmx__now_ms) - alive) * 10 >= 125000 ))' 30
kmx_screen | grep -qF "Es ist jetzt" && kmx_fail "the stopped copy showed its window"
kill -CONT "$(copy_pid)"
kmx_wait_for "Es ist jetzt 10:" 10
shown=$(kmx_screen | grep -o 'Es ist jetzt 10:[0-9][0-9]')
((10#${shown##*:} >= 16)) || kmx_fail "the time line does not tell the time it is shown: $shown"
kmx_type "x"
kmx_wait_gone "Es ist jetzt"
kmx_wait_until '! copy_alive' 10
kmx_pass "a copy stopped over its alarm minute shows the window when it runs again, with the time then"
kmx_pass "kmxmemo beyond the shell end to end"
