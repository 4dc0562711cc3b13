#!/usr/bin/env bash
# A second halyn finds the first running: it asks it to open its panel and exits 0 without
# taking anything over; once the first has quit, the next launch runs again.
#   single-instance.sh /path/to/halyn      (run under with-xvfb.sh --wm and dbus-run-session)
set -euo pipefail
halyn=$1

source "$(dirname "$0")/../testsupport/halyn-session.sh"

# Two programs start here; on a loaded machine give each state up to 20 s.
await_state() {
    for _ in $(seq 200); do
        [ "$(ask panel)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "panel never became $1 (is $(ask panel))"
}

start_halyn "$halyn"
await_state closed

status=0
timeout 30 "$halyn" 2>>"$home/second.log" || status=$?
[ "$status" = 0 ] || fail "second launch exited with $status"
await_state open
kill -0 "$halyn_pid" 2>/dev/null || fail "the first copy did not survive the second launch"
echo "a second launch opens the running copy's panel and exits 0"

kill -TERM "$halyn_pid"
wait "$halyn_pid" || fail "first copy did not quit cleanly"
start_halyn "$halyn"
await_state closed
echo "after a quit the next launch runs"
