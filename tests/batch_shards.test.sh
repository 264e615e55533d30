#!/usr/bin/env bash
# The command line as a Unix tool: a list split into four shards and run through GNU parallel
# joins into one run's output byte for byte (lists of lines and NUL-separated lists, every
# combination of --file-names, --line-numbers and --crlf, closed by --only-run-end); a reader
# that stops early ends the run quietly; the progress line shows only on a terminal.
set -euo pipefail
corvane="${CORVANE_BUILD_DIR:?}/corvane"
work=$(mktemp -d /tmp/corvane-batch.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v parallel >/dev/null || fail "GNU parallel is missing (bash scripts/install-deps.sh test)"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# 203 files of random lines in three encodings, about a third with the needle, some names
# with blanks and one with a line break (only a NUL-separated list can carry that one).
python3 - "$work/files" <<'PY'
import os, random, sys
random.seed(13)
root = sys.argv[1]
words = ["alpha", "Beta", "gamma", "needle", "NEEDLE here", "", "grüß", "tab\there"]
for i in range(203):
    folder = os.path.join(root, "part %d" % (i % 7))
    os.makedirs(folder, exist_ok=True)
    name = "file %03d.txt" % i if i != 101 else "line\nbreak.txt"
    lines = [random.choice(words[:3] + words[5:]) for _ in range(random.randint(0, 40))]
    if i % 3 == 0 and lines:
        lines[random.randrange(len(lines))] = random.choice(words[3:5])
    text = random.choice(["\n", "\r\n"]).join(lines)
    data = text.encode("utf-8")
    if i % 5 == 1:
        data = b"\xff\xfe" + text.encode("utf-16-le")
    elif i % 5 == 2:
        data = b"\xef\xbb\xbf" + data
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
PY
find "$work/files" -type f ! -name 'line*' -print | LC_ALL=C sort > "$work/list"
find "$work/files" -type f -print0 | LC_ALL=C sort -z > "$work/list0"
options=(--find needle --above 2 --below 1)

shards() { # list, per-shard count, extra options of the program...
  local list=$1 per=$2; shift 2
  parallel --pipe -N "$per" --keep-order -j 4 -- \
    "$corvane" "${options[@]}" "$@" --quiet --no-run-end --files-from -
}

# Lines.
"$corvane" "${options[@]}" --files-from "$work/list" > "$work/one" 2> "$work/one.err" \
  || fail "one run: status $?"
[ "$(cat "$work/one.err")" = "corvane: Done." ] || fail "one run's messages: $(cat "$work/one.err")"
[ -s "$work/one" ] || fail "one run extracted nothing"
count=$(wc -l < "$work/list")
per=$(( (count + 3) / 4 ))
jobs=$(parallel --pipe -N "$per" -j 4 -- wc -l < "$work/list" | wc -l)
[ "$jobs" -eq 4 ] || fail "the list went to $jobs shards, not 4"
{ shards "$work/list" "$per" < "$work/list"; "$corvane" "${options[@]}" --only-run-end; } \
  > "$work/joined" 2> "$work/joined.err"
cmp "$work/one" "$work/joined" || fail "four joined shards differ from one run"
[ ! -s "$work/joined.err" ] || fail "quiet shards said: $(cat "$work/joined.err")"

# The columns and line ends change the closing row ("\t\n", "\t\t\n", "\r\n"): --only-run-end
# writes it as one run with the same options would.
for extra in "" --file-names --line-numbers --crlf "--file-names --line-numbers" \
             "--file-names --crlf" "--line-numbers --crlf" "--file-names --line-numbers --crlf"; do
  # shellcheck disable=SC2086 # the options are words
  "$corvane" "${options[@]}" $extra --files-from "$work/list" > "$work/one.x" 2>/dev/null \
    || fail "one run with '$extra': status $?"
  # shellcheck disable=SC2086
  { shards "$work/list" "$per" $extra < "$work/list"
    "$corvane" "${options[@]}" $extra --only-run-end; } > "$work/joined.x"
  cmp "$work/one.x" "$work/joined.x" || fail "joined shards with '$extra' differ from one run"
done

# NUL-separated, with the name that holds a line break.
"$corvane" "${options[@]}" -0 --files-from "$work/list0" > "$work/one0" 2>/dev/null \
  || fail "one NUL run: status $?"
grep -q needle "$work/one0" || fail "NUL run extracted nothing"
count0=$(tr -cd '\0' < "$work/list0" | wc -c)
{
  parallel --pipe -N "$(( (count0 + 3) / 4 ))" --recend '\0' --keep-order -j 4 -- \
    "$corvane" "${options[@]}" --quiet --no-run-end -0 --files-from - < "$work/list0"
  "$corvane" "${options[@]}" --only-run-end
} > "$work/joined0" 2>/dev/null
cmp "$work/one0" "$work/joined0" || fail "four joined NUL shards differ from one run"

# The machine forms: the header alone (--only-header) before the parts without theirs
# (--no-header) equals one run, in each form and layout.
for form in "--per-file --format tsv" "--per-file --format csv --crlf" "--per-file --format jsonl" \
            "--format csv --file-names" "--format tsv --line-numbers"; do
  # shellcheck disable=SC2086 # the options are words
  "$corvane" "${options[@]}" $form --find beta --files-from "$work/list" > "$work/one.f" \
    2>/dev/null || fail "one run with '$form': status $?"
  # shellcheck disable=SC2086
  { "$corvane" "${options[@]}" $form --find beta --only-header
    parallel --pipe -N "$per" --keep-order -j 4 -- \
      "$corvane" "${options[@]}" $form --find beta --quiet --no-header --files-from - \
      < "$work/list"; } > "$work/joined.f"
  cmp "$work/one.f" "$work/joined.f" || fail "joined shards with '$form' differ from one run"
done

# A reader that stops early: no message about it, and the run's own status.
python3 -c 'import sys; sys.stdout.write("x\n" * 300000)' > "$work/long.txt"
set +o pipefail
"$corvane" --line 1 --above 0 --below 299999 "$work/long.txt" 2> "$work/pipe.err" | head -n 1 \
  > /dev/null
status=${PIPESTATUS[0]}
set -o pipefail
[ "$status" -eq 0 ] || fail "closed pipe: status $status"
[ "$(cat "$work/pipe.err")" = "corvane: Done." ] || fail "closed pipe said: $(cat "$work/pipe.err")"

# The progress line: on a terminal only, erased before the next message, never with --quiet.
script -qec "'$corvane' --find needle --files-from '$work/list' --save-text '$work/t.txt'" \
  /dev/null > "$work/tty" || fail "run on a terminal: status $?"
grep -q 'files, [0-9.]* MB/s, ' "$work/tty" || fail "no progress line on a terminal"
grep -q $'\r\e\\[Kcorvane: Done\.' "$work/tty" || fail "the progress line was not erased"
script -qec "'$corvane' --quiet --find needle --files-from '$work/list' --save-text '$work/t.txt'" \
  /dev/null > "$work/tty" || fail "quiet run on a terminal: status $?"
! grep -q 'MB/s' "$work/tty" || fail "progress line despite --quiet"
"$corvane" --find needle --files-from "$work/list" --save-text "$work/t.txt" 2> "$work/err"
[ "$(cat "$work/err")" = "corvane: Done." ] || fail "progress without a terminal: $(cat -A "$work/err")"
# Rows on the terminal that shows the progress line: the line is erased before rows come, so
# no row follows a progress line on the screen.
# So do the table's rows and the machine forms, over a list long enough for the progress line
# to show between rows.
for _ in $(seq 60); do cat "$work/list"; done > "$work/list60"
for form in "" "--per-file" "--format csv"; do
  script -qec "'$corvane' --find needle $form --files-from '$work/list60'" /dev/null > "$work/tty" \
    || fail "rows on a terminal with '$form': status $?"
  python3 - "$work/tty" <<'PY' || fail "a row after the progress line with '$form': $(cat -A "$work/tty" | head -5)"
import sys
lines = open(sys.argv[1], "rb").read().split(b"\r\n")
sys.exit(any(b"MB/s" in l and l.rfind(b"\r\x1b[K") < l.rfind(b"MB/s") for l in lines))
PY
done
# A terminal that takes no control sequences gets none: the line is erased with blanks.
TERM=dumb script -qec "'$corvane' --find needle --files-from '$work/list' --save-text '$work/t.txt'" \
  /dev/null > "$work/tty" || fail "run on a dumb terminal: status $?"
grep -q 'MB/s' "$work/tty" || fail "no progress line on a dumb terminal"
! grep -q $'\e' "$work/tty" || fail "control sequences on a dumb terminal: $(cat -A "$work/tty")"

# Ctrl-C while the progress line shows: the line is erased before the program ends by the
# signal. The program runs on a terminal of its own, so Ctrl-C comes as it does from a user,
# even when this script was started with SIGINT ignored (as background jobs are).
for _ in $(seq 20000); do echo "$work/long.txt"; done > "$work/long.list"
python3 - "$corvane" "$work/long.list" <<'PY' || fail "Ctrl-C on a terminal"
import os, pty, signal, sys, time
corvane, paths = sys.argv[1:3]
pid, fd = pty.fork()
if pid == 0:
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    os.execv(corvane, [corvane, "--find", "zzz", "--files-from", paths])
out = b""
deadline = time.time() + 60
while b"MB/s" not in out and time.time() < deadline:
    out += os.read(fd, 65536)
os.write(fd, b"\x03")  # Ctrl-C
while True:
    try:
        chunk = os.read(fd, 65536)
    except OSError:
        break
    if not chunk:
        break
    out += chunk
_, status = os.waitpid(pid, 0)
if not (os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGINT):
    sys.exit("not ended by SIGINT (status %d): %r" % (status, out[-200:]))
if out.rfind(b"\r\x1b[K") < out.rfind(b"MB/s"):
    sys.exit("the progress line stayed: %r" % out[-200:])
PY
echo "batch shards: ok"
