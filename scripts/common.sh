# Shared by play.sh and test.sh: install the Debian packages that are missing.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

install_missing() {
  local missing=()
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and running the game needs.
BUILD_PACKAGES=(cmake make g++ pkg-config libsdl2-dev libpng-dev nlohmann-json3-dev libcli11-dev)
# What the tests and benchmarks need on top: GoogleTest, Google Benchmark, a virtual X server
# with a way to type into it and to take screenshots, the tools that check the install, and a
# browser for the page.
TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool imagemagick
  x11-utils desktop-file-utils man-db chromium)
# The window's close button, asked for as a window manager does (libX11), and clang's libFuzzer
# for the key-stream fuzzer.
TEST_PACKAGES+=(libx11-dev clang libclang-rt-14-dev)
# The code's format (.clang-format), checked over the whole tree.
TEST_PACKAGES+=(clang-format)
# The Debian package: its build (dpkg-buildpackage checks for build-essential), its checks
# (lintian, the AppStream description).
TEST_PACKAGES+=(build-essential debhelper dpkg-dev fakeroot lintian appstream)
# What the browser build needs: Debian's Emscripten (its node modules included) and CMake.
WEB_PACKAGES=(cmake make emscripten python3)

# Debian's Emscripten runs its JavaScript tools with the machine's node, which finds Debian's
# node modules (acorn) by itself only when it is Debian's node too.
use_debian_emscripten() {
  if ! node -e 'require("acorn")' >/dev/null 2>&1; then
    export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  fi
  if ! em++ --version >/dev/null; then
    echo "em++ does not run; is Debian's emscripten package installed?" >&2
    return 1
  fi
}

jobs() {
  nproc 2>/dev/null || echo 2
}

# Xvfb for the measuring scripts, on displays :70..:89 so that they leave the tests' :50..:69
# alone: start_xvfb GEOMETRY.
source "$ROOT/tests/window/xvfb_server.sh"
start_xvfb() {
  xvfb_start 70 89 "$1" /dev/null
}
