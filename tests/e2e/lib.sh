# End-to-end test harness: a program running in a real terminal (a detached tmux server on a
# private socket), driven with keys and mouse clicks, its screen read back as text.
#
# Use:   source "$(dirname "$0")/lib.sh" "$1"       # $1: the build's bin directory (ctest passes it)
#
#   KMX_BIN_DIR       the bin directory given (program files, help file)
#   KMX_E2E_TOOLS     the directory of terminal_demo and capture_screen
#   kmx_start NAME TERM COMMAND [COLS ROWS]
#                     starts a tmux server of its own with one 80 x 25 pane (or COLS x ROWS)
#                     that runs the shell command line COMMAND with TERM set; the pane stays
#                     after the command ends (see kmx_exit_status). Later calls act on the
#                     server started last; start another to work with two at once.
#   kmx_keys KEY...   tmux send-keys with tmux key names: Enter Escape F1 F10 Home End PgUp
#                     BTab (Shift+Tab) M-k (Alt+k) C-v (Ctrl+V) Up Left IC DC ...
#   kmx_type TEXT     types TEXT literally (UTF-8, umlauts included)
#   kmx_bytes PRINTF  sends raw bytes given as a printf format, e.g. kmx_bytes '\033[13;5u'
#   kmx_click ROW COL [BUTTON]
#                     press, and 50 ms later release, of a mouse button (1 left, 2 right,
#                     4 middle; default 1) at a cell counted from 0, in the report format the
#                     pane's TERM names (SGR 1006 for xterm*, X10 otherwise)
#   kmx_press ROW COL [BUTTON] / kmx_release ROW COL [BUTTON]   the two halves of a click
#   kmx_click_at_once ROW COL [BUTTON]   press and release in one write, as a quick click
#   kmx_wait_for TEXT [SECONDS]     waits (default 5 s) until the screen contains TEXT; on a
#                     timeout prints the screen and fails
#   kmx_wait_for_wrapped TEXT [SECONDS]   the same for a line the terminal may have wrapped
#                     onto the next rows (a shell prompt with a long directory)
#   kmx_wait_gone TEXT [SECONDS]    waits until TEXT is no longer on the screen
#   kmx_wait_exit [SECONDS]         waits until the command has ended
#   kmx_wait_until SHELL-CONDITION [SECONDS]   waits until the condition (eval'd) holds
#   kmx_screen        prints the screen: every row, filled up with blanks to the pane's width
#   kmx_capture FILE [-e]           writes kmx_screen to FILE; with -e the raw capture with
#                     its escape sequences (capture-pane -p -N -e)
#   kmx_attrs [LIKE]  prints the screen's PC attributes, a row per line, two hex digits per
#                     cell, '.' for the foreground of blank cells (terminals may erase in
#                     their own colour). Cells a terminal erased show as ".."; with a file LIKE
#                     of expected attributes they take its value where it expects a blank.
#   kmx_expect_attrs EXPECTED_FILE  fails with a diff unless the attributes are those of the file
#   kmx_row N         prints screen row N (from 0)
#   kmx_cursor        prints "COL ROW VISIBLE" of the terminal's cursor (VISIBLE 1 or 0)
#   kmx_exit_status   the command's exit status once it has ended (empty while it runs); tmux
#                     then writes "Pane is dead" on the last row, scrolling the screen up a row
#                     when the cursor was there: end COMMAND with "; sleep 60" to read the
#                     screen a program leaves behind
#   kmx_resize COLS ROWS            resizes the pane's window
#   kmx_stop          ends the server started last (all of them are ended on exit anyway)
#   kmx_expect_equal WHAT EXPECTED ACTUAL   fails with a diff when the two texts differ
#   kmx_fail MESSAGE  prints MESSAGE and the screen, and ends the test with status 1
#   kmx_pass MESSAGE  notes a passed check
#   kmx_reminder_setup
#                     for tests of KMXMEMO: skips the test (status 0) without libfaketime, and
#                     sets preload (its path), run_dir (a private runtime directory to pass as
#                     XDG_RUNTIME_DIR), lock (the waiting copy's lock file there) and program_dir
#                     (a directory with KMXMEMO.EXE); defines copy_pid (the waiting copy's pid,
#                     from the lock) and copy_alive, and kills a copy still alive on exit
#   kmx_enter_appointment DATE TIME TEXT
#                     from the calendar's main menu: the entry form of an appointment, DATE
#                     (TTMMJJ), TIME (HHMM) and TEXT typed, the question "Ist diese Eingabe
#                     korrekt?" answered with Enter
#
# Faked clocks (see TERMINAL-NOTES): pass LD_PRELOAD/FAKETIME in COMMAND, e.g.
#   kmx_start cal xterm-256color "FAKETIME='@1995-03-15 10:30:00' LD_PRELOAD=... $KMX_BIN_DIR/kalmerix"

KMX_BIN_DIR="$(cd "${1:?usage: source lib.sh BIN_DIR}" && pwd)"
KMX_E2E_TOOLS="$(cd "$KMX_BIN_DIR/../tests/e2e" 2>/dev/null && pwd || echo "$KMX_BIN_DIR/../tests/e2e")"
KMX_WORK="$(mktemp -d "${TMPDIR:-/tmp}/kmx-e2e.XXXXXX")"
KMX_SOCKETS=()
KMX_SOCKET=""
KMX_TERM=""

# libfaketime keeps a clock's shared memory and semaphore in /dev/shm under the id of the
# preloaded process that made them and removes them only when that process ends normally: a
# program killed, ended by _exit or replaced by exec leaves them, while a copy it left in the
# background still uses them. The harness notes the files of the processes it ends (named after
# them, or mapped by them) in a list of its own, as subshells note them too, and removes those
# that no process uses any more.
KMX_CLOCK_FILES="$KMX_WORK/clock-files"
kmx__note_clocks() {  # PID...
  local pid
  for pid; do
    printf '%s\n' "/dev/shm/faketime_shm_$pid" "/dev/shm/sem.faketime_sem_$pid" >>"$KMX_CLOCK_FILES"
    grep -o '/dev/shm/[^ ]*faketime_[^ ]*' "/proc/$pid/maps" 2>/dev/null | sort -u >>"$KMX_CLOCK_FILES"
  done
}
kmx__release_clocks() {
  local file kept=()
  [[ -s $KMX_CLOCK_FILES ]] || return 0
  while read -r file; do
    [[ -e $file ]] || continue
    if grep -qsF "$file" /proc/[0-9]*/maps; then kept+=("$file"); else rm -f "$file"; fi
  done < <(sort -u "$KMX_CLOCK_FILES")
  printf '%s\n' "${kept[@]}" | sed '/^$/d' >"$KMX_CLOCK_FILES"
}
# Every process under the tmux server of a socket, the server included.
kmx__server_processes() {
  local server
  server=$(tmux -L "$1" display-message -p '#{pid}' 2>/dev/null) || return 0
  ps -e -o pid=,ppid= | awk -v root="$server" '
    { parent[$1] = $2 }
    END {
      mine[root] = 1; print root
      do { more = 0; for (p in parent) if (!(p in mine) && (parent[p] in mine)) { mine[p] = 1; print p; more = 1 } } while (more)
    }'
}
# Ends the server of a socket and waits until its processes are gone, their clocks released.
kmx__end_server() {
  local pids pid
  pids=$(kmx__server_processes "$1")
  # shellcheck disable=SC2086
  [[ -n $pids ]] && kmx__note_clocks $pids
  tmux -L "$1" kill-server 2>/dev/null
  for pid in $pids; do kmx__wait "! kill -0 $pid 2>/dev/null || [[ \$(ps -o stat= -p $pid) == Z* ]]" 5 || true; done
  kmx__release_clocks
}

kmx__cleanup() {
  local socket
  for socket in "${KMX_SOCKETS[@]}"; do kmx__end_server "$socket"; done
  kmx__release_clocks
  rm -rf "$KMX_WORK"
}
trap kmx__cleanup EXIT
trap 'exit 130' INT TERM HUP

kmx__tmux() { tmux -L "$KMX_SOCKET" "$@"; }

kmx_start() {
  local name=$1 term=$2 command=$3 cols=${4:-80} rows=${5:-25}
  command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 1; }
  KMX_SOCKET="kmx-$$-$name"
  KMX_TERM=$term
  KMX_SOCKETS+=("$KMX_SOCKET")
  cat >"$KMX_WORK/tmux.conf" <<CONF
set -g remain-on-exit on
set -g default-terminal tmux-256color
set -g history-limit 100
set -g status off
set -s escape-time 10
CONF
  kmx__tmux -f "$KMX_WORK/tmux.conf" new-session -d -s e2e -x "$cols" -y "$rows" \
    "export TERM='$term'; $command" || kmx_fail "tmux did not start"
}

kmx_keys() { kmx__tmux send-keys -t e2e "$@"; }
kmx_type() { kmx__tmux send-keys -t e2e -l "$1"; }
kmx_bytes() { kmx__tmux send-keys -t e2e -l "$(printf "$1")"; }

# The report of one button change at a cell; X10 has no release per button.
kmx__mouse() {
  local row=$1 col=$2 button=$3 down=$4 code
  case $button in 1) code=0 ;; 2) code=2 ;; 4) code=1 ;; *) kmx_fail "no mouse button $button" ;; esac
  if [[ $KMX_TERM == xterm* ]]; then
    printf '\033[<%d;%d;%d%s' "$code" $((col + 1)) $((row + 1)) "$([[ $down == 1 ]] && echo M || echo m)"
  else
    [[ $down == 1 ]] || code=3
    printf '\033[M%b%b%b' "\\x$(printf %x $((32 + code)))" "\\x$(printf %x $((33 + col)))" \
      "\\x$(printf %x $((33 + row)))"
  fi
}
kmx_press() { kmx__tmux send-keys -t e2e -l "$(kmx__mouse "$1" "$2" "${3:-1}" 1)"; }
kmx_release() { kmx__tmux send-keys -t e2e -l "$(kmx__mouse "$1" "$2" "${3:-1}" 0)"; }
kmx_click() {
  kmx_press "$@"
  sleep 0.05
  kmx_release "$@"
}
kmx_click_at_once() {
  kmx__tmux send-keys -t e2e -l "$(kmx__mouse "$1" "$2" "${3:-1}" 1)$(kmx__mouse "$1" "$2" "${3:-1}" 0)"
}

kmx__width() { kmx__tmux display-message -p -t e2e '#{pane_width}'; }
kmx_screen() { kmx__tmux capture-pane -p -N -e -t e2e | "$KMX_E2E_TOOLS/capture_screen" text "$(kmx__width)"; }
kmx_capture() {
  if [[ ${2:-} == -e ]]; then kmx__tmux capture-pane -p -N -e -t e2e >"$1"; else kmx_screen >"$1"; fi
}
kmx_row() { kmx_screen | sed -n "$(($1 + 1))p"; }
kmx_attrs() {
  kmx__tmux capture-pane -p -N -e -t e2e | "$KMX_E2E_TOOLS/capture_screen" attrs "$(kmx__width)" ${1:+"$1"}
}
kmx_expect_attrs() { kmx_expect_equal "attributes" "$(cat "$1")" "$(kmx_attrs "$1")"; }
kmx_cursor() { kmx__tmux display-message -p -t e2e '#{cursor_x} #{cursor_y} #{cursor_flag}'; }
kmx_exit_status() { kmx__tmux display-message -p -t e2e '#{?pane_dead,#{pane_dead_status},}'; }
kmx_resize() { kmx__tmux resize-window -t e2e -x "$1" -y "$2"; }

# kmx_attach_outer INNER_SOCKET [COLS ROWS]: an outer tmux whose pane is a client of the inner
# server's session e2e, so that the outer screen shows what that client sees (pop-ups included);
# returns once the inner server lists the client.
kmx_attach_outer() {
  local inner=$1
  kmx_start outer xterm-256color "env -u TMUX tmux -L '$inner' attach -t e2e" "${2:-80}" "${3:-25}"
  kmx_wait_until "[[ -n \$(tmux -L '$inner' list-clients 2>/dev/null) ]]"
}

kmx_stop() {
  kmx__end_server "$KMX_SOCKET"
  return 0
}

kmx__now_ms() { local t=${EPOCHREALTIME//[.,]/}; echo $((t / 1000)); }
kmx__wait() {  # condition-command seconds
  local deadline=$(($(kmx__now_ms) + $2 * 1000))
  while ! eval "$1"; do
    (($(kmx__now_ms) < deadline)) || return 1
    sleep 0.05
  done
}
kmx_wait_for() {
  local text=$1
  kmx__wait '[[ $(kmx_screen) == *"$text"* ]]' "${2:-5}" || kmx_fail "timed out waiting for: $text"
}
kmx_wait_for_wrapped() {
  local text=$1
  kmx__wait '[[ $(kmx_screen | tr -d "\n") == *"$text"* ]]' "${2:-5}" || kmx_fail "timed out waiting for: $text"
}
kmx_wait_gone() {
  local text=$1
  kmx__wait '[[ $(kmx_screen) != *"$text"* ]]' "${2:-5}" || kmx_fail "timed out waiting for this to go: $text"
}
kmx_wait_until() {
  kmx__wait "$1" "${2:-5}" || kmx_fail "timed out waiting until: $1"
}
kmx_wait_exit() {
  kmx__wait '[[ -n $(kmx_exit_status) ]]' "${1:-5}" || kmx_fail "the program did not end"
}

kmx_fail() {
  echo "FAIL: $*" >&2
  if [[ -n $KMX_SOCKET ]] && kmx__tmux has-session -t e2e 2>/dev/null; then
    echo "--- screen ---" >&2
    kmx_screen >&2
    echo "--------------" >&2
  fi
  exit 1
}
kmx_pass() { echo "ok: $*"; }

kmx_expect_equal() {
  local what=$1
  if [[ $2 != "$3" ]]; then
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") >&2
    kmx_fail "$what differs (< expected, > actual)"
  fi
  kmx_pass "$what"
}

kmx_reminder_setup() {
  preload=$(ls /usr/lib/*/faketime/libfaketime.so.1 /usr/lib*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
  [[ -n $preload ]] || { echo "libfaketime is not installed: skipped"; exit 0; }
  run_dir="$KMX_WORK/run"
  mkdir -m 700 "$run_dir"
  lock="$run_dir/kmxmmo107.lock"
  program_dir="$KMX_WORK/program"
  mkdir "$program_dir"
  cp -L "$KMX_BIN_DIR/kmxmemo" "$program_dir/KMXMEMO.EXE"
  # The copy uses the clock of the run that left it, which has ended: noted while it can be seen.
  copy_pid() {
    local pid
    [[ -s $lock ]] && pid=$(head -n 1 "$lock") && [[ -n $pid ]] || return 1
    kmx__note_clocks "$pid"
    echo "$pid"
  }
  copy_alive() {
    local pid state
    pid=$(copy_pid) || return 1
    state=$(ps -o stat= -p "$pid" 2>/dev/null) || return 1
    [[ -n $state && $state != Z* ]]
  }
  kmx__reminder_cleanup() {
    local pid
    pid=$(copy_pid) && copy_alive && kill -KILL "$pid" 2>/dev/null
    [[ -n ${pid:-} ]] && { kmx__wait "! copy_alive" 5 || true; }
    kmx__cleanup
  }
  trap kmx__reminder_cleanup EXIT
}

kmx_enter_appointment() {
  kmx_keys e
  kmx_wait_for "Geburtstag"
  kmx_keys t
  kmx_wait_for "Eintragen eines Termins"
  kmx_type "$1"
  kmx_keys Enter
  kmx_type "$2"
  kmx_keys Enter
  kmx_type "$3"
  kmx_wait_for "$3"
  kmx_keys Enter
  kmx_wait_for "Ist diese Eingabe korrekt?"
  kmx_keys Enter
}

# Run on its own (ctest runs every script here), the harness checks itself with cat.
if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  kmx_start self xterm-256color "stty raw -echo; cat -v"
  kmx_type "Grüße"
  kmx_keys M-k
  kmx_click 5 10
  kmx_wait_for 'GrM-CM-<M-CM-^_e^[k^[[<0;11;6M^[[<0;11;6m'
  kmx_start self2 tmux-256color "stty raw -echo; cat -v"
  kmx_click 5 10 2
  kmx_wait_for '^[[M"+&^[[M#+&'
  kmx_pass "keys, text and clicks reach the pane"
fi
