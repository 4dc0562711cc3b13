#!/usr/bin/env bash
# halyn's tray icon in an X system tray (XEmbed), with no StatusNotifierItem host on the bus:
#   - a tray started after halyn gets the dock request; _XEMBED_INFO is version 0, mapped;
#   - the icon is drawn on the tray's own background (no 32-bit visual offered);
#   - a left click opens the panel; a right click shows the menu, Escape closes it, and
#     Down + Enter chooses "Open Halyn";
#   - a tray that quits and a new one (offering a 32-bit visual) gets the icon again.
#   - the icon window asks for a square in WM_NORMAL_HINTS (minimum and base size), so a tray that
#     sizes icons from them (GTK's sockets) gives it a square as high as the tray, not a sliver.
#   xembed-tray.sh /path/to/halyn /path/to/halyn-fake-tray-manager    (run under with-xvfb.sh --wm)
set -euo pipefail
halyn=$1
manager=$2

source "$(dirname "$0")/../testsupport/halyn-session.sh"

# A failure shows, beside halyn's log, what the tray said and halyn's windows: where, how
# large, and whether mapped.
fail() {
    echo "FAIL: $*" >&2
    [ -f "$home/tray.out" ] && sed 's/^/tray: /' "$home/tray.out" >&2
    local window
    for window in $(xwininfo -root -tree 2>/dev/null | awk '/ "Halyn/ { print $1 }'); do
        echo "window $window $(xwininfo -id "$window" 2>/dev/null | grep -E 'xwininfo:|upper-left|Width|Height|Map State' \
            | sed 's/^ *//; s/xwininfo: Window id: [^ ]* //' | tr '\n' ';')" >&2
    done
    exit 1
}

log_count() { grep -c "$1" "$home/halyn.log" || true; }
await_log() {
    for _ in $(seq 300); do
        [ "$(log_count "$1")" -ge "$2" ] && return 0
        sleep 0.1
    done
    fail "halyn never said '$1' ($2 times)"
}
# Starts the tray at x y (extra arguments first) and waits until it has embedded halyn's icon:
# what it said about the dock request is all there, and a click on the icon reaches it.
start_tray() {
    : >"$home/tray.out"
    "$manager" "$@" >"$home/tray.out" &
    tray_pid=$!
    session_pids+=("$tray_pid")
    for _ in $(seq 300); do
        grep -q '^embedded ' "$home/tray.out" && break
        sleep 0.1
    done
    grep -q '^embedded ' "$home/tray.out" || fail "the tray embedded no icon"
    dock=$(grep '^dock ' "$home/tray.out" | head -1)
    read -r _ icon _ version flags _ depth <<<"$dock"
    echo "docked window $icon, _XEMBED_INFO $version $flags, depth $depth"
    [ "$version $flags" = "0 1" ] || fail "_XEMBED_INFO is '$version $flags', not version 0 with XEMBED_MAPPED"
    hints=$(grep "^hints $icon " "$home/tray.out" | head -1)
    read -r _ _ hint_flags _ min_w min_h _ base_w base_h <<<"$hints"
    echo "size hints: flags $hint_flags, min $min_w x $min_h, base $base_w x $base_h"
    # PMinSize (16) and PBaseSize (256), a square of at least 16 pixels.
    [ $((hint_flags & 272)) = 272 ] || fail "WM_NORMAL_HINTS name no minimum and base size: '$hints'"
    [ "$min_w" = "$min_h" ] && [ "$min_w" -ge 16 ] || fail "the minimum size is no square of 16 or more: '$hints'"
    [ "$base_w $base_h" = "$min_w $min_h" ] || fail "the base size is not the minimum: '$hints'"
}
click_at() {
    xdotool mousemove "$1" "$2"
    xdotool mousemove_relative 1 1
    xdotool click "$3"
}
# The menu as another client sees it (visible or unseen), and as halyn says (none, shown, or
# holding the pointer and the keyboard). Keys are typed only once it holds them: until then
# they go to whatever has the focus.
menu_state() {
    local hook
    hook=$(ask tray-menu)
    if xdotool search --onlyvisible --name '^Halyn menu$' >/dev/null 2>&1; then
        echo "visible $hook"
    else
        echo "unseen $hook"
    fi
}
await_menu() {
    local want seen=
    if [ "$1" = holding ]; then want="visible holding"; else want="unseen none"; fi
    for _ in $(seq 300); do
        seen=$(menu_state)
        [ "$seen" = "$want" ] && return 0
        sleep 0.1
    done
    fail "the menu never became '$want' (is '$seen')"
}

start_halyn "$halyn"
await_panel closed
await_log "no StatusNotifierItem host and no X system tray" 1

# A tray started after halyn.
start_tray 10 1040
[ "$depth" = 24 ] || fail "without a 32-bit visual offered the icon has depth $depth, not the screen's 24"
await_log "docked in the X system tray (XEmbed)" 1
# Drawn: the tray's white shows at the corner, the dark ink in the icon's filled top third.
for _ in $(seq 300); do
    import -window root -crop 24x24+10+1040 +repage "$home/icon.png" 2>/dev/null
    ink=$(convert "$home/icon.png" -format "%[fx:int(255*p{12,7}.r)]" info:)
    [ "$ink" -lt 100 ] && break
    sleep 0.1
done
corner=$(convert "$home/icon.png" -format "%[fx:int(255*p{0,0}.r)]" info:)
[ "$ink" -lt 100 ] || fail "the icon's top third is not drawn in the dark ink ($ink)"
[ "$corner" -gt 240 ] || fail "the icon's corner does not show the tray's white ($corner)"
echo "icon drawn over the tray's background"

click_at 20 1050 1
await_panel open
ask close >/dev/null
await_panel closed
echo "left click opens the panel"

click_at 20 1050 3
await_menu holding
xdotool key Escape
await_menu gone
click_at 20 1050 3
await_menu holding
xdotool key Down Return
await_menu gone
await_panel open
ask close >/dev/null
await_panel closed
echo "the menu: Escape closes it, Down and Enter choose Open Halyn"

# The tray quits; a new one, offering a 32-bit visual, gets the icon again.
kill "$tray_pid"
wait "$tray_pid" 2>/dev/null || true
await_log "no StatusNotifierItem host and no X system tray" 2
start_tray --argb 1880 1040
[ "$depth" = 32 ] || fail "with a 32-bit visual offered the icon has depth $depth"
await_log "docked in the X system tray (XEmbed)" 2
click_at 1890 1050 1
await_panel open
echo "a restarted tray gets the icon again, in its 32-bit visual"

# A tray 26 pixels high that sizes its icons from their hints, as GTK's sockets do.
kill "$tray_pid"
wait "$tray_pid" 2>/dev/null || true
await_log "no StatusNotifierItem host and no X system tray" 3
start_tray --thickness 26 900 1040
await_log "docked in the X system tray (XEmbed)" 3
for _ in $(seq 300); do
    [ "$(grep "^size $icon " "$home/tray.out" | tail -1)" = "size $icon 26 26" ] && break
    sleep 0.1
done
[ "$(grep "^size $icon " "$home/tray.out" | tail -1)" = "size $icon 26 26" ] \
    || fail "in a tray 26 high the icon is not 26 x 26: $(grep "^size " "$home/tray.out" | tr '\n' ' ')"
echo "a tray that sizes icons from their hints gives it a square as high as the tray"
echo "PASS"
