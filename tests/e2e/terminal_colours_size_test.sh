#!/usr/bin/env bash
# The real terminal's colours and size: the bytes sent for PC attributes on terminals of 256 and
# of 8 colours, bright colours as such in a 256-colour pane (bold only with 8), and keys typed
# into a pane too small for the screen dropped with the bell while the program runs on.
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$1"

demo="$KMX_E2E_TOOLS/terminal_demo"
[[ -x $demo ]] || kmx_fail "terminal_demo is not built ($demo)"

echo "== attribute bytes"
# Dark grey on black, white on black, dark grey on light grey, yellow on blue.
expected_bytes() {
  case $1 in
    xterm-256color) printf '%s\n' '08 \E(B\E[m\E[90m\E[40m' '0F \E(B\E[m\E[97m\E[40m' \
      '78 \E(B\E[m\E[90m\E[47m' '1E \E(B\E[m\E[93m\E[44m' ;;
    screen-256color) printf '%s\n' '08 \E[m\017\E[90m\E[40m' '0F \E[m\017\E[97m\E[40m' \
      '78 \E[m\017\E[90m\E[47m' '1E \E[m\017\E[93m\E[44m' ;;
    xterm) printf '%s\n' '08 \E(B\E[m\E[1m\E[30m\E[40m' '0F \E(B\E[m\E[1m\E[37m\E[40m' \
      '78 \E(B\E[m\E[1m\E[30m\E[47m' '1E \E(B\E[m\E[1m\E[33m\E[44m' ;;
  esac
}
for term in xterm-256color screen-256color xterm; do
  kmx_expect_equal "bytes under $term" "$(expected_bytes "$term")" \
    "$(TERM=$term "$demo" --attribute-bytes 08 0F 78 1E)"
done

# Row 10 of the demo: the sixteen foregrounds on black.
bold_sequence='\x1b\[([0-9;]*;)?1(;[0-9;]*)?m'
echo "== bright colours in a 256-colour pane"
kmx_start bright xterm-256color "$demo"
kmx_wait_for "Eingaben:"
kmx_capture "$KMX_WORK/bright" -e
row=$(sed -n 11p "$KMX_WORK/bright")
for code in 90 94 92 96 91 95 93 97; do
  [[ $row == *$'\e['"$code"m* ]] || kmx_fail "colour $code missing from: $(printf '%q' "$row")"
done
grep -qP "$bold_sequence" "$KMX_WORK/bright" && kmx_fail "bold in a 256-colour pane"
kmx_pass "palette colours 8-15, no bold"
kmx_stop

echo "== bold on an 8-colour terminal"
kmx_start eight xterm "$demo"
kmx_wait_for "Eingaben:"
kmx_capture "$KMX_WORK/eight" -e
grep -qP "$bold_sequence" "$KMX_WORK/eight" || kmx_fail "no bold for the bright colours"
grep -qP '\x1b\[9[0-7]m' "$KMX_WORK/eight" && kmx_fail "bright colour sequences on 8 colours"
kmx_pass "bright foregrounds bold"
kmx_stop

echo "== kalmerix too small: Esc on the menu bar is dropped"
dir="$KMX_WORK/kalmerix"
mkdir -p "$dir"
cp "$KMX_BIN_DIR/KALMERIX.EXE" "$KMX_BIN_DIR/KALMERIX.HLP" "$dir/" || kmx_fail "no program files in $KMX_BIN_DIR"
kmx_start small xterm-256color "cd '$dir' && ./KALMERIX.EXE; echo \"exit=\$?\"; sleep 60"
kmx__tmux set-option -g monitor-bell on \; set-option -g bell-action any \; \
  set-hook -g alert-bell "run-shell 'echo bell >>$KMX_WORK/bells'"
kmx_wait_for "Kleines Terminkalenderprogramm"
kmx_keys Enter
kmx_wait_for "Alt-X = Programm beenden"
kmx_resize 60 15
kmx_wait_for "Bitte das Terminal auf mindestens"
kmx_keys Escape Escape
kmx_wait_until '[[ -s $KMX_WORK/bells ]]'
kmx_resize 80 25
kmx_wait_for "Alt-X = Programm beenden"
[[ -n $(kmx_exit_status) ]] && kmx_fail "the program ended"
kmx_expect_equal "bells for two keys at once" "bell" "$(cat "$KMX_WORK/bells")"
kmx_pass "still running, one bell"
kmx_keys M-x
kmx_wait_for "Programm beenden? (J/n)"
kmx_keys J
kmx_wait_for "exit=0"
kmx_stop
