#!/usr/bin/env bash
# Builds the reading's libFuzzer target with clang (outside the CMake build) and, when asked,
# runs it for a bounded time:  bench/fuzz/build-fuzz.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${FUZZ_OUT:-$root/build/fuzz}"
mkdir -p "$out/corpus"
sources=()
for name in encoding bytesource textreading lineaccess asciisearch fileextraction unitfeeds linefinders; do
  sources+=("$root/engine/$name.cpp")
done
clang++-14 -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" $(pkg-config --cflags Qt6Core) \
  "$root/bench/fuzz/fuzz_extract.cpp" "${sources[@]}" \
  $(pkg-config --libs Qt6Core) -o "$out/fuzz_extract"
test -x "$out/fuzz_extract"
echo "built $out/fuzz_extract"
# Inputs that once failed must keep passing.
"$out/fuzz_extract" "$root"/bench/fuzz/regressions/* >/dev/null 2>&1 || {
  echo "a regression input fails"; exit 1; }
if [ "${1:-}" != "" ]; then
  "$out/fuzz_extract" -max_total_time="$1" -max_len=4096 -timeout=10 "$out/corpus"
fi
