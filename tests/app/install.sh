#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks that Halyn lands in the applications
# menu: the program, a valid desktop entry that starts it, and the icon that entry names.
#   install.sh <build dir> <installed program path> [helper program names...]
set -euo pipefail
build=$1
program=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$dest cmake --install "$build" >/dev/null
prefix=${program%/bin/halyn}
root=$dest$prefix

[ -x "$dest$program" ] || fail "program not installed at $program"
# The helper programs the app runs go beside it.
for helper in "${@:3}"; do
    [ -x "$root/bin/$helper" ] || fail "helper $helper not installed beside the program"
done
# The web helper, where the program looks for it: its installed helpers' folder, relative to bin
# (a UTF-16 literal in the program).
found=
for helpers in $(strings -el "$dest$program" | grep -oE '/(\.\./)+lib(/[^/]+)*/halyn/'); do
    [ -x "$root/bin$helpers/halyn-http" ] && found=$helpers
done
[ -n "$found" ] || fail "the web helper is not installed where the program looks for it"
entry=$root/share/applications/halyn.desktop
[ -f "$entry" ] || fail "no desktop entry"
grep -qx "Exec=$program" "$entry" || fail "the entry does not start the installed program: $(grep ^Exec= "$entry")"
grep -qx "Icon=halyn" "$entry" || fail "the entry names no icon"
grep -qx "Type=Application" "$entry" || fail "not an application entry"
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (desktop-file-utils)"
desktop-file-validate "$entry" || fail "desktop entry does not validate"
icon=$root/share/icons/hicolor/scalable/apps/halyn.svg
[ -f "$icon" ] || fail "no icon"
xmllint --noout "$icon" || fail "icon is not well-formed SVG"
grep -q "<svg" "$icon" || fail "icon is not an SVG"
echo "installs the program, its menu entry and its icon"
