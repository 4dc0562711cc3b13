# Idle: CPU ticks (1/100 s) halyn spends while nobody touches it, closed and then open.
idle_closed() {
    settle
    local before
    before=$(cpu_ticks)
    sleep "$bench_idle_seconds"
    # An empty home does nothing at rest; an agent folder nothing changes in next to nothing
    # (per minute); four bars moving at the frame-rate cap their share.
    local goal=0
    case "${bench_home:-}" in
        agents) goal="≤ $((5 * bench_idle_seconds / 60)) (5 per min)" ;;
        music | all) goal="≤ $((120 * bench_idle_seconds / 60)) (120 per min)" ;;
        calendar) goal= ;; # the meetings' 15 s and the due alerts' 30 s refresh, as specified
    esac
    figure "idle CPU ticks, ${bench_idle_seconds} s closed" "$goal" "$(( $(cpu_ticks) - before ))"
}
idle_open() {
    ask open >/dev/null
    await_panel open
    settle
    local before
    before=$(cpu_ticks)
    sleep "$bench_idle_seconds"
    figure "idle CPU ticks, ${bench_idle_seconds} s open" "" "$(( $(cpu_ticks) - before ))"
    # Left at rest, so the next idle case counts neither the closing animation nor the memory
    # release the panel runs once, 2 s after it closes.
    ask close >/dev/null
    await_panel closed
    settle 10
    sleep 3
}
bench_idle_case idle_closed
bench_idle_case idle_open
