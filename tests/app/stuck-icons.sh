#!/usr/bin/env bash
# A FIFO where the icon theme keeps an application's icon (a plain open() of it waits for a
# writer for good): halyn shows the Launcher, which lists the application, and Screen Time, still
# answers, and SIGTERM ends it with status 0 within seconds.
#   stuck-icons.sh /path/to/halyn      (run under with-xvfb.sh --wm and dbus-run-session)
set -euo pipefail
halyn=$1

source "$(dirname "$0")/../testsupport/halyn-session.sh"

mkdir -p "$XDG_DATA_HOME/applications" "$XDG_DATA_HOME/icons/hicolor/48x48/apps"
cat >"$XDG_DATA_HOME/applications/halyn-stuck-icon.desktop" <<'ENTRY'
[Desktop Entry]
Type=Application
Name=Stuck Icon
Exec=true
Icon=halyn-stuck-icon
ENTRY
mkfifo "$XDG_DATA_HOME/icons/hicolor/48x48/apps/halyn-stuck-icon.png"

start_halyn "$halyn"
# A halyn stopped in open() ignores SIGTERM: whatever happens, it does not outlive the test.
trap '[ -z "$halyn_pid" ] || kill -KILL "$halyn_pid" 2>/dev/null || true; session_cleanup' EXIT
await_panel closed
[ "$(ask open)" = ok ] || fail "no panel to open"
await_panel open
[ "$(ask 'tab Launcher')" != "no tab" ] || fail "no Launcher tab"
# The catalogue is read on a thread of its own: wait (20 s at most) for the application's tile,
# whose icon is then looked for.
tile=none
for _ in $(seq 200); do
    tile=$(ask "item tile_halyn-stuck-icon")
    [ "$tile" != none ] && break
    sleep 0.1
done
[ "$tile" != none ] || fail "the Launcher never listed the application"
[ "$(ask pid)" = "$halyn_pid" ] || fail "no answer after the Launcher showed"
[ "$(ask 'tab ScreenTime')" != "no tab" ] || fail "no Screen Time tab"
[ "$(ask pid)" = "$halyn_pid" ] || fail "no answer after Screen Time showed"
[ "$(ask panel)" = open ] || fail "the panel closed while the icons were read"
echo "the Launcher and Screen Time show with a FIFO for an icon"

end_by_sigterm
