# The launcher over 2,000 desktop entries: one scan (GIO's catalogue, the desktop's rules, the
# sort; run on the pool in the program) and one key typed into its search (filter and the grid's
# list model) (once per benchmark, in the first session).
launcher_scan() {
    [ "$session" = 1 ] || return 0
    local scan key
    read -r scan key <<<"$(QT_QPA_PLATFORM=offscreen "${HALYN_BUILD_DIR:-build}/tools/launcher-bench/launcher-bench" 2>/dev/null)"
    figure "launcher, scan of 2,000 desktop entries (ms)" "" "$scan"
    figure "launcher, filter and grid update per key (ms)" "" "$key"
}
bench_case launcher_scan
