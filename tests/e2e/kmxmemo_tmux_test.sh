#!/usr/bin/env bash
# KMXMEMO inside tmux, watched through an attached client (a second tmux whose pane runs
# `tmux attach`), with faked clocks:
# 1. With the status line on top and the window split, the alarm window stands on the pane the
#    copy was started in, and its four free corner cells show that pane as it is beneath,
#    colours included.
# 2. With no client attached during the alarm minute, the window comes when one attaches and
#    tells the time it is shown.
# 3. A tmux that has no pop-ups gets a window of its own, selected for the alarm; after the key
#    it goes, the window the user had comes back and the copy ends, so that the next start
#    loads.
# 4. A tmux that can make neither shows the alarm on the status line.
# 5. Two clients attached: when the one with the pop-up detaches before the key, the other one
#    shows the window; when that one detaches too, the copy ends.
set -u
source "$(dirname "$0")/lib.sh" "$1"

kmx_reminder_setup
printf '9503151015%-66s\r\n' "Zahnarzt" >"$program_dir/KALMERIX.TER"

# A tmux first on PATH that has no pop-ups (and, with REFUSE set, no new windows either).
wrapper_dir="$KMX_WORK/old-tmux"
mkdir "$wrapper_dir"
cat >"$wrapper_dir/tmux" <<SCRIPT
#!/usr/bin/env bash
for a in "\$@"; do
  case \$a in display-popup | popup | "\${REFUSE:-display-popup}") echo "unknown command: \$a" >&2; exit 1 ;; esac
done
exec '$(command -v tmux)' "\$@"
SCRIPT
chmod +x "$wrapper_dir/tmux"

# The script of the pane the copy starts in: waits for the go, starts the copy with the faked
# clock and the extra environment given, then fills the pane with a coloured pattern.
pane_script() {  # file faked-start extra-environment arguments
  cat >"$1" <<SCRIPT
while [[ ! -e "$KMX_WORK/go" ]]; do sleep 0.05; done
rm -f "$KMX_WORK/go"
env $3 LD_PRELOAD='$preload' FAKETIME='$2' FAKETIME_DONT_RESET=1 XDG_RUNTIME_DIR='$run_dir' \
  KMX_SOUND=off LANG=C.UTF-8 '$program_dir/KMXMEMO.EXE' $4 >/dev/null
clear
for row in \$(seq -w 0 23); do
  printf '\033[3%d;4%dmP%s' \$((10#\$row % 8)) \$(((10#\$row + 3) % 8)) "\$row"
  printf '%.0s-abcdefghijklmnopqrstuvwxyz' 1 2 3 | cut -c 1-77
done
printf '\033[0m'
stty raw -echo
exec cat
SCRIPT
}

# The inner tmux, running a pane script; the client that watches it, of COLS x ROWS.
start_inner() {  # script
  kmx_start inner tmux-256color "bash '$1'"
  inner=$KMX_SOCKET
}
attach() { kmx_attach_outer "$inner" "$1" "$2"; }  # cols rows
inner_tmux() { tmux -L "$inner" "$@"; }
frame_top="┌$(printf '─%.0s' {1..73})┐"
frame_bottom="└$(printf '─%.0s' {1..73})┘"
blank73=$(printf '%73s' '')

# 1. Status line on top, the window split: the copy's pane is the right one, 80 x 25.
pane_script "$KMX_WORK/pane1.sh" "@1995-03-15 10:14:57" "" ""
start_inner "$KMX_WORK/pane1.sh"
inner_tmux set -g status on
inner_tmux set -g status-position top
inner_tmux set -g "status-format[0]" "Statuszeile"
attach 120 26
inner_tmux split-window -hb -l 39 -t e2e "stty raw -echo; exec cat"
right=$(inner_tmux list-panes -t e2e -F '#{pane_left} #{pane_width}x#{pane_height} #{pane_id}' | grep '^40 ')
[[ $right == "40 80x25 "* ]] || kmx_fail "no 80 x 25 pane on the right: $(inner_tmux list-panes -t e2e)"
inner_tmux select-pane -t "${right##* }"
touch "$KMX_WORK/go"
kmx_wait_for "P23-abc"
before=$(kmx_screen)
before_attrs=$(kmx_attrs)
kmx_wait_for "Es ist jetzt 10:15 Uhr!" 20
client_row() { sed -n "$(($1 + 1))p" <<<"$before"; }
# The pane's row r is the client's row r + 1, its column c the client's column c + 40. The pop-up
# covers the pane's columns 2 to 78; its corner cells (row 4 columns 77 and 78, row 11 columns 2
# and 3) show the pane beneath.
window_row() {  # pane row, the 77 cells of the pop-up
  local r
  r=$(client_row $(($1 + 1)))
  printf '%s%s%s\n' "${r:0:42}" "$2" "${r:119}"
}
r4=$(client_row 5)
r11=$(client_row 12)
expected=$(
  window_row 4 "$frame_top${r4:117:2}"
  window_row 5 "│$blank73│  "
  window_row 6 "│$(printf '%26s%-47s' '' ' Es ist jetzt 10:15 Uhr!')│  "
  window_row 7 "│$(printf '%3s%-70s' '' 'Kalendereintragung: ')│  "
  window_row 8 "│$(printf '%3s%-70s' '' 'Zahnarzt')│  "
  window_row 9 "│$blank73│  "
  window_row 10 "$frame_bottom  "
  window_row 11 "${r11:42:2}$(printf '%75s' '')"
)
now=$(kmx_screen)
for _ in $(seq 1 40); do
  [[ $(sed -n 6,13p <<<"$now") == "$expected" ]] && break
  sleep 0.05
  now=$(kmx_screen)
done
kmx_expect_equal "window on the pane's rows 4 to 11 below the status line" "$expected" "$(sed -n 6,13p <<<"$now")"
kmx_expect_equal "rows above the window" "$(sed -n 1,5p <<<"$before")" "$(sed -n 1,5p <<<"$now")"
attrs=$(kmx_attrs)
corner_attrs() { sed -n 6p <<<"$1" | cut -c $((2 * 117 + 1))-$((2 * 119)); sed -n 13p <<<"$1" | cut -c $((2 * 42 + 1))-$((2 * 44)); }
kmx_expect_equal "colours of the corner cells" "$(corner_attrs "$before_attrs")" "$(corner_attrs "$attrs")"
[[ $(corner_attrs "$attrs" | head -n 1) != "0000" && $(corner_attrs "$attrs" | head -n 1) != "...." ]] ||
  kmx_fail "the corner cells have no colour of their own: $(corner_attrs "$attrs")"
kmx_type "x"
kmx_wait_gone "Es ist jetzt"
kmx_wait_until '[[ $(kmx_screen) == "$before" ]]'
kmx_pass "the client's screen as before"
kmx_wait_until '! copy_alive' 10
kmx_stop
KMX_SOCKET=$inner kmx_stop

# 2. No client during the alarm minute (the clock runs ten times as fast): the window comes when
#    one attaches, a minute later, and says so.
pane_script "$KMX_WORK/pane2.sh" "@1995-03-15 10:14:58 x10" "" "10 15"
start_inner "$KMX_WORK/pane2.sh"
touch "$KMX_WORK/go"
kmx_wait_until copy_alive
sleep 7
attach 80 25
kmx_wait_for "Es ist jetzt 10:16 Uhr!" 10
kmx_wait_for "Weiter mit [Return]"
kmx_type "x"
kmx_wait_gone "Es ist jetzt"
kmx_wait_until '! copy_alive' 10
kmx_pass "a window shown late tells the later time"
kmx_stop
KMX_SOCKET=$inner kmx_stop

# 3. No pop-ups: a window of its own, and the window the user had back after the key. The copy
#    ends at once, whether tmux keeps a pane after its command (remain-on-exit) or the window
#    goes with its command, and the next start loads.
for remain in off on; do
  pane_script "$KMX_WORK/pane3.sh" "@1995-03-15 10:14:57" "PATH='$wrapper_dir:$PATH'" ""
  start_inner "$KMX_WORK/pane3.sh"
  inner_tmux set -g remain-on-exit "$remain"
  inner_tmux new-window -t e2e "printf 'Das andere Fenster'; stty raw -echo; exec cat"
  attach 80 25
  kmx_wait_for "Das andere Fenster"
  before=$(kmx_screen)
  touch "$KMX_WORK/go"
  kmx_wait_for "Es ist jetzt 10:15 Uhr!" 20
  blank80=$(printf '%80s' '')
  expected=$(
    for _ in 0 1 2 3; do echo "$blank80"; done
    echo "  $frame_top   "
    echo "  │$blank73│   "
    echo "  │$(printf '%26s%-47s' '' ' Es ist jetzt 10:15 Uhr!')│   "
    echo "  │$(printf '%3s%-70s' '' 'Kalendereintragung: ')│   "
    echo "  │$(printf '%3s%-70s' '' 'Zahnarzt')│   "
    echo "  │$blank73│   "
    echo "  $frame_bottom   "
  )
  kmx_wait_until '[[ $(kmx_screen | sed -n 1,11p) == "$expected" ]]'
  kmx_pass "the alarm window in a window of its own (remain-on-exit $remain)"
  [[ $(inner_tmux list-windows -t e2e | wc -l) == 3 ]] || kmx_fail "no window of its own: $(inner_tmux list-windows -t e2e)"
  kmx_type "x"
  kmx_wait_until '! copy_alive' 2
  kmx_wait_until '[[ $(kmx_screen) == "$before" ]]'
  kmx_wait_until '[[ $(inner_tmux list-windows -t e2e | wc -l) == 2 ]]'
  kmx_pass "the copy has ended, its window has gone and the user's window is back (remain-on-exit $remain)"
  next=$(env -u TMUX -u TMUX_PANE LD_PRELOAD="$preload" FAKETIME='@1995-03-15 10:20:00' FAKETIME_DONT_RESET=1 \
    XDG_RUNTIME_DIR="$run_dir" KMX_SOUND=off LANG=C.UTF-8 "$program_dir/KMXMEMO.EXE" 10 30 </dev/null 2>&1)
  [[ $next == *"Um 10:30 Uhr"* && $next != *"bereits geladen"* ]] || kmx_fail "the next start did not load: $next"
  removed=$(env -u TMUX -u TMUX_PANE XDG_RUNTIME_DIR="$run_dir" "$program_dir/KMXMEMO.EXE" /D 2>&1)
  [[ $removed == *"entfernt"* ]] || kmx_fail "the next copy was not removed: $removed"
  kmx_pass "the next start loads (remain-on-exit $remain)"
  kmx_stop
  KMX_SOCKET=$inner kmx_stop
done

# 4. Neither pop-ups nor new windows: the status line.
pane_script "$KMX_WORK/pane4.sh" "@1995-03-15 10:14:57" "PATH='$wrapper_dir:$PATH' REFUSE=new-window" ""
start_inner "$KMX_WORK/pane4.sh"
inner_tmux set -g display-time 20000
attach 80 25
touch "$KMX_WORK/go"
kmx_wait_for "KMXMEMO: Es ist jetzt 10:15 Uhr! Zahnarzt" 20
kmx_wait_until '! copy_alive' 10
kmx_pass "the alarm on the status line"
kmx_stop
KMX_SOCKET=$inner kmx_stop

# 5. Two clients; the pop-up goes to the other when its own detaches.
pane_script "$KMX_WORK/pane5.sh" "@1995-03-15 10:14:57" "" ""
start_inner "$KMX_WORK/pane5.sh"
attach 80 25
first=$KMX_SOCKET
kmx_start outer2 xterm-256color "env -u TMUX tmux -L '$inner' attach -t e2e"
second=$KMX_SOCKET
kmx_wait_until '[[ $(tmux -L "$inner" list-clients 2>/dev/null | wc -l) == 2 ]]'
touch "$KMX_WORK/go"
shows_window() { [[ $(KMX_SOCKET=$1 kmx_screen) == *"Es ist jetzt 10:15 Uhr!"* ]]; }
kmx_wait_until 'shows_window "$first" || shows_window "$second"' 20
if shows_window "$first"; then showing=$first other=$second; else showing=$second other=$first; fi
# A client's name is the terminal it runs on: the pane of the outer tmux.
client_of() { tmux -L "$1" display-message -p -t e2e '#{pane_tty}'; }
inner_tmux detach-client -t "$(client_of "$showing")"
kmx_wait_until 'shows_window "$other"' 10
KMX_SOCKET=$other kmx_wait_for "Kalendereintragung:"
copy_alive || kmx_fail "the copy ended when the first client detached"
kmx_pass "the other client shows the window when the first one detaches"
inner_tmux detach-client -t "$(client_of "$other")"
kmx_wait_until '! copy_alive' 10
kmx_pass "with no client left the copy ends"

