# The first opening after start (the first launch's welcome), recorded since the first frame
# (first_frame starts the recording, before the welcome opens a second after start): the open
# panel's views, fonts, shadows and libraries are all met here for the first time.
first_open() {
    await_panel open 10
    settle
    frame_figures "first open" "<= 8" "<= 33"
}
bench_case first_open
