#!/usr/bin/env bash
# What a screen reader hears, read through AT-SPI from the real program under Xvfb, on a
# session bus of its own: each Find box by its own option's caption, the progress bar's caption
# during a run (held at a range warning) and at rest, the lists' hints and each entry's outcome
# as descriptions, and a result row of a million characters read as the lists draw it, by its
# first 5,000.
if [ -z "${CORVANE_PRIVATE_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null ||
    { echo "FAIL: dbus-run-session is missing (scripts/install-deps.sh test)" >&2; exit 1; }
  export CORVANE_PRIVATE_BUS=1
  exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/e2e/lib.sh"

need_tools Xvfb xdotool python3
# The system's Python, which the Debian package serves (another python3 may come first on PATH).
SYSTEM_PYTHON=/usr/bin/python3
"$SYSTEM_PYTHON" -c 'import pyatspi' 2>/dev/null ||
  fail "python3-pyatspi is missing (scripts/install-deps.sh test)"
start_x
private_home
# The accessibility bus is started on demand by the session bus: in this home and display.
dbus-update-activation-environment DISPLAY HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_CACHE_HOME
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
READ=("$SYSTEM_PYTHON" "$SRC/tests/support/atspi_read.py")
# The accessibility bus up before the program starts, so it registers at once.
"$SYSTEM_PYTHON" -c 'import pyatspi; pyatspi.Registry.getDesktop(0)' || fail "no accessibility bus"

DATA="$WORK/files"
mkdir -p "$DATA"
echo 'the only line' >"$DATA/a-short.txt"
python3 -c 'import sys; sys.stdout.write("needle " + "q" * 1000000 + "\n")' >"$DATA/b-long.txt"

# By line number 5 first (the short file warns and holds the run); the text is ready for later.
preset_settings Option1=False Option2=True Text3=5 Text1=0 Text2=0 Text10=needle Extension=txt

start_corvane
add_folder "$DATA"

# During a run: the warning of the first file holds it while the bar is read.
click_twips $BTN_START
box=$(new_box none) || fail "no warning for the short file"
heard=$("${READ[@]}" progress 'Processing: a-short.txt') || fail "progress bar: $heard"
press_on "$box" Escape
closing=$(new_box "$box") || fail "no box after the stopped run"
press_on "$closing" Return

# By text: the long file's row.
OPTION1="360 3810 2535 225"
click_twips $OPTION1
click_twips $BTN_START
answer_box Return
"${READ[@]}" window >"$WORK/heard.json" || fail "could not read the window"

python3 - "$WORK/heard.json" <<'PY' || fail "a screen reader hears the wrong things: $(cat "$WORK/heard.json" | head -c 3000)"
import json, sys
heard = json.load(open(sys.argv[1]))
problems = []
def check(what, ok):
    if not ok:
        problems.append(what)
texts = heard['texts']
check('Find by text box', 'Find by text:' in texts)
check('Find by line number box', 'Find by line number:' in texts)
check('no box named after the frame', 'Find What Option' not in texts)
check('progress bar at rest', heard['progress'] == ['Progress Bar'])
files = heard['lists'].get('Text File(s)', {})
check('file list hint', files.get('description', '').startswith('Drag and drop files here.'))
outcomes = [row['description'] for row in files.get('rows', [])]
check('outcomes %r' % outcomes, outcomes == ['no hit', 'hit at line 1'])
results = heard['lists'].get('Results', {})
check('results hint', results.get('description', '').startswith('Move | line to right'))
rows = results.get('rows', [])
check('long row %r' % rows[:1], bool(rows) and rows[0]['length'] == 5001 and
      rows[0]['start'].startswith('needle qqq'))
for problem in problems:
    print('wrong:', problem, file=sys.stderr)
sys.exit(1 if problems else 0)
PY
echo "PASS: Find boxes, progress bar, hints, outcomes and a bounded long row reach a screen reader"
