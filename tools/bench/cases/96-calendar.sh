# The calendar store over 5,000 events in five years (200 of them series): the first load, a
# meetings refresh, a month and a day query warm, and the refresh after one file changed (once
# per benchmark, in the first session).
calendar_store() {
    [ "$session" = 1 ] || return 0
    local load refresh month day changed
    read -r load refresh month day changed <<<"$("${HALYN_BUILD_DIR:-build}/tools/calendar-bench/calendar-bench" 2>/dev/null)"
    figure "calendar, first load of 5,000 events (ms)" "" "$load"
    figure "calendar, meetings refresh (ms)" "" "$refresh"
    figure "calendar, month query (ms)" "" "$month"
    figure "calendar, day query (ms)" "" "$day"
    figure "calendar, refresh after one changed file (ms)" "" "$changed"
}
bench_case calendar_store
