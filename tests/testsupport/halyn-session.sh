# Sourced by the end-to-end scripts that drive halyn through its test hooks (HALYN_TEST_HOOKS):
# a private home whose XDG folders say "not the first launch", one running halyn on a coprocess,
# and the questions the scripts ask it. On exit, everything started here is stopped and halyn's
# log is shown.
#   source halyn-session.sh
#   start_halyn /path/to/halyn; await_panel closed; ask 'menu Launch at Login'; fail "..."; end_by_sigterm
# Processes a script starts itself go into session_pids, to be stopped on exit as well.

home=$(mktemp -d)
session_pids=()
# halyn saves on its way out, into the home removed here: each process is stopped and waited
# for first. One still running 30 s after SIGTERM fails the test (a quit that never ends is a
# fault of its own), and is killed so that the test still ends.
session_cleanup() {
    local pid pids=() stuck=()
    if [ -n "${HALYN_PID:-}" ]; then pids+=("$HALYN_PID"); fi
    pids+=("${session_pids[@]}")
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    local deadline=$((SECONDS + 30))
    for pid in "${pids[@]}"; do
        while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.05; done
        if kill -0 "$pid" 2>/dev/null; then
            stuck+=("$(ps -o args= -p "$pid" 2>/dev/null || echo "$pid")")
            kill -KILL "$pid" 2>/dev/null || true
        fi
    done
    [ -f "$home/halyn.log" ] && cat "$home/halyn.log" >&2
    rm -rf "$home"
    if [ "${#stuck[@]}" -gt 0 ]; then
        echo "FAIL: still running 30 s after SIGTERM: ${stuck[*]}" >&2
        exit 1
    fi
}
trap session_cleanup EXIT

# Mounts a script makes (a small tmpfs as a full disk, a read-only bind): its exit trap runs
# session_unmount, which kills halyn first, then session_cleanup. A lazy unmount takes the
# mounts inside along.
session_mounts=()
session_unmount() {
    if [ -n "${HALYN_PID:-}" ]; then kill -KILL "$HALYN_PID" 2>/dev/null || true; fi
    local dir
    for dir in "${session_mounts[@]}"; do umount -l "$dir" 2>/dev/null || true; done
}

export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
# Its own runtime folder, so sessions running side by side never meet on the instance lock.
export XDG_RUNTIME_DIR=$home/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/Halyn"
# Not the first launch: the welcome would open the panel by itself.
echo '{"hasLaunchedBefore":true}' >"$XDG_CONFIG_HOME/Halyn/defaults.json"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts halyn with its commands on stdin; its pid is in halyn_pid. Words before the program
# (`start_halyn nohup /path/to/halyn`) start it through another command that execs it.
start_halyn() {
    coproc HALYN { HALYN_TEST_HOOKS=1 exec "$@" 2>>"$home/halyn.log"; }
    halyn_pid=$HALYN_PID
}

ask() {
    echo "$1" >&"${HALYN[1]}"
    local answer
    # Generous: on a loaded machine a store's save can hold halyn's main thread for seconds.
    read -r -t 30 answer <&"${HALYN[0]}" || fail "no answer to '$1'"
    echo "$answer"
}

# Waits (10 s at most) for halyn to end after $1, and fails unless it ended with status 0.
await_exit() {
    for _ in $(seq 100); do
        kill -0 "$halyn_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$halyn_pid" 2>/dev/null && fail "still running 10 s after $1"
    local status=0
    wait "$halyn_pid" || status=$?
    halyn_pid=
    HALYN_PID=
    [ "$status" = 0 ] || fail "exit status $status after $1"
}

# Sends halyn SIGTERM and fails unless it ends within 10 s with status 0.
end_by_sigterm() {
    kill -TERM "$halyn_pid"
    await_exit SIGTERM
    echo "SIGTERM ends it"
}

# Waits up to 20 s for the first panel to reach a state (a loaded machine can take seconds).
await_panel() {
    for _ in $(seq 200); do
        [ "$(ask panel)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "panel never became $1 (is $(ask panel))"
}

# Opens the panel on the tab $1 (the pointer over it keeps it open) and clicks into its item $2,
# once it takes the click.
click_into() {
    [ "$(ask open)" = ok ] || fail "no panel to open"
    await_panel open
    xdotool mousemove 960 150
    [ "$(ask "tab $1")" != "no tab" ] || fail "no $1 tab"
    await_clickable "$2"
    xdotool mousemove "$click_x" "$click_y" click 1
}

# Waits (20 s at most: a module is built across frames, which a loaded machine spreads over
# seconds) until halyn says its item named $1 takes a click (the hook `clickable`: its module
# shown in its place, the item enabled, the outline still and the centre on the drawn body, as
# without a compositor the window takes clicks only where it has drawn), then sets click_x and
# click_y to that centre.
await_clickable() {
    local answer=
    for _ in $(seq 200); do
        answer=$(ask "clickable $1")
        [[ "$answer" =~ ^[0-9]+\ [0-9]+$ ]] && break
        sleep 0.1
    done
    [[ "$answer" =~ ^[0-9]+\ [0-9]+$ ]] || fail "$1 never took a click ($answer; outline: $(ask outline))"
    read -r click_x click_y <<<"$answer"
}
