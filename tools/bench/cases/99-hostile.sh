# Hostile servers: Quick AI (its module on screen) and the web translation answered with 9 MB
# (declared, and until the connection closes), a 300 MB header line, and the largest answers
# their caps let through. The figure is the longest the main thread went without answering,
# from the request until the outcome had been on screen for 300 ms (once per benchmark, in the
# first session, on its X server).
hostile_answers() {
    [ "$session" = 1 ] || return 0
    local out name gap rss seen
    out=$(DISPLAY=${S_DISPLAY[session]} QT_QPA_PLATFORM=xcb \
        "${HALYN_BUILD_DIR:-build}/tools/hostile-bench/hostile-bench" 2>/dev/null) \
        || bench_fail "hostile-bench did not finish every case"
    while IFS=$'\t' read -r name gap rss seen; do
        figure "$name: longest main-thread gap (ms)" "≤ 100" "$gap"
    done <<<"$out"
}
bench_case hostile_answers
