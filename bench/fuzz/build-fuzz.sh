#!/usr/bin/env bash
# Builds one libFuzzer target per reader with clang (outside the CMake build), replays every
# input that once failed, and, when given a time, fuzzes each target that many seconds and
# prints per target its executions, coverage and findings:
#   bench/fuzz/build-fuzz.sh [SECONDS [TARGET...]]
# FUZZ_JOBS targets run at once (default 1), each under nice -n 19. A finding is kept in
# build/fuzz/findings/TARGET/; once fixed, it belongs in bench/fuzz/regressions/TARGET/.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
here="$root/bench/fuzz"
out="${FUZZ_OUT:-$root/build/fuzz}"
seconds="${1:-}"
[ $# -gt 0 ] && shift
jobs="${FUZZ_JOBS:-1}"
all=(extract cursor numeric scramble drop textout workbook)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

declare -A sources packages maxlen
sources[extract]="engine/encoding engine/bytesource engine/textreading engine/lineaccess
  engine/asciisearch engine/widesearch engine/fileextraction engine/unitfeeds engine/linefinders
  engine/perfileextraction engine/readagain platform/paths platform/kernelfiles"
sources[cursor]="platform/qt/cursorfile"
sources[numeric]="platform/numeric"
sources[scramble]="shell/scramble"
sources[drop]="filelist/droppaths filelist/rawfolder platform/paths"
sources[textout]="output/alignedtext output/clipboardtext output/columns output/savefile
  platform/paths platform/steps platform/rawfile platform/savetarget platform/exitcleanup"
sources[workbook]="output/workbook output/workbookcheck output/sheetxml output/zipbuilder
  platform/paths"
for t in "${all[@]}"; do packages[$t]=Qt6Core; maxlen[$t]=4096; done
packages[cursor]="Qt6Core Qt6Gui"
packages[workbook]="Qt6Core zlib"
maxlen[cursor]=16384

flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -I"$root"
       -DCORVANE_SUPPORT_EMAIL='"support@corvane.example"'
       -DCORVANE_CONTACT_URL='"https://corvane.example/contact"')
mkdir -p "$out/obj"

# Compiles one source into the shared object folder unless it and its headers are unchanged.
object() {
  local src="$root/$1.cpp" obj="$out/obj/${1//\//_}.o"
  if [ -f "$obj" ] && [ -f "$obj.d" ]; then
    local stale=0 dep
    for dep in $(sed -e 's/\\$//' -e 's/^[^:]*://' "$obj.d"); do
      [ "$dep" -nt "$obj" ] && { stale=1; break; }
    done
    [ $stale -eq 0 ] && { echo "$obj"; return; }
  fi
  clang++-14 "${flags[@]}" $(pkg-config --cflags Qt6Core Qt6Gui) -MMD -MF "$obj.d" \
    -c "$src" -o "$obj" >&2
  echo "$obj"
}

build() {
  local t="$1" objs=() s
  for s in ${sources[$t]} bench/fuzz/fuzz_$t; do objs+=("$(object "$s")"); done
  clang++-14 "${flags[@]}" "${objs[@]}" $(pkg-config --libs ${packages[$t]}) -o "$out/fuzz_$t"
  echo "built $out/fuzz_$t"
}

# Inputs that once failed must keep passing.
replay() {
  local t="$1" dir="$here/regressions/$1"
  compgen -G "$dir/*" >/dev/null || return 0
  "$out/fuzz_$t" "$dir"/* >"$out/replay-$t.log" 2>&1 || {
    echo "a regression input of $t fails (see $out/replay-$t.log)"; exit 1; }
}

# The seeds: the tests' own inputs, kept in seeds/TARGET; the cursor reader also gets the
# pointer files the program ships.
corpus() {
  local t="$1" dir="$out/corpus/$1"
  mkdir -p "$dir"
  compgen -G "$here/seeds/$t/*" >/dev/null && cp -n "$here/seeds/$t"/* "$dir"/
  if [ "$t" = cursor ]; then cp -n "$root/resources/HAND-M.CUR" "$root/resources/drag.ico" "$dir"/; fi
  echo "$dir"
}

fuzz() {
  local t="$1" dir findings log start
  dir="$(corpus "$t")"
  findings="$out/findings/$t"
  log="$out/logs/$t.log"
  mkdir -p "$findings" "$out/logs"
  local before; before=$(ls "$findings" | wc -l)
  start=$(date +%s)
  nice -n 19 "$out/fuzz_$t" -max_total_time="$seconds" -max_len="${maxlen[$t]}" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" "$dir" \
    >"$log" 2>&1 || true
  local wall=$(( $(date +%s) - start ))
  local execs cov ft found
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 | awk '{print $2, $4}')
  found=$(( $(ls "$findings" | wc -l) - before ))
  printf '%-9s %6ss %12s execs  cov %-5s ft %-6s corpus %-5s findings %s\n' "$t" "$wall" \
    "${execs:-?}" "${cov% *}" "${cov#* }" "$(ls "$dir" | wc -l)" "$found" \
    >"$out/logs/$t.summary"
}

for t in "${targets[@]}"; do
  [ -n "${sources[$t]+x}" ] || { echo "no fuzz target named $t"; exit 2; }
  build "$t"
  replay "$t"
done
[ -n "$seconds" ] || exit 0

running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
  fuzz "$t" &
  running=$((running + 1))
done
wait
echo "target     time         executions  coverage (edges, features), corpus, findings"
for t in "${targets[@]}"; do cat "$out/logs/$t.summary"; done
