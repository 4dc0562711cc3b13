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

# clipboard_offer FILE: a foreground xclip in the session owns CLIPBOARD with the picture until
# the next one takes it over (then it exits by itself). Prints its pid.
clipboard_offer() {
    DISPLAY=${S_DISPLAY[session]} xclip -quiet -selection clipboard -t image/png -i "$1" >/dev/null 2>&1 &
    echo $!
}

# clipboard_await SEEN: waits until the history has read a change after SEEN; prints the new
# "<entries> <changes seen>". The slowest answer meanwhile (ms) goes to $bench_work/clipboard-slowest:
# an answer waits for halyn's main thread, so it shows how long the copy kept that thread busy.
clipboard_await() {
    local state asked slowest=0 took
    for _ in $(seq 200); do
        asked=$EPOCHREALTIME
        state=$(ask clipboard)
        took=$(awk -v a="$EPOCHREALTIME" -v b="$asked" 'BEGIN {printf "%.0f", (a - b) * 1000}')
        [ "$took" -gt "$slowest" ] && slowest=$took
        echo "$slowest" >"$bench_work/clipboard-slowest"
        [ "${state#* }" != "$1" ] && [ "${state#* }" != busy ] && { echo "$state"; return 0; }
        sleep 0.01
    done
    bench_fail "session $session: the clipboard history never took the picture"
}

# CPU time (µs, every thread) halyn has used so far.
cpu_micros() {
    local total=0 t
    for t in /proc/"$(halyn_pid)"/task/*/schedstat; do
        total=$((total + $(cut -d' ' -f1 "$t")))
    done
    echo $((total / 1000))
}

clipboard_at_limit() {
    local pictures state seen before owner i start cpu
    pictures=$(clipboard_pictures)
    state=$(ask clipboard)
    seen=${state#* }
    before=$(rss_mb)
    for i in $(seq 50); do
        owner=$(clipboard_offer "$pictures/$i.png")
        state=$(clipboard_await "$seen")
        seen=${state#* }
    done
    [ "${state%% *}" = 50 ] || bench_fail "session $session: the history holds ${state%% *} entries, not 50"
    sleep 2 # the 0.8 s save and the allocator settle
    figure "clipboard: RSS added by 50 pictures (MB)" "<= 10" \
        "$(awk -v a="$(rss_mb)" -v b="$before" 'BEGIN {printf "%.1f", a - b}')"

    start=$EPOCHREALTIME
    cpu=$(cpu_micros)
    owner=$(clipboard_offer "$pictures/51.png")
    state=$(clipboard_await "$seen")
    figure "clipboard: one more copy, until stored (ms)" "<= 150" \
        "$(awk -v a="$EPOCHREALTIME" -v b="$start" 'BEGIN {printf "%.0f", (a - b) * 1000}')"
    # The same without xclip's start and the await loop: from Qt's report of the change to the
    # history's new entry, timed inside halyn.
    figure "clipboard: one more copy, from the change to stored, in halyn (ms)" "" "$(ask clipboard-latency)"
    figure "clipboard: one more copy, CPU (ms)" "<= 50" "$(( ($(cpu_micros) - cpu) / 1000 ))"
    figure "clipboard: one more copy, slowest answer of the main thread (ms)" "<= 50" \
        "$(cat "$bench_work/clipboard-slowest")"
    kill "$owner" 2>/dev/null || true
}
bench_case clipboard_at_limit
