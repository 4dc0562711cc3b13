#!/usr/bin/env bash
# A service's properties are followed through DBusPropertyMirror (src/platform/dbus), never by a
# PropertiesChanged subscription of the program's own: fails on any outside that folder. Other
# signals (a transaction's Finished, NameOwnerChanged) are connected directly.
# Usage: check-dbus-properties.sh [source root]
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
found=$(grep -rnE --include='*.cpp' --include='*.h' '"PropertiesChanged"' "$root/src" |
        grep -v "^$root/src/platform/dbus/" | sed "s|^$root/||")
if [ -n "$found" ]; then
    echo "PropertiesChanged followed by hand (use DBusPropertyMirror):"
    echo "$found"
    exit 1
fi
