# The screen-time tracker over large usage files: start() on a year of 60 applications, and one
# flush with its save on a month and on a year of 200 applications (a process left running
# prunes nothing after its start). Once per benchmark, in the first session.
screentime_files() {
    [ "$session" = 1 ] || return 0
    local start month year
    read -r start month year <<<"$("${HALYN_BUILD_DIR:-build}/tools/screentime-bench/screentime-bench" 2>/dev/null)"
    figure "screen time, start() on 365 days × 60 apps (ms)" "" "$start"
    figure "screen time, flush and save, 31 days × 200 apps (ms)" "" "$month"
    figure "screen time, flush and save, 365 days × 200 apps (ms)" "" "$year"
}
bench_case screentime_files
