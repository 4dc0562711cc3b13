#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Halyn needs.
# Only what is missing is installed, so a warm machine pays almost nothing.
#   setup.sh          what building, running and testing need
#   setup.sh --run    only what building and running need (scripts/run.sh)
#   setup.sh --fuzz   everything, and clang with libFuzzer for scripts/fuzz.sh
#   setup.sh --fresh-root   only debootstrap, for scripts/fresh-root.sh (CI)
set -euo pipefail

# Three lists: build (compile and link), run (what the program calls or loads at run time) and
# test (what only the tests call). run.sh installs build and run; test.sh all three.
build_packages=(
  cmake ninja-build g++ pkg-config ccache git
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtqml-models
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-layouts
  qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-shapes
  libpulse-dev libsecret-1-dev libical-dev libudev-dev libglib2.0-dev libcanberra-dev libicu-dev
  libsystemd-dev libcurl4-openssl-dev libproxy-dev
  # TLS verification results (the HTTP client's texts) and the tests' own certificates
  libssl-dev
  libxcb1-dev libxcb-xinput-dev libxcb-shape0-dev libxcb-xtest0-dev libxcb-ewmh-dev
  libxcb-keysyms1-dev libxcb-screensaver0-dev libxcb-randr0-dev libxcb-xfixes0-dev libx11-xcb-dev
  # the GoogleTest sources are configured with the tree, so they are part of the build
  libgtest-dev libgmock-dev
)
run_packages=(
  qt6-qpa-plugins qt6-wayland qt6-image-formats-plugins fonts-inter
  # application icons: Qt's SVG image plugin (icons many themes ship only as SVG) and hicolor, the
  # theme every icon look-up falls back to
  libqt6svg6 hicolor-icon-theme
  # captures, the shelf's Compress and Extract, the clipboard, the media players
  maim ffmpeg zip unzip xclip playerctl
  # the session bus, the sound server's tools, event sounds and the desktop's settings schemas
  dbus dbus-x11 pulseaudio-utils libcanberra-pulse sound-theme-freedesktop gsettings-desktop-schemas
  # GNOME's night-light switch
  gnome-settings-daemon-common
  libxml2-utils desktop-file-utils
  # the world clocks' time zones
  tzdata
  # the X server's screen saver, suspended while keep-awake holds (MIT-SCREEN-SAVER)
  libxcb-screensaver0
  # HTTP: libcurl, the authorities it checks servers against; for libproxy GNOME's proxy settings
  # and automatic configuration (PAC) scripts
  libcurl4 ca-certificates libproxy1-plugin-gsettings libproxy1-plugin-webkit
)
test_packages=(
  # readelf, nm and strings for the checks of what the built programs link and name
  binutils
  # private X servers and the windows, keys and pictures the tests drive there
  xvfb openbox x11-utils x11-apps xdotool xterm imagemagick
  # a GTK system tray that sizes its icons from their size hints
  trayer
  # a private sound server, and another client writing task folders
  pulseaudio todoman
  # a mock BlueZ on a private bus; the benchmark's media player on the session bus; the check
  # that reads ctest's list of tests
  python3 python3-dbusmock python3-dbus python3-gi
  # a keyring (the Secret Service) on a private bus, and another client of it
  gnome-keyring libsecret-tools
  # schema folders of the tests' own
  libglib2.0-bin
  # a root window painted one colour (the colour picker's test) and the locales numbers are read under
  x11-xserver-utils locales-all
  # translation on this computer, with one language pair
  apertium apertium-eng-spa
  # the C++ style check (tests/CMakeLists.txt: Build.EveryCppFileMatchesTheStyle)
  clang-format-14
  # util-linux's unshare gives tests/app/task-safety.sh its private mounts (a full tmpfs home, a
  # read-only config folder)
  util-linux
)
case "${1:-}" in
  --fresh-root) packages=(debootstrap) ;;
  --run) packages=("${build_packages[@]}" "${run_packages[@]}") ;;
  *) packages=("${build_packages[@]}" "${run_packages[@]}" "${test_packages[@]}") ;;
esac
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
