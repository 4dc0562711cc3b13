#!/usr/bin/env bash
# Installs what is missing, builds, and starts Halyn on the current X11 display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --run
bash scripts/build.sh
exec "${HALYN_BUILD_DIR:-build}/src/app/halyn"
