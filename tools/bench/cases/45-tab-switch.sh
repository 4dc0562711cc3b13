# Every tab shown twice from the open panel, each switch timed from the moment it was asked for
# (the hook's `switch`) to the frame that draws the end of its motion: the longest interval
# between frames is the longest the panel stood still. The opening shows the first tab, so each
# round reaches it last.
tab_switch() {
    ask open >/dev/null
    await_panel open
    ask "tab 0" >/dev/null
    settle
    local tabs visit k label answer count intervals renders
    tabs=$(ask tabs)
    for visit in first second; do
        for ((k = 1; k <= tabs; k++)); do
            label=$(ask "switch $((k % tabs))")
            [ "$label" = none ] && bench_fail "session $session: no switch to tab $((k % tabs))"
            answer=yes
            for _ in $(seq 100); do
                sleep 0.05
                answer=$(ask recording)
                [ "$answer" = no ] && break
            done
            [ "$answer" = no ] || bench_fail "session $session: the switch to $label never ended"
            read -r count intervals renders <<<"$(ask frames)"
            [ "$count" -gt 0 ] || bench_fail "session $session: no frame after the switch to $label"
            figure "switch to $label, $visit visit: longest interval (ms)" "<= 33" "$(percentile 100 "$intervals")"
            settle
        done
    done
    ask close >/dev/null
    await_panel closed
    settle
}
bench_case tab_switch
