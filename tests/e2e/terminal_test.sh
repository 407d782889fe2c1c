#!/usr/bin/env bash
# The real terminal under tmux: the screen the headless backend shows arrives cell by cell,
# keys and clicks arrive as PC codes, resizing and hangups are handled, and the shell's screen
# comes back when the program ends.
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

demo="$KMX_E2E_TOOLS/terminal_demo"
[[ -x $demo ]] || kmx_fail "terminal_demo is not built ($demo)"
"$demo" --dump >"$KMX_WORK/dump" || kmx_fail "terminal_demo --dump failed"
head -n 25 "$KMX_WORK/dump" >"$KMX_WORK/expected.text"
tail -n 25 "$KMX_WORK/dump" >"$KMX_WORK/expected.attrs"

# The shell stays after the demo: tmux scrolls a dead pane's screen for its "Pane is dead" line.
start_demo() {  # TERM [ARGS]
  kmx_start "demo-$1" "$1" "echo SHELL-MARKER; $demo ${2:-}; echo \"exit=\$?\"; sleep 60"
  kmx_wait_for "Eingaben:"
}

# The demo's log rows: every event so far, keys as hex codes, in one line.
log_text() { kmx_screen | sed -n '21,24p' | tr -s ' \n' '  '; }
log_shows() {  # TEXT
  local text=$1
  kmx_wait_until '[[ $(log_text) == *"$text"* ]]'
  kmx_pass "arrived: $1"
}

# Each key sent on its own and awaited, so that Esc and a following key cannot run together.
keys_arrive() {  # TMUX-KEY HEX ...
  local expected=""
  while (($# >= 2)); do
    kmx_keys "$1"
    expected+="$2 "
    kmx_wait_until '[[ $(log_text) == *"$expected"* ]]'
    shift 2
  done
  kmx_pass "keys: $expected"
}

for term in xterm-256color tmux-256color; do
  echo "== TERM=$term"
  start_demo "$term"
  mouse_note="(Maus)"
  kmx_expect_equal "screen text ($term)" "$(sed "20s/Eingaben: \{7\}/Eingaben: $mouse_note/" \
    "$KMX_WORK/expected.text")" "$(kmx_screen)"
  # The notice after "Eingaben:" is the only thing the demo adds to its known screen.
  sed "20s/^\(.\{20\}\).\{12\}/\1070707070707/" "$KMX_WORK/expected.attrs" >"$KMX_WORK/expected.attrs.live"
  kmx_expect_attrs "$KMX_WORK/expected.attrs.live"
  kmx_expect_equal "cursor" "10 24 1" "$(kmx_cursor)"

  keys_arrive M-k 2500 M-K 2500 F1 3B00 F9 4300 F10 4400 Escape 011B Home 4700 End 4F00 \
    PgUp 4900 PgDn 5100 IC 5200 DC 5300 Up 4800 Down 5000 Left 4B00 Right 4D00 \
    Tab 0F09 BTab 0F00 BSpace 0E08 Enter 1C0D C-v 2F16 C-j 1C0A C-PgUp 8400 a 1E61 7 0037 \
    KP1 0031 KP0 0030 KPEnter 1C0D
  kmx_type "äöüßÄ"
  log_shows "0084 0094 0081 00E1 008E"
  kmx_type "€"  # not in code page 437: nothing arrives
  kmx_bytes '\033[13;5u'
  kmx_bytes '\033[27;5;13~'
  log_shows "008E 1C0A 1C0A"

  kmx_click 5 10
  log_shows "M5/10/1 M5/10/0"
  kmx_click 24 79 2
  log_shows "M24/79/2 M24/79/0"
  kmx_press 12 40
  kmx_press 12 40 2
  log_shows "M12/40/1 M12/40/3"
  kmx_stop
done

echo "== without a UTF-8 locale"
kmx_start demo-c xterm-256color "LC_ALL=C LANG=C $demo"
kmx_wait_for "Eingaben:"
[[ $(kmx_screen) == *"╔═╣ Doppelt ╠"*"Grüße aus Köln"* ]] || kmx_fail "umlauts or box characters missing"
kmx_type "ä"
log_shows "0084"
kmx_stop

echo "== the shell's screen comes back"
start_demo xterm-256color
kmx_keys M-x
kmx_wait_for "exit=0"
kmx_expect_equal "shell screen" "$(printf '%-80s\n%-80s\n%-80s' SHELL-MARKER 'Probe beendet.' exit=0)" \
  "$(kmx_screen | head -n 3)"
[[ $(kmx_screen) == *Terminal-Probe* ]] && kmx_fail "the demo's screen stayed"
kmx_stop

echo "== drawn over the shell's screen, the picture stays"
start_demo xterm-256color --main-screen
kmx_keys M-x
kmx_wait_for "exit=0"
[[ $(kmx_screen) == *"Grüße aus Köln"* ]] || kmx_fail "the picture has gone"
kmx_expect_equal "last rows" "$(printf '%-80s\n%-80s' 'Probe beendet.' exit=0)" "$(kmx_screen | sed -n '23,24p')"
kmx_stop

echo "== an error message written while the screen is up shows after it"
kmx_start fail xterm-256color "echo SHELL-MARKER; $demo --fail; echo \"exit=\$?\"; sleep 60"
kmx_wait_for "exit=255"
kmx_expect_equal "error exit" "$(printf '%-80s\n%-80s\n%-80s' SHELL-MARKER 'Probe: Fehler beim Zeichnen!' exit=255)" \
  "$(kmx_screen | head -n 3)"
kmx_stop

echo "== too small, then larger"
start_demo tmux-256color
kmx_resize 60 20
kmx_wait_for "Bitte das Terminal auf mindestens 80 × 25 Zeichen"
kmx_resize 100 30
kmx_wait_for "Terminal-Probe"
# Row 20 is the log, with an R for each resize.
kmx_expect_equal "screen in the top left corner" \
  "$(sed "20s/Eingaben: \{7\}/Eingaben: (Maus)/; 21d; s/\$/$(printf '%20s')/" "$KMX_WORK/expected.text")" \
  "$(kmx_screen | head -n 25 | sed 21d)"
[[ $(kmx_row 20) == R* ]] || kmx_fail "no resize event arrived"
kmx_expect_equal "rows below" "$(printf '%100s\n%100s\n%100s\n%100s\n%100s' '' '' '' '' '')" "$(kmx_screen | tail -n 5)"
kmx_stop

echo "== no mouse on a VT100"
start_demo vt100
kmx_wait_for "(keine Maus)"
kmx_click 5 10
kmx_keys F1
log_shows "3B00"
[[ $(kmx_screen) == *M5/10* ]] && kmx_fail "a click arrived without a mouse"
kmx_stop

echo "== an unknown terminal type"
kmx_start bogus bogus-term "$demo; echo \"exit=\$?\"; sleep 60"
kmx_wait_for "exit=2"
kmx_expect_equal "message" "$(printf '%-80s' 'Unbekannter Terminaltyp "bogus-term".')" "$(kmx_row 0)"
kmx_stop

echo "== the terminal goes away"
kmx_start hangup tmux-256color "echo \$\$ >'$KMX_WORK/pid'; exec $demo"
kmx_wait_for "Eingaben:"
pid=$(cat "$KMX_WORK/pid")
kmx_stop
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; kmx_fail "the demo kept running after the hangup"; }
kmx_pass "the demo ended with its terminal"

echo "== bell instead of the speaker"
kmx_start bell tmux-256color "KMX_SOUND=bell $demo"
kmx__tmux set-option -g monitor-bell on \; set-option -g bell-action any \; \
  set-hook -g alert-bell "run-shell 'echo bell >>$KMX_WORK/bells'"
kmx_wait_for "Eingaben:"
kmx_keys M-t
log_shows "1400"
kmx_wait_until '[[ -s $KMX_WORK/bells ]]'
kmx_expect_equal "bells for one sequence" "bell" "$(cat "$KMX_WORK/bells" 2>/dev/null)"
kmx_stop
