#!/usr/bin/env bash
# Window snapping on a 1920x1080 screen under openbox, driven with xdotool: dragging an xterm by
# its title bar to the top centre opens the panel in snap mode, and releasing it over the
# "Left half" tile puts the xterm's frame on the left half of the work area.
#   window-snap.sh /path/to/halyn     (run under with-xvfb.sh --wm)
set -euo pipefail
halyn=$1

source "$(dirname "$0")/../../testsupport/halyn-session.sh"

xterm -geometry 60x15+700+500 -title snapme &
session_pids+=($!)
win=
for _ in $(seq 50); do
    win=$(xdotool search --name '^snapme$' 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || fail "xterm never showed"

start_halyn "$halyn"
await_panel closed

# The frame (decorations included) as "x y width height".
frame() {
    local x y w h l r t b
    read -r x y w h < <(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
    IFS=', ' read -r l r t b < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //')
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
# Waits up to 5 s for the snap hook to answer $1.
await_snap() {
    for _ in $(seq 50); do
        [ "$(ask snap)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "snap never became '$1' (is '$(ask snap)')"
}
# Real mice move by device motion, in small steps.
drag_by() {
    local steps=$3
    for _ in $(seq "$steps"); do
        xdotool mousemove_relative -- "$(($1 / steps))" "$(($2 / steps))"
        sleep 0.02
    done
}

read -r fx fy fw fh < <(frame)
# The title bar: the frame's top strip, above the client.
read -r _ cy < <(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
grab_x=$((fx + 60)) grab_y=$(((fy + cy) / 2))
xdotool mousemove "$((grab_x - 1))" "$((grab_y - 1))"
xdotool mousemove_relative 1 1
xdotool mousedown 1
# Up and to the right until the pointer is at the top centre (960, 60).
drag_by $((960 - grab_x)) $((60 - grab_y)) 20
read -r mx my _ < <(frame)
[ "$mx" != "$fx" ] || [ "$my" != "$fy" ] || fail "openbox did not move the xterm with the pointer"
await_snap snapping
[ "$(ask panel)" = open ] || fail "snap mode without an open panel"
echo "dragging the xterm to the top centre opens the snap zones"

# The notch is 196 wide: the "Left half" tile is at x 630 + 36.5, y 35, 76 x 42.
drag_by $((704 - 960)) $((56 - 60)) 8
await_snap "snapping Left half"
xdotool mouseup 1
await_snap idle
[ "$(ask panel)" = closed ] || fail "the panel stays open after the release"

read -r ax ay aw ah _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,/ /g') # the first desktop's, the current one
want_w=$((aw / 2))
ok=0
for _ in $(seq 50); do
    read -r x y w h < <(frame)
    # xterm sizes in whole character cells, so its frame may fall short by less than a cell.
    if [ "$x" = "$ax" ] && [ "$y" = "$ay" ] && [ "$w" -le "$want_w" ] && [ "$w" -gt $((want_w - 20)) ] \
        && [ "$h" -le "$ah" ] && [ "$h" -gt $((ah - 30)) ]; then
        ok=1
        break
    fi
    sleep 0.1
done
[ "$ok" = 1 ] || fail "xterm's frame is $x,$y ${w}x$h, not the left half of the work area $ax,$ay ${aw}x$ah"
echo "releasing over Left half puts the xterm at $x,$y ${w}x$h (work area $ax,$ay ${aw}x$ah)"
