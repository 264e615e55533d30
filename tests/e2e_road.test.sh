#!/usr/bin/env bash
# The whole road on the real program in a real X window: load the samples, extract, save
# the rows as a text file through the save dialog, copy them to the clipboard and read it
# back while the program runs, save them as a workbook (the desktop opener is a recording
# script) and read the workbook with LibreOffice. Screenshots land in build/e2e/ and, for the
# README, in docs/.
source "$(dirname "$0")/e2e/lib.sh"

need_tools Xvfb xdotool xclip import
start_x
private_home

# The desktop opener: a recording script instead of a spreadsheet program.
mkdir -p "$WORK/bin"
cat >"$WORK/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$1" >>"$WORK/opened.txt"
SH
cp "$WORK/bin/xdg-open" "$WORK/bin/localc"
chmod +x "$WORK/bin/"*
export PATH="$WORK/bin:$PATH"

SHOTS="$BUILD/e2e"
mkdir -p "$SHOTS"

samples_at_home
start_corvane "${LAUNCH[@]}"

# The samples' example options, and the user's copy of the samples listed.
list_samples_at_home
shot_main "$SHOTS/after-loading.png"

# Extract with the example options the sample command set (three, 2 above, 1 below).
click_twips $BTN_START
answer_box Return
shot_main "$SHOTS/after-extracting.png"

# What the headless run and the output code give for the same samples and options.
ls "$COPY" | LC_ALL=C sort -f | sed "s|^|$COPY/|" >"$WORK/list.txt"
BENCH="$BUILD/bench/corvane-bench"
QT_QPA_PLATFORM=offscreen "$BENCH" extract --find three --above 2 --below 1 --include \
  --list "$WORK/list.txt" --out "$WORK/rows.txt" >/dev/null 2>&1 || fail "headless extract"
QT_QPA_PLATFORM=offscreen "$BENCH" save-text "$WORK/rows.txt" "$WORK/expected.txt" >/dev/null 2>&1
QT_QPA_PLATFORM=offscreen "$BENCH" clipboard-text "$WORK/rows.txt" "$WORK/expected-clip.txt" \
  >/dev/null 2>&1
grep -q 'three' "$WORK/rows.txt" || fail "the samples gave no row with three"

# Save as text through the real save dialog.
OUT="$WORK/results.txt"
click_twips $BTN_SAVE_TEXT
wait_for 30 has_at_least '^Save$' 1 || fail "no save dialog"
sleep 0.5
xdotool type --delay 10 "$OUT"
xdotool key Return
answer_box Return
wait_for 10 test -s "$OUT" || fail "the text file was not written"
cmp "$OUT" "$WORK/expected.txt" || fail "the saved text file differs from the headless one"
head -c 9 "$OUT" | grep -q '^Results ' || fail "no header line"

# Copy to the clipboard and read it back while the program still owns it.
click_twips $BTN_COPY
answer_box Return
xclip -o -selection clipboard >"$WORK/clip.txt" || fail "xclip could not read the clipboard"
cmp "$WORK/clip.txt" "$WORK/expected-clip.txt" || fail "the clipboard differs from the expected text"

# Save as a workbook: the opener records the path; LibreOffice reads the cells back.
click_twips $BTN_SAVE_SHEET
wait_for 30 test -s "$WORK/opened.txt" || fail "the workbook was not handed to the opener"
BOOK=$(python3 -c 'import sys, urllib.parse as u; a = sys.argv[1]
print(u.unquote(u.urlparse(a).path) if a.startswith("file:") else a)' "$(head -n1 "$WORK/opened.txt")")
[ -s "$BOOK" ] || fail "the workbook $BOOK is missing"
if command -v soffice >/dev/null; then
  timeout 120 soffice -env:UserInstallation="file://$WORK/lo" --headless --convert-to csv \
    --outdir "$WORK/csv" "$BOOK" >/dev/null 2>&1 || fail "LibreOffice could not read the workbook"
  csv="$WORK/csv/$(basename "${BOOK%.xlsx}").csv"
  head -n1 "$csv" | grep -q '^Results' || fail "the workbook has no Results header"
  [ "$(wc -l <"$csv")" -ge "$(wc -l <"$WORK/rows.txt")" ] || fail "the workbook lacks rows"
else
  echo "soffice not installed: workbook not read back" >&2
fi

# Help, then a screenshot with its box open.
click_twips $BTN_HELP
answer_box Return "$SHOTS/help.png"

# The "File" column, turned on by keyboard from the results list's context menu (Shift+F10,
# then the accelerator F), and a new run on a cleared list: every row names its file.
BTN_CLEAR_RESULTS="4080 10010 3840 405"
RESULTS_LIST="120 7470 7800 1935"
click_twips $BTN_CLEAR_RESULTS
click_twips $RESULTS_LIST
xdotool key shift+F10
sleep 0.5
xdotool key f
INI="$XDG_CONFIG_HOME/Quillory/Corvane.ini"
wait_for 10 grep -q '^ShowFileNames=True' "$INI" || fail "the File column was not stored"
click_twips $BTN_START
answer_box Return
shot_main "$SHOTS/file-column.png"
click_twips $BTN_COPY
answer_box Return
xclip -o -selection clipboard >"$WORK/clip-files.txt" || fail "xclip could not read the clipboard"
case "$(head -n1 "$WORK/clip-files.txt")" in
  "$SAMPLES/"*$'\t'*) ;;
  *) fail "the copied rows do not start with their file" ;;
esac

# The README shows these pictures; keep them current.
if [ -d "$SRC/docs" ] || mkdir -p "$SRC/docs" 2>/dev/null; then
  cp "$SHOTS/after-extracting.png" "$SRC/docs/screenshot.png" 2>/dev/null || true
  cp "$SHOTS/file-column.png" "$SRC/docs/file-column.png" 2>/dev/null || true
fi
