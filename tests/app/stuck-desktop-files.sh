#!/usr/bin/env bash
# A FIFO named like a desktop entry in ~/.local/share/applications, one at
# ~/.config/mimeapps.list and one at ~/.local/share/mime/mime.cache (a plain open() of any waits
# for a writer for good): halyn starts
# on a first launch (the panel opens by itself, Now Playing follows), shows every tab, still
# answers, and SIGTERM ends it with status 0 within seconds.
#   stuck-desktop-files.sh /path/to/halyn      (run under with-xvfb.sh --wm and dbus-run-session)
set -euo pipefail
halyn=$1

source "$(dirname "$0")/../testsupport/halyn-session.sh"

mkdir -p "$XDG_DATA_HOME/applications" "$XDG_DATA_HOME/mime"
mkfifo "$XDG_DATA_HOME/applications/stuck.desktop" "$XDG_CONFIG_HOME/mimeapps.list" "$XDG_DATA_HOME/mime/mime.cache"
rm "$XDG_CONFIG_HOME/Halyn/defaults.json"

start_halyn "$halyn"
await_panel open
tabs=$(ask tabs)
for ((i = 0; i < tabs; i++)); do
    ask "tab $i" >/dev/null
done
[ "$(ask panel)" = open ] || fail "the panel closed while its tabs were shown"
echo "every tab shows with stuck desktop files"

end_by_sigterm
