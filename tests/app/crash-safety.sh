#!/usr/bin/env bash
# kill -9 in the middle of a burst of changes leaves every store's file whole: started again,
# halyn loads either the old document or one the burst wrote, and sets no file aside. Every
# store with a crash case (tests/app/CrashSafetyStores.h) is checked; a clean quit at the end
# still saves. Each round kills halyn the moment one store's write begins (kill-mid-write), the
# stores in turn, while the others keep changing, and counts the writes the kill cut off. Run as
# root, a last round fills the disk in the middle of a burst.
#   crash-safety.sh /path/to/halyn-crashtest /path/to/kill-mid-write
#     (halyn with the crash cases' commands; run under with-xvfb.sh --wm and dbus-run-session)
#   CRASH_SAFETY_ROUNDS=n   rounds other than one per store
set -euo pipefail
halyn=$1
killer=$2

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

# The temporary files of writes under way beside a store's file (AtomicFile: ".<name>.XXXXXX").
temporaries() { echo "$(dirname "${file[$1]}")/.$(basename "${file[$1]}").??????"; }

# Kills halyn the moment a write of store $1 begins. The other stores' bursts run on until the
# kill; $1's burst comes last, so its write begins with theirs under way. Afterwards cut_off
# names the stores whose write the kill cut off (a temporary file left behind), and those
# files are cleared for the next round.
# $1's burst is 30 changes: a store that saves some time after its last change (the shelf, the
# clipboard) begins its write only once its burst has ended, and each of its changes waits for a
# turn of every store's change (the other rounds end within a few turns). Measured on a loaded
# 8-core machine (load 30), a turn took 70 ms: 300 changes held the shelf's round 21 s (26 s
# beside four busy loops; at -j16 past kill-mid-write's 60 s), 30 hold it 3.6 s (4.7 s). 30
# still fill the shelf's twenty and make the clipboard copy three times.
target_changes=30
kill_mid_write() {
    local target=$1 s killer_pid said= status=0
    [ -p "$home/killer" ] || mkfifo "$home/killer"
    exec {killer_fd}<>"$home/killer"
    "$killer" "$halyn_pid" 60 "${file[$target]}" >"$home/killer" 2>"$home/killer.err" &
    killer_pid=$!
    read -r -t 30 -u "$killer_fd" said || true
    [ "$said" = watching ] || fail "kill-mid-write did not start (said '$said'; running: $(kill -0 "$killer_pid" 2>/dev/null && echo yes || echo no); $(cat "$home/killer.err"))"
    # In one write, not waiting for the answers: the kill may come before them (every store took
    # a burst at the start). A write of the target's that began sooner (screen time's own flush)
    # has halyn killed already, and the commands go nowhere (no SIGPIPE for that write).
    local commands=
    for s in $stores; do
        [ "$s" = "$target" ] || commands+="burst $s $((step[$s] + 1)) $((step[$s] + 1000000))"$'\n'
    done
    commands+="burst $target $((step[$target] + 1)) $((step[$target] + target_changes))"$'\n'
    trap '' PIPE
    { printf %s "$commands" >&"${HALYN[1]}"; } 2>/dev/null || true
    trap - PIPE
    wait "$killer_pid" || fail "no kill while $target wrote: $(cat "$home/killer.err")"
    exec {killer_fd}<&-
    wait "$halyn_pid" 2>/dev/null || status=$?
    [ "$status" = 137 ] || fail "halyn ended with status $status before the kill"
    cut_off=()
    for s in $stores; do
        # shellcheck disable=SC2046 # the pattern is meant to expand
        if compgen -G "$(temporaries "$s")" >/dev/null; then
            cut_off+=("$s")
            rm -f $(temporaries "$s")
        fi
    done
}

# Starts a burst of changes in every store and returns once each file has been replaced.
burst_all() {
    local s
    for s in $stores; do
        [ "$(ask "burst $s $((step[$s] + 1)) $((step[$s] + $1))")" = ok ] || fail "no burst for $s"
    done
    # Once every file has been replaced at least once, saves are under way.
    for s in $stores; do
        for _ in $(seq 400); do
            cmp -s "$home/old-$s" "${file[$s]}" || break
            sleep 0.05
        done
        cmp -s "$home/old-$s" "${file[$s]}" && fail "$s never saved during the burst"
    done
    return 0
}

# How many saves halyn has logged as failed for want of room, over every run so far.
failed_saves() { grep -c "Halyn: saving .* failed: No space left on device" "$home/halyn.log" || true; }
# Waits until more than $1 have failed (20 s at most).
await_failed_saves() {
    for _ in $(seq 400); do
        [ "$(failed_saves)" -gt "$1" ] && return 0
        sleep 0.05
    done
    fail "no save failed on the full disk within 20 s"
}

trap 'session_unmount; session_cleanup' EXIT

# A full disk in the middle of a burst: a save that fails must leave the old file whole, never
# a cut-off one reported as saved. The data and preference folders move onto small tmpfs mounts
# that fill up mid-burst; halyn is killed while the disk is full and must load whole documents;
# then a burst while full, room again, and a clean quit must write each store's newest state.
full_disk_round() {
    if [ "$(id -u)" != 0 ]; then
        echo "full-disk round skipped: mounting a small filesystem needs root (CI runs as root)"
        return 0
    fi
    local dir s now
    local dirs=("$XDG_DATA_HOME" "$XDG_CONFIG_HOME/Halyn")
    for dir in "${dirs[@]}"; do
        cp -a "$dir" "$dir.copy"
        mount -t tmpfs -o size=16m,mode=700 tmpfs "$dir" || fail "cannot mount a tmpfs on $dir"
        session_mounts+=("$dir")
        cp -a "$dir.copy/." "$dir/"
        rm -rf "$dir.copy"
    done
    started
    check_loaded "the move to a small disk"
    burst_all 300
    local failed
    failed=$(failed_saves)
    for dir in "${dirs[@]}"; do
        dd if=/dev/zero of="$dir/filler" bs=64k 2>/dev/null || true
    done
    # The first burst has been saved by now: more changes meet the full disk.
    for s in $stores; do
        [ "$(ask "burst $s $((step[$s] + 301)) $((step[$s] + 600))")" = ok ] || fail "no burst for $s"
    done
    await_failed_saves "$failed" # killed while saves fail
    kill -KILL "$halyn_pid"
    wait "$halyn_pid" 2>/dev/null || true
    echo "full disk: killed during the burst (from steps: $(for s in $stores; do printf '%s=%s ' "$s" "${step[$s]}"; done))"

    started
    check_loaded "a kill on a full disk"
    failed=$(failed_saves)
    for s in $stores; do
        [ "$(ask "burst $s $((step[$s] + 1)) $((step[$s] + 20))")" = ok ] || fail "no burst for $s"
    done
    # The burst has run into the full disk: every change made, and a save refused.
    for s in $stores; do
        for _ in $(seq 200); do
            [ "$(ask "step $s")" = "$((step[$s] + 20))" ] && break
            sleep 0.05
        done
    done
    await_failed_saves "$failed"
    for dir in "${dirs[@]}"; do rm -f "$dir/filler"; done
    kill -TERM "$halyn_pid"
    wait "$halyn_pid" || fail "halyn did not quit cleanly"

    started
    for s in $stores; do
        now=$(ask "step $s")
        [ "$now" = "$((step[$s] + 20))" ] || fail "$s loaded step $now, not ${step[$s]} + 20, after the disk had room again"
    done
    check_loaded "room again"
    kill -TERM "$halyn_pid"
    wait "$halyn_pid" || fail "halyn did not quit cleanly"
    echo "full disk: every store kept a whole document and saved its newest once there was room"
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

read -r -a each <<<"$stores"
rounds=${CRASH_SAFETY_ROUNDS:-${#each[@]}}
own=0
cut_total=0
for round in $(seq "$rounds"); do
    started
    check_loaded "round $round's start"
    target=${each[$(((round - 1) % ${#each[@]}))]}
    kill_mid_write "$target"
    [[ " ${cut_off[*]} " == *" $target "* ]] && own=$((own + 1))
    cut_total=$((cut_total + ${#cut_off[@]}))
    echo "round $round: killed as $target began a write; writes cut off: ${cut_off[*]:-none}" \
        "(from steps: $(for s in $stores; do printf '%s=%s ' "$s" "${step[$s]}"; done))"
done

started
check_loaded "the last kill"
kill -TERM "$halyn_pid"
wait "$halyn_pid" || fail "halyn did not quit cleanly"
echo "kills that cut off the write they waited for: $own of $rounds; writes cut off in all: $cut_total"
# A kill that never lands in a write cannot find a torn file.
[ "$own" -gt 0 ] || fail "no kill landed while its store was writing"
echo "every store loads a whole document after kill -9: $stores"
full_disk_round
