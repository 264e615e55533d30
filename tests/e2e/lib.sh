# Shared pieces of the end-to-end tests: a private X server, a private home, waiting with
# timeouts, clicking controls by their layout position, screenshots of the main window.
set -euo pipefail

BUILD=${CORVANE_BUILD_DIR:?}
SRC=${CORVANE_SOURCE_DIR:?}
WORK=$(mktemp -d /tmp/corvane-e2e.XXXXXX)
PIDS=()

cleanup() {
  for p in "${PIDS[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done
  sleep 0.2
  for p in "${PIDS[@]:-}"; do [ -n "$p" ] && kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# need_tools TOOL...: fails when one of the tools is not installed.
need_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh test)"
  done
}

# Starts Xvfb on a free display and exports DISPLAY.
start_x() {
  local fdfile="$WORK/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  PIDS+=($!)
  for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
  [ -s "$fdfile" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fdfile")"
}

# A private home, so the real user's settings are never touched.
private_home() {
  export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK/run"
  export XDG_CACHE_HOME="$WORK/home/.cache" TMPDIR="$WORK/tmp"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
}

# samples_at_home: the pictures show what a user sees, the samples copied into a home folder's
# documents under /home. The program gets such a home in a mount namespace of its own (a /home
# of its own there, this test's home bound into it), so nothing outside changes; where
# namespaces are not allowed the test's own home stands in. Sets SAMPLES (the folder as the
# program sees it), COPY (the same folder as this script sees it) and LAUNCH (the prefix for
# start_corvane).
samples_at_home() {
  local user_home=$HOME
  LAUNCH=()
  if unshare --mount true 2>/dev/null; then
    user_home=/home/dana
    LAUNCH=(unshare --mount sh -c 'mount -t tmpfs tmpfs /home && mkdir /home/dana &&
      mount --bind "$0" /home/dana && HOME=/home/dana exec "$@"' "$HOME")
  fi
  mkdir -p "$HOME/Documents"
  cp -r "$BUILD/Samples" "$HOME/Documents/Corvane Samples"
  SAMPLES="$user_home/Documents/Corvane Samples"
  COPY="$HOME/Documents/Corvane Samples"
}

# list_samples_at_home: loads the samples (their example options come with them), answers No
# to opening their folder, then lists the copy at home (samples_at_home) instead.
list_samples_at_home() {
  click_twips $BTN_LOAD_SAMPLES
  answer_box Escape
  click_twips $BTN_CLEAR_FILES
  add_folder "$SAMPLES"
}

# preset_settings KEY=VALUE...: the settings file the program finds at its start.
preset_settings() {
  mkdir -p "$XDG_CONFIG_HOME/Quillory"
  { echo '[Corvane]'; printf '%s\n' "$@"; } >"$XDG_CONFIG_HOME/Quillory/Corvane.ini"
}

# wait_for SECONDS COMMAND...: polls until the command succeeds.
wait_for() {
  local secs=$1; shift
  local end=$((SECONDS + secs))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}

visible_count() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
has_at_least() { [ "$(visible_count "$1")" -ge "$2" ]; }

# start_corvane [PREFIX...]: starts the program (through the prefix command, if given).
start_corvane() {
  "$@" "$BUILD/corvane" >"$WORK/corvane.log" 2>&1 &
  CORVANE_PID=$!
  PIDS+=($CORVANE_PID)
  wait_for 30 has_at_least '^Corvane$' 1 || fail "no window titled Corvane"
  MAIN=$(xdotool search --onlyvisible --name '^Corvane$' | head -n1)
  sleep 0.5
}

# click_twips LEFT TOP WIDTH HEIGHT: clicks the middle of a control placed in twips (96 dpi).
click_twips() {
  local x=$(( ($1 + $3 / 2) / 15 )) y=$(( ($2 + $4 / 2) / 15 ))
  xdotool mousemove --window "$MAIN" "$x" "$y" click 1
}

# Waits for a message box (a second window titled Corvane) and presses a key on it.
answer_box() {
  local key=$1
  wait_for 30 has_at_least '^Corvane$' 2 || fail "no message box appeared"
  local box
  box=$(xdotool search --onlyvisible --name '^Corvane$' | grep -v "^$MAIN\$" | tail -n1)
  if [ -n "${2:-}" ]; then shot_root "$2"; fi
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key "$key"
  wait_for 30 bash -c "[ \$(xdotool search --onlyvisible --name '^Corvane\$' | wc -l) -lt 2 ]" ||
    fail "message box did not close"
}

# add_folder DIR: "Add All File(s) In Folder", taking the proposed extension, then DIR typed
# into the folder browser.
add_folder() {
  click_twips $BTN_ADD_FOLDER
  wait_for 30 has_at_least '^Corvane$' 2 || fail "no extension prompt"
  sleep 0.3
  xdotool key Return
  wait_for 30 has_at_least '^Please select folder:$' 1 || fail "no folder browser"
  sleep 0.5
  xdotool type --delay 5 "$1"
  xdotool key Return
  wait_for 30 bash -c "[ \$(xdotool search --onlyvisible --name '^Please select folder:\$' | wc -l) -eq 0 ]" \
    || fail "the folder browser did not close"
  sleep 1
}

# The boxes up besides the main window, one id a line.
boxes() { xdotool search --onlyvisible --name '^Corvane$' 2>/dev/null | grep -vx "$MAIN" || true; }

# new_box OLD: waits for a box other than the window OLD and prints its id.
new_box() {
  local box="" end=$((SECONDS + 60))
  while [ $SECONDS -lt $end ]; do
    box=$(boxes | grep -vx "$1" | head -n1)
    [ -n "$box" ] && { echo "$box"; return 0; }
    sleep 0.2
  done
  return 1
}

# press_on WINDOW KEY: the key, pressed on that window.
press_on() { xdotool windowfocus --sync "$1" 2>/dev/null || true; sleep 0.3; xdotool key "$2"; }

# box_says WINDOW PATTERN: whether the window's text, read by OCR (scaled up, the 9-point text
# reads reliably then), matches the extended regular expression; a few looks, as a box may need
# a moment to paint. Prints what it read.
box_says() {
  local said=""
  for _ in 1 2 3 4 5 6; do
    import -window "$1" "$WORK/ocr.png" 2>/dev/null || true
    convert "$WORK/ocr.png" -scale 300% -colorspace Gray "$WORK/ocr-big.png" 2>/dev/null || true
    said=$(tesseract "$WORK/ocr-big.png" - 2>/dev/null | tr -s '[:space:]' ' ' || true)
    grep -Eq "$2" <<<"$said" && { echo "$said"; return 0; }
    sleep 0.3
  done
  echo "$said"
  return 1
}

shot_main() { import -window "$MAIN" "$1"; }
shot_root() { import -window root -crop 536x701+0+0 +repage "$1"; }

# The buttons, from the window layout (left, top, width, height in twips).
BTN_HELP="120 120 7800 405"
BTN_ADD_FILES="120 2535 3840 405"
BTN_ADD_FOLDER="4080 2535 3840 405"
BTN_CLEAR_FILES="120 3045 3840 405"
BTN_LOAD_SAMPLES="4080 3045 3840 405"
BTN_START="120 6430 7800 405"
BTN_SAVE_TEXT="120 9500 3840 405"
BTN_SAVE_SHEET="4080 9500 3840 405"
BTN_COPY="120 10010 3840 405"
