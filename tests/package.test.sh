#!/usr/bin/env bash
# The Debian package: built by CPack from the build tree, holding the program folder, the
# command on PATH, the desktop entry and icon, with its dependencies declared and no lintian
# errors.
set -euo pipefail
BUILD=${CORVANE_BUILD_DIR:?}
WORK=$(mktemp -d /tmp/corvane-package.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$BUILD" && cpack -G DEB -B "$WORK" >"$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log"; fail "cpack"; }
deb=$(ls "$WORK"/corvane_*.deb)
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$WORK/contents.txt"
for path in /usr/lib/corvane/corvane /usr/lib/corvane/corvane-window /usr/lib/corvane/x/o.cjs /usr/lib/corvane/HAND-M.CUR \
            /usr/lib/corvane/drag.ico /usr/lib/corvane/Samples/ /usr/bin/corvane \
            /usr/share/applications/corvane.desktop /usr/share/doc/corvane/copyright; do
  grep -qx "$path" "$WORK/contents.txt" || fail "$path is not in the package"
done
grep -q '^/usr/share/icons/hicolor/.*/apps/corvane\.' "$WORK/contents.txt" || fail "no icon"
[ "$(grep -c '^/usr/lib/corvane/Samples/.' "$WORK/contents.txt")" -ge 3 ] || fail "no samples"
if grep -q '^/usr/lib/corvane/tools' "$WORK/contents.txt"; then fail "drawing tools shipped"; fi

depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 zlib1g fonts-liberation xdg-utils; do
  case "$depends" in *"$dep"*) ;; *) fail "Depends lacks $dep: $depends" ;; esac
done

# The desktop entry must be valid where the validator is installed.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$CORVANE_SOURCE_DIR/packaging/corvane.desktop"
fi
if command -v lintian >/dev/null; then
  lintian --allow-root "$deb" >"$WORK/lintian.txt" 2>&1 || true
  if grep -q '^E:' "$WORK/lintian.txt"; then cat "$WORK/lintian.txt"; fail "lintian errors"; fi
fi
