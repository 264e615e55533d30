#!/usr/bin/env bash
# A run that warns for file after file can be left from its warning box, in the real window
# under Xvfb. By line number over 4,000 files that are too short, every file shows a range
# warning: OK on the first goes on to the second file's warning, Escape on that one stops the
# run after the file in hand ("Stopped after 2 of 4,000 files."), and no further box comes.
# Screenshots land in build/e2e/.
source "$(dirname "$0")/e2e/lib.sh"

need_tools Xvfb xdotool import convert tesseract python3
start_x
private_home
SHOTS="$BUILD/e2e"
mkdir -p "$SHOTS"

FILES=4000
DATA="$WORK/short"
mkdir -p "$DATA"
python3 - "$DATA" "$FILES" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for n in range(count):
    with open(os.path.join(folder, 'f%05d.txt' % n), 'w') as f:
        f.write('the only line')  # one line: no line break after it
PY

# Find by line number 1 and one line below it: every file is too short for that one warning.
preset_settings Option1=False Option2=True Text3=1 Text1=0 Text2=1 Extension=txt

start_corvane

add_folder "$DATA"

click_twips $BTN_START
first=$(new_box none) || fail "no warning for the first file"
shot_root "$SHOTS/warning-first.png"
press_on "$first" Return # OK goes on
second=$(new_box "$first") || fail "OK did not go on to the second file's warning"
press_on "$second" Escape # Escape stops the run after this file
closing=$(new_box "$second") || fail "no box after Escape on the warning"
shot_root "$SHOTS/warning-escaped.png"
said=$(box_says "$closing" 'Stopped after 2 of 4.000 files') ||
  fail "the box after Escape does not say where the run stopped (read: $said)"
press_on "$closing" Return
wait_for 30 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '^Corvane\$' | grep -vx $MAIN)\" ]" ||
  fail "the closing box did not close"
sleep 2
[ -z "$(boxes)" ] || fail "another box came after the run had stopped"
kill -0 "$CORVANE_PID" || fail "the program ended"
echo "PASS: OK on a warning goes on, Escape on one stops the run after its file"
