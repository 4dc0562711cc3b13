#!/usr/bin/python3
# Fills a benchmark session's private home as a user's own is filled, before halyn starts:
#   make-home.py HOME agents|calendar|music|all
# - agents: a coding agent's folder: three projects, two transcripts each (200 lines), last
#   written two hours ago, so nothing is running or changing;
# - calendar: a calendar of 300 events over four months around today and two reminder lists of
#   150 to-dos each (vdir folders, one iCalendar file per item);
# - music: "Music in the Notch" on (the benchmark starts a playing media player);
# - all: the three together.
import json
import os
import sys
import time
import uuid
from datetime import datetime, timedelta, timezone

home = sys.argv[1]
kind = sys.argv[2]
if kind not in ("agents", "calendar", "music", "all"):
    sys.exit("make-home.py: the kind is agents, calendar, music or all")
data = os.path.join(home, "data", "Halyn")
config = os.path.join(home, "config", "Halyn")
two_hours_ago = time.time() - 7200


def write(path, text, mtime=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    if mtime:
        os.utime(path, (mtime, mtime))


for p in range(3 if kind in ("agents", "all") else 0):
    project = os.path.join(home, ".claude", "projects", f"-home-user-src-project{p}")
    for s in range(2):
        lines = []
        for i in range(200):
            role = "user" if i % 2 == 0 else "assistant"
            lines.append(json.dumps({
                "cwd": f"/home/user/src/project{p}", "type": role, "sessionId": f"s{p}{s}",
                "timestamp": datetime.fromtimestamp(two_hours_ago - (200 - i) * 30, timezone.utc).isoformat(),
                "message": {"role": role, "content": [{"type": "text", "text": f"Step {i} of the work " * 8}],
                            "usage": {"input_tokens": 1000 + i, "output_tokens": 40}},
            }))
        write(os.path.join(project, f"{uuid.uuid4()}.jsonl"), "\n".join(lines) + "\n", two_hours_ago)

calendars = kind in ("calendar", "all")
now = datetime.now(timezone.utc).replace(minute=0, second=0, microsecond=0)
stamp = now.strftime("%Y%m%dT%H%M%SZ")
calendar = os.path.join(data, "Calendars", "work")
if calendars:
    write(os.path.join(calendar, "displayname"), "Work\n")
    write(os.path.join(calendar, "color"), "#3A7BD5\n")
for i in range(300 if calendars else 0):
    uid = str(uuid.uuid4())
    start = now + timedelta(days=i % 120 - 60, hours=(i * 7) % 10 - 2)
    end = start + timedelta(minutes=30 + (i % 4) * 15)
    write(os.path.join(calendar, uid + ".ics"), "\r\n".join([
        "BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//bench//home//EN", "BEGIN:VEVENT",
        f"UID:{uid}", f"DTSTAMP:{stamp}", f"DTSTART:{start.strftime('%Y%m%dT%H%M%SZ')}",
        f"DTEND:{end.strftime('%Y%m%dT%H%M%SZ')}", f"SUMMARY:Meeting {i}",
        "END:VEVENT", "END:VCALENDAR", ""]))

for name in ("Inbox", "Home") if calendars else ():
    folder = os.path.join(data, "Reminders", name.lower())
    write(os.path.join(folder, "displayname"), name + "\n")
    for i in range(150):
        uid = str(uuid.uuid4())
        fields = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//bench//home//EN", "BEGIN:VTODO",
                  f"UID:{uid}", f"DTSTAMP:{stamp}", f"SUMMARY:{name} task {i}"]
        if i % 3:
            fields.append(f"DUE:{(now + timedelta(days=i % 40 - 10)).strftime('%Y%m%dT%H%M%SZ')}")
        if i % 10 == 0:
            fields += ["STATUS:COMPLETED", f"COMPLETED:{stamp}"]
        fields += ["END:VTODO", "END:VCALENDAR", ""]
        write(os.path.join(folder, uid + ".ics"), "\r\n".join(fields))

if kind in ("music", "all"):
    write(os.path.join(config, "defaults.json"), json.dumps({"showMusicInNotch": True}) + "\n")
