# Memory at rest: the first launch's welcome opens the panel and closes it after 7 s idle.
rss_closed() {
    await_panel open 10
    await_panel closed 15
    settle
    # What the closed notch keeps once the open panel's views are gone: their memory is given
    # back 2 s after the close (NotchController::releaseDelay), so read it after that, not during.
    sleep 3
    S_RSS_CLOSED[session]=$(rss_mb)
    S_ANON_CLOSED[session]=$(rss_anon_mb)
    figure "RSS closed after the welcome (MB)" "<= 60" "${S_RSS_CLOSED[session]}"
    rss_by_mapping >"${S_DIR[session]}/smaps-closed.txt"
}
declare -a S_RSS_CLOSED S_ANON_CLOSED
bench_case rss_closed
