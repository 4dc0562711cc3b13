# Memory at rest: the first launch's welcome opens the panel and closes it after 7 s idle.
rss_closed() {
    await_panel open 10
    await_panel closed 15
    settle
    # What the closed notch has kept after the open panel's views are gone.
    sleep 1
    figure "RSS closed after the welcome (MB)" "<= 60" "$(rss_mb)"
    rss_by_mapping >"${S_DIR[session]}/smaps-closed.txt"
}
bench_case rss_closed
