#!/usr/bin/env bash
# Rows as they come: a find-by-text run writes each file's rows as soon as the file is done, so
# its peak memory does not grow with its rows (100,000 against 1,000,000 rows over the same
# list of 10,000 entries) and its first row is out while the run still goes on; so do the
# machine forms (--format csv and jsonl), after their header row. A find-by-line
# run holds its rows on disk until its end, so its memory does not grow either. A reader that
# stops early ends the run quietly and early.
set -euo pipefail
corvane="${CORVANE_BUILD_DIR:?}/corvane"
work=$(mktemp -d /tmp/corvane-stream.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
with open(work + "/lines.txt", "w") as f:
    f.write("".join("needle %d, a line of forty-odd characters\n" % i for i in range(100)))
with open(work + "/list", "w") as f:
    f.write((work + "/lines.txt\n") * 10000)
PY

python3 - "$corvane" "$work/list" <<'PY' || fail "rows as they come"
import os, subprocess, sys
corvane, paths = sys.argv[1:3]

def run(below, what=("--find", "needle"), form=()):
    """Peak memory (KiB), rows written, and whether a row came while the run was going."""
    child = subprocess.Popen([corvane, *what, *form, "-B", "0", "-A", str(below), "-q",
                              "--files-from", paths], stdout=subprocess.PIPE)
    fd = child.stdout.fileno()
    rows, early = 0, None
    while True:
        chunk = os.read(fd, 1 << 20)
        if not chunk:
            break
        if early is None:
            # The first bytes are here: is the program still running? (Asked without reaping it.)
            early = os.waitid(os.P_PID, child.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is None
        rows += chunk.count(b"\n")
    _, status, usage = os.wait4(child.pid, 0)
    if status != 0:
        sys.exit("status %d with -A %d" % (status, below))
    return usage.ru_maxrss, rows, early

small = run(9)
large = run(99)
print("100,000 rows: %d KiB; 1,000,000 rows: %d KiB" % (small[0], large[0]))
if small[1] != 100001 or large[1] != 1000001:
    sys.exit("rows: %d and %d" % (small[1], large[1]))
# Holding the rows would take some 60 MiB more; reading and writing take a few MiB either way.
if large[0] > small[0] + 8 * 1024:
    sys.exit("peak memory grows with the rows: %d KiB against %d KiB" % (large[0], small[0]))
if not large[2]:
    sys.exit("the first row came only when the run had ended")
# The machine forms: a header row instead of the closing row (csv), or neither (jsonl).
for form, extra in ((("--format", "csv", "--file-names", "--line-numbers"), 1),
                    (("--format", "jsonl"), 0)):
    small, large = run(9, form=form), run(99, form=form)
    print("%s: 100,000 rows: %d KiB; 1,000,000 rows: %d KiB" % (form[1], small[0], large[0]))
    if small[1] != 100000 + extra or large[1] != 1000000 + extra:
        sys.exit("%s rows: %d and %d" % (form[1], small[1], large[1]))
    if large[0] > small[0] + 8 * 1024:
        sys.exit("%s: peak memory grows with the rows: %d KiB against %d KiB"
                 % (form[1], large[0], small[0]))
    if not large[2]:
        sys.exit("%s: the first row came only when the run had ended" % form[1])
held_small, held_large = run(9, ("--line", "1")), run(99, ("--line", "1"))
print("by line number: 100,000 rows: %d KiB; 1,000,000 rows: %d KiB"
      % (held_small[0], held_large[0]))
if held_small[1] != 100001 or held_large[1] != 1000001:
    sys.exit("rows by line number: %d and %d" % (held_small[1], held_large[1]))
if held_large[0] > held_small[0] + 8 * 1024:
    sys.exit("peak memory by line number grows with the rows: %d KiB against %d KiB"
             % (held_large[0], held_small[0]))
PY

# `| head`: the run stops soon after the reader has gone, says "Done." and ends with status 0.
set +o pipefail
"$corvane" --find needle -B 0 -A 99 --files-from "$work/list" 2> "$work/head.err" | head -n 3 \
  > "$work/head.out"
status=${PIPESTATUS[0]}
set -o pipefail
[ "$status" -eq 0 ] || fail "closed pipe: status $status"
[ "$(cat "$work/head.err")" = "corvane: Done." ] || fail "closed pipe said: $(cat "$work/head.err")"
[ "$(wc -l < "$work/head.out")" -eq 3 ] || fail "head got $(wc -l < "$work/head.out") lines"
echo "batch stream: ok"
