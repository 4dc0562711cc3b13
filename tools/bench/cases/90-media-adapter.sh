# Following a playing MPRIS player for 60 s with a track change every 10 s: the CPU time of our
# adapter beside playerctl's on the same player (once per benchmark, in the first session), whole
# and split into start-up (the first 5 s) and following (the other 55 s, six track changes).
media_adapter_cpu() {
    [ "$session" = 1 ] || return 0
    local adapter playerctl adapter_start playerctl_start
    read -r adapter playerctl adapter_start playerctl_start <<<"$(tools/bench/media-adapter-cpu.sh 60)"
    figure "playerctl --follow metadata, 60 s (CPU ms)" "" "$playerctl"
    figure "halyn-media-adapter stream, 60 s (CPU ms)" "<= playerctl" "$adapter"
    figure "playerctl, start-up (CPU ms)" "" "$playerctl_start"
    figure "halyn-media-adapter, start-up (CPU ms)" "" "$adapter_start"
    figure "playerctl, following 55 s (CPU ms)" "" "$((playerctl - playerctl_start))"
    figure "halyn-media-adapter, following 55 s (CPU ms)" "<= playerctl" "$((adapter - adapter_start))"
}
bench_case media_adapter_cpu
