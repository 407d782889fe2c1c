#!/usr/bin/env bash
# zifro in a real terminal under tmux: mouse clicks sent as terminal mouse reports compute
# 2 + 3 =, the right button ends the program with its closing message, Escape at the prompt
# ends it at once, and a terminal without mouse support gets the "no mouse driver" box below
# the information box. Keys work the pad and end the program; both buttons together end it
# without the key under them; clicks beyond the 80 x 25 screen of a larger terminal hit
# nothing; a terminal too small gets its notice on a cleared screen.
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

# The keyboard: 2 + 3 Enter, then q ends with the closing message.
kmx_start keys xterm-256color "$ZIFRO"
kmx_wait_for "$PROMPT"
kmx_keys Enter
kmx_wait_for "Programm beenden mit rechter Maustaste."
kmx_type "2+3"
kmx_keys Enter
kmx_wait_for "5.0000000"
kmx_expect_equal "lower number line after keys" \
  "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ │                    5.0000000             │   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒" "$(kmx_row 7)"
kmx_type "q"
kmx_wait_for "exit code 0"
kmx_wait_for "Zifro Junior 1.0 beendet."

# Ctrl-C ends the same way, with the closing message.
kmx_start ctrlc xterm-256color "$ZIFRO"
kmx_wait_for "$PROMPT"
kmx_keys Enter
kmx_wait_for "Programm beenden mit rechter Maustaste."
kmx_type "7*6="
kmx_wait_for "42.0000000"
kmx_keys C-c
kmx_wait_for "exit code 0"
kmx_wait_for "Zifro Junior 1.0 beendet."

# Both buttons pressed together on the 5 end without entering it.
kmx_start both xterm-256color "$ZIFRO"
kmx_wait_for "$PROMPT"
kmx_keys Enter
kmx_wait_for "Programm beenden mit rechter Maustaste."
kmx_click 15 28  # 2
kmx_wait_for "2.0000000"
kmx_press 13 28 1
kmx_press 13 28 2
kmx_release 13 28 1
kmx_release 13 28 2
kmx_wait_for "exit code 0"
kmx_screen | grep -qF "25.0000000" && kmx_fail "the 5 was entered"
kmx_screen | grep -qF "2.0000000" || kmx_fail "the number line lost the 2"

# In a terminal of 120 x 40, clicks below row 24 or right of column 79 hit nothing: no panel
# opens under Hilfe or Shareware, the status line keeps its colour.
kmx_start large xterm-256color "$ZIFRO" 120 40
kmx_wait_for "$PROMPT"
kmx_keys Enter
kmx_wait_for "Programm beenden mit rechter Maustaste."
status_colours=$(kmx_attrs | sed -n 25p)
for cell in "30 72" "30 55" "24 110" "39 119" "11 110"; do
  kmx_click $cell
  sleep 0.1
done
kmx_type "9"
kmx_wait_for "9.0000000"
kmx_screen | grep -qE "Hilfe beenden|Shareware-Hinweis" && kmx_fail "a click beyond the screen opened a panel"
kmx_expect_equal "status line colours" "$status_colours" "$(kmx_attrs | sed -n 25p)"
kmx_type "q"
kmx_wait_for "exit code 0"

# Too small a terminal: the notice stands alone on a cleared screen, broken at blanks, and says
# how tmux gives the room; once the terminal is large enough the calculator works.
kmx_start small xterm-256color "$ZIFRO" 60 15
kmx_wait_for "$PROMPT"
kmx_keys Enter
kmx_wait_for "Bitte das Terminal auf mindestens 80 × 25 Zeichen"
kmx_expect_equal "notice" "Bitte das Terminal auf mindestens 80 × 25 Zeichen
vergrößern.
Unter tmux nimmt die Statuszeile eine Zeile weg. Abschalten
lässt sie sich mit
    tmux set status off
(tmux set status on bringt sie wieder); sonst hilft ein
größeres Fenster." "$(kmx_screen | sed 's/ *$//' | grep -v '^$')"
kmx_resize 80 25
kmx_wait_for "Programm beenden mit rechter Maustaste."
kmx_type "7*6="
kmx_wait_for "42.0000000"
kmx_type "q"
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
kmx_screen | grep -qF "│  Zifro Junior 1.0 Taschenrechner für die Maus." ||
  kmx_fail "the information box went from above the message"
kmx_pass "zifro end to end"
