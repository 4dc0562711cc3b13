#!/usr/bin/env bash
# keyring.sh <test> [args…]: runs the test on a session bus of its own where gnome-keyring, in a
# home of its own, holds an unlocked login keyring (the default collection).
set -euo pipefail
command -v gnome-keyring-daemon >/dev/null || { echo "keyring.sh: gnome-keyring-daemon is missing (scripts/setup.sh)" >&2; exit 1; }
command -v secret-tool >/dev/null || { echo "keyring.sh: secret-tool is missing (libsecret-tools, scripts/setup.sh)" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/run"
chmod 700 "$root/run"
export HOME="$root/home" XDG_RUNTIME_DIR="$root/run" XDG_DATA_HOME="$root/home/.local/share" \
       XDG_CONFIG_HOME="$root/home/.config"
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
