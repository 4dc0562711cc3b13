# The open and close animations, frame by frame as the window drew them.
animation() {
    ask record >/dev/null
    ask open >/dev/null
    settle
    frame_figures "open" "<= 8" "<= 33"
    ask record >/dev/null
    ask close >/dev/null
    settle
    frame_figures "close"
}
bench_case animation
