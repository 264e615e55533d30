#!/usr/bin/env bash
# One row per file in the real window under Xvfb, by keyboard: the results list's menu
# (Shift+F10, then T) opens "Table Layout...", the dialog turns the layout on and adds a second
# find text; a run over the samples (in a home folder's documents, as the README's pictures show
# them), a copy, and the clipboard read back as one row per file. The screenshot, with the
# first columns fitted to their cells by double-clicks on the header's dividers, lands in
# build/e2e/ and, for the README, in docs/table-layout.png.
source "$(dirname "$0")/e2e/lib.sh"

need_tools Xvfb xdotool xclip import
start_x
private_home
SHOTS="$BUILD/e2e"
mkdir -p "$SHOTS"
samples_at_home
start_corvane "${LAUNCH[@]}"

# The samples' example options (find "three", 2 above, 1 below), and the user's copy of the
# samples listed.
list_samples_at_home

# The results list: focus it, open its menu by keyboard, take "Table Layout...".
click_twips 120 7470 7800 1935
xdotool key shift+F10
sleep 0.5
xdotool key t
wait_for 30 has_at_least '^Table Layout$' 1 || fail "no Table Layout dialog"
DIALOG=$(xdotool search --onlyvisible --name '^Table Layout$' | head -n1)
xdotool windowfocus --sync "$DIALOG" 2>/dev/null || true
# The keys go to the dialog only once it holds the keyboard (on a busy machine that can take a
# moment after it shows; keys sent before went to the window behind it).
wait_for 10 bash -c "[ \"\$(xdotool getwindowfocus)\" = $DIALOG ]" ||
  fail "the Table Layout dialog did not get the keyboard"
sleep 0.3
# One row per file; more find texts: "two"; value after the find text; then OK.
xdotool key space Tab
xdotool type --delay 20 "two"
xdotool key Tab space Tab Return
wait_for 30 bash -c "[ \$(xdotool search --onlyvisible --name '^Table Layout\$' | wc -l) -eq 0 ]" ||
  fail "the dialog did not close"
# The dialog closes before the choices are stored: on a busy machine the file comes a moment
# later.
wait_for 10 grep -qi '^TableLayout=true' "$XDG_CONFIG_HOME/Quillory/Corvane.ini" ||
  fail "the layout was not stored: $(cat "$XDG_CONFIG_HOME/Quillory/Corvane.ini")"

click_twips $BTN_START
answer_box Return
# The dividers after "Line (three)", "Outcome" and "File" (sections of 100 pixels from the
# list's left edge), right to left so that each stays where it was: each column as wide as its
# cells.
for x in 308 208 108; do
  xdotool mousemove --window "$MAIN" "$x" 509 click --repeat 2 --delay 80 1
  sleep 0.3
done
shot_main "$SHOTS/table-layout.png"
cp "$SHOTS/table-layout.png" "$SRC/docs/table-layout.png"

click_twips $BTN_COPY
answer_box Return
xclip -o -selection clipboard >"$WORK/clip.txt" || fail "xclip could not read the clipboard"
python3 - "$WORK/clip.txt" "$COPY" "$SAMPLES" <<'PY' || fail "the clipboard is not one row per file"
import csv, io, os, sys
text = open(sys.argv[1], encoding="utf-8", newline="").read()
rows = list(csv.reader(io.StringIO(text), delimiter="\t"))
samples = sorted(os.listdir(sys.argv[2]), key=str.upper)
header = rows[0]
assert header[:3] == ["File", "Outcome", "Line (three)"], header
assert "Value (two)" in header and "Hit (two)" in header, header
assert [r[0] for r in rows[1:]] == [sys.argv[3] + "/" + s for s in samples], rows
assert all(len(r) == len(header) for r in rows), [len(r) for r in rows]
assert {r[1] for r in rows[1:]} <= {"hit", "partial", "no hit"}, rows
PY
echo "table layout by keyboard: OK"
