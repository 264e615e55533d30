#!/usr/bin/env bash
# The extraction's measurements:
#  1. speed: the corpus of make_corpus.py (5000 files, 256 MB), "needle", A=2, B=1, include on,
#     timed against rg, rg -j1, grep and cat as whole processes (corvane-bench compare), and the
#     window's run against the headless run (corvane-bench gui-extract);
#  2. long texts in runs of their own bytes, as whole processes against grep -i -F
#     (corvane-bench versus-grep): 4 MiB of one letter searched for 4,000 of it and another
#     letter, and a 20 MB report ruled with dashes searched for 80 dashes and " Total";
#  3. memory: one 2 GiB file whose hit lies in its last MiB (corvane-bench extract), and two
#     windows by line number whose lines below reach past the end: line 2147483647 with as many
#     below on 2.3 GB of line feeds, and line 1 with 20,000,000 below on 10 M lines (140 MB).
# Scratch files go to $BENCH_DIR (default /tmp/corvane-bench); the 2 GiB file is deleted after.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bench="$root/build/bench/corvane-bench"
work="${BENCH_DIR:-/tmp/corvane-bench}"
rounds="${ROUNDS:-9}"
[ -x "$bench" ] || bash "$root/scripts/build.sh"
. "$root/bench/standard-corpus.sh"
echo "== speed: $(wc -l < "$work/corpus.list") files, needle, A=2 B=1 include"
"$bench" compare --find needle --above 2 --below 1 --include --list "$work/corpus.list" \
  --rounds "$rounds"
echo "== the window's run (click to Done.) against the headless run, same files"
"$bench" gui-extract --find needle --above 2 --below 1 --include --list "$work/corpus.list" \
  --rounds "$rounds"

python3 - "$work" <<'PY'
import os, sys
work = sys.argv[1]
with open(os.path.join(work, "one-letter-4MiB.txt"), "wb") as f:
    f.write(b"q" * (4 << 20))
rule = b"-" * 100 + b"\n"
with open(os.path.join(work, "ruled-20MB.txt"), "wb") as f:
    f.write(rule * (20_000_000 // len(rule)))
    f.write(b"-" * 80 + b" Total 1234\n")
PY
echo "$work/one-letter-4MiB.txt" > "$work/one-letter.list"
echo "$work/ruled-20MB.txt" > "$work/ruled.list"
echo "== long text: 4 MiB of q, 4,000 q and one j, A=2 B=1 include"
"$bench" versus-grep --find "$(printf 'q%.0s' $(seq 4000))j" --above 2 --below 1 --include \
  --list "$work/one-letter.list" --rounds "$rounds"
echo "== long text: 20 MB ruled report, 80 dashes and \" Total\", A=2 B=1 include"
"$bench" versus-grep --find "$(printf -- '-%.0s' $(seq 80)) Total" --above 2 --below 1 --include \
  --list "$work/ruled.list" --rounds "$rounds"

big="$work/big-2GiB.txt"
feeds="$work/feeds-2.3GB.txt"
tenm="$work/lines-10M.txt"
trap 'rm -f "$big" "$work/big.list" "$work/big.rows" "$feeds" "$tenm" "$work/past.list"' EXIT
python3 - "$big" <<'PY'
import sys
line = b"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi 0123456789\r\n"
block = line * (1048576 // len(line))
with open(sys.argv[1], "wb") as f:
    for _ in range(2047):
        f.write(block)
    tail = bytearray(block)
    mid = len(tail) // 2
    tail[mid:mid] = b"the NEEDLE is here\r\n"
    f.write(tail)
PY
echo "$big" > "$work/big.list"
echo "== memory: one $(du -h "$big" | cut -f1) file, hit in its last MiB"
"$bench" extract --find needle --above 2 --below 1 --include --list "$work/big.list" \
  --out "$work/big.rows"
"$bench" extract --line 2147483647 --above 2 --below 1 --include --list "$work/big.list" \
  --out "$work/big.rows"

echo "== memory: line 2147483647 and as many below, on 2.3 GB of line feeds (a range warning)"
head -c 2300000000 /dev/zero | tr '\0' '\n' > "$feeds"
echo "$feeds" > "$work/past.list"
"$bench" extract --line 2147483647 --above 2 --below 2147483647 --include \
  --list "$work/past.list" --out "$work/big.rows"
rm -f "$feeds"
python3 - "$tenm" <<'PY'
import sys
block = b"".join(b"line %07d\r\n" % i for i in range(100000))
with open(sys.argv[1], "wb") as f:
    for _ in range(100):
        f.write(block)
PY
echo "$tenm" > "$work/past.list"
echo "== memory: line 1 and 20,000,000 below, on 10 M lines of 140 MB (a range warning)"
"$bench" extract --line 1 --above 0 --below 20000000 --include \
  --list "$work/past.list" --out "$work/big.rows"
