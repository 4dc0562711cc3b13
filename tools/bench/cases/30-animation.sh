# The open and close animations, frame by frame as the window drew them. Where a track plays,
# the notch's bars draw at their own 24 frames a second until settle gives up, so the figures
# are the bars' as much as the animation's and carry no goal.
animation() {
    local render_goal="<= 8" interval_goal="<= 33"
    case "${bench_home:-}" in music | all) render_goal="" interval_goal="" ;; esac
    ask record >/dev/null
    ask open >/dev/null
    settle
    frame_figures "open" "$render_goal" "$interval_goal"
    ask record >/dev/null
    ask close >/dev/null
    settle
    frame_figures "close"
}
bench_case animation
