#!/usr/bin/env bash
# The folder scan against `find DIR -type f` on three trees, built once each:
#   standard  100,000 files in 1,000 folders
#   deep      2,040 nested folders, one file in each
#   wide      100,000 folders of one file each
# For each tree it checks that both list the same files (what the scan leaves out by its rules:
# dot-files, names starting with '~', paths past the platform's limit), then times both as
# whole processes in paired runs (find, scan, find, scan, ...) and prints the medians, and the
# program's own start (a scan of an empty folder), which a small tree cannot hide. The timed
# process is corvane-scan-bench (the command on the file list model, Qt Core only) when it is
# built beside corvane-bench; the figures of the shown list come from `corvane-bench scan`.
# Usage: bench/filelist_scan.sh [TREES_DIR] [standard|deep|wide ...]
#   (needs a built build/bench/corvane-bench; RUNS=n sets the number of pairs, 5 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${CORVANE_BENCH:-$root/build/bench/corvane-bench}
trees=${1:-${TMPDIR:-/tmp}/corvane-scan-trees}
shift || true
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(standard deep wide)

python3 - "$bench" "$trees" "${RUNS:-5}" "${kinds[@]}" <<'PY'
import os, resource, statistics, subprocess, sys, time

bench, trees, runs, kinds = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
lean = os.path.join(os.path.dirname(bench), "corvane-scan-bench")

def scan_command(tree):
    if os.path.exists(lean):
        return [lean, "--ext", "*", tree]
    return [bench, "scan", "--ext", "*", tree]
PATH_MAX = os.pathconf("/", "PC_PATH_MAX")

def write(fd_dir, name):
    f = os.open(name, os.O_CREAT | os.O_WRONLY | os.O_TRUNC, 0o644, dir_fd=fd_dir)
    os.write(f, b"one\ntwo\nthree\n")
    os.close(f)

def build_standard(tree):
    for f in range(1000):
        d = os.path.join(tree, "group%02d" % (f // 25), "folder%04d" % f)
        os.makedirs(d, exist_ok=True)
        fd = os.open(d, os.O_RDONLY)
        for i in range(100):
            write(fd, "note%03d.txt" % i)
        os.close(fd)

def build_deep(tree):
    # Made relative to each parent: the deepest paths pass the platform's limit.
    fd = os.open(tree, os.O_RDONLY)
    for _ in range(2040):
        os.mkdir("d", dir_fd=fd)
        inner = os.open("d", os.O_RDONLY, dir_fd=fd)
        os.close(fd)
        fd = inner
        write(fd, "f.txt")
    os.close(fd)

def build_wide(tree):
    fd = os.open(tree, os.O_RDONLY)
    for i in range(100000):
        name = "w%06d" % i
        os.mkdir(name, dir_fd=fd)
        inner = os.open(name, os.O_RDONLY, dir_fd=fd)
        write(inner, "f.txt")
        os.close(inner)
    os.close(fd)

def ensure(kind):
    tree = os.path.join(trees, kind)
    if not os.path.exists(os.path.join(tree, ".complete")):
        subprocess.run(["rm", "-rf", tree], check=True)
        os.makedirs(tree)
        globals()["build_" + kind](tree)
        open(os.path.join(tree, ".complete"), "w").close()
    return tree

def expected(tree):
    """What find lists, less what the scan leaves out by its own rules."""
    out = subprocess.run(["find", tree, "-type", "f"], capture_output=True, check=True)
    keep = []
    for path in out.stdout.splitlines():
        name = os.path.basename(path)
        if name.startswith(b".") or name.startswith(b"~"):
            continue
        if len(path) >= PATH_MAX:  # the folder with its separator and the name
            continue
        keep.append(path)
    return keep

def timed(cmd):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.perf_counter()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    wall = time.perf_counter() - t0
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime

empty = os.path.join(trees, "empty")
os.makedirs(empty, exist_ok=True)
print(f"timed: {scan_command('DIR')[0]}")
starts = [timed(scan_command(empty)) for _ in range(runs)]
start_wall = statistics.median(s[0] for s in starts)
start_cpu = statistics.median(s[1] for s in starts)
print(f"program start (empty folder): wall_s={start_wall:.3f} cpu_s={start_cpu:.3f}")

for kind in kinds:
    tree = ensure(kind)
    scan = scan_command(tree)
    found = expected(tree)
    lines = subprocess.run(scan, capture_output=True, check=True).stdout.splitlines()
    listed = lines[:-1]
    if sorted(found) != sorted(listed):
        sys.exit(f"{kind}: the scan and find list different files "
                 f"(find {len(found)}, scan {len(listed)})")
    shown = subprocess.run([bench, "scan", "--ext", "*", tree], capture_output=True, check=True)
    if shown.stdout.splitlines()[:-1] != listed:
        sys.exit(f"{kind}: the shown list differs from the timed scan")
    pairs = []
    for _ in range(runs):
        pairs.append((timed(["find", tree, "-type", "f"]), timed(scan)))
    fw = statistics.median(p[0][0] for p in pairs)
    sw = statistics.median(p[1][0] for p in pairs)
    fc = statistics.median(p[0][1] for p in pairs)
    sc = statistics.median(p[1][1] for p in pairs)
    ratios = statistics.median(p[1][0] / p[0][0] for p in pairs)
    print(f"{kind}: files={len(listed)} pairs={runs} "
          f"wall find_s={fw:.3f} scan_s={sw:.3f} ratio={sw / fw:.2f} "
          f"(median of paired ratios {ratios:.2f}) "
          f"cpu find_s={fc:.3f} scan_s={sc:.3f}")
    print(f"{kind}: less the program's start: scan_s={sw - start_wall:.3f} "
          f"ratio={(sw - start_wall) / fw:.2f} cpu scan_s={sc - start_cpu:.3f}")
    print(f"{kind}: inside the timed program: {lines[-1].decode()}")
    extra = [l for l in shown.stderr.decode().splitlines() if "XDG_RUNTIME_DIR" not in l]
    print(f"{kind}: with the list shown (corvane-bench scan): "
          f"{shown.stdout.splitlines()[-1].decode()} {' '.join(extra)}")
PY
