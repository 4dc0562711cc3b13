#!/usr/bin/env bash
# With a fake MPRIS player playing, the open panel's Now Playing tab shows its title, and a
# click on the play button pauses the player (through the media adapter, as in real use).
#   now-playing.sh /path/to/halyn /path/to/e2e-mpris-player   (under with-xvfb.sh --wm and
#   dbus-run-session)
set -euo pipefail
halyn=$1
player=$2

source "$(dirname "$0")/../testsupport/halyn-session.sh"

title="Halyn End To End Song"
"$player" "$title" >"$home/player.out" 2>&1 &
session_pids+=($!)
for _ in $(seq 100); do
    grep -qx ready "$home/player.out" && break
    sleep 0.1
done
grep -qx ready "$home/player.out" || fail "the fake player did not start: $(cat "$home/player.out")"

point_at() {
    xdotool mousemove "$(($1 - 1))" "$(($2 - 1))"
    xdotool mousemove_relative 1 1
}

start_halyn "$halyn"
await_panel closed
[ "$(ask open)" = ok ] || fail "no panel to open"
await_panel open
# The pointer rests on the panel, so it stays open.
point_at 960 150
for i in $(seq 0 $(($(ask tabs) - 1))); do
    [ "$(ask "tab $i")" = "Now Playing" ] && break
done

# "<x> <y> <text>" of the title, once the player's track has arrived.
shown=
for _ in $(seq 100); do
    answer=$(ask "item title")
    [ "$(cut -d' ' -f3- <<<"$answer")" = "$title" ] && { shown=1; break; }
    sleep 0.1
done
[ -n "$shown" ] || fail "the Now Playing tab never showed \"$title\" (title item: $answer)"
echo "the Now Playing tab shows the playing track's title"

# The click waits until the panel has stopped moving (the opening, the tab's own size).
await_clickable playButton
point_at "$click_x" "$click_y"
xdotool click 1
for _ in $(seq 100); do
    grep -qx PlayPause "$home/player.out" && break
    sleep 0.1
done
grep -qx PlayPause "$home/player.out" || fail "the click reached no player (player said: $(cat "$home/player.out"))"
[ "$(grep -c . "$home/player.out")" -eq 2 ] || fail "the player got more than one call: $(cat "$home/player.out")"
echo "clicking the play button pauses the player"
