#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into ${HALYN_FUZZ_BUILD_DIR:-build-fuzz} and
# runs them, one after the other.
#   fuzz.sh [<target>|all] [seconds] [libFuzzer options…]
#     fuzz.sh                        every target for 60 s
#     fuzz.sh svg_path 600           one target for ten minutes
#     fuzz.sh all 0 -runs=10000000   every target for ten million inputs (0 s = no time limit)
#     fuzz.sh --list                 the target names
# Each target reads its seed corpus fuzz/corpus/<target> (never written) and keeps what it finds
# in <build>/corpus/<target>. A failing input is saved as <build>/artifacts/<target>-crash-…;
# replay it with <build>/fuzz_<target> <file>. Exits non-zero when a target fails or does not build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --fuzz
build=${HALYN_FUZZ_BUILD_DIR:-build-fuzz}
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -- -j"${HALYN_JOBS:-$(nproc)}"
mapfile -t all <"$build/targets.txt"

if [ "${1:-}" = --list ]; then
  printf '%s\n' "${all[@]}"
  exit 0
fi
which=${1:-all}
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
if [ "$which" = all ]; then
  targets=("${all[@]}")
elif printf '%s\n' "${all[@]}" | grep -qx -- "$which"; then
  targets=("$which")
else
  echo "fuzz: no target \"$which\"; fuzz.sh --list shows them" >&2
  exit 2
fi

# A small quarantine and short allocation stacks: several times the executions per second, at
# the cost of catching only recent use-after-frees. Files go to memory, not to a disk that syncs.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:quarantine_size_mb=1:malloc_context_size=2}
[ -w /dev/shm ] && export TMPDIR=${HALYN_FUZZ_TMPDIR:-/dev/shm}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/sanitizer/lsan.supp:print_suppressions=0}
mkdir -p "$build/artifacts"
failed=()
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target"
  echo "fuzz: $target for ${seconds}s"
  if ! "$build/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$build/artifacts/$target-" "$@" \
       "$build/corpus/$target" "fuzz/corpus/$target" 2>"$build/$target.log"; then
    tail -n 40 "$build/$target.log" >&2
    failed+=("$target")
  fi
  grep -E '^(stat::number_of_executed_units|#[0-9]+ *DONE)' "$build/$target.log" || true
done
[ ${#failed[@]} -eq 0 ] || echo "fuzz: failing targets: ${failed[*]}" >&2
echo "fuzz: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
