#!/usr/bin/env bash
# Saves that fail: the text file and the workbook written by corvane-bench (the very output
# code) into a folder target, a read-only file, a missing folder, a full disk and past a
# file-size limit. Each must fail with one clear message naming the path and the reason, leave
# the old file byte-identical and leave no temporary file behind. Root would bypass the
# permission faults, so the saves run as an unprivileged user when the test runs as root.
set -euo pipefail
bench="${CORVANE_BUILD_DIR:?}/bench/corvane-bench"
work=$(mktemp -d /tmp/corvane-output-faults.XXXXXX)
mounted=""
cleanup() {
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$work/runtime"

as_user() { "$@"; }
chmod 0755 "$work"
if [ "$(id -u)" -eq 0 ]; then
  as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"; }
  chown 65534:65534 "$work/runtime"
  # The build tree may lie where the unprivileged user cannot reach it (a clone under /root):
  # run a copy from the work folder, unless that folder cannot run programs.
  cp "$bench" "$work/corvane-bench"
  chmod 0755 "$work/corvane-bench"
  set +e; as_user "$work/corvane-bench" >/dev/null 2>&1; rc=$?; set -e
  [ $rc -eq 126 ] || bench="$work/corvane-bench"
fi

# Rows that do not compress, so the files outgrow the small limits below.
rows="$work/rows.txt"
od -An -tx1 -v -N 240000 /dev/urandom | tr -d ' ' > "$rows"
chmod 0644 "$rows"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect_failure MODE TARGET MESSAGE [LIMIT [TMPDIR]]: the save fails, shows MESSAGE once and
# harms nothing.
expect_failure() {
  local mode=$1 target=$2 message=$3 limit=${4:-unlimited} tmp=${5:-$work/tmp} dir before after
  dir=$(dirname "$target")
  [ -d "$dir" ] && before=$(cd "$dir" && ls -A | sort && md5sum -- * 2>/dev/null || true) || before=none
  set +e
  ( trap '' XFSZ; ulimit -f "$limit"
    as_user env TMPDIR="$tmp" "$bench" "$mode" "$rows" "$target" ) > "$work/out" 2> "$work/err"
  local rc=$?
  set -e
  [ -d "$dir" ] && after=$(cd "$dir" && ls -A | sort && md5sum -- * 2>/dev/null || true) || after=none
  [ $rc -ne 0 ] || fail "$mode $target: reported success"
  [ "$(grep -cF "$message" "$work/err")" -eq 1 ] \
    || fail "$mode $target: not told once '$message' but: $(cat "$work/err")"
  [ "$before" = "$after" ] || fail "$mode $target: the folder changed: $before / $after"
}

mkdir -m 0777 "$work/tmp" "$work/rw"
printf 'original\r\n' > "$work/rw/old.txt"
chmod 0666 "$work/rw/old.txt"

# A save that can succeed does, as the same user, so the failures below are the faults'.
as_user env TMPDIR="$work/tmp" "$bench" save-text "$rows" "$work/rw/new.txt" >/dev/null 2>&1 \
  || fail "a plain save failed"
[ "$(head -c 9 "$work/rw/new.txt")" = "Results  " ] || fail "the plain save wrote no header"
as_user env TMPDIR="$work/tmp" "$bench" workbook "$rows" "$work/rw/new.xlsx" >/dev/null 2>&1 \
  || fail "a plain workbook save failed"
rm -f "$work/rw/new.txt" "$work/rw/new.xlsx"

mkdir -m 0777 "$work/rw/folder"
printf 'kept' > "$work/rw/folder/inside.txt"
printf 'read only\r\n' > "$work/rw/readonly.txt"
chmod 0444 "$work/rw/readonly.txt"
cannot() { echo "Cannot save the file \"$1\": $2"; }
for mode in save-text workbook; do
  expect_failure "$mode" "$work/rw/folder" "$(cannot "$work/rw/folder" "it is a folder")"
  expect_failure "$mode" "$work/rw/readonly.txt" \
    "$(cannot "$work/rw/readonly.txt" "Existing file $work/rw/readonly.txt is not writable")"
  expect_failure "$mode" "$work/rw/missing/out.txt" \
    "$(cannot "$work/rw/missing/out.txt" "No such file or directory")"
done
expect_failure save-text "$work/rw/old.txt" "$(cannot "$work/rw/old.txt" "File too large")" 64
# The workbook's own temporary files meet the limit first; the damaged workbook is refused.
expect_failure workbook "$work/rw/old.txt" \
  "The workbook could not be built in the temporary folder \"$work/tmp\": " 64

# A full disk: a small tmpfs, where the system lets us mount one.
mkdir "$work/full"
if mount -t tmpfs -o size=96k,mode=0777 tmpfs "$work/full" 2>/dev/null; then
  mounted="$work/full"
  printf 'original\r\n' > "$work/full/old.txt"
  chmod 0666 "$work/full/old.txt"
  for mode in save-text workbook; do
    expect_failure "$mode" "$work/full/old.txt" \
      "$(cannot "$work/full/old.txt" "No space left on device")"
  done
  # The workbook built in a full temporary folder.
  expect_failure workbook "$work/rw/old.txt" \
    "The workbook could not be built in the temporary folder \"$work/full\": " \
    unlimited "$work/full"
else
  echo "SKIP: cannot mount a tmpfs here; the full disk is covered by the file-size limit above"
fi

[ "$(cat "$work/rw/old.txt")" = $'original\r' ] || fail "old.txt changed"
[ -z "$(ls -A "$work/tmp")" ] || fail "temporary files left behind: $(ls -A "$work/tmp")"
[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all save faults kept the old files"
