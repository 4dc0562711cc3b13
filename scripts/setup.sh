#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Halyn needs.
# Only what is missing is installed, so a warm machine pays almost nothing.
#   setup.sh          what the build and the tests need
#   setup.sh --fuzz   that, and clang with libFuzzer for scripts/fuzz.sh
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config ccache git
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-qpa-plugins qt6-wayland
  qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtqml-models
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-layouts
  qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-shapes
  libpulse-dev libsecret-1-dev libical-dev libudev-dev libglib2.0-dev libcanberra-dev libicu-dev
  libsystemd-dev
  libxcb1-dev libxcb-xinput-dev libxcb-shape0-dev libxcb-xtest0-dev libxcb-ewmh-dev
  libxcb-keysyms1-dev libxcb-screensaver0-dev libxcb-randr0-dev libxcb-xfixes0-dev libx11-xcb-dev
  # run
  playerctl xclip xterm unzip todoman maim ffmpeg
  libxml2-utils desktop-file-utils
  # tests on a private X server
  xvfb openbox x11-utils
)
if [ "${1:-}" = --fuzz ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: run as root to install: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
