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

# The same with the weather fetched at start, in a launch of its own whose weather services
# answer from the session's local server: during the welcome the Glances screen (the System
# tab) shows the weather card, which starts the weather service. Against rss_closed, what the
# web stack (the HTTP client, TLS, the proxy look-up) keeps in the closed panel.
rss_closed_weather() {
    await_panel open 10
    local shown served=
    shown=$(ask "tab System")
    [ "$shown" != "no tab" ] && [ "$shown" != none ] || bench_fail "session $session: no System tab to show ($shown)"
    # Done when the server has answered the forecast, the last of the service's requests, and
    # the card shows its sky (web-server.py's is partly cloudy).
    for _ in $(seq 100); do
        grep -qx "GET /v1/forecast 200" "${S_DIR[session]}/web.log" \
            && [[ "$(ask "item condition")" == *" Partly cloudy" ]] && { served=1; break; }
        sleep 0.1
    done
    [ -n "$served" ] || bench_fail "session $session: the weather was never fetched and shown (${S_DIR[session]}/web.log)"
    await_panel closed 15
    settle
    sleep 3
    figure "RSS closed after the welcome, weather fetched at start (MB)" "<= 60" "$(rss_mb)"
    rss_by_mapping >"${S_DIR[session]}/smaps-closed-weather.txt"
}
bench_web_case rss_closed_weather
