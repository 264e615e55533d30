#!/usr/bin/env bash
# The extraction's two measurements:
#  1. speed: the corpus of make_corpus.py (5000 files, 256 MB), "needle", A=2, B=1, include on,
#     timed against rg, grep and cat (corvane-bench compare);
#  2. memory: one 2 GiB file whose hit lies in its last MiB (corvane-bench extract).
# Scratch files go to $BENCH_DIR (default /tmp/corvane-bench); the 2 GiB file is deleted after.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bench="$root/build/bench/corvane-bench"
work="${BENCH_DIR:-/tmp/corvane-bench}"
make_corpus="${MAKE_CORPUS:-$root/../shared/bench/make_corpus.py}"
rounds="${ROUNDS:-5}"
[ -x "$bench" ] || bash "$root/scripts/build.sh"
mkdir -p "$work"

if [ ! -f "$work/corpus.list" ]; then
  python3 "$make_corpus" "$work/corpus" --files 5000 --total-mb 256
  find "$work/corpus" -type f | sort > "$work/corpus.list"
fi
echo "== speed: $(wc -l < "$work/corpus.list") files, needle, A=2 B=1 include"
"$bench" compare --find needle --above 2 --below 1 --include --list "$work/corpus.list" \
  --rounds "$rounds"

big="$work/big-2GiB.txt"
trap 'rm -f "$big" "$work/big.list" "$work/big.rows"' EXIT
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
