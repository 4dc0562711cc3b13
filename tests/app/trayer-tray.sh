#!/usr/bin/env bash
# halyn's tray icon in trayer, a GTK tray that sizes each icon from its WM_NORMAL_HINTS: the
# icon is embedded as a square of at least 16 pixels that fits the tray, not a sliver one pixel wide.
#   trayer-tray.sh /path/to/halyn    (run under with-xvfb.sh --wm)
set -euo pipefail
halyn=$1
height=26

source "$(dirname "$0")/../testsupport/halyn-session.sh"

command -v trayer >/dev/null || fail "trayer is not installed (scripts/setup.sh installs it)"
start_halyn "$halyn"
await_panel closed
trayer --edge bottom --align left --height "$height" --widthtype pixel --width 120 --transparent false \
    --SetDockType true --SetPartialStrut false >"$home/trayer.out" 2>&1 &
session_pids+=("$!")
for _ in $(seq 300); do
    grep -q "docked in the X system tray (XEmbed)" "$home/halyn.log" && break
    sleep 0.1
done
grep -q "docked in the X system tray (XEmbed)" "$home/halyn.log" || fail "halyn never docked in trayer"

# The icon window: named Halyn, of class halyn/Halyn, inside trayer's socket.
icon_size() { xwininfo -root -tree | awk '/"Halyn": \("halyn" "Halyn"\)/ { print $5 }' | sed 's/+.*//' | head -1; }
square() {
    local w=${1%x*} h=${1#*x}
    [ -n "$1" ] && [ "$w" = "$h" ] && [ "$w" -ge 16 ] && [ "$w" -le "$height" ]
}
for _ in $(seq 300); do
    square "$(icon_size)" && break
    sleep 0.1
done
size=$(icon_size)
square "$size" || fail "in trayer $height high the icon is '$size', not a square of 16 to $height pixels"
echo "the icon is ${size} in trayer"
echo "PASS"
