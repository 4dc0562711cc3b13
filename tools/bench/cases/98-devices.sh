# The device battery model under BlueZ's discovery chatter: 1,000 RSSI PropertiesChanged signals
# over 200 devices, received by BluezClient and the started model (once per benchmark, in the
# first session). The model must neither merge nor publish for them.
devices_rssi() {
    [ "$session" = 1 ] || return 0
    local cpu publishes merges
    read -r cpu publishes merges <<<"$("${HALYN_BUILD_DIR:-build}/tools/devices-bench/devices-bench" 2>/dev/null)"
    figure "device batteries, CPU per 1,000 RSSI signals, 200 devices (ms)" "" "$cpu"
    figure "device batteries, lists published for them" "0" "$publishes"
    figure "device batteries, merges for them" "0" "$merges"
}
bench_case devices_rssi
