#!/usr/bin/env bash
# The shipped program carries no crash-test code: no symbol of halyn names a crash case or the
# kill -9 test's table, while the test program's do (so the look finds what it looks for).
#   links-no-crash-cases.sh /path/to/halyn /path/to/halyn-crashtest
set -euo pipefail
pattern='crashSafetyStores|CrashSafetyStore|CrashCase'
program=$(nm -C "$1")
found=$(grep -E "$pattern" <<<"$program" | head -5 || true)
[ -z "$found" ] || { echo "FAIL: $1 links crash-test code:" >&2; echo "$found" >&2; exit 1; }
test_program=$(nm -C "$2")
grep -qE "$pattern" <<<"$test_program" || { echo "FAIL: $2 holds no crash case, so the look proves nothing" >&2; exit 1; }
echo "halyn links no crash-test code"
