#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit and integration).
#   test.sh [ctest arguments…]              the normal build in ${HALYN_BUILD_DIR:-build}
#   test.sh --sanitize [ctest arguments…]   the same under AddressSanitizer (with leak checks)
#                                           and UndefinedBehaviorSanitizer, built in build-asan
set -euo pipefail
cd "$(dirname "$0")/.."
cmake_args=()
sanitize=false
if [ "${1:-}" = --sanitize ]; then
  shift
  sanitize=true
  export HALYN_BUILD_DIR=${HALYN_ASAN_BUILD_DIR:-build-asan}
  cmake_args=(-DHALYN_SANITIZE=ON)
  # Every finding ends the process with a report, so the test fails. The build runs the test
  # executables to list their tests: leaks are checked in the test runs, not there.
  # Suppressions (code we do not build only): scripts/sanitizer/.
  sanitizer=$PWD/scripts/sanitizer
  asan=abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
  export ASAN_OPTIONS=${ASAN_OPTIONS:-$asan:detect_leaks=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$sanitizer/ubsan.supp}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$sanitizer/lsan.supp:print_suppressions=0}
fi
bash scripts/setup.sh
bash scripts/build.sh "${cmake_args[@]}"
if $sanitize && [ "$ASAN_OPTIONS" = "$asan:detect_leaks=0" ]; then
  export ASAN_OPTIONS=$asan:detect_leaks=1
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
ctest --test-dir "${HALYN_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" "$@"
