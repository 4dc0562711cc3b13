#!/usr/bin/env bash
# Configures and builds Halyn into ${HALYN_BUILD_DIR:-build}. ccache keeps repeat builds
# fast even from a fresh clone in another folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${HALYN_BUILD_DIR:-build}
export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -- -j"${HALYN_JOBS:-$(nproc)}"
