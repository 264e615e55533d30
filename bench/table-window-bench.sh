#!/usr/bin/env bash
# The window's table layout over 100,000 invoices of make_reports.py (each listed once), with
# two find texts ("Date:", then "Total:" as the more find text), 1 above, 1 below, the hit, the
# value, --line-start: `corvane-bench table-window`, one whole process per step (the run to
# "Done.", scrolling and painting, saving as text, saving as a workbook, copying), the steps
# in turn, ROUNDS rounds; prints the medians and the highest peak memory of each step.
#   ROUNDS=3 bash bench/table-window-bench.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
work="${BENCH_DIR:-/tmp/corvane-bench}"
rounds="${ROUNDS:-3}"
files="${FILES:-100000}"
reports="$work/reports-$files"
if [ ! -f "$reports/list.txt" ]; then
  python3 "${MAKE_REPORTS:-$root/../shared/bench/make_reports.py}" "$reports" --files "$files"
fi
mkdir -p "$work/table-window-out" "$work/table-window-tmp"
chmod 700 "$work/table-window-tmp"
python3 - "$build/bench/corvane-bench" "$work" "$rounds" "$files" <<'PY'
import os, re, statistics, subprocess, sys
bench, work, rounds, files = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
tmp = work + "/table-window-tmp"
env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"),
           TMPDIR=tmp, XDG_RUNTIME_DIR=tmp)
args = ["--out-dir", work + "/table-window-out", "--find", "Date:", "--more", "Total:",
        "--value", "--line-start", "--above", "1", "--below", "1", "--include",
        "--list", work + "/reports-%s/list.txt" % files]
steps = ["run", "scroll", "save-text", "workbook", "copy"]
got = {s: [] for s in steps}
for r in range(rounds):
    for step in steps[r % len(steps):] + steps[:r % len(steps)]:
        done = subprocess.run([bench, "table-window", "--step", step] + args, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        out = done.stdout
        if done.returncode != 0:
            print("%s: not fluid or not whole (status %d)" % (step, done.returncode))
        num = lambda key: float(re.search(key + r"=([0-9.]+)", out).group(1))
        line = re.search(r"step \S+ ([0-9.]+) s, (\d+) \S+, peak ([0-9.]+) MiB", out)
        paints = [float(x) for x in re.findall(r"slowest +([0-9.]+) ms", out)]
        medians = [float(x) for x in re.findall(r"median +([0-9.]+) ms", out)]
        got[step].append({"run": num("run_s"), "paint": num("first_paint_ms"),
                          "held": num("run_peak_mib"), "listed": num("listed_peak_mib"),
                          "fills": num("inserts") + num("resets"),
                          "took": float(line.group(1)), "size": int(line.group(2)),
                          "peak": float(line.group(3)),
                          "slowest": max(paints) if paints else 0,
                          "cpu": max([float(x) for x in re.findall(r"processor time ([0-9.]+) ms", out)] or [0]),
                          "slow": sum(int(x) for x in re.findall(r"over 16 ms: (\d+)", out)),
                          "paints": sum(int(x) for x in re.findall(r"over 16 ms: \d+ of (\d+)", out)),
                          "median_paint": max(medians) if medians else 0})
        for old in os.listdir(tmp):
            if old.endswith(".xlsx"):
                os.remove(os.path.join(tmp, old))
med = lambda step, key: statistics.median(x[key] for x in got[step])
top = lambda step, key: max(x[key] for x in got[step])
runs = [x["run"] for s in steps for x in got[s]]
print("table-window rounds=%d, %s files: to Done. %.2f s (median of %d runs), first paint "
      "%.1f ms, fills per run %d, peak %.1f MiB (the listed files alone %.1f MiB)"
      % (rounds, files, statistics.median(runs), len(runs), med("run", "paint"),
         top("run", "fills"), top("run", "held"), top("run", "listed")))
print("  scroll: per paint median %.2f ms (the worst position's), slowest %.2f ms (%.2f ms of "
      "processor time), %d of %d paints over 16 ms, peak %.1f MiB"
      % (med("scroll", "median_paint"), top("scroll", "slowest"), top("scroll", "cpu"),
         sum(x["slow"] for x in got["scroll"]), sum(x["paints"] for x in got["scroll"]),
         top("scroll", "peak")))
for step in ["save-text", "workbook", "copy"]:
    print("  %s: %.3f s, %d %s, peak %.1f MiB" % (step, med(step, "took"), med(step, "size"),
          "characters" if step == "copy" else "bytes", top(step, "peak")))
PY
