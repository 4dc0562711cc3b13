# System levels: the HUD follows the session's sound server by its events, so an idle window
# costs it nothing (its libpulse thread stays asleep), while one volume change is picked up.
idle_levels() {
    settle
    local before_all before_pulse
    before_all=$(cpu_ticks)
    before_pulse=$(thread_ticks halyn-pulse)
    sleep "$bench_idle_seconds"
    figure "idle CPU ticks, ${bench_idle_seconds} s, sound-server thread" "0" "$(( $(thread_ticks halyn-pulse) - before_pulse ))"
    # A playing track's bars are not "unchanged": that home's idle rows carry its goal.
    local goal=0
    case "${bench_home:-}" in music | all) goal="" ;; esac
    figure "idle CPU ticks, ${bench_idle_seconds} s, levels unchanged" "$goal" "$(( $(cpu_ticks) - before_all ))"
}
bench_idle_case idle_levels
