#!/usr/bin/env bash
# Saves that fail: the text file and the workbook written by corvane-bench (the very output
# code) into a folder target, a read-only file, a missing folder, a full disk and past a
# file-size limit (with SIGXFSZ at its default, as a shell starts programs). Each must fail with
# one clear message naming the path and the reason, leave the old file byte-identical and leave
# no temporary file behind. Root would bypass the permission faults, so the saves run as an
# unprivileged user when the test runs as root; so does the table of save targets
# (tst_savefile), which runs as root in the suite too. Then what only two users can show: a
# file of another user is rewritten in place and keeps its owner, a link of another user in a
# shared sticky folder is refused; and the program itself lives through its start-up's
# settings writes under a file-size limit.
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
  ( ulimit -f "$limit"
    as_user env TMPDIR="$tmp" "$bench" "$mode" "$rows" "$target" ) > "$work/out" 2> "$work/err"
  local rc=$?
  set -e
  [ -d "$dir" ] && after=$(cd "$dir" && ls -A | sort && md5sum -- * 2>/dev/null || true) || after=none
  [ $rc -ne 0 ] || fail "$mode $target: reported success"
  [ $rc -lt 128 ] || fail "$mode $target: ended by a signal (status $rc)"
  [ "$(grep -cF "$message" "$work/err")" -eq 1 ] \
    || fail "$mode $target: not told once '$message' but: $(cat "$work/err")"
  # Only our messages: never a library's own report (libxlsxwriter's "[ERROR][packager.c...").
  ! grep -qF "[ERROR]" "$work/err" || fail "$mode $target: a library's message: $(cat "$work/err")"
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
for mode in save-text workbook; do
  expect_failure "$mode" "$work/rw/old.txt" "$(cannot "$work/rw/old.txt" "File too large")" 64
done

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
  # A file with a second name is rewritten in place. Room for the new text is claimed before
  # the file is touched, so when the copy beside it fits but the file cannot grow as well, the
  # save stops with both names intact.
  printf 'original\r\n' > "$work/full/linked.txt"
  chmod 0666 "$work/full/linked.txt"
  ln "$work/full/linked.txt" "$work/full/other-name.txt"
  head -n 1700 "$rows" > "$work/rows-small.txt"
  rows="$work/rows-small.txt" expect_failure save-text "$work/full/linked.txt" \
    "$(cannot "$work/full/linked.txt" "No space left on device")"
  [ "$(cat "$work/full/other-name.txt")" = $'original\r' ] || fail "the second name changed"
  rm -f "$work/full/linked.txt" "$work/full/other-name.txt"
  # The workbook is built in memory: a full temporary folder does not stop it from being saved
  # elsewhere, and nothing at all reaches standard error.
  as_user env TMPDIR="$work/full" "$bench" workbook "$rows" "$work/rw/elsewhere.xlsx" \
    >/dev/null 2>"$work/err" || fail "a workbook with a full temporary folder: $(cat "$work/err")"
  [ ! -s "$work/err" ] || fail "a workbook with a full temporary folder said: $(cat "$work/err")"
  rm -f "$work/rw/elsewhere.xlsx"
else
  echo "SKIP: cannot mount a tmpfs here; the full disk is covered by the file-size limit above"
fi

# A file the saver may write in a folder the saver may not: rewritten in place, nothing left.
mkdir "$work/locked"
printf 'old text\r\n' > "$work/locked/writable.txt"
chmod 0666 "$work/locked/writable.txt"
chmod 0555 "$work/locked"
as_user env TMPDIR="$work/tmp" "$bench" save-text "$rows" "$work/locked/writable.txt" \
  >/dev/null 2>"$work/err" || fail "saving a writable file in a locked folder: $(cat "$work/err")"
head -c 9 "$work/locked/writable.txt" | grep -q '^Results ' || fail "the locked folder's file is not replaced"
[ "$(ls -A "$work/locked")" = writable.txt ] || fail "left in the locked folder: $(ls -A "$work/locked")"
chmod 0755 "$work/locked"

# The table of save targets, as the unprivileged user (its root-only rows skip).
if [ "$(id -u)" -eq 0 ]; then
  table="$CORVANE_BUILD_DIR/tests/tst_savefile"
  cp "$table" "$work/tst_savefile" && chmod 0755 "$work/tst_savefile"
  set +e; as_user env TMPDIR="$work/tmp" "$work/tst_savefile" > "$work/table.log" 2>&1; rc=$?; set -e
  [ $rc -eq 0 ] || fail "the save-target table as an unprivileged user: $(grep -E 'FAIL|Totals' "$work/table.log")"
  grep -q 'SKIP' "$work/table.log" || fail "the root-only rows did not skip as an unprivileged user"

  # Another user's file, writable by all, in a shared sticky folder: the owner cannot be kept
  # and the file cannot be renamed over, so it is rewritten in place.
  mkdir -m 1777 "$work/sticky"
  printf 'old text\r\n' > "$work/sticky/shared.txt"
  chmod 0666 "$work/sticky/shared.txt"
  ln "$work/sticky/shared.txt" "$work/sticky/second-name.txt"
  as_user env TMPDIR="$work/tmp" "$bench" save-text "$rows" "$work/sticky/shared.txt" \
    >/dev/null 2>"$work/err" || fail "saving over another user's file: $(cat "$work/err")"
  [ "$(stat -c %U:%a "$work/sticky/shared.txt")" = root:666 ] \
    || fail "the owner or mode changed: $(stat -c %U:%a "$work/sticky/shared.txt")"
  head -c 9 "$work/sticky/shared.txt" | grep -q '^Results ' || fail "the shared file is not replaced"
  cmp -s "$work/sticky/shared.txt" "$work/sticky/second-name.txt" || fail "the second name kept the old text"
  [ "$(ls -A "$work/sticky" | sort | tr '\n' ' ')" = "second-name.txt shared.txt " ] \
    || fail "left beside it: $(ls -A "$work/sticky")"

  # A link in the shared folder owned by neither the saver nor the folder's owner is refused;
  # the saver's own link is followed.
  chown 65533:65533 "$work/sticky"
  printf 'victim\n' > "$work/rw/victim.txt"
  chmod 0666 "$work/rw/victim.txt"
  ln -s "$work/rw/victim.txt" "$work/sticky/planted.txt"
  expect_failure save-text "$work/sticky/planted.txt" \
    "$(cannot "$work/sticky/planted.txt" "it is a symbolic link in a folder that everyone may write to, and neither you nor the folder's owner owns the link")"
  [ "$(cat "$work/rw/victim.txt")" = victim ] || fail "the planted link was followed"
  as_user ln -s "$work/rw/victim.txt" "$work/sticky/mine.txt"
  as_user env TMPDIR="$work/tmp" "$bench" save-text "$rows" "$work/sticky/mine.txt" \
    >/dev/null 2>"$work/err" || fail "the saver's own link was refused: $(cat "$work/err")"
  head -c 9 "$work/rw/victim.txt" | grep -q '^Results ' || fail "the own link was not followed"
  [ -L "$work/sticky/mine.txt" ] || fail "the own link was replaced"
fi

# The program itself under a file-size limit, SIGXFSZ at its default: its start-up writes the
# settings, which must fail quietly instead of ending it.
program="$CORVANE_BUILD_DIR/corvane"
if [ -x "$program" ]; then
  mkdir -p "$work/home" "$work/config"
  ( ulimit -f 0
    exec env HOME="$work/home" XDG_CONFIG_HOME="$work/config" "$program" ) \
    >/dev/null 2>&1 &
  program_pid=$!
  # Until its start-up is over: its processor time stops growing once it waits for events.
  last=-1
  for _ in $(seq 1 60); do
    sleep 1
    now=$(awk '{print $14 + $15}' "/proc/$program_pid/stat" 2>/dev/null) || break
    [ "$now" = "$last" ] && break
    last=$now
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
  else
    set +e; wait "$program_pid"; rc=$?; set -e
    fail "the program ended under a file-size limit (status $rc)"
  fi
fi

[ "$(cat "$work/rw/old.txt")" = $'original\r' ] || fail "old.txt changed"
[ -z "$(ls -A "$work/tmp")" ] || fail "temporary files left behind: $(ls -A "$work/tmp")"
[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all save faults kept the old files"
