#!/usr/bin/env bash
# One row per file against the line layout, whole processes of the command line, output to a
# file. On the standard corpus (make_corpus.py: 5000 files, 256 MB), 2 above, 1 below, the hit
# included: the line layout with "needle", the table with "needle", the table with "needle",
# "omega" and "ledger" (each file is read once whatever the number of texts). On 10,000
# invoices of make_reports.py: the line layout with "Total:" against the table with
# "Invoice:", "Date:" and "Total:", --line-start --value. Each round runs the modes of a group
# back to back, in turn first; medians of the times and of the per-round ratios; the peak
# memory of each mode's last run (GNU time).
#   ROUNDS=11 bash bench/perfile-bench.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
work="${BENCH_DIR:-/tmp/corvane-bench}"
rounds="${ROUNDS:-11}"
. "$root/bench/standard-corpus.sh"
if [ ! -f "$work/reports/list.txt" ]; then
  python3 "${MAKE_REPORTS:-$root/../shared/bench/make_reports.py}" "$work/reports" --files 10000
fi
python3 - "$build/corvane" "$work" "$rounds" <<'PY'
import os, statistics, subprocess, sys, time
corvane, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
corpus, reports = work + "/corpus.list", work + "/reports/list.txt"
near = ["-B", "2", "-A", "1", "--include"]
groups = {
    "corpus": {
        "line": ["--find", "needle"] + near + ["--files-from", corpus],
        "table1": ["--per-file", "--find", "needle"] + near + ["--files-from", corpus],
        "table3": ["--per-file", "--find", "needle", "--find", "omega", "--find", "ledger"]
                  + near + ["--files-from", corpus],
    },
    "invoices": {
        "line": ["--find", "Total:", "-B", "0", "-A", "0", "--files-from", reports],
        "table": ["--per-file", "--find", "Invoice:", "--find", "Date:", "--find", "Total:",
                  "--line-start", "--value", "-B", "0", "-A", "0", "--no-include",
                  "--files-from", reports],
    },
}
cpu = {}
def run(args, out):
    # The processor time (user + system) is told too: on a busy machine it varies far less
    # than the time on the clock, which includes the waits for a processor.
    start = time.perf_counter()
    with open(out, "wb") as sink:
        child = subprocess.Popen([corvane, "-q"] + args, stdout=sink, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) not in (0, 1):
        sys.exit("corvane %s failed with %d" % (args, status))
    cpu.setdefault(out, []).append(usage.ru_utime + usage.ru_stime)
    return elapsed
def peak_mib(args):
    done = subprocess.run(["/usr/bin/time", "-f", "%M", corvane, "-q"] + args,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(done.stderr.strip().splitlines()[-1]) / 1024
for group, modes in groups.items():
    names = list(modes)
    for name in names:  # warm the page cache
        run(modes[name], "%s/%s-%s.out" % (work, group, name))
    times = {name: [] for name in names}
    for r in range(rounds):
        for name in names[r % len(names):] + names[:r % len(names)]:
            times[name].append(run(modes[name], "%s/%s-%s.out" % (work, group, name)))
    ratio = lambda a, b: sorted(x / y for x, y in zip(times[a], times[b]))
    line = "%s rounds=%d" % (group, rounds)
    for name in names:
        used = cpu["%s/%s-%s.out" % (work, group, name)]
        line += " %s=%.3fs(cpu %.3fs)/%.1fMiB" % (name, statistics.median(times[name]),
                                                  statistics.median(used), peak_mib(modes[name]))
    for a, b in zip(names[1:], names):
        rs = ratio(a, b)
        q = len(rs) // 4
        line += " %s/%s=%.2f(%.2f-%.2f)" % (a, b, statistics.median(rs), rs[q], rs[-1 - q])
    print(line)
PY
