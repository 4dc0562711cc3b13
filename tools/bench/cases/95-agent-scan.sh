# The coding-agent monitor's scan over 1 GB of transcripts (200 projects of 10 files, six of
# them recent): an unchanged 3 s cycle, one with a line appended, an unchanged cycle without the
# folder watcher (every folder walked), and a full re-read of the six (once per benchmark, in
# the first session).
agent_scan() {
    [ "$session" = 1 ] || return 0
    local unchanged appended walked full
    read -r unchanged appended walked full <<<"$("${HALYN_BUILD_DIR:-build}/tools/agent-scan-bench/agent-scan-bench")"
    figure "agent scan, unchanged cycle (ms)" "<= 1" "$unchanged"
    figure "agent scan, one line appended (ms)" "" "$appended"
    figure "agent scan, unchanged cycle walking every folder (ms)" "" "$walked"
    figure "agent scan, full re-read of six transcripts (ms)" "" "$full"
}
bench_case agent_scan
