#!/usr/bin/env bash
# One taken line of 500 MiB: the peak memory of the window holding it and of the command line
# writing it, with the hit at the line's start and at its end. Single whole processes, peak
# resident memory by GNU time. Usage: bash bench/long-line.sh [BUILD] [MIB]
set -euo pipefail
BUILD=${1:-build}
MIB=${2:-500}
WORK=$(mktemp -d /tmp/corvane-longline.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen
# "needle " and then letters, or letters and then "needle": one line of MIB MiB and its LF.
python3 - "$WORK" "$MIB" <<'PY'
import sys
work, size = sys.argv[1], int(sys.argv[2]) << 20
block = b"abcdefghij" * (1 << 20)
def write(name, head, tail):
    with open(f"{work}/{name}.txt", "wb") as f:
        f.write(head)
        left = size - len(head) - len(tail)
        while left > 0:
            f.write(block[:min(left, len(block))])
            left -= len(block)
        f.write(tail + b"\n")
write("start", b"needle ", b"")
write("end", b"", b"needle")
PY
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n1 | awk '{printf "%.1f MiB", $1 / 1024}'; }
row() { local label=$1; shift; printf '  %-22s %s\n' "$label" "$(peak "$@")"; }
for where in start end; do
  file="$WORK/$where.txt"
  echo "$file" >"$WORK/$where.list"
  echo "hit at the line's $where:"
  row "window holding it" "$BUILD/bench/corvane-bench" gui-extract --find needle --above 0 \
    --below 0 --include --list "$WORK/$where.list" --rounds 1 --window-only
  row "command line" "$BUILD/corvane" -q --find needle -B 0 -A 0 "$file"
  for form in csv jsonl; do
    row "--format $form" "$BUILD/corvane" -q --format $form --find needle -B 0 -A 0 "$file"
  done
  row "--per-file" "$BUILD/corvane" -q --per-file --find needle -B 0 -A 0 "$file"
  row "--per-file --line 1" "$BUILD/corvane" -q --per-file --line 1 -B 0 -A 0 "$file"
done
