# Memory with the panel open after every hub and tab was shown once.
rss_open() {
    ask open >/dev/null
    await_panel open
    settle
    local tabs i
    tabs=$(ask tabs)
    for ((i = 0; i < tabs; i++)); do
        ask "tab $i" >/dev/null
        settle
    done
    figure "RSS open, every hub and tab visited (MB)" "<= 90" "$(rss_mb)"
    rss_by_mapping >"${S_DIR[session]}/smaps-open.txt"
    ask close >/dev/null
    await_panel closed
    settle
}
bench_case rss_open
