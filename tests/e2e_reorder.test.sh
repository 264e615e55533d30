#!/usr/bin/env bash
# Right-clicking the file list never reorders it, in the real window under Xvfb: load the
# samples, left-click entry 1, right-click entry 2, close its menu with Escape and move the
# pointer over entries 4, 5 and 3 with no button held: the order stays. A drag with the left
# button held still moves an entry. The order is read from "Copy Outcomes To Clipboard".
source "$(dirname "$0")/e2e/lib.sh"

need_tools Xvfb xdotool xclip
start_x
private_home
start_corvane
click_twips $BTN_LOAD_SAMPLES
answer_box Escape

# The file list's rows, in window pixels: the list starts at 8,42; its header and rows are as
# tall as the window's font makes them (Arial 9 points, bold).
LIST_X=120
HEADER=${CORVANE_E2E_HEADER:-22}
ROW=${CORVANE_E2E_ROW:-14}
row_y() { echo $((42 + 1 + HEADER + ($1 - 1) * ROW + ROW / 2)); }
over() { xdotool mousemove --window "$MAIN" "$LIST_X" "$(row_y "$1")"; sleep 0.2; }

# The list's order: the paths copied with the outcomes, by the menu's keyboard accelerator.
order() {
  over 1
  xdotool click 1 # focuses the list
  sleep 0.3
  xdotool key shift+F10
  sleep 0.5
  xdotool key c
  sleep 0.5
  xclip -o -selection clipboard | cut -f1
}

before=$(order)
[ "$(wc -l <<<"$before")" -eq 5 ] || fail "the samples are not listed: $before"

over 1
xdotool click 1
over 2
xdotool click 3 # the menu opens on the press and takes the release
sleep 0.5
xdotool key Escape
sleep 0.3
for entry in 4 5 3; do over "$entry"; done
after=$(order)
[ "$after" = "$before" ] || fail "a right-click and moves reordered the list:
$before
became
$after"

# A drag with the left button held moves entry 1 down by one place.
over 1
xdotool mousedown 1
sleep 0.2
over 2
xdotool mouseup 1
dragged=$(order)
expected=$(sed -n 2p <<<"$before"; sed -n 1p <<<"$before"; sed -n '3,$p' <<<"$before")
[ "$dragged" = "$expected" ] || fail "a drag did not move the entry:
$before
became
$dragged"
echo "PASS: right-click and moves keep the order; a drag still reorders"
