#!/usr/bin/env bash
# A million result rows (about 45 characters each, as bench/columns-bench.sh makes them), as
# whole processes of build/bench/corvane-bench, medians:
#  list     filling the shown results list (listview --window-only) against filling a plain
#           QStringList beside the same shown window (listview --plain-only), in alternating
#           pairs (in turn first); the median of the paired ratios and its middle half, of the
#           wall time and of the processor time of the fill (on a busy machine the wall time
#           also counts the waits for a processor);
#  outputs  save-text, save-text-plain (the same bytes through a plain QFile), clipboard-text and
#           workbook in turn, RUNS rounds: the time of the output,
#           the peak once the rows are held, the peak of the whole process and their ratio (for
#           the clipboard, with the text it holds taken off the peak first); the workbook also
#           as the time of its whole process, and read back by LibreOffice once when installed;
#  empty    by text, 10,000,000 empty lines kept below the hit (extract): time and peak.
#   bash bench/million-bench.sh [list|outputs|empty]...   (all three when none is named)
# PAIRS (default 11) and RUNS (default 5) set the rounds; COLUMNS=file,line (or either) turns
# those columns on in the list and the outputs; scratch files go to $BENCH_DIR.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
work="${BENCH_DIR:-/tmp/corvane-bench}/million"
mkdir -p "$work"
export QT_QPA_PLATFORM=offscreen
python3 - "$build/bench/corvane-bench" "$work" "${PAIRS:-11}" "${RUNS:-5}" "${COLUMNS:-}" \
  "${@:-list outputs empty}" <<'PY'
import csv, os, re, shutil, statistics, subprocess, sys, time
bench, work, pairs, runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
columns = ["--columns", sys.argv[5]] if sys.argv[5] else []
parts = " ".join(sys.argv[6:]).split()
rows = os.path.join(work, "rows.txt")
if not os.path.exists(rows):
    with open(rows, "w") as f:
        for i in range(1000000):
            f.write("%d: the quick brown fox %s\n" % (i, "x" * (i % 23)))

def run(args):
    """Runs corvane-bench; gives its key=value figures and the process's own wall time."""
    start = time.perf_counter()
    done = subprocess.run([bench] + args, capture_output=True, text=True)
    took = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("corvane-bench %s failed (%d): %s" % (" ".join(args), done.returncode, done.stderr))
    figures = dict(re.findall(r"(\w+)=([0-9.]+)", done.stdout.splitlines()[-1]))
    figures = {k: float(v) for k, v in figures.items()}
    figures["process_s"] = took
    return figures

def middle(values):
    values = sorted(values)
    q = len(values) // 4
    return "%.2f-%.2f" % (values[q], values[-1 - q])

def load():
    return "load %.1f" % os.getloadavg()[0]

if "list" in parts:
    sides = {"plain": ["listview", "--plain-only"] + columns,
             "window": ["listview", "--window-only"] + columns}
    got = {side: [] for side in sides}
    for p in range(pairs):
        for side in (["plain", "window"] if p % 2 == 0 else ["window", "plain"]):
            got[side].append(run(sides[side]))
    for key, what in (("fill_ms", "wall"), ("cpu_ms", "processor")):
        plain = [g[key] for g in got["plain"]]
        window = [g[key] for g in got["window"]]
        ratios = [w / p for w, p in zip(window, plain)]
        print("list %s pairs=%d plain_ms=%.1f window_ms=%.1f window/plain=%.2f (middle half %s) "
              "window_peak_mib=%.1f (%s)" % (what, pairs, statistics.median(plain),
              statistics.median(window), statistics.median(ratios), middle(ratios),
              statistics.median(g["peak_rss_mib"] for g in got["window"]), load()))

if "outputs" in parts:
    modes = {"save-text": "out.txt", "save-text-plain": "plain.txt", "clipboard-text": "clip.txt",
             "workbook": "out.xlsx"}
    got = {mode: [] for mode in modes}
    for r in range(runs):
        names = list(modes)
        for mode in names[r % 4:] + names[:r % 4]:
            got[mode].append(run([mode, rows, os.path.join(work, modes[mode])] + columns))
    with open(os.path.join(work, "clip.txt"), encoding="utf-8", newline="") as f:
        text_mib = len(f.read().encode("utf-16-le")) / 1048576  # what the clipboard holds
    for mode in modes:
        g = got[mode]
        med = lambda key: statistics.median(x[key] for x in g)
        extra = text_mib if mode == "clipboard-text" else 0
        ratio = statistics.median((x["peak_rss_mib"] - extra) / x["held_peak_mib"] for x in g)
        line = "%s runs=%d wall_s=%.3f cpu_s=%.3f held_mib=%.1f peak_mib=%.1f" % (
            mode, runs, med("wall_s"), med("cpu_s"), med("held_peak_mib"), med("peak_rss_mib"))
        if extra:
            line += " text_mib=%.1f (peak-text)/held=%.2f" % (extra, ratio)
        else:
            line += " peak/held=%.2f" % ratio
        if mode == "workbook":
            line += " process_s=%.3f" % med("process_s")
        if mode == "save-text-plain":
            line += " save-text/plain=%.2f" % statistics.median(
                a["wall_s"] / b["wall_s"] for a, b in zip(got["save-text"], g))
        print(line + " (%s)" % load())
    if shutil.which("soffice") and not columns:
        out = os.path.join(work, "lo")
        subprocess.run(["soffice", "-env:UserInstallation=file://" + out + "/profile", "--headless",
                        "--convert-to", "csv", "--outdir", out, os.path.join(work, "out.xlsx")],
                       capture_output=True, timeout=900)
        with open(os.path.join(out, "out.csv"), encoding="utf-8", newline="") as f:
            cells = [r[0] if r else "" for r in csv.reader(f)]
        with open(rows, encoding="utf-8") as f:
            want = ["Results"] + [line.rstrip("\n") for line in f]
        print("workbook read back by LibreOffice: %d rows, %s" % (
            len(cells), "the same as the rows" if cells == want else "DIFFERENT from the rows"))

if "empty" in parts:
    empty = os.path.join(work, "empty-10M.txt")
    with open(empty, "wb") as f:
        f.write(b"the needle\n" + b"\n" * 10000000)
    with open(os.path.join(work, "empty.list"), "w") as f:
        f.write(empty + "\n")
    got = [run(["extract", "--find", "needle", "--above", "0", "--below", "10000000",
                "--include", "--list", os.path.join(work, "empty.list"),
                "--out", os.path.join(work, "empty.rows")]) for _ in range(runs)]
    print("empty rows=%d runs=%d wall_s=%.3f peak_mib=%.1f (%s)" % (
        got[0]["rows"], runs, statistics.median(g["wall_s"] for g in got),
        statistics.median(g["peak_rss_mib"] for g in got), load()))
    os.remove(empty)
PY
