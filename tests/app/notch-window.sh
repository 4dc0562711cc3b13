#!/usr/bin/env bash
# The notch panel of a 1920x1080 screen under openbox, driven with xdotool:
#   - moving the pointer onto the pill opens the panel, moving away closes it;
#   - hover leaves the keyboard where it was; the hot key's panel takes it (typing reaches the
#     Launcher's field) and Escape closes it, giving the keyboard back;
#   - a click outside the interactive rectangle, even within the panel window's frame,
#     reaches the window below;
#   - the open panel's window shows only the black body: its shape is the rounded outline,
#     and a screenshot has the desktop's own pixels all around it.
#   notch-window.sh /path/to/halyn output-dir     (run under with-xvfb.sh --wm)
set -euo pipefail
halyn=$1
out=${2:-.}

source "$(dirname "$0")/../testsupport/halyn-session.sh"

# A white window under the notch, so the screenshot shows what the panel paints over, and a
# second window under the panel's frame (but outside what it draws) to click through to.
# Started one after another, so they stack in this order.
# xdotool's search ends with an X error when any window goes while it looks, so a failed look only
# means "not yet": the window is looked for until it is mapped, while its program runs.
declare -A window_id
open_window() {
    xlogo -geometry "$2" -title "$1" -bg white -fg white &
    local pid=$! id= deadline=$((SECONDS + 30))
    session_pids+=("$pid")
    # Mapped (so stacked) before the next one starts.
    until id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$id" ]; do
        kill -0 "$pid" 2>/dev/null || fail "xlogo for window $1 ended"
        ((SECONDS < deadline)) || fail "window $1 never showed"
        sleep 0.1
    done
    window_id[$1]=$id
}
open_window desk 1920x700+0+0
open_window below 200x150+600+120
open_window aside 200x150+100+800
below=${window_id[below]}
aside=${window_id[aside]}

start_halyn "$halyn"

px() { convert "$out/notch-open.png" -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" -crop "1x1+$1+$2" info:; }
dark() { local r g b; IFS=, read -r r g b <<<"$(px "$1" "$2")"; [ "$r" -lt 100 ] && [ "$g" -lt 100 ] && [ "$b" -lt 100 ]; }

# Real pointers move by device motion; xdotool's absolute moves are warps, so end each move
# with a relative step the way a mouse would.
point_at() {
    xdotool mousemove "$(($1 - 1))" "$(($2 - 1))"
    xdotool mousemove_relative 1 1
}
panel_window() {
    # The tree can change under xwininfo's feet while Qt sets up; ask again then.
    for _ in $(seq 20); do
        local id
        id=$( (xwininfo -root -tree 2>/dev/null || true) | awk '/"Halyn": \("halyn"/ && /780x/ {print $1}' | head -1)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
    done
}
shape_extents() {
    xwininfo -shape -id "$1" | awk '/Window shape extents/ {print $4}'
}

await_panel closed
win=$(panel_window)
[ -n "$win" ] || fail "no 780 wide panel window"
window_geometry() {
    xwininfo -id "$win" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w "x" h "+" x "+" y}'
}
# Closed and at rest, the window is only the notch's strip (its buffers follow its size).
for _ in $(seq 50); do
    [ "$(window_geometry)" = "780x48+570+0" ] && break
    sleep 0.1
done
[ "$(window_geometry)" = "780x48+570+0" ] || fail "closed panel window is $(window_geometry), not 780x48+570+0 at the top centre"
xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "panel not kept above"
xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "panel in the task bar"
xprop -id "$win" _NET_WM_DESKTOP | grep -q 4294967295 || fail "panel not on all desktops"
# Without a compositor only the idle hint pill is shown.
[ "$(shape_extents "$win")" = "52x7+364+1" ] || fail "closed shape is $(shape_extents "$win")"
echo "closed: pill at the top centre, above, on all desktops"

point_at 960 12
await_panel open
# The outline springs open; wait for it to settle.
for _ in $(seq 50); do
    shape=$(shape_extents "$win")
    [ "${shape%%+*}" = "660x308" ] && break
    sleep 0.1
done
[ "${shape%%+*}" = "660x308" ] || fail "open shape is $shape, not the 660x308 panel"
[ "$(window_geometry)" = "780x418+570+0" ] || fail "open panel window is $(window_geometry), not 780x418+570+0"
echo "hover opens the panel ($shape)"
# The screenshot, once the settled outline is painted (the body's bottom margin black at both
# ends: the open module, the dashboard's tiles included, draws above it). A point the module
# covers never turns black, and the loop then ran out its 50 rounds of screenshots.
for _ in $(seq 50); do
    import -window root "$out/notch-open.png"
    [ "$(px 1200 303)" = "0,0,0" ] && dark 660 300 && break
    sleep 0.1
done

point_at 960 800
await_panel closed
for _ in $(seq 50); do
    [ "$(window_geometry)" = "780x48+570+0" ] && break
    sleep 0.1
done
[ "$(window_geometry)" = "780x48+570+0" ] || fail "closed panel window stayed $(window_geometry)"
echo "leaving closes it, and the window shrinks back to the notch"

# Clicks outside the interactive rectangle pass through, inside the panel's frame or not.
point_at 150 850
xdotool click 1
point_at 700 200
xdotool click 1
for _ in $(seq 30); do
    active=$(xdotool getactivewindow)
    [ "$active" = "$below" ] && break
    sleep 0.1
done
[ "$active" = "$below" ] || fail "click under the panel's frame did not reach the window below (active $active, below $below, aside $aside)"
[ "$(ask panel)" = closed ] || fail "click beside the notch opened it"
echo "a click beside the notch reaches the window below"

# An open panel closes on a click elsewhere.
point_at 960 12
await_panel open
point_at 150 850
xdotool click 1
await_panel closed
echo "a click elsewhere closes the open panel"

# Waits up to 5 s for the keyboard to reach window $1.
await_focus() {
    for _ in $(seq 50); do
        [ "$(xdotool getwindowfocus)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# Opened by hover the panel leaves the keyboard where it was.
focus_before=$(xdotool getwindowfocus)
point_at 960 12
await_panel open
for _ in $(seq 100); do
    outline=$(ask outline)
    [ "${outline##* }" = still ] && break
    sleep 0.1
done
[ "$(xdotool getwindowfocus)" = "$focus_before" ] || fail "hover took the keyboard from $focus_before"
echo "hover leaves the keyboard where it was"

# Opened by the hot key it takes the keyboard: typing reaches the module's field, and Escape
# closes it. Left on the Launcher, whose search field has the focus in its view.
[ "$(ask 'tab Launcher')" != "no tab" ] || fail "no Launcher tab"
point_at 960 800
await_panel closed
xdotool key ctrl+alt+c
await_panel open
await_focus "$((win))" || fail "the panel the hot key opened did not take the keyboard"
# The search field's text ("<x> <y> <text>"; no pipe: the coprocess's pipes are not a
# pipeline's).
typed() {
    local answer
    answer=$(ask 'item search')
    read -r _ _ answer <<<"$answer"
    echo "$answer"
}
# Typed once the Launcher is in its place: its field has the keys only from then on.
await_clickable search
xdotool type --delay 30 xte
for _ in $(seq 50); do
    [ "$(typed)" = xte ] && break
    sleep 0.1
done
[ "$(typed)" = xte ] || fail "typing did not reach the Launcher's field: '$(typed)'"
echo "the hot key's panel takes the keyboard: typing reaches the Launcher's field"
xdotool key Escape
await_panel closed
await_focus "$focus_before" || fail "closing did not give the keyboard back to $focus_before"
echo "Escape closes the open panel and gives the keyboard back"

# The screenshot: black panel with rounded corners, white desktop all around it.
# (The body's bottom margin: the open module, the dashboard's tiles included, draws above it.)
[ "$(px 1200 303)" = "0,0,0" ] || fail "panel body is not black: $(px 1200 303)"
# (The white window's title bar fills the top 20 rows.)
[ "$(px 626 40)" = "255,255,255" ] || fail "left of the panel is painted: $(px 626 40)"
[ "$(px 1294 40)" = "255,255,255" ] || fail "right of the panel is painted: $(px 1294 40)"
dark 650 40 || fail "panel's left side is not drawn: $(px 650 40)"
[ "$(px 636 40)" = "255,255,255" ] || fail "beside the inward top curve is painted: $(px 636 40)"
[ "$(px 960 340)" = "255,255,255" ] || fail "below the panel is painted: $(px 960 340)"
[ "$(px 632 306)" = "255,255,255" ] || fail "bottom-left corner is not rounded: $(px 632 306)"
[ "$(px 1287 306)" = "255,255,255" ] || fail "bottom-right corner is not rounded: $(px 1287 306)"
dark 660 300 || fail "panel's bottom-left is not drawn: $(px 660 300)"
echo "the open panel is a black rounded body with nothing painted around it"
