#!/usr/bin/env bash
# The shelf in the running program: a screenshot written into the watched Pictures/Screenshots
# folder lands on the shelf and is saved; kill -9 right after loses nothing that was saved; the
# next start takes back a file left in ShelfDrops without an entry.
#   shelf-on-x11.sh /path/to/halyn      (run under with-xvfb.sh --wm and dbus-run-session)
set -euo pipefail
halyn=$1

source "$(dirname "$0")/../../testsupport/halyn-session.sh"

shelf_file=$XDG_DATA_HOME/Halyn/shelf.json
shots=$HOME/Pictures/Screenshots
mkdir -p "$shots"

# Waits up to 10 s for shelf.json to name a path.
await_shelved() {
    for _ in $(seq 100); do
        grep -qF "\"$1\"" "$shelf_file" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "shelf.json never named $1: $(cat "$shelf_file" 2>/dev/null)"
}

start_halyn "$halyn"
await_panel closed

# A screenshot as a desktop tool leaves it: written elsewhere, moved in whole.
shot="$shots/Screenshot from 2026-12-14 10-00-00.png"
convert -size 16x9 xc:orange "$home/partial.png"
mv "$home/partial.png" "$shot"
await_shelved "$shot"
grep -q '"isScreenshot":true' "$shelf_file" || fail "the screenshot is not marked as one: $(cat "$shelf_file")"
echo "a new screenshot lands on the shelf and is saved"

# A file of the shelf's own that no entry names yet (as after a quit before the save).
orphan="$XDG_DATA_HOME/Halyn/ShelfDrops/Image 2026-12-14 at 10.00.05.png"
convert -size 8x8 xc:blue "$orphan"
saved=$(cat "$shelf_file")
kill -9 "$halyn_pid"
wait "$halyn_pid" 2>/dev/null || true
[ "$(cat "$shelf_file")" = "$saved" ] || fail "shelf.json changed by kill -9"
echo "kill -9 loses nothing that was saved"

start_halyn "$halyn"
await_panel closed
await_shelved "$orphan"
await_shelved "$shot"
kill -TERM "$halyn_pid"
wait "$halyn_pid" || fail "exit status $? after SIGTERM"
echo "the next start takes back the orphaned file"
