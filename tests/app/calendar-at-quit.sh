#!/usr/bin/env bash
# A calendar file whose read never comes back (a network disk that stopped answering: read-hang,
# preloaded, holds every open of it for good) while halyn reads the calendars: SIGTERM still ends
# it within seconds, with status 0, the read left behind.
#   calendar-at-quit.sh /path/to/halyn /path/to/read-hang.so   (under with-xvfb.sh --wm and
#     dbus-run-session)
set -euo pipefail
halyn=$1
hang=$2

source "$(dirname "$0")/../testsupport/halyn-session.sh"

calendar="$XDG_DATA_HOME/Halyn/Calendars/work"
mkdir -p "$calendar"
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\nUID:stuck\r\nSUMMARY:Stuck\r\n%s\r\n%s\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
    "DTSTART:$(date -u -d '+1 hour' +%Y%m%dT%H%M00Z)" "DURATION:PT30M" >"$calendar/stuck.ics"

LD_PRELOAD=$hang READ_HANG_NAME=stuck.ics READ_HANG_REPORT=$home/read-held start_halyn "$halyn"
await_panel closed
# The meetings read the calendars as halyn starts.
for _ in $(seq 200); do
    [ -e "$home/read-held" ] && break
    sleep 0.1
done
[ -e "$home/read-held" ] || fail "the calendar file was never read"
echo "a read of the calendar file is held"
started=$(date +%s%N)
end_by_sigterm
echo "SIGTERM ended it in $((($(date +%s%N) - started) / 1000000)) ms"
grep -q "background work still under way" "$home/halyn.log" || fail "the held read was not left behind"
