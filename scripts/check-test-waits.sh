#!/usr/bin/env bash
# A test waits for what it waits for (QTest::qWaitFor, a loop with a deadline, the
# ManualScheduler), and the program and its tools for an event with a Scheduler deadline, never a
# fixed time: a fixed wait is too short on a loaded machine and too long everywhere else. Fails
# on any in the C++ of tests, src and tools; QTest::qWait(0) only runs pending events.
# Usage: check-test-waits.sh [source root]
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
pattern='QTest::qWait\(\s*[^0 )]|QTest::qSleep|sleep_for|usleep\(|nanosleep|QThread::(m|u)?sleep|waitFor\(\[[^]]*\]\s*\{\s*return false'
found=$(grep -rnE --include='*.cpp' --include='*.h' "$pattern" "$root/tests" "$root/src" "$root/tools" | sed "s|^$root/||")
if [ -n "$found" ]; then
    echo "fixed waits (wait for a condition, an event or the ManualScheduler instead):"
    echo "$found"
    exit 1
fi
