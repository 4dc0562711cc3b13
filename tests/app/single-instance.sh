#!/usr/bin/env bash
# A second halyn finds the first running: it asks it to open its panel and exits 0 without
# taking anything over; once the first has quit, the next launch runs again.
#   single-instance.sh /path/to/halyn      (run under with-xvfb.sh --wm and dbus-run-session)
set -euo pipefail
halyn=$1

source "$(dirname "$0")/../testsupport/halyn-session.sh"

start_halyn "$halyn"
await_panel closed

status=0
timeout 20 "$halyn" 2>>"$home/second.log" || status=$?
[ "$status" = 0 ] || fail "second launch exited with $status"
await_panel open
kill -0 "$halyn_pid" 2>/dev/null || fail "the first copy did not survive the second launch"
echo "a second launch opens the running copy's panel and exits 0"

kill -TERM "$halyn_pid"
wait "$halyn_pid" || fail "first copy did not quit cleanly"
start_halyn "$halyn"
await_panel closed
echo "after a quit the next launch runs"
