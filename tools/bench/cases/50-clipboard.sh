# The clipboard history at its limit (50 entries, all pictures): the memory the history adds,
# and what one more copy costs halyn. Another client (xclip) owns the clipboard each time.

# Fifty-one distinct screenshot-sized pictures, made once per benchmark.
clipboard_pictures() {
    local dir=$bench_work/pictures i
    [ -f "$dir/51.png" ] && { echo "$dir"; return; }
    mkdir -p "$dir"
    for i in $(seq 51); do
        convert -size 1920x1080 "gradient:#1e3a5f-#f08a4b" \
            \( -size 1920x240 xc: -seed "$i" +noise Random \) -geometry "+0+$((i * 15))" -composite \
            "$dir/$i.png"
    done
    echo "$dir"
}

# xclip -quiet prints "Waiting for selection requests" the moment it takes the selection over,
# which is when another client's copy happens. A reader of the session's own (one for the whole
# session, ended with it) stamps each line with the time it arrived.
clipboard_messages() {
    [ -n "${CLIP_STAMPER[session]:-}" ] && return 0
    local pipe=$bench_work/xclip-$session
    mkfifo "$pipe" "$bench_work/idle-$session"
    (
        exec <>"$pipe"
        while IFS= read -r line; do echo "${EPOCHREALTIME/./} $line"; done
    ) >>"$pipe.log" &
    CLIP_STAMPER[session]=$!
    S_HELPERS[session]+=" $!"
    # Nothing is ever written here: waiting to read it is a pause without a process.
    exec {CLIP_IDLE[session]}<>"$bench_work/idle-$session"
}
declare -a CLIP_STAMPER CLIP_IDLE

# clipboard_offer FILE: a foreground xclip in the session owns CLIPBOARD with the picture until
# the next one takes it over (then it exits by itself). Sets $owner to its pid.
clipboard_offer() {
    DISPLAY=${S_DISPLAY[session]} xclip -quiet -selection clipboard -t image/png -i "$1" \
        >/dev/null 2>"$bench_work/xclip-$session" &
    owner=$!
}

# Microseconds of the wall clock, without a process.
now_micros() { echo $((10#${EPOCHREALTIME/./})); }

# owned_since MICROS: when (µs) an xclip launched after MICROS said it took the selection; "".
owned_since() {
    awk -v t="$1" '$1 >= t && $2 " " $3 " " $4 " " $5 == "Waiting for selection requests," {print $1; exit}' \
        "$bench_work/xclip-$session.log"
}

# clipboard_await SEEN: waits until the history has read a change after SEEN; sets $state to the
# new "<entries> <changes seen>" and $slowest to the slowest answer meanwhile (ms): an answer
# waits for halyn's main thread, so it shows how long the copy kept that thread busy. No process
# is started per question.
clipboard_await() {
    local asked took n
    slowest=0
    for ((n = 0; n < 1000; n++)); do
        asked=$(now_micros)
        echo clipboard >&"${S_IN[session]}"
        read -r -t 10 state <&"${S_OUT[session]}" || bench_fail "session $session: no answer to 'clipboard'"
        took=$(( ($(now_micros) - asked) / 1000 ))
        [ "$took" -gt "$slowest" ] && slowest=$took
        [ "${state#* }" != "$1" ] && [ "${state#* }" != busy ] && return 0
        read -r -t 0.01 -u "${CLIP_IDLE[session]}" || true
    done
    bench_fail "session $session: the clipboard history never took the picture"
}

# CPU time (µs, every thread) halyn has used so far.
cpu_micros() {
    awk '{total += $1} END {printf "%.0f", total / 1000}' /proc/"$(halyn_pid)"/task/*/schedstat
}

clipboard_at_limit() {
    local pictures seen before i start cpu state owner owned_at slowest stored cpu_after
    pictures=$(clipboard_pictures)
    clipboard_messages
    # The baseline once the panel has closed and its memory was given back (2 s after closing):
    # a first launch's welcome opens it about a second after start and closes it after 7 s idle.
    local launched n=0
    # The session's launcher notes the launch just before it starts halyn.
    while [ ! -s "${S_DIR[session]}/exec" ] && [ $((n++)) -lt 100 ]; do
        read -r -t 0.1 -u "${CLIP_IDLE[session]}" || true
    done
    launched=$(tr -d . <"${S_DIR[session]}/exec")
    while [ $(( $(now_micros) - launched )) -lt 12000000 ]; do
        read -r -t 0.2 -u "${CLIP_IDLE[session]}" || true
    done
    await_panel closed 20
    sleep 3
    state=$(ask clipboard)
    seen=${state#* }
    before=$(rss_mb)
    for i in $(seq 50); do
        clipboard_offer "$pictures/$i.png"
        clipboard_await "$seen"
        seen=${state#* }
    done
    [ "${state%% *}" = 50 ] || bench_fail "session $session: the history holds ${state%% *} entries, not 50"
    sleep 2 # the 0.8 s save and the allocator settle
    figure "clipboard: RSS added by 50 pictures (MB)" "<= 10" \
        "$(awk -v a="$(rss_mb)" -v b="$before" 'BEGIN {printf "%.1f", a - b}')"

    cpu=$(cpu_micros)
    start=$(now_micros)
    clipboard_offer "$pictures/51.png"
    clipboard_await "$seen"
    stored=$(now_micros)
    cpu_after=$(cpu_micros)
    owned_at=$(owned_since "$start")
    [ -n "$owned_at" ] || bench_fail "session $session: xclip never said it took the selection"
    # From the moment xclip owns the selection: what halyn takes to hear of the copy, read it and
    # store it (the await loop notices within one question, about a millisecond).
    figure "clipboard: one more copy, until stored (ms)" "<= 150" $(( (stored - owned_at) / 1000 ))
    # The same from xclip's launch: adds xclip's own start and reading of its file.
    figure "clipboard: one more copy, from xclip's launch to stored (ms)" "" $(( (stored - start) / 1000 ))
    # Timed inside halyn: from Qt's report of the change to the history's new entry.
    figure "clipboard: one more copy, from the change to stored, in halyn (ms)" "" "$(ask clipboard-latency)"
    figure "clipboard: one more copy, CPU (ms)" "<= 50" "$(( (cpu_after - cpu) / 1000 ))"
    figure "clipboard: one more copy, slowest answer of the main thread (ms)" "<= 50" "$slowest"
    kill "$owner" 2>/dev/null || true
}
bench_case clipboard_at_limit
