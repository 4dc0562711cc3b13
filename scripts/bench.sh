#!/usr/bin/env bash
# Measures the real halyn under Xvfb (1920x1080) and openbox, each run in a fresh session with a
# private home, and prints one table: every figure's median (min-max) per renderer beside its
# goal. Each case runs in every session; see tools/bench/README.md.
#   scripts/bench.sh [--quick] [--runs N] [--idle SECONDS] [--renderers "software opengl"]
#                    [--keep DIR] [--only "CASE …"] [--park "Class,…"]
#                    [--binary PATH] [--home agents|calendar|music|all]
#   --quick       2 runs and 10 s idle windows, for development
#   --only        runs only the named case functions (e.g. clipboard_at_limit)
#   --keep DIR    leaves each session's log and per-library memory (smaps) in DIR
#   --binary PATH measures that halyn (another build, e.g. main's, for a before/after) unbuilt
#   --home KIND   each session's home is filled as a user's is before halyn starts
#                 (tools/bench/home/make-home.py): "agents" an agent folder, "calendar" a
#                 calendar and reminders, "music" a playing media player with "Music in the
#                 Notch" on, "all" the three. Every figure is labelled with the home.
#   --park LIST   builds the features of these class names but never starts, shares or installs
#                 them (HALYN_BENCH_PARK): against a run without, what they cost at rest
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
bench_idle_seconds=60
renderers="software opengl"
keep=
only=
binary=
bench_home=
while [ $# -gt 0 ]; do
    case "$1" in
        --quick) runs=2; bench_idle_seconds=10 ;;
        --runs) runs=$2; shift ;;
        --idle) bench_idle_seconds=$2; shift ;;
        --renderers) renderers=$2; shift ;;
        --keep) keep=$2; shift ;;
        --only) only=$2; shift ;;
        --park) export HALYN_BENCH_PARK=$2; shift ;;
        --binary) binary=$(realpath "$2"); shift ;;
        --home)
            bench_home=$2
            [[ " agents calendar music all " == *" $bench_home "* ]] \
                || { echo "bench: --home is agents, calendar, music or all" >&2; exit 2; }
            shift ;;
        *) echo "usage: scripts/bench.sh [--quick] [--runs N] [--idle SECONDS] [--renderers LIST] [--keep DIR] [--only CASES] [--park CLASSES] [--binary PATH] [--home agents|calendar|music|all]" >&2; exit 2 ;;
    esac
    shift
done

bash scripts/setup.sh
if [ -n "$binary" ]; then
    bench_halyn=$binary
else
    bash scripts/build.sh >/dev/null
    bench_halyn=$PWD/${HALYN_BUILD_DIR:-build}/src/app/halyn
fi

source tools/bench/bench-lib.sh
for file in tools/bench/cases/*.sh; do source "$file"; done
if [ -n "$only" ]; then
    keep_case() { [[ " $only " == *" $1 "* ]]; }
    wanted=()
    for f in "${bench_cases[@]}"; do keep_case "$f" && wanted+=("$f"); done
    bench_cases=("${wanted[@]}")
    wanted=()
    for f in "${bench_idle_cases[@]}"; do keep_case "$f" && wanted+=("$f"); done
    bench_idle_cases=("${wanted[@]}")
    wanted=()
    for f in "${bench_web_cases[@]}"; do keep_case "$f" && wanted+=("$f"); done
    bench_web_cases=("${wanted[@]}")
    [ $(( ${#bench_cases[@]} + ${#bench_idle_cases[@]} + ${#bench_web_cases[@]} )) -gt 0 ] \
        || bench_fail "no case named $only"
fi

bench_work=$(mktemp -d)
# The sessions every case and the idle cases run in, and those started for one web case each.
sessions=()
web_sessions=()
bench_cleanup() {
    for n in "${sessions[@]}" "${web_sessions[@]}"; do session_stop "$n" 2>/dev/null || true; done
    [ -n "${player_pid:-}" ] && kill "$player_pid" 2>/dev/null || true
    [ -n "${dbus_pid:-}" ] && kill "$dbus_pid" 2>/dev/null || true
    if [ -n "$keep" ]; then
        mkdir -p "$keep"
        for n in "${sessions[@]}" "${web_sessions[@]}"; do
            mkdir -p "$keep/${S_RENDERER[n]}-$n"
            cp "$bench_work/s$n"/*.log "$bench_work/s$n"/*.txt "$keep/${S_RENDERER[n]}-$n/" 2>/dev/null || true
        done
    fi
    rm -rf "$bench_work"
}
trap bench_cleanup EXIT

# One session bus for every run (halyn claims no name on it).
read -r DBUS_SESSION_BUS_ADDRESS dbus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd' ')
export DBUS_SESSION_BUS_ADDRESS
# The music home's player, one for every session on that bus; it answers before the first starts.
if [ "$bench_home" = music ] || [ "$bench_home" = all ]; then
    coproc PLAYER { exec /usr/bin/python3 tools/bench/home/mpris-player.py; }
    read -r -t 20 _ <&"${PLAYER[0]}" || bench_fail "the media player did not start"
    player_pid=$PLAYER_PID
fi

# Runs alternate between the renderers, so a slower stretch of a shared machine falls on both.
n=0
for ((run = 1; run <= runs; run++)); do
    for renderer in $renderers; do
        if [ ${#bench_cases[@]} -gt 0 ] || [ ${#bench_idle_cases[@]} -gt 0 ]; then
            n=$((n + 1))
            session_start "$n" "$renderer"
            sessions+=("$n")
            session=$n
            for case_function in "${bench_cases[@]}"; do "$case_function"; done
        fi
        for case_function in "${bench_web_cases[@]}"; do
            n=$((n + 1))
            session_start "$n" "$renderer" web
            web_sessions+=("$n")
            session=$n
            "$case_function"
            session_stop "$n"
        done
        echo "bench: run $run ($renderer) done" >&2
    done
done

# Idle cases wait rather than work, so every session runs them at once.
for case_function in "${bench_idle_cases[@]}"; do
    idle_pids=()
    for n in "${sessions[@]}"; do
        (session=$n; "$case_function") &
        idle_pids+=($!)
    done
    for pid in "${idle_pids[@]}"; do wait "$pid" || exit 1; done
done

echo
echo "halyn benchmark: $runs runs per renderer, idle windows of $bench_idle_seconds s${bench_home:+, $bench_home home}"
echo "machine: $(nproc) cores, $(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)"
echo
print_table "$renderers"
