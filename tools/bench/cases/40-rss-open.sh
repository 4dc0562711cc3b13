# Memory with the panel open after every hub and tab was shown once, and what the heaviest
# module view added when it was first shown (each tab's in tab-growth.txt, kept by --keep);
# then what is left of it 30 s after the panel closed.
rss_open() {
    ask open >/dev/null
    await_panel open
    settle
    local tabs i label before after growth heaviest=0 heaviest_label=
    tabs=$(ask tabs)
    for ((i = 0; i < tabs; i++)); do
        before=$(rss_mb)
        label=$(ask "tab $i")
        settle
        after=$(rss_mb)
        growth=$(awk -v a="$after" -v b="$before" 'BEGIN {printf "%.1f", a - b}')
        printf '%s\t%s\t%s\n' "$growth" "$after" "$label" >>"${S_DIR[session]}/tab-growth.txt"
        if awk -v g="$growth" -v h="$heaviest" 'BEGIN {exit !(g > h)}'; then
            heaviest=$growth
            heaviest_label=$label
        fi
    done
    figure "RSS open, every hub and tab visited (MB)" "<= 90" "$(rss_mb)"
    figure "RSS growth of the heaviest module view (MB)" "" "$heaviest"
    echo "${heaviest_label:-none} $heaviest" >"${S_DIR[session]}/heaviest-view.txt"
    rss_by_mapping >"${S_DIR[session]}/smaps-open.txt"
    ask close >/dev/null
    await_panel closed
    settle
    # The module views go with the open panel and their memory is given back 2 s later.
    sleep 30
    figure "RSS 30 s after closing, every tab visited (MB)" "<= 90" "$(rss_mb)"
    # No goal: most of it is library and data pages the kernel keeps mapped until it needs them.
    figure "RSS 30 s after closing, above closed (MB)" "" \
        "$(awk -v a="$(rss_mb)" -v c="${S_RSS_CLOSED[session]}" 'BEGIN {printf "%.1f", a - c}')"
    # Of that, halyn's own memory; the rest are pages of libraries and data files the views read.
    figure "  of which anonymous (MB)" "<= 7" \
        "$(awk -v a="$(rss_anon_mb)" -v c="${S_ANON_CLOSED[session]}" 'BEGIN {printf "%.1f", a - c}')"
    rss_by_mapping >"${S_DIR[session]}/smaps-released.txt"
}
bench_case rss_open
