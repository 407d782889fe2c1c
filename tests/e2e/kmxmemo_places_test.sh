#!/usr/bin/env bash
# KMXMEMO where its window cannot be shown, with faked clocks; python's pty relay (under setsid,
# no job of the pane's terminal) stands in for a terminal emulator (or a terminal wrapper that
# continues its shell) and logs every byte the shell's terminal gets.
# 1. TERM=linux has no alternate screen: the terminal is not taken over, nothing but the bell
#    reaches it, and the copy ends.
# 2. A wrapper that continues its stopped shell at once: the shell is stopped once, the bell
#    rings once, the copy ends.
# 3. kill -9 of the copy while its window is up: the shell runs again.
# 4. Inside tmux the bell reaches the pane of the start, once: with no client attached the
#    window cannot be shown until midnight, and the tones (the bell without a sound device)
#    do not ring it a second time.
# 5. Desktop notices on a session bus of the test's own: one call with summary, body and
#    urgency; none with KMX_NOTIFY=off; without a bus or with a bus that is not there the copy
#    ends as before.
set -u
source "$(dirname "$0")/lib.sh" "$1"

kmx_reminder_setup
command -v python3 >/dev/null || { echo "python3 is not installed: skipped"; exit 0; }
tools="$(cd "$(dirname "$0")/tools" && pwd)"

faked() {  # start time: the environment of a reminder started then
  printf "LD_PRELOAD='%s' FAKETIME='@1995-03-15 %s' FAKETIME_DONT_RESET=1 XDG_RUNTIME_DIR='%s' LANG=C.UTF-8" \
    "$preload" "$1" "$run_dir"
}
log_size() { stat -c %s "$KMX_WORK/tty.log"; }
# The bytes the terminal got from offset on, as octal escapes.
log_from() { tail -c +$(($1 + 1)) "$KMX_WORK/tty.log" | od -An -c | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

# A shell in the relay (with the relay's options), prompt "$ " at the top of a clear screen.
start_relay() {
  : >"$KMX_WORK/tty.log"
  kmx_start "plain$1" tmux-256color \
    "setsid -w env -u TMUX -u TMUX_PANE -u DBUS_SESSION_BUS_ADDRESS python3 '$tools/pty_relay.py' $2 '$KMX_WORK/tty.log' bash --norc --noprofile -i"
  kmx_wait_for "bash-"
  kmx_type "PS1='\$ '; clear"
  kmx_keys Enter
  kmx_wait_until '[[ $(kmx_row 0) == "\$ "* ]]'
}
# Starts the reminder for 10:15 at a faked 10:14:58 with TERM set, and clears the screen.
remind() {  # TERM
  kmx_type "TERM=$1 $(faked 10:14:58) KMX_SOUND=bell '$KMX_BIN_DIR/kmxmemo' 10 15 >/dev/null; clear"
  kmx_keys Enter
  kmx_wait_until copy_alive
  kmx_wait_until '[[ $(kmx_row 0) =~ ^\$\ +$ ]]'
  sleep 0.3
}

# 1
start_relay 1 ""
remind linux
kmx_type "echo halb"
kmx_wait_for "echo halb"
sleep 0.3
offset=$(log_size)
kmx_wait_until '! copy_alive' 10
sleep 0.5
kmx_expect_equal "what the terminal without alternate screen got" '\a' "$(log_from "$offset")"
kmx_keys Enter
kmx_wait_until '[[ $(kmx_row 1) == "halb "* ]]'
kmx_pass "TERM=linux: no take-over, the bell once"
kmx_stop

# 2
: >"$KMX_WORK/stops"
start_relay 2 "--resume '$KMX_WORK/stops'"
remind tmux-256color
offset=$(log_size)
kmx_wait_until '! copy_alive' 10
sleep 3
kmx_expect_equal "stops of the shell" "1" "$(wc -l <"$KMX_WORK/stops")"
kmx_expect_equal "what the terminal got" '\a' "$(log_from "$offset")"
kmx_type "echo weiter"
kmx_keys Enter
kmx_wait_until '[[ $(kmx_row 1) == "weiter"* ]]'
kmx_pass "a shell continued at once: stopped once, the bell once"
kmx_stop

# 3
start_relay 3 ""
remind tmux-256color
kmx_wait_for "Es ist jetzt 10:15 Uhr!" 20
kill -KILL "$(copy_pid)"
kmx_wait_gone "Es ist jetzt 10:15 Uhr!"
kmx_type "echo lebt"
kmx_keys Enter
kmx_wait_for "lebt"
kmx_pass "the shell runs again after kill -9 of the copy"
kmx_stop

# 4
cat >"$KMX_WORK/bell.sh" <<SCRIPT
$(faked 23:59:57) KMX_SOUND=bell '$program_dir/KMXMEMO.EXE' 23 59 >/dev/null
until flock -n '$lock' true; do sleep 0.05; done
printf 'Ende'
exec sleep 60
SCRIPT
: >"$KMX_WORK/tty.log"
kmx_start bell tmux-256color "python3 '$tools/pty_relay.py' '$KMX_WORK/tty.log' bash '$KMX_WORK/bell.sh'"
kmx_wait_until '[[ $(kmx__tmux display-message -p -t e2e "#{window_bell_flag}") == 1 ]]' 10
kmx_pass "the bell reached the pane"
kmx_wait_for "Ende" 15
kmx_expect_equal "what the pane's terminal got until the copy ended" '\a E n d e' "$(log_from 0)"
kmx_pass "no client until midnight: the bell once, and the tones do not ring it again"
kmx_stop

# 5
python=""
for p in python3 /usr/bin/python3; do
  "$p" -c 'import dbus, gi' 2>/dev/null && { python=$p; break; }
done
command -v dbus-run-session >/dev/null && [[ -n $python ]] ||
  { kmx_pass "no dbus-run-session or python3-dbus: desktop notices not tried"; exit 0; }
printf '9503151015%-66s\r\n' $'Zahnarzt \x84rger\x01 <b>' >"$program_dir/KALMERIX.TER"
notices="$KMX_WORK/notices"
cat >"$KMX_WORK/desktop.sh" <<SCRIPT
"$python" '$tools/notification_server.py' '$notices' &
server=\$!
for _ in \$(seq 100); do [[ -e '$notices.ready' ]] && break; sleep 0.05; done
remind() {  # environment changes for the reminder
  env "\$@" $(faked 10:14:59) KMX_SOUND=off setsid '$program_dir/KMXMEMO.EXE' >/dev/null </dev/null
  sleep 0.5
  for _ in \$(seq 100); do flock -n '$lock' true && break; sleep 0.05; done
  sleep 1
  echo "after \$*: \$(cat '$notices' 2>/dev/null | wc -l)"
}
remind KMX_NOTIFY=auto
remind KMX_NOTIFY=off
remind -u DBUS_SESSION_BUS_ADDRESS
remind DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
kill \$server
SCRIPT
dbus-run-session -- bash "$KMX_WORK/desktop.sh" >"$KMX_WORK/desktop.out" 2>&1
kmx_expect_equal "notices after each start" "after KMX_NOTIFY=auto: 1
after KMX_NOTIFY=off: 1
after -u DBUS_SESSION_BUS_ADDRESS: 1
after DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent: 1" "$(grep '^after' "$KMX_WORK/desktop.out")"
kmx_expect_equal "the notice" "KMXMEMO|Es ist jetzt 10:15 Uhr!\\nZahnarzt ärger☺ <b>|2" "$(cat "$notices")"
kmx_pass "desktop notices"
kmx_pass "kmxmemo away from its window end to end"
