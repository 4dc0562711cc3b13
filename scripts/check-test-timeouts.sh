#!/usr/bin/env bash
# Every test has a time limit of its own, at most $2 seconds (default 600): a hang fails that
# test instead of stopping the test command, and CI, for good. ctest's own default is 10,000,000 s.
# Usage: check-test-timeouts.sh <build dir> [cap in seconds]
set -euo pipefail
build=${1:?usage: check-test-timeouts.sh <build dir> [cap]}
cap=${2:-600}
ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, sys
cap = float(sys.argv[1])
tests = json.load(sys.stdin)["tests"]
bad = []
for test in tests:
    name = test["name"]
    limit = next((p["value"] for p in test.get("properties", []) if p["name"] == "TIMEOUT"), None)
    if limit is None:
        bad.append(f"{name}: no TIMEOUT")
    elif not 0 < float(limit) <= cap:
        bad.append(f"{name}: TIMEOUT {limit} (the cap is {cap:g})")
if not tests:
    bad.append("no tests listed")
for line in bad:
    print(line)
print(f"{len(tests) - len(bad)} of {len(tests)} tests have a time limit within the cap", file=sys.stderr)
sys.exit(1 if bad else 0)
' "$cap"
