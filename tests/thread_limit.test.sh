#!/usr/bin/env bash
# A limit on the user's processes low enough that no thread can start (ulimit -u): the command
# line's run reads every file on its own thread and gives the same rows, messages and status as
# without the limit. Root is not held by that limit, so the runs go as an unprivileged user
# when the test runs as root.
set -euo pipefail
program="${CORVANE_BUILD_DIR:?}/corvane"
work=$(mktemp -d /tmp/corvane-thread-limit.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"

as_user() { "$@"; }
if [ "$(id -u)" -eq 0 ]; then
  as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"; }
  # The build tree may lie where the unprivileged user cannot reach it: run a copy.
  cp "$program" "$work/corvane"
  chmod 0755 "$work/corvane"
  set +e; as_user "$work/corvane" --help >/dev/null 2>&1; rc=$?; set -e
  [ $rc -eq 126 ] || program="$work/corvane"
fi

for i in $(seq 1 40); do printf 'one\nneedle %d\nthree\n' "$i" > "$work/f$i.txt"; done
printf 'no hit here\n' > "$work/g.txt"
chmod 0644 "$work"/*.txt

# run LIMIT NAME: the run under that process limit (none when empty); its output, messages and
# status in NAME.*
run() {
  set +e
  as_user env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
    bash -c '{ [ -z "$0" ] || ulimit -S -u "$0"; } && exec "$@"' "$1" "$program" \
    --find needle -B 1 -A 1 \
    "$work"/f*.txt "$work/g.txt" "$work/missing.txt" > "$work/$2.out" 2> "$work/$2.err"
  echo $? > "$work/$2.status"
  set -e
}
run '' free
run 1 limited

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ "$(cat "$work/free.status")" = 3 ] || fail "the free run ended with $(cat "$work/free.status"): $(cat "$work/free.err")"
[ "$(grep -c needle "$work/free.out")" -eq 40 ] || fail "the free run gave: $(head -c 300 "$work/free.out")"
cmp -s "$work/free.status" "$work/limited.status" \
  || fail "the status under the limit is $(cat "$work/limited.status"): $(head -c 300 "$work/limited.err")"
cmp -s "$work/free.out" "$work/limited.out" || fail "the rows differ under the limit"
cmp -s "$work/free.err" "$work/limited.err" \
  || fail "the messages differ under the limit: $(head -c 300 "$work/limited.err")"
[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "the run without threads gave what the run with them gives"
