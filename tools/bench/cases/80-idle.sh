# Idle: CPU ticks (1/100 s) halyn spends while nobody touches it, closed and then open.
idle_closed() {
    settle
    local before
    before=$(cpu_ticks)
    sleep "$bench_idle_seconds"
    figure "idle CPU ticks, ${bench_idle_seconds} s closed" "0" "$(( $(cpu_ticks) - before ))"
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
