#!/usr/bin/env bash
# The "File" column's cost: 1,000,000 result rows through the list and the three outputs, the
# one-column list against the list with the File column on, as whole processes in alternating
# pairs; prints the medians and their ratio. Usage: bash bench/columns-bench.sh [BUILD] [PAIRS]
set -euo pipefail
BUILD=${1:-build}
PAIRS=${2:-5}
BENCH="$BUILD/bench/corvane-bench"
WORK=$(mktemp -d /tmp/corvane-columns.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen
python3 -c '
import sys
with open(sys.argv[1], "w") as f:
    for i in range(1000000):
        f.write("%d: the quick brown fox %s\n" % (i, "x" * (i % 23)))' "$WORK/rows.txt"
median() { sort -g | awk '{a[NR]=$1} END{print (NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2}'; }
for mode in save-text clipboard-text workbook listview; do
  : >"$WORK/one"
  : >"$WORK/file"
  for _ in $(seq "$PAIRS"); do
    for side in one file; do
      extra=()
      [ "$side" = file ] && extra=(--columns file)
      if [ "$mode" = listview ]; then
        nice -n 19 "$BENCH" listview --window-only "${extra[@]}" 2>/dev/null |
          sed -n 's/.*window fill_ms=\([0-9.]*\).*/\1/p' >>"$WORK/$side"
      else
        nice -n 19 "$BENCH" "$mode" "$WORK/rows.txt" "$WORK/out" "${extra[@]}" 2>/dev/null |
          sed -n 's/.*wall_s=\([0-9.]*\).*/\1/p' >>"$WORK/$side"
      fi
    done
  done
  one=$(median <"$WORK/one")
  file=$(median <"$WORK/file")
  echo "$mode: one column $one, File column $file, ratio $(awk -v a="$file" -v b="$one" 'BEGIN{printf "%.2f", a/b}')"
done
