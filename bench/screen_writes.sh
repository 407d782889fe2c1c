#!/usr/bin/env bash
# How the calendar talks to a real terminal: the write calls of its first screen and of one
# clock update, and how often it wakes while it waits for a key with nothing to do. Runs
# kalmerix under strace in a detached tmux pane of 80 x 25.
#
#   bench/screen_writes.sh [BIN_DIR]      (default: build/bin; needs tmux and strace)
set -euo pipefail

bin_dir=$(cd "${1:-$(dirname "$0")/../build/bin}" && pwd)
command -v tmux >/dev/null && command -v strace >/dev/null || { echo "needs tmux and strace" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/kmx-writes.XXXXXX")
socket="kmx-writes-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$bin_dir/KALMERIX.EXE" "$bin_dir/KALMERIX.HLP" "$work/"

tmux -L "$socket" -f /dev/null new-session -d -s w -x 80 -y 25 \
  "cd '$work' && TERM=xterm-256color strace -f -tt -e trace=write,poll,ppoll,pselect6,select -o '$work/trace' ./KALMERIX.EXE"
screen() { tmux -L "$socket" capture-pane -p -t w; }
wait_for() {
  for _ in $(seq 100); do screen | grep -qF "$1" && return 0; sleep 0.1; done
  echo "timed out waiting for: $1" >&2
  exit 1
}

wait_for "Kleines Terminkalenderprogramm"
sleep 0.5
first=$(wc -l <"$work/trace")
sleep 3
idle=$(wc -l <"$work/trace")
tmux -L "$socket" send-keys -t w Enter
wait_for "Alt-X = Programm beenden"
tmux -L "$socket" send-keys -t w M-x
wait_for "Programm beenden"
tmux -L "$socket" send-keys -t w J
sleep 0.5

# Writes to the terminal: every write but those to the program's own files (fd 0..2 stay the
# pane; the terminal is opened as /dev/tty, its fd is the one the first screen goes to).
tty_fd=$(awk '/ write\(/ { sub(/.*write\(/, ""); sub(/,.*/, ""); if ($0 > 2) { print; exit } }' "$work/trace")
count() { sed -n "$1,$2p" "$work/trace" | grep -c " write($tty_fd," || true; }
wakeups() { sed -n "$1,$2p" "$work/trace" | grep -cE " (poll|ppoll|pselect6|select)\(" || true; }
[[ -n ${KMX_TRACE_TO:-} ]] && cp "$work/trace" "$KMX_TRACE_TO"
clock_writes=$(count $((first + 1)) "$idle")
printf '%-44s %s\n' "write calls for the first screen:" "$(count 1 "$first")"
printf '%-44s %s\n' "write calls in 3 s of waiting (clock updates):" "$clock_writes"
printf '%-44s %s\n' "waits for input in those 3 s (wake-ups):" "$(wakeups $((first + 1)) "$idle")"
