# The power monitor under UPower's battery chatter: 1,000 EnergyRate PropertiesChanged signals
# on the battery, received by BusUPowerClient and the started monitor (once per benchmark, in
# the first session). The monitor must publish nothing for them.
power_energy_rate() {
    [ "$session" = 1 ] || return 0
    local cpu publishes
    read -r cpu publishes <<<"$("${HALYN_BUILD_DIR:-build}/tools/power-bench/power-bench" 2>/dev/null)"
    figure "power monitor, CPU per 1,000 UPower EnergyRate changes (ms)" "" "$cpu"
    figure "power monitor, publications for them" "0" "$publishes"
}
bench_case power_energy_rate
