#!/usr/bin/env bash
# keyring.sh <test> [args…]: runs the test on a session bus of its own where gnome-keyring, in a
# home of its own, holds an unlocked login keyring (the default collection); no display, so
# an unlock prompt fails at once.
set -euo pipefail
command -v gnome-keyring-daemon >/dev/null || { echo "keyring.sh: gnome-keyring-daemon is missing (scripts/setup.sh)" >&2; exit 1; }
command -v secret-tool >/dev/null || { echo "keyring.sh: secret-tool is missing (libsecret-tools, scripts/setup.sh)" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/run"
chmod 700 "$root/run"
# No desktop: an unlock prompt cannot show (gcr-prompter fails at once instead of waiting).
unset DISPLAY WAYLAND_DISPLAY
export HOME="$root/home" XDG_RUNTIME_DIR="$root/run" XDG_DATA_HOME="$root/home/.local/share" \
       XDG_CONFIG_HOME="$root/home/.config"
# Where the daemon keeps its keyrings, for a test that starts another daemon on them (the test
# main points the XDG folders elsewhere).
export HALYN_TEST_KEYRINGS="$XDG_DATA_HOME"
exec dbus-run-session -- bash -c '
  printf halyn-test | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
  keyring=$!
  for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
         org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; then
      break
    fi
    sleep 0.1
  done
  status=0
  "$@" || status=$?
  kill "$keyring" 2>/dev/null || true
  wait "$keyring" 2>/dev/null || true
  exit $status
' keyring "$@"
