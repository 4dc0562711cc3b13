#!/usr/bin/env bash
# kill -9 in the middle of a burst of changes leaves every store's file whole: started again,
# halyn loads either the old document or one the burst wrote, and sets no file aside. Every
# store of halyn's crash-safety table (src/app/CrashSafetyStores.cpp) is checked; a clean quit
# at the end still saves.
#   crash-safety.sh /path/to/halyn      (run under with-xvfb.sh --wm and dbus-run-session)
set -euo pipefail
halyn=$1
rounds=${CRASH_SAFETY_ROUNDS:-3}

source "$(dirname "$0")/../testsupport/halyn-session.sh"

declare -A file step
started() {
    start_halyn "$halyn"
    await_panel closed
}

# Each store's loaded step must be a whole document at or after the old one, and nothing may
# have been set aside as unreadable.
check_loaded() {
    local s now
    for s in $stores; do
        now=$(ask "step $s")
        [[ "$now" =~ ^[0-9]+$ ]] || fail "$s loaded a torn document after $1 ($now)"
        [ "$now" -ge "${step[$s]}" ] || fail "$s went back from step ${step[$s]} to $now after $1"
        if [ "$now" = "${step[$s]}" ] && [ -f "$home/old-$s" ]; then
            cmp -s "$home/old-$s" "${file[$s]}" || fail "$s holds step $now but not the old document after $1"
        fi
        ls "$(dirname "${file[$s]}")" | grep -q "$(basename "${file[$s]}").unreadable-" \
            && fail "$s set its file aside as unreadable after $1"
        step[$s]=$now
        cp "${file[$s]}" "$home/old-$s"
    done
}

started
stores=$(ask stores)
[ -n "$stores" ] || fail "no stores to check"
for s in $stores; do
    file[$s]=$(ask "file $s")
    step[$s]=0
    [ "$(ask "burst $s 1 1")" = ok ] || fail "no burst for $s"
done
kill -TERM "$halyn_pid"
wait "$halyn_pid" || fail "halyn did not quit cleanly"

for round in $(seq "$rounds"); do
    started
    check_loaded "round $round's start"
    for s in $stores; do
        [ "$(ask "burst $s $((step[$s] + 1)) $((step[$s] + 300))")" = ok ] || fail "no burst for $s"
    done
    # Once every file has been replaced at least once, saves are under way: kill now.
    for s in $stores; do
        for _ in $(seq 400); do
            cmp -s "$home/old-$s" "${file[$s]}" || break
            sleep 0.05
        done
        cmp -s "$home/old-$s" "${file[$s]}" && fail "$s never saved during the burst"
    done
    kill -KILL "$halyn_pid"
    wait "$halyn_pid" 2>/dev/null || true
    echo "round $round: killed during the burst (from steps: $(for s in $stores; do printf '%s=%s ' "$s" "${step[$s]}"; done))"
done

started
check_loaded "the last kill"
kill -TERM "$halyn_pid"
wait "$halyn_pid" || fail "halyn did not quit cleanly"
echo "every store loads a whole document after kill -9: $stores"
