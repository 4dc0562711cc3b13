# The benchmark's machinery, sourced by scripts/bench.sh: sessions (each its own Xvfb with
# openbox, a private HOME and one halyn driven through its test hooks), the figures the cases
# record, and the table. Cases live in cases/*.sh; see tools/bench/README.md.

# ---- sessions -------------------------------------------------------------------------------
# A session is a number; its state lives in these arrays and in $bench_work/s<n>/.
declare -a S_RENDERER S_PID S_IN S_OUT S_HELPERS S_DIR S_DISPLAY S_PULSE
# The session a case runs against.
session=

bench_fail() { echo "bench: $*" >&2; exit 1; }

# Reads the scene graph's environment for a renderer name.
renderer_env() {
    case "$1" in
        software) echo software ;;
        opengl) echo rhi ;;
        *) bench_fail "unknown renderer $1" ;;
    esac
}

# Starts session $1 with renderer $2: a fresh X server and window manager, a private home with
# nothing in it (so halyn greets as on its very first launch), and halyn with its hooks on.
# With "web" as $3, the weather's services answer from a local server of the session's own
# (tools/bench/home/web-server.py, its requests in web.log) instead of the build's hosts.
session_start() {
    local n=$1 renderer=$2 dir=$bench_work/s$1 web=
    mkdir -p "$dir/home"
    S_DIR[n]=$dir
    S_RENDERER[n]=$renderer
    mkfifo "$dir/display" "$dir/in" "$dir/out"
    Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp -noreset 9>"$dir/display" 2>"$dir/xvfb.log" &
    local helpers=$!
    local number
    read -r -t 20 number <"$dir/display" || bench_fail "Xvfb did not start ($(cat "$dir/xvfb.log"))"
    S_DISPLAY[n]=:$number
    DISPLAY=:$number openbox --sm-disable >"$dir/openbox.log" 2>&1 &
    helpers+=" $!"
    S_HELPERS[n]=$helpers
    for _ in $(seq 100); do
        DISPLAY=:$number xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    # Read-write opens never block, and keep the pipes open between commands.
    local in out
    exec {in}<>"$dir/in" {out}<>"$dir/out"
    S_IN[n]=$in
    S_OUT[n]=$out
    local home=$dir/home
    if [ -n "${bench_home:-}" ]; then
        /usr/bin/python3 tools/bench/home/make-home.py "$home" "$bench_home" \
            || bench_fail "could not fill the $bench_home home"
    fi
    # A sound server of the session's own (a null sink), as a desktop has one: the HUD stays
    # subscribed to it for the whole run.
    mkdir -p "$home/runtime/pulse" && chmod 700 "$home/runtime"
    # Off the shared session bus: there each server claims org.PulseAudio1, and every one after
    # the first would exit at start, leaving its session without sound.
    env -u DBUS_SESSION_BUS_ADDRESS HOME=$home XDG_RUNTIME_DIR=$home/runtime PULSE_RUNTIME_PATH=$home/runtime/pulse \
        pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --log-target=stderr \
        -L "module-null-sink sink_name=bench_null" \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$home/runtime/pulse/native" \
        >"$dir/pulse.log" 2>&1 </dev/null &
    S_HELPERS[n]+=" $!"
    S_PULSE[n]=unix:$home/runtime/pulse/native
    local sound=
    for _ in $(seq 100); do
        PULSE_SERVER=${S_PULSE[n]} pactl info >/dev/null 2>&1 && { sound=1; break; }
        sleep 0.1
    done
    [ -n "$sound" ] || bench_fail "session $n: its sound server did not start ($dir/pulse.log)"
    if [ "${3:-}" = web ]; then
        /usr/bin/python3 tools/bench/home/web-server.py >"$dir/web.log" 2>"$dir/web-errors.log" </dev/null &
        S_HELPERS[n]+=" $!"
        local port=
        for _ in $(seq 200); do
            port=$(head -n 1 "$dir/web.log")
            [ -n "$port" ] && break
            sleep 0.1
        done
        [ -n "$port" ] || bench_fail "the web server did not start ($(cat "$dir/web-errors.log"))"
        web=http://127.0.0.1:$port
    fi
    (
        export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
            XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/runtime PULSE_SERVER=${S_PULSE[n]}
        mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
        export DISPLAY=:$number QT_QPA_PLATFORM=xcb HALYN_TEST_HOOKS=1
        if [ -n "$web" ]; then export HALYN_BENCH_WEB=$web; else unset HALYN_BENCH_WEB; fi
        export QT_QUICK_BACKEND
        QT_QUICK_BACKEND=$(renderer_env "$renderer")
        echo "$EPOCHREALTIME" >"$dir/exec"
        exec "$bench_halyn"
    ) <"$dir/in" >"$dir/out" 2>"$dir/halyn.log" &
    S_PID[n]=$!
}

session_stop() {
    local n=$1
    [ -n "${S_PID[n]:-}" ] || return 0
    kill "${S_PID[n]}" 2>/dev/null || true
    wait "${S_PID[n]}" 2>/dev/null || true
    local pid
    for pid in ${S_HELPERS[n]}; do kill "$pid" 2>/dev/null || true; done
    for pid in ${S_HELPERS[n]}; do wait "$pid" 2>/dev/null || true; done
    exec {S_IN[n]}>&- {S_OUT[n]}>&-
    S_PID[n]=
}

# ask COMMAND: halyn's answer to one test-hook command in the current session.
ask() {
    echo "$1" >&"${S_IN[session]}"
    local answer
    read -r -t 10 answer <&"${S_OUT[session]}" || bench_fail "session $session: no answer to '$1' (log: ${S_DIR[session]}/halyn.log)"
    echo "$answer"
}

# await_panel STATE [SECONDS]: waits for the first panel to become open or closed.
await_panel() {
    local tries=$(( ${2:-5} * 10 ))
    for _ in $(seq "$tries"); do
        [ "$(ask panel)" = "$1" ] && return 0
        sleep 0.1
    done
    bench_fail "session $session: panel never became $1"
}

# settle [SECONDS]: waits until the first panel has drawn no new frame for 0.3 s (at most
# SECONDS, default 3), so what the last change set moving has come to rest.
settle() {
    local limit=$(( ${1:-3} * 10 )) last=-1 still=0 count
    ask record >/dev/null
    for _ in $(seq "$limit"); do
        sleep 0.1
        count=$(ask frames | cut -d' ' -f1)
        if [ "$count" = "$last" ]; then
            still=$((still + 1))
            [ "$still" -ge 3 ] && return 0
        else
            still=0
            last=$count
        fi
    done
    # Still moving at the limit: go on all the same (a failed test here ended the benchmark).
    return 0
}

halyn_pid() { echo "${S_PID[session]}"; }

# Resident memory of halyn, in MB.
rss_mb() { awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$(halyn_pid)/status"; }
# The part of it that is halyn's own (heap, script heap, other anonymous memory), in MB: the rest
# is pages of files (libraries, data) that the kernel can drop and read again.
rss_anon_mb() { awk '/^RssAnon:/ {printf "%.1f", $2 / 1024}' "/proc/$(halyn_pid)/status"; }

# CPU ticks (user + system, every thread) halyn has used so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$(halyn_pid)/stat"; }

# thread_ticks NAME: CPU ticks halyn's threads of that name have used so far.
thread_ticks() {
    local t total=0
    for t in /proc/"$(halyn_pid)"/task/*; do
        [ "$(cat "$t/comm" 2>/dev/null)" = "$1" ] || continue
        total=$((total + $(awk '{print $14 + $15}' "$t/stat")))
    done
    echo "$total"
}

# pactl_session ARGS...: pactl against the current session's sound server.
pactl_session() { PULSE_SERVER=${S_PULSE[session]} pactl "$@"; }

# Resident and private memory per mapped file (kB, largest resident first): what a figure is
# made of. Private is what halyn alone holds; the rest of a library's pages are shared.
rss_by_mapping() {
    awk '/^[0-9a-f]+-[0-9a-f]+ / {name = $6 == "" ? "[anonymous]" : $6}
         /^Rss:/ {rss[name] += $2}
         /^Private_(Clean|Dirty):/ {own[name] += $2}
         END {for (n in rss) if (rss[n] > 0) print rss[n], own[n] + 0, n}' "/proc/$(halyn_pid)/smaps" | sort -rn
}

# ---- figures --------------------------------------------------------------------------------
# figure LABEL GOAL VALUE: one reading of a figure in the current session. The table shows,
# per renderer, the median, minimum and maximum of the readings, beside the goal ("" for none).
figure() {
    [ -n "$3" ] || bench_fail "session $session: no value for $1"
    printf '%s\t%s\t%s\t%s\n' "${S_RENDERER[session]}" "${bench_home:+[$bench_home home] }$1" "$2" "$3" >>"$bench_work/figures"
}

# percentile P VALUES: the P-th percentile (nearest rank) of comma-separated VALUES.
percentile() {
    tr ',' '\n' <<<"$2" | sort -g | awk -v p="$1" '{v[NR] = $1} END {
        if (NR == 0) {print "-"; exit}
        r = int((p * NR + 99) / 100); if (r < 1) r = 1; print v[r]}'
}

# frame_figures NAME: records p50, p95 and max of the interval and render time of the
# frames the first panel drew since `record`.
frame_figures() {
    local name=$1 count intervals renders
    read -r count intervals renders <<<"$(ask frames)"
    [ "$intervals" = "-" ] && intervals=0
    figure "$name: frames" "" "$count"
    figure "$name: interval p50 (ms)" "" "$(percentile 50 "$intervals")"
    figure "$name: interval p95 (ms)" "" "$(percentile 95 "$intervals")"
    figure "$name: interval max (ms)" "${3:-}" "$(percentile 100 "$intervals")"
    figure "$name: render p50 (ms)" "" "$(percentile 50 "$renders")"
    figure "$name: render p95 (ms)" "${2:-}" "$(percentile 95 "$renders")"
    figure "$name: render max (ms)" "" "$(percentile 100 "$renders")"
}

# ---- cases ----------------------------------------------------------------------------------
# bench_case FUNCTION: a case run in each session in turn, with nothing else running.
# bench_idle_case FUNCTION: a case run in every session at once (it only waits and counts).
# bench_web_case FUNCTION: a case run after each run's others in a session started for it alone
# with the local web server ("web" above), stopped after it: a launch welcomes only once, so a
# case about the welcome with the web cannot share rss_closed's session.
declare -a bench_cases bench_idle_cases bench_web_cases
bench_case() { bench_cases+=("$1"); }
bench_idle_case() { bench_idle_cases+=("$1"); }
bench_web_case() { bench_web_cases+=("$1"); }

# ---- the table ------------------------------------------------------------------------------
print_table() {
    local renderers=$1
    awk -F'\t' -v renderers="$renderers" '
        function stats(list,   n, v, i, j, t, med) {
            n = split(list, v, " ")
            for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) {t = v[j]; v[j] = v[j - 1]; v[j - 1] = t}
            med = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
            return sprintf("%g (%g-%g)", med, v[1], v[n])
        }
        {
            if (!($2 in seen)) {seen[$2] = 1; order[++rows] = $2}
            if ($3 != "") goal[$2] = $3
            values[$1, $2] = values[$1, $2] " " $4
        }
        END {
            nr = split(renderers, r, " ")
            header = sprintf("| %-44s | %-8s |", "figure", "goal")
            rule = sprintf("|%s|%s|", "----------------------------------------------", "----------")
            for (i = 1; i <= nr; i++) {
                header = header sprintf(" %-26s |", r[i] " median (min-max)")
                rule = rule "----------------------------|"
            }
            print header; print rule
            for (k = 1; k <= rows; k++) {
                line = sprintf("| %-44s | %-8s |", order[k], goal[order[k]])
                for (i = 1; i <= nr; i++) {
                    list = values[r[i], order[k]]
                    line = line sprintf(" %-26s |", list == "" ? "-" : stats(substr(list, 2)))
                }
                print line
            }
        }' "$bench_work/figures"
}
