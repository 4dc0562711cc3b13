#!/usr/bin/env bash
# A note typed in the Notes tab, and at once (before its 0.4 s save) the end of what halyn runs
# in: SIGHUP, as when the terminal that started it closes, and the X server's end, as at a
# logout where the display goes first (here its Xvfb is killed). Both times notes.json holds the
# note, halyn ends with status 0, and what it said on the way is in its log as its own lines.
# Started under nohup, SIGHUP stays ignored: halyn lives on until asked to quit.
#   hang-up.sh /path/to/halyn      (run under dbus-run-session; it starts its own X servers)
set -euo pipefail
halyn=$1

source "$(dirname "$0")/../testsupport/halyn-session.sh"

# An X server of the script's own with openbox, so that a case can end it; its pid in xvfb_pid.
start_x() {
    local fifo=$home/display-$1 number
    mkfifo "$fifo"
    Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp -noreset 9>"$fifo" 2>"$home/xvfb-$1.log" &
    xvfb_pid=$!
    session_pids+=("$xvfb_pid")
    read -r -t 20 number <"$fifo" || fail "Xvfb did not start: $(cat "$home/xvfb-$1.log")"
    export DISPLAY=":$number" QT_QPA_PLATFORM=xcb
    # openbox takes map requests only once it runs its --startup command.
    openbox --sm-disable --startup "touch $home/wm-ready-$1" >"$home/openbox-$1.log" 2>&1 &
    session_pids+=($!)
    for _ in $(seq 600); do
        [ -e "$home/wm-ready-$1" ] && return 0
        sleep 0.1
    done
    fail "openbox did not start: $(cat "$home/openbox-$1.log")"
}

notes=$XDG_DATA_HOME/Halyn/notes.json

# Types $1 into the Notes tab's field and adds it with Return; returns once the store holds it.
type_note() {
    click_into Notes noteField
    xdotool type --delay 20 "$1"
    local answer=
    for _ in $(seq 100); do
        answer=$(ask "item noteField")
        [ "$(cut -d' ' -f3- <<<"$answer")" = "$1" ] && break
        sleep 0.1
    done
    [ "$(cut -d' ' -f3- <<<"$answer")" = "$1" ] || fail "the note field never read '$1' (item: $answer)"
    xdotool key Return
    for _ in $(seq 500); do
        answer=$(ask notes)
        [ "${answer%% *}" = 1 ] && break
        sleep 0.01
    done
    [ "${answer%% *}" = 1 ] || fail "the note never reached the store (notes: $answer)"
    # The save waits 0.4 s after the change: what follows comes before it.
    echo "the note is in the store (${answer#* })"
}

# Waits (10 s at most) for halyn to end, and fails unless with status 0 and $1 in notes.json.
await_end() {
    await_exit "$2"
    grep -qF "\"text\":\"$1\"" "$notes" 2>/dev/null || fail "notes.json lacks the note typed before $2: $(cat "$notes" 2>/dev/null)"
    echo "$2: the note typed just before is saved"
}

start_x hup
start_halyn "$halyn"
await_panel closed
type_note "typed before SIGHUP"
kill -HUP "$halyn_pid"
await_end "typed before SIGHUP" SIGHUP

rm -f "$notes"
start_x display
start_halyn "$halyn"
await_panel closed
type_note "typed before the display went"
kill "$xvfb_pid"
await_end "typed before the display went" "the X server's end"
# Whether the socket's hang-up or Qt's last word came first, the lines are the program's own.
grep -q "^Halyn: the X server went away" "$home/halyn.log" || fail "the X server's end was not noticed as such"
! grep -E "^(the X server went away|saving .* failed)" "$home/halyn.log" || fail "lines without the program's prefix"

# SIGHUP ignored by whoever started it (nohup): ignored still once halyn runs, so it lives on.
start_x nohup
start_halyn nohup "$halyn"
await_panel closed
ignored=$(awk '/^SigIgn:/ { print $2 }' "/proc/$halyn_pid/status")
# SIGHUP is signal 1: the mask's lowest bit.
(((0x$ignored & 1) != 0)) || fail "SIGHUP, ignored at the start, is no longer ignored (SigIgn $ignored)"
kill -HUP "$halyn_pid"
await_panel closed
echo "under nohup, SIGHUP leaves halyn running"
end_by_sigterm
