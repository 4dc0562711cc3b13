#!/usr/bin/env bash
# CPU time of following one player for SECONDS (default 60) with a track change every 10 s:
# `halyn-media-adapter stream --micros --debounce=100` (what halyn runs) beside
# `playerctl --follow metadata`, both reading the same fake player on a private session bus
# at the same time. Prints "adapter_ms playerctl_ms adapter_start_ms playerctl_start_ms":
# on-CPU time of every thread of each (/proc/PID/task/*/schedstat; both talk D-Bus on a thread
# of their own besides the main one) over the whole run, and over its first 5 s (start-up and
# the first line, before the first track change).
#   tools/bench/media-adapter-cpu.sh [SECONDS]   (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
build=${HALYN_BUILD_DIR:-build}
adapter=$build/src/app/halyn-media-adapter
player=$build/tests/tools/media-adapter/bench-mpris-player
command -v playerctl >/dev/null || { echo "media-adapter-cpu: playerctl is not installed" >&2; exit 1; }

read -r DBUS_SESSION_BUS_ADDRESS dbus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd' ')
export DBUS_SESSION_BUS_ADDRESS
pids=()
cleanup() { kill "${pids[@]}" "$dbus_pid" 2>/dev/null || true; }
trap cleanup EXIT

on_cpu_ms() { cat /proc/"$1"/task/*/schedstat | awk '{ns += $1} END {printf "%d", ns / 1e6}'; }

coproc PLAYER { QT_QPA_PLATFORM=offscreen exec "$player" "$((seconds + 5))" 10; }
pids+=("$PLAYER_PID")
read -r ready <&"${PLAYER[0]}"
[ "$ready" = ready ] || { echo "media-adapter-cpu: the fake player did not start" >&2; exit 1; }

"$adapter" stream --micros --debounce=100 >/dev/null &
adapter_pid=$!
pids+=("$adapter_pid")
playerctl --follow metadata >/dev/null &
playerctl_pid=$!
pids+=("$playerctl_pid")

sleep 5
adapter_start=$(on_cpu_ms "$adapter_pid")
playerctl_start=$(on_cpu_ms "$playerctl_pid")
sleep "$((seconds - 5))"
echo "$(on_cpu_ms "$adapter_pid") $(on_cpu_ms "$playerctl_pid") $adapter_start $playerctl_start"
