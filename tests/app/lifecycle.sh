#!/usr/bin/env bash
# halyn starts, Control+Alt+C opens and closes the first panel, the tray menu's
# "Launch at Login" adds and removes the autostart entry, and SIGTERM ends it with status 0
# after writing the shelf file and the clipboard history with what was just copied; started
# again, SIGINT ends it the same way; on the very first launch the panel opens by itself.
#   lifecycle.sh /path/to/halyn      (run under with-xvfb.sh --wm and dbus-run-session)
set -euo pipefail
halyn=$1

source "$(dirname "$0")/../testsupport/halyn-session.sh"

# Ends halyn with a signal right after something was copied, and checks the exit status and the
# files at quit: the history writes what changed, and no store rewrites a file it never loaded.
quit_with() {
    mkdir -p "$XDG_DATA_HOME/Halyn"
    rm -f "$XDG_DATA_HOME/Halyn/clipboard.json"
    printf '[{"note":"kept by %s"}]' "$1" > "$XDG_DATA_HOME/Halyn/shelf.json"
    local copied="copied before SIG$1" before owner
    before=$(ask clipboard)
    printf '%s' "$copied" | xclip -quiet -selection clipboard >/dev/null 2>&1 &
    owner=$!
    # Until the history has taken it ("<entries> busy" while the content is still being read).
    local state
    for _ in $(seq 400); do
        state=$(ask clipboard)
        [ "$state" != "$before" ] && [ "${state#* }" != busy ] && break
        sleep 0.05
    done
    kill "-$1" "$halyn_pid"
    local status=0
    wait "$halyn_pid" || status=$?
    kill "$owner" 2>/dev/null || true
    [ "$status" = 0 ] || fail "exit status $status after SIG$1"
    [ "$(cat "$XDG_DATA_HOME/Halyn/shelf.json")" = "[{\"note\":\"kept by $1\"}]" ] ||
        fail "shelf.json rewritten at quit after SIG$1"
    grep -q "\"$copied\"" "$XDG_DATA_HOME/Halyn/clipboard.json" 2>/dev/null \
        || fail "clipboard.json without the last copy after SIG$1"
    echo "SIG$1 quits cleanly, saves what changed and leaves the rest alone"
}

start_halyn "$halyn"
await_panel closed

xdotool key ctrl+alt+c
await_panel open
xdotool key ctrl+alt+c
await_panel closed
echo "hot key toggles the panel"

entry=$XDG_CONFIG_HOME/autostart/halyn.desktop
# The entry is written off the main thread: it lands a moment after the click.
landed() {
    for _ in $(seq 100); do
        eval "$1" && return 0
        sleep 0.05
    done
    return 1
}
[ "$(ask 'menu Launch at Login')" = ok ] || fail "menu item missing"
landed '[ -f "$entry" ]' || fail "autostart entry not written"
grep -q "^Exec=" "$entry" || fail "autostart entry has no Exec line"
[ "$(ask 'menu Launch at Login')" = ok ] || fail "menu item missing"
landed '[ ! -e "$entry" ]' || fail "autostart entry not removed"
echo "launch at login adds and removes the entry"

quit_with TERM

start_halyn "$halyn"
await_panel closed
quit_with INT

# The very first launch greets with the open panel and remembers that it did.
rm "$XDG_CONFIG_HOME/Halyn/defaults.json"
start_halyn "$halyn"
await_panel open
quit_with TERM
grep -q '"hasLaunchedBefore":true' "$XDG_CONFIG_HOME/Halyn/defaults.json" || fail "first launch not remembered"
echo "first launch welcomes once"
