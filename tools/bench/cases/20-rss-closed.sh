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

# The same with the weather fetched at start, each in a launch of its own whose weather services
# answer from the session's local server. rss_closed_weather holds a watch on the weather service
# as a view would, with no view shown: against rss_closed, what the fetch itself (the HTTP client,
# TLS, the proxy look-up) leaves in the closed panel. rss_closed_weather_card shows the Glances
# screen (the System tab) during the welcome, whose weather card starts the service: the fetch
# and that view's own leftovers.
rss_closed_weather() { weather_at_start watch; }
rss_closed_weather_card() { weather_at_start card; }
weather_at_start() {
    local how=$1 shown served= label
    await_panel open 10
    if [ "$how" = card ]; then
        shown=$(ask "tab System")
        [ "$shown" != "no tab" ] && [ "$shown" != none ] || bench_fail "session $session: no System tab to show ($shown)"
        label="RSS closed after the welcome, weather card shown at start (MB)"
    else
        [ "$(ask "watch WeatherService")" = ok ] || bench_fail "session $session: no weather service to watch"
        label="RSS closed after the welcome, weather fetched at start (MB)"
    fi
    # Done when the server has answered the forecast, the last of the service's requests, and
    # (with the card) the card shows its sky (web-server.py's is partly cloudy).
    for _ in $(seq 100); do
        grep -qx "GET /v1/forecast 200" "${S_DIR[session]}/web.log" \
            && { [ "$how" != card ] || [[ "$(ask "item condition")" == *" Partly cloudy" ]]; } && { served=1; break; }
        sleep 0.1
    done
    [ -n "$served" ] || bench_fail "session $session: the weather was never fetched (${S_DIR[session]}/web.log)"
    await_panel closed 15
    settle
    sleep 3
    figure "$label" "<= 60" "$(rss_mb)"
    rss_by_mapping >"${S_DIR[session]}/smaps-closed-weather-$how.txt"
}
bench_web_case rss_closed_weather
bench_web_case rss_closed_weather_card
