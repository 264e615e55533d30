#!/usr/bin/env bash
# The folder scan against `find DIR -type f` on a tree of 100,000 files in 1,000 folders:
# builds the tree (once), checks both list the same files, and prints the best of three runs.
# Usage: bench/filelist_scan.sh [TREE_DIR]   (needs a built build/bench/corvane-bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${CORVANE_BENCH:-$root/build/bench/corvane-bench}
tree=${1:-${TMPDIR:-/tmp}/corvane-scan-tree}
folders=1000
per_folder=100

if [ ! -f "$tree/.complete" ]; then
  rm -rf "$tree"
  python3 - "$tree" "$folders" "$per_folder" <<'PY'
import os, sys
tree, folders, per = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for f in range(folders):
    d = os.path.join(tree, "group%02d" % (f // 25), "folder%04d" % f)
    os.makedirs(d, exist_ok=True)
    for i in range(per):
        with open(os.path.join(d, "note%03d.txt" % i), "w") as out:
            out.write("one\ntwo\nthree\n")
open(os.path.join(tree, ".complete"), "w").close()
PY
fi

python3 - "$bench" "$tree" <<'PY'
import subprocess, sys, time
bench, tree = sys.argv[1], sys.argv[2]

def best(cmd):
    times = []
    for _ in range(3):
        t0 = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - t0)
    return min(times)

found = subprocess.run(["find", tree, "-type", "f", "!", "-name", ".*"], capture_output=True,
                       check=True).stdout.splitlines()
run = subprocess.run([bench, "scan", "--ext", "*", tree], capture_output=True, check=True)
lines = run.stdout.decode().splitlines()
print(f"files: find={len(found)} scan={len(lines) - 1}")
if sorted(found) != sorted(l.encode() for l in lines[:-1]):
    sys.exit("the scan and find list different files")
find_s = best(["find", tree, "-type", "f"])
scan_s = best([bench, "scan", "--ext", "*", tree])
print(f"find_s={find_s:.3f} scan_s={scan_s:.3f} ratio={scan_s / find_s:.2f}")
print(lines[-1])
for line in run.stderr.decode().splitlines():
    if "XDG_RUNTIME_DIR" not in line:
        print(line)
PY
