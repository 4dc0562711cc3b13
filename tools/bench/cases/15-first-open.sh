# The first opening after start (the first launch's welcome), recorded since the first frame
# (first_frame starts the recording, before the welcome opens a second after start): the open
# panel's views, fonts, shadows and libraries are all met here for the first time.
# Where a track plays, the bars' own frames mix in (see 30-animation.sh): no goal there.
first_open() {
    local render_goal="<= 8" interval_goal="<= 33"
    case "${bench_home:-}" in music | all) render_goal="" interval_goal="" ;; esac
    await_panel open 10
    settle
    frame_figures "first open" "$render_goal" "$interval_goal"
}
bench_case first_open
