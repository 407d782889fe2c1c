#!/usr/bin/env bash
# How often the programs wake while they wait for a key with nothing to do: the calendar in its
# menu over the main screen (whose clock shows every second), and the calculator in its first
# box, a dialog without the clock. Each runs in a detached tmux pane of 80 x 25; its wake-ups
# are the voluntary context switches of its threads over a few seconds, counted by the kernel,
# so that nothing traces the program while it waits. Prints two rows of the speed table.
#
#   bench/key_wait.sh [BIN_DIR]       (default: build/bin; needs tmux)
#   KMX_WAIT_SECONDS=N                how long each count runs (default 5)
set -euo pipefail

bin_dir=$(cd "${1:-$(dirname "$0")/../build/bin}" && pwd)
seconds=${KMX_WAIT_SECONDS:-5}
command -v tmux >/dev/null || { echo "needs tmux" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/kmx-wait.XXXXXX")
socket="kmx-wait-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$bin_dir/KALMERIX.EXE" "$bin_dir/KALMERIX.HLP" "$bin_dir/ZIFRO.EXE" "$work/"

screen() { tmux -L "$socket" capture-pane -p -t "$1"; }
wait_for() {
  for _ in $(seq 100); do screen "$1" | grep -qF "$2" && return 0; sleep 0.1; done
  echo "timed out waiting for: $2" >&2
  exit 1
}
start() {
  tmux -L "$socket" -f /dev/null new-session -d -s "$1" -x 80 -y 25 "cd '$work' && TERM=xterm-256color exec ./$2"
}
# The voluntary context switches of all threads of the process.
switches() {
  cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'
}
# Wake-ups a second of the program in the pane, to one decimal.
wakeups_a_second() {
  local pid before after
  pid=$(tmux -L "$socket" display-message -p -t "$1" '#{pane_pid}')
  sleep 0.5
  before=$(switches "$pid")
  sleep "$seconds"
  after=$(switches "$pid")
  awk -v n=$((after - before)) -v s="$seconds" 'BEGIN { printf "%.1f", n / s }'
}

start calendar KALMERIX.EXE
wait_for calendar "Kleines Terminkalenderprogramm"
tmux -L "$socket" send-keys -t calendar Enter
wait_for calendar "Alt-X = Programm beenden"
calendar=$(wakeups_a_second calendar)
start calculator ZIFRO.EXE
wait_for calculator "Zifro Junior wird mit der Maus bedient"
calculator=$(wakeups_a_second calculator)

printf '| waiting for a key, menu with the clock | | %s wake-ups/s | the clock | 1 wake-up/s | | |\n' "$calendar"
printf '| waiting for a key, dialog without clock (`zifro`) | | %s wake-ups/s | none | 0 wake-ups/s | | |\n' "$calculator"
