# Following a playing MPRIS player for 60 s with a track change every 10 s: the CPU time of our
# adapter beside playerctl's on the same player (once per benchmark, in the first session).
media_adapter_cpu() {
    [ "$session" = 1 ] || return 0
    local adapter playerctl
    read -r adapter playerctl <<<"$(tools/bench/media-adapter-cpu.sh 60)"
    figure "playerctl --follow metadata, 60 s (CPU ms)" "" "$playerctl"
    figure "halyn-media-adapter stream, 60 s (CPU ms)" "<= playerctl" "$adapter"
}
bench_case media_adapter_cpu
