#!/usr/bin/env bash
# The Secret Service stuck (its daemon stopped: every call waits for D-Bus's 25 s time-out) while
# halyn looks at the keyring: SIGTERM still ends it within seconds, with status 0.
#   keyring-at-quit.sh /path/to/halyn      (run under with-xvfb.sh --wm and dbus-run-session)
set -euo pipefail
halyn=$1

source "$(dirname "$0")/../testsupport/halyn-session.sh"

printf halyn-test | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring=$!
# A stopped daemon ignores SIGTERM: it is killed outright before the session's own cleanup.
trap 'kill -KILL "$keyring" 2>/dev/null || true; session_cleanup' EXIT
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true && break
    sleep 0.1
done
kill -STOP "$keyring"

start_halyn "$halyn"
await_panel closed
[ "$(ask open)" = ok ] || fail "no panel to open"
await_panel open
# Quick AI reads its key when it shows.
[ "$(ask "tab QuickAI")" != "no tab" ] || fail "no Quick AI tab"
answer=
for _ in $(seq 100); do
    answer=$(ask keyring)
    [ "$answer" = looking ] && break
    sleep 0.1
done
[ "$answer" = looking ] || fail "no look at the keyring began (keyring: $answer)"
echo "a look at the stuck keyring is under way"
end_by_sigterm
grep -q "background work still under way" "$home/halyn.log" || fail "the stuck look was not left behind"
