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
    ask close >/dev/null
}
bench_idle_case idle_closed
bench_idle_case idle_open
