#!/usr/bin/env bash
# halyn starts, Control+Alt+C opens and closes the first panel, the tray menu's
# "Launch at Login" adds and removes the autostart entry, and SIGTERM ends it with status 0
# after writing the clipboard and shelf files; started again, SIGINT ends it the same way; on
# the very first launch the panel opens by itself.
#   lifecycle.sh /path/to/halyn      (run under with-xvfb.sh --wm and dbus-run-session)
set -euo pipefail
halyn=$1

home=$(mktemp -d)
trap '[ -f "$home/halyn.log" ] && cat "$home/halyn.log" >&2; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
mkdir -p "$XDG_CONFIG_HOME/Halyn"
# Not the first launch: the welcome would open the panel by itself.
echo '{"hasLaunchedBefore":true}' >"$XDG_CONFIG_HOME/Halyn/defaults.json"

fail() { echo "FAIL: $*" >&2; exit 1; }

start() {
    coproc HALYN { HALYN_TEST_HOOKS=1 exec "$halyn" 2>>"$home/halyn.log"; }
    pid=$HALYN_PID
}
# Ends halyn with a signal and checks the exit status and the files written at quit.
quit_with() {
    rm -f "$XDG_DATA_HOME/Halyn/clipboard.json" "$XDG_DATA_HOME/Halyn/shelf.json"
    kill "-$1" "$pid"
    local status=0
    wait "$pid" || status=$?
    [ "$status" = 0 ] || fail "exit status $status after SIG$1"
    for file in clipboard.json shelf.json; do
        [ -f "$XDG_DATA_HOME/Halyn/$file" ] || fail "$file not written at quit after SIG$1"
    done
    echo "SIG$1 quits cleanly and saves"
}

ask() {
    echo "$1" >&"${HALYN[1]}"
    local answer
    read -r -t 10 answer <&"${HALYN[0]}" || fail "no answer to '$1'"
    echo "$answer"
}
# Waits up to 5 s for the first panel to reach a state.
await_panel() {
    for _ in $(seq 50); do
        [ "$(ask panel)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "panel never became $1 (is $(ask panel))"
}

start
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

start
await_panel closed
quit_with INT

# The very first launch greets with the open panel and remembers that it did.
rm "$XDG_CONFIG_HOME/Halyn/defaults.json"
start
await_panel open
quit_with TERM
grep -q '"hasLaunchedBefore":true' "$XDG_CONFIG_HOME/Halyn/defaults.json" || fail "first launch not remembered"
echo "first launch welcomes once"
