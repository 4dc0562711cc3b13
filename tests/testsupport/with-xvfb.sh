#!/usr/bin/env bash
# Runs a command on its own Xvfb server (1920x1080), optionally with openbox managing windows,
# and stops both afterwards. The command's exit status is returned.
#   with-xvfb.sh [--wm] command args...
set -euo pipefail
wm=0
if [ "${1:-}" = "--wm" ]; then wm=1; shift; fi

dir=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$dir"
}
trap cleanup EXIT

# -displayfd lets the server pick a free display, so parallel tests never collide.
mkfifo "$dir/display"
Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp -noreset 9>"$dir/display" 2>"$dir/xvfb.log" &
pids+=($!)
if ! read -r -t 20 number <"$dir/display"; then
    echo "with-xvfb: Xvfb did not start" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$number"
export QT_QPA_PLATFORM=xcb

if [ "$wm" = 1 ]; then
    # openbox names itself on the root window long before it takes map requests, and one that
    # comes in between is lost: the window never shows. It runs the --startup command once it
    # has set up, so that is what is waited for; a test never goes on without it.
    openbox --sm-disable --startup "touch $dir/wm-ready" >"$dir/openbox.log" 2>&1 &
    pids+=($!)
    deadline=$((SECONDS + 60))
    until [ -e "$dir/wm-ready" ]; do
        if ! kill -0 "${pids[-1]}" 2>/dev/null || ((SECONDS >= deadline)); then
            echo "with-xvfb: openbox did not start" >&2
            cat "$dir/openbox.log" >&2
            exit 1
        fi
        sleep 0.1
    done
fi

status=0
"$@" || status=$?
exit "$status"
