#!/usr/bin/env bash
# zifro in a real terminal under tmux: mouse clicks sent as terminal mouse reports compute
# 2 + 3 =, the right button ends the program with its closing message, Escape at the prompt
# ends it at once, and a terminal without mouse support gets the "no mouse driver" box.
set -u
source "$(dirname "$0")/lib.sh" "$1"

# The exit code is read from the screen: tmux does not always notice at once that a pane's
# program has ended.
ZIFRO="KMX_SOUND=off LANG=C.UTF-8 $KMX_BIN_DIR/zifro; echo \"exit code \$?\""
PROMPT="Weiter mit Return (oder mit [ESC] beenden)."

# 2 + 3 = with the left button, then the right button ends the program.
kmx_start calc xterm-256color "$ZIFRO"
kmx_wait_for "$PROMPT"
kmx_keys Enter
kmx_wait_for "Programm beenden mit rechter Maustaste."
for cell in "15 28" "17 40" "15 34" "17 34"; do  # 2 + 3 =
  kmx_click $cell
  sleep 0.1
done
kmx_wait_for "5.0000000"
kmx_expect_equal "lower number line" \
  "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ │                    5.0000000             │   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒" "$(kmx_row 7)"
kmx_expect_equal "upper number line" \
  "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ │   │                2.0000000             │   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒" "$(kmx_row 5)"
kmx_click 1 1 2
kmx_wait_for "exit code 0"
kmx_wait_for "Zifro Junior 1.0 beendet."

# Escape at the prompt ends before the calculator starts.
kmx_start escape xterm-256color "$ZIFRO"
kmx_wait_for "$PROMPT"
kmx_keys Escape
kmx_wait_for "exit code 1"
kmx_screen | grep -qF "Programm beenden" && kmx_fail "the calculator started after Escape"

# A terminal without mouse support.
kmx_start nomouse vt100 "$ZIFRO"
kmx_wait_for "$PROMPT"
kmx_keys Enter
kmx_wait_for "Es ist kein Maustreiber geladen!"
kmx_wait_for "Zifro Junior 1.0 kann aber leider nur mit Maus bedient werden!"
kmx_wait_for "exit code 1"
kmx_pass "zifro end to end"
