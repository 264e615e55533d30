#!/usr/bin/env bash
# The command line against the benchmark program and ripgrep on the standard corpus
# (make_corpus.py: 5000 files, 256 MB), "needle", 2 above, 1 below, hit included. Every tool
# is timed the same way: whole processes, output to a file, the three run back to back in each
# round (in turn first), medians of the rounds and of the per-round ratios.
# Then the start-up: `corvane --version` against `rg --version`, whole processes, in pairs
# (in turn first), medians of the times and of the per-pair ratios.
#   bash bench/run-batch-bench.sh [corpus|startup]   (both when left out)
set -euo pipefail
what="${1:-both}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
work="${BENCH_DIR:-/tmp/corvane-bench}"
rounds="${ROUNDS:-11}"
if [ "$what" != corpus ]; then
python3 - "$build" "${PAIRS:-41}" <<'PY'
import statistics, subprocess, sys, time
build, pairs = sys.argv[1], int(sys.argv[2])
tools = {"corvane": [build + "/corvane", "--version"], "rg": ["rg", "--version"]}
def run(name):
    start = time.perf_counter()
    subprocess.run(tools[name], stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start
for name in tools:  # warm the page cache
    run(name)
times = {name: [] for name in tools}
for p in range(pairs):
    for name in (["corvane", "rg"] if p % 2 == 0 else ["rg", "corvane"]):
        times[name].append(run(name))
ratios = sorted(a / b for a, b in zip(times["corvane"], times["rg"]))
quarter = len(ratios) // 4
print("startup pairs=%d corvane_ms=%.1f rg_ms=%.1f corvane/rg=%.2f (middle half %.2f-%.2f)"
      % (pairs, 1000 * statistics.median(times["corvane"]), 1000 * statistics.median(times["rg"]),
         statistics.median(ratios), ratios[quarter], ratios[-1 - quarter]))
PY
fi
[ "$what" != startup ] || exit 0
. "$root/bench/standard-corpus.sh"
python3 - "$build" "$work" "$rounds" <<'PY'
import statistics, subprocess, sys, time
build, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
lst = work + "/corpus.list"
tools = {
    "bench": [build + "/bench/corvane-bench", "extract", "--find", "needle", "--above", "2",
              "--below", "1", "--include", "--list", lst, "--out", work + "/bench.rows"],
    "cli": ["sh", "-c", '"$0" --find needle -B 2 -A 1 --include --files-from "$1" > "$2"',
            build + "/corvane", lst, work + "/cli.rows"],
    "rg": ["sh", "-c", 'xargs -d "\\n" rg -i -F -m1 -B2 -A1 --no-filename -e needle -- < "$0" > "$1"',
           lst, work + "/rg.rows"],
}
def run(name):
    start = time.perf_counter()
    done = subprocess.run(tools[name], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if name != "rg" and done.returncode != 0:
        sys.exit("%s failed with %d" % (name, done.returncode))
    return elapsed
for name in tools:  # warm the page cache and the programs
    run(name)
times = {name: [] for name in tools}
names = list(tools)
for r in range(rounds):
    order = names[r % 3:] + names[:r % 3]
    for name in order:
        times[name].append(run(name))
with open(work + "/bench.rows", "rb") as a, open(work + "/cli.rows", "rb") as b:
    same = a.read() == b.read()
med = {name: statistics.median(t) for name, t in times.items()}
ratio = lambda x, y: statistics.median([p / q for p, q in zip(times[x], times[y])])
print("rounds=%d same_rows=%s" % (rounds, same))
for name in names:
    print("%s_s=%.3f (min %.3f max %.3f)" % (name, med[name], min(times[name]), max(times[name])))
print("cli/bench=%.3f cli/rg=%.2f bench/rg=%.2f" % (ratio("cli", "bench"), ratio("cli", "rg"),
                                                    ratio("bench", "rg")))
PY
