#!/usr/bin/env bash
# A meeting with a Zoom link that starts a little over two minutes ahead arrives in a calendar
# folder: the closed notch counts down to it, turns to "Join" two minutes before the start, and
# the open panel's banner joins it in the default browser (a recording stand-in).
#   meetings.sh /path/to/halyn   (under with-xvfb.sh --wm and dbus-run-session)
set -euo pipefail
halyn=$1

source "$(dirname "$0")/../testsupport/halyn-session.sh"

link="https://acme.zoom.us/j/991"
calendar="$XDG_DATA_HOME/Halyn/Calendars/work"
mkdir -p "$calendar"
echo Work >"$calendar/displayname"

# The default browser records what it is asked to open.
mkdir -p "$XDG_DATA_HOME/applications"
cat >"$home/browser.sh" <<SH
#!/bin/sh
echo "\$1" >>"$home/opened"
SH
chmod +x "$home/browser.sh"
cat >"$XDG_DATA_HOME/applications/e2e-browser.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=End to end browser
Exec=$home/browser.sh %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
DESKTOP
printf '[Default Applications]\nx-scheme-handler/https=e2e-browser.desktop\nx-scheme-handler/http=e2e-browser.desktop\n' \
    >"$XDG_CONFIG_HOME/mimeapps.list"

point_at() {
    xdotool mousemove "$(($1 - 1))" "$(($2 - 1))"
    xdotool mousemove_relative 1 1
}

# Waits (at most $2 tenths of a second) for the countdown wing to read what the pattern says.
await_countdown() {
    local answer=
    for _ in $(seq "$2"); do
        answer=$(ask "item meetingCountdown")
        [[ "$(cut -d' ' -f3- <<<"$answer")" =~ $1 ]] && return 0
        sleep 0.1
    done
    fail "the meeting wing never read $1 (item: $answer)"
}

start_halyn "$halyn"
await_panel closed

# The meeting arrives while halyn runs, as a sync tool writes it.
stamp() { date -u -d "@$1" +%Y%m%dT%H%M%SZ; }
start=$(($(date +%s) + 135))
cat >"$calendar/review.ics" <<ICS
BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Halyn end to end//EN
BEGIN:VEVENT
UID:review-e2e
DTSTAMP:$(stamp "$(date +%s)")
DTSTART:$(stamp "$start")
DTEND:$(stamp $((start + 1800)))
SUMMARY:Design review
LOCATION:$link
END:VEVENT
END:VCALENDAR
ICS

await_countdown '^[12]m$' 150
echo "the closed notch counts down to the meeting"
# Joinable 120 s before the start; the wing looks again every 15 s.
await_countdown '^Join$' 600
echo "the closed notch reads Join two minutes before the start"

[ "$(ask open)" = ok ] || fail "no panel to open"
await_panel open
point_at 960 150
answer=none
for _ in $(seq 100); do
    answer=$(ask "item meetingBannerJoin")
    [ "$answer" != none ] && break
    sleep 0.1
done
[ "$answer" != none ] || fail "no meeting banner in the open panel"
# The banner grows the panel: the click waits until it has stopped moving.
await_clickable meetingBannerJoin
point_at "$click_x" "$click_y"
xdotool click 1
for _ in $(seq 100); do
    [ -s "$home/opened" ] && break
    sleep 0.1
done
[ "$(head -n1 "$home/opened" 2>/dev/null)" = "$link" ] || fail "the banner's Join opened '$(cat "$home/opened" 2>/dev/null)'"
echo "the banner's Join opens the meeting's link"
