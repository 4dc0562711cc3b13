# The reminders store and the to-do module over 2,000 reminders in ten lists: the first
# refresh, the refresh after one changed file, the store's slowest merge on the main thread,
# the store's memory, and the to-do module's first frame (first visit and later ones) and
# memory, drawn on the session's X server (once per benchmark, in the first session).
reminders_store() {
    [ "$session" = 1 ] || return 0
    local first changed merge store_mb frame revisit view_mb
    read -r first changed merge store_mb frame revisit view_mb <<<"$(DISPLAY=${S_DISPLAY[session]} QT_QPA_PLATFORM=xcb \
        "${HALYN_BUILD_DIR:-build}/tools/reminders-bench/reminders-bench" 2>/dev/null)"
    figure "reminders, first refresh of 2,000 files (ms)" "" "$first"
    figure "reminders, refresh after one changed file (ms)" "" "$changed"
    figure "reminders, slowest main-thread merge (ms)" "≤ 16" "$merge"
    figure "reminders, store memory (MB)" "" "$store_mb"
    figure "to-do module, first frame on the first visit (ms)" "" "$frame"
    figure "to-do module, first frame on a later visit (ms)" "" "$revisit"
    figure "to-do module memory (MB)" "" "$view_mb"
}
bench_case reminders_store

# Restore all of 50 trash records into a list of 5,000 tasks on real files, through the store
# and the program's source: from the first Restore to the read that shows them all with the
# trash empty (once per benchmark, in the first session).
reminders_restore_all() {
    [ "$session" = 1 ] || return 0
    local restore
    restore="$("${HALYN_BUILD_DIR:-build}/tools/restore-bench/restore-bench" 2>/dev/null)"
    figure "reminders, Restore all of 50 into a list of 5,000 (ms)" "< 1000" "$restore"
}
bench_case reminders_restore_all
