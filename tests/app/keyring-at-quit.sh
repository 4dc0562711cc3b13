#!/usr/bin/env bash
# The Secret Service stuck (its daemon stopped: every call waits for D-Bus's 25 s time-out) while
# halyn looks at the keyring: SIGTERM still ends it within seconds, with status 0.
#   keyring-at-quit.sh /path/to/halyn      (run under with-xvfb.sh --wm and dbus-run-session
#     --config-file=tests/testsupport/bus-without-services.conf: a bus that starts no service, so
#     the look cannot start a second, working Secret Service beside the stopped one)
set -euo pipefail
halyn=$1

source "$(dirname "$0")/../testsupport/halyn-session.sh"

bus() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        "org.freedesktop.DBus.$1" "${@:2}"
}
activatable=$(bus ListActivatableNames | tr -s ' \n' ' ')
[ "$activatable" = " array [ org.freedesktop.DBus ] " ] \
    || fail "the session bus can start services ($activatable): run it with bus-without-services.conf"

printf halyn-test | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring=$!
# A stopped daemon ignores SIGTERM: it is killed outright before the session's own cleanup.
trap 'kill -KILL "$keyring" 2>/dev/null || true; session_cleanup' EXIT
# The process whose connection owns the Secret Service's name, "none" while nobody does.
secrets_owner() {
    local owner
    owner=$(bus GetNameOwner string:org.freedesktop.secrets 2>/dev/null | tr -d ' \n') || {
        echo none
        return
    }
    bus GetConnectionUnixProcessID "string:$owner" | awk '{ print $NF }'
}
# Fails unless the daemon started here owns the name ($1: when).
owned_by_daemon() {
    local owner
    owner=$(secrets_owner)
    [ "$owner" = "$keyring" ] || fail "the Secret Service is process $owner, not the daemon $keyring, $1"
}
gdbus wait --session --timeout 30 org.freedesktop.secrets \
    || fail "gnome-keyring-daemon did not take the Secret Service's name within 30 s"
owned_by_daemon "before the look"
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
owned_by_daemon "after the look"
grep -q "background work still under way" "$home/halyn.log" || fail "the stuck look was not left behind"
