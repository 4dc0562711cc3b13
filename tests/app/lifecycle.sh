#!/usr/bin/env bash
# halyn starts, Control+Alt+C opens and closes the first panel, the tray menu's
# "Launch at Login" adds and removes the autostart entry, and SIGTERM ends it with status 0
# after writing the clipboard and shelf files; started again, SIGINT ends it the same way; on
# the very first launch the panel opens by itself.
#   lifecycle.sh /path/to/halyn      (run under with-xvfb.sh --wm and dbus-run-session)
set -euo pipefail
halyn=$1

source "$(dirname "$0")/../testsupport/halyn-session.sh"

# Ends halyn with a signal and checks the exit status and the files written at quit.
quit_with() {
    rm -f "$XDG_DATA_HOME/Halyn/clipboard.json" "$XDG_DATA_HOME/Halyn/shelf.json"
    kill "-$1" "$halyn_pid"
    local status=0
    wait "$halyn_pid" || status=$?
    [ "$status" = 0 ] || fail "exit status $status after SIG$1"
    for file in clipboard.json shelf.json; do
        [ -f "$XDG_DATA_HOME/Halyn/$file" ] || fail "$file not written at quit after SIG$1"
    done
    echo "SIG$1 quits cleanly and saves"
}

start_halyn "$halyn"
await_panel closed

xdotool key ctrl+alt+c
await_panel open
xdotool key ctrl+alt+c
await_panel closed
echo "hot key toggles the panel"

entry=$XDG_CONFIG_HOME/autostart/halyn.desktop
[ "$(ask 'menu Launch at Login')" = ok ] || fail "menu item missing"
[ -f "$entry" ] || fail "autostart entry not written"
grep -q "^Exec=" "$entry" || fail "autostart entry has no Exec line"
[ "$(ask 'menu Launch at Login')" = ok ] || fail "menu item missing"
[ ! -e "$entry" ] || fail "autostart entry not removed"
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
