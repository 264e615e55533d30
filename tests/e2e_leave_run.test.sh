#!/usr/bin/env bash
# A long run can always be left, in the real window under Xvfb. Thousands of files are added
# through "Add All File(s) In Folder"; while the run goes over them a letter is typed into the
# lines-above box, so every later file fails the same way: one report box comes, not one per
# file. Then, with the same fault and its box up, the main window is closed: the program must
# end at once. Screenshots land in build/e2e/.
source "$(dirname "$0")/e2e/lib.sh"

need_tools Xvfb xdotool import python3
start_x
private_home
SHOTS="$BUILD/e2e"
mkdir -p "$SHOTS"

# Thousands of names for one file of 2 MiB whose hit is on its last line (hard links: the disk
# and the page cache hold it once), so the run lasts long enough to type into the window.
FILES=4000
DATA="$WORK/data"
mkdir -p "$DATA"
python3 - "$DATA" "$FILES" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
line = 'a line of a file that has no hit in it\n'
first = os.path.join(folder, 'f00000.txt')
with open(first, 'w') as f:
    f.write(line * (2 * 1024 * 1024 // len(line)) + 'the two of the file\n')
for n in range(1, count):
    os.link(first, os.path.join(folder, 'f%05d.txt' % n))
PY

TEXT1="360 5070 3375 345" # the lines-above box inside its frame
errors() { visible_count '^Application Error$'; }

start_corvane
add_folder "$DATA"

# Start the run and type a letter into the lines-above box while it goes.
start_and_type_letter() {
  local sx=$(( (120 + 7800 / 2) / 15 )) sy=$(( (6430 + 405 / 2) / 15 ))
  local tx=$(( (360 + 3375 / 2) / 15 )) ty=$(( (5070 + 345 / 2) / 15 ))
  xdotool mousemove --window "$MAIN" "$sx" "$sy" click 1 sleep 0.3 \
    mousemove --window "$MAIN" "$tx" "$ty" click 1 key End type x
}

start_and_type_letter
wait_for 60 has_at_least '^Application Error$' 1 || fail "no report of the letter in the count"
shot_root "$SHOTS/leave-run-report.png"
box=$(xdotool search --onlyvisible --name '^Application Error$' | head -n1)
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
# The rest of the run goes on without another report; it ends with its "Done." box.
next_box() { [ "$(errors)" -ge 1 ] || has_at_least '^Corvane$' 2; }
wait_for 120 next_box || fail "the run did not end with its box"
[ "$(errors)" -eq 0 ] || fail "a second report box came for the same fault"
shot_root "$SHOTS/leave-run-done.png"
answer_box Return

# Mend the box, run again, and close the window while the report box is up.
click_twips $TEXT1
xdotool key End BackSpace
start_and_type_letter
wait_for 60 has_at_least '^Application Error$' 1 || fail "no report in the second run"
python3 "$SRC/tests/support/window_close.py" "$MAIN" || fail "could not ask the window to close"
wait_for 5 bash -c "! kill -0 $CORVANE_PID" || fail "the program still runs after its window was closed under a box"
status=0
wait "$CORVANE_PID" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "PASS: one report for a fault of every file; closing under the box ends the program"
