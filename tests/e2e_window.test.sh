#!/usr/bin/env bash
# End to end: the real program under Xvfb with a home of its own. Finds the main window,
# checks its client size, clicks "Start Extracting" on the empty list, reads the box that
# answers (OCR), and keeps screenshots of the window and the box under build/.
set -euo pipefail
src=${CORVANE_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
build=${CORVANE_BUILD_DIR:-$src/build}
program=$build/corvane
for tool in Xvfb xdotool xwininfo import convert tesseract python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done
[ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Waits up to $1 seconds for the command after it to succeed (each try bounded too).
wait_for() {
  local seconds=$1; shift
  local deadline=$((SECONDS + seconds))
  until timeout 5 "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}

# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for 15 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

mkdir -p "$work/home" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime \
  QT_ENABLE_HIGHDPI_SCALING=0 "$program" >"$work/app.log" 2>&1 &
app_pid=$!

windows() { timeout 10 xdotool search --onlyvisible --name '^Corvane$' 2>/dev/null || true; }
wait_for 20 bash -c "xdotool search --onlyvisible --name '^Corvane\$'" || fail "no window titled Corvane"
main=$(windows | head -n1)
geometry=$(timeout 10 xwininfo -id "$main")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$width" = 536 ] && [ "$height" = 701 ] || fail "client is ${width}x${height}, not 536x701"
timeout 20 import -window "$main" "$build/e2e_window.png" || fail "no screenshot of the window"

# "Start Extracting": 120, 6430, 7800, 405 twips; click its middle.
timeout 10 xdotool mousemove --window "$main" 268 441 click 1
wait_for 10 bash -c "[ \$(xdotool search --onlyvisible --name '^Corvane\$' | wc -l) -ge 2 ]" \
  || fail "no box answered Start Extracting"
box=$(windows | grep -vx "$main" | head -n1)
# Read the box: OCR of its screenshot, scaled up so the 9-point text reads reliably. The box
# may need a moment to paint, so look a few times.
said=""
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  timeout 20 import -window "$box" "$build/e2e_window_box.png" 2>/dev/null || true
  timeout 20 convert "$build/e2e_window_box.png" -scale 300% -colorspace Gray "$work/box.png" 2>/dev/null || true
  said=$(timeout 60 tesseract "$work/box.png" - 2>/dev/null | tr -s '[:space:]' ' ' || true)
  grep -q 'No files added\.' <<<"$said" && break
  sleep 0.3
done
grep -q 'No files added\.' <<<"$said" || fail "the box does not say \"No files added.\" (read: $said)"
timeout 10 xdotool windowfocus --sync "$box" 2>/dev/null || true
timeout 10 xdotool key Return
wait_for 10 bash -c "[ \$(xdotool search --onlyvisible --name '^Corvane\$' | wc -l) -eq 1 ]" \
  || fail "the box did not close"
kill -0 "$app_pid" || fail "the program ended"

# Closing the window ends the program.
timeout 10 python3 "$src/tests/support/window_close.py" "$main" || fail "could not ask the window to close"
wait_for 10 bash -c "! kill -0 $app_pid" || fail "the program still runs after its window closed"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "PASS: window 536x701, \"No files added.\" shown, closing ends the program; screenshot in $build/e2e_window.png"
