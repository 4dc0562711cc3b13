# Start-up: from exec to the first frame the notch drew (wall clock), and the CPU time spent by
# then (the first launch draws the closed notch first; the welcome opens it a second later).
first_frame() {
    local frame=none
    for _ in $(seq 100); do
        frame=$(ask first-frame)
        [ "$frame" != none ] && break
        sleep 0.1
    done
    [ "$frame" != none ] || bench_fail "session $session: no frame drawn"
    local wall cpu exec
    read -r wall cpu <<<"$frame"
    exec=$(tr -d . <"${S_DIR[session]}/exec")
    figure "first frame after exec (ms)" "<= 250" "$(( (wall - exec) / 1000 ))"
    figure "CPU to the first closed frame (ms)" "" "$(( cpu / 1000 ))"
    # The welcome opens the panel a second after start: record it, the first opening of a
    # session, with nothing of the open panel drawn or loaded before.
    ask record >/dev/null
}
bench_case first_frame
