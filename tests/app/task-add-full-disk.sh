#!/usr/bin/env bash
# A task typed on a full disk, with the settings folder read-only: Return clears the add bar, the
# write fails after the click, and the typed text comes back to the bar; once there is room again,
# Return adds it, once. Needs root for its own mounts (a private mount namespace: nothing leaks).
#   task-add-full-disk.sh /path/to/halyn   (under with-xvfb.sh --wm and dbus-run-session)
set -euo pipefail
if [ -z "${HALYN_OWN_MOUNTS:-}" ]; then
    HALYN_OWN_MOUNTS=1 exec unshare --mount --propagation private bash "$0" "$@"
fi
halyn=$1

source "$(dirname "$0")/../testsupport/halyn-session.sh"

# A small file system for the data, filled once the list is in it; the settings read-only.
mkdir -p "$XDG_DATA_HOME"
mount_private -t tmpfs -o size=1m,mode=0700 halyn-data "$XDG_DATA_HOME"
list="$XDG_DATA_HOME/Halyn/Reminders/inbox"
mkdir -p "$list"
echo Reminders >"$list/displayname"
mount_private --bind "$XDG_CONFIG_HOME/Halyn" "$XDG_CONFIG_HOME/Halyn"
mount -o remount,bind,ro "$XDG_CONFIG_HOME/Halyn"
touch "$XDG_CONFIG_HOME/Halyn/probe" 2>/dev/null && fail "the settings folder is writable"

# The files that hold a task titled $1.
tasks_titled() { grep -l "^SUMMARY:$1"$'\r'"\?$" "$list"/*.ics 2>/dev/null || true; }

# Waits (10 s at most) for the add bar's field to read $1.
await_field() {
    local answer=
    for _ in $(seq 100); do
        answer=$(ask "item taskField")
        [ "$(cut -d' ' -f3- <<<"$answer")" = "$1" ] && return 0
        sleep 0.1
    done
    fail "the add bar never read '$1' (item: $answer)"
}

start_halyn "$halyn"
await_panel closed
[ "$(ask open)" = ok ] || fail "no panel to open"
await_panel open
xdotool mousemove 960 150
[ "$(ask "tab Todo")" != "no tab" ] || fail "no Todo tab"
for _ in $(seq 100); do
    [ "$(ask "item taskField")" != none ] && break
    sleep 0.1
done
await_clickable taskField
xdotool mousemove "$click_x" "$click_y" click 1

head -c 4M /dev/zero >"$XDG_DATA_HOME/filler" 2>/dev/null || true
[ "$(df --output=avail "$XDG_DATA_HOME" | tail -n1 | tr -d ' ')" = 0 ] || fail "the data file system is not full"

xdotool type --delay 20 "Milk"
await_field "Milk"
xdotool key Return
await_field "Milk"
[ -z "$(tasks_titled Milk)" ] || fail "a task was written on a full disk: $(tasks_titled Milk)"
echo "on a full disk the typed task comes back to the add bar"

rm "$XDG_DATA_HOME/filler"
xdotool key Return
await_field ""
for _ in $(seq 100); do
    [ -n "$(tasks_titled Milk)" ] && break
    sleep 0.1
done
[ "$(tasks_titled Milk | wc -l)" = 1 ] || fail "the task landed as $(tasks_titled Milk | wc -l) files"
echo "with room again it is added once, with the settings folder read-only"

end_by_sigterm
[ "$(tasks_titled Milk | wc -l)" = 1 ] || fail "after the quit the task is $(tasks_titled Milk | wc -l) files"
