# Shared by play.sh and test.sh: installs what is missing and builds.
set -euo pipefail

FLARNOX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

# Installs the Debian packages that are not installed yet (with sudo when not root).
install_packages() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the game needs; the tests and benchmarks need the rest.
PLAY_PACKAGES=(cmake ninja-build make g++ pkg-config libsdl2-dev libpng-dev libasound2-dev nettle-dev libenet-dev)
BUILD_PACKAGES=("${PLAY_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev)
# CPack's Debian packages take their dependencies from dpkg-shlibdeps.
PACKAGE_PACKAGES=("${PLAY_PACKAGES[@]}" dpkg-dev file)
# The package test checks the launcher's files and plays as a new user.
PACKAGE_TEST_PACKAGES=("${PACKAGE_PACKAGES[@]}" appstream desktop-file-utils man-db xvfb xdotool imagemagick)

# The generator of a fresh build tree. Ninja compiles a library's objects
# without waiting for the libraries it links, which halves a clean build; a
# tree made before keeps the generator it was made with, as CMake cannot
# change it.
generator_for() {
  [ -f "$1/CMakeCache.txt" ] || echo "-GNinja"
}

# configure DIR [cmake options...]: configures the build tree with these
# options, every time (the cache would otherwise keep those of the first run).
configure() {
  local dir=$1
  shift
  cmake -S "$FLARNOX_ROOT" -B "$dir" $(generator_for "$dir") "$@" >/dev/null
}

# build DIR [cmake options...]: configures, then builds everything incrementally.
build() {
  configure "$@"
  cmake --build "$1" -j "$JOBS"
}

# start_xvfb FIRST [OPTION...]: an Xvfb with the options on the first display
# number from FIRST that nobody holds, in DISPLAY_NUMBER and XVFB_PID, made
# DISPLAY once it answers a client (for up to 10 s).
start_xvfb() {
  DISPLAY_NUMBER=$1
  shift
  while [ -e "/tmp/.X$DISPLAY_NUMBER-lock" ]; do DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1)); done
  Xvfb ":$DISPLAY_NUMBER" -screen 0 1600x1200x24 -nolisten tcp "$@" >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$DISPLAY_NUMBER"
  for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
}

# The web page: Debian's Emscripten (its tools find their modules through
# NODE_PATH), and Chromium with puppeteer-core for the browser test.
WEB_PACKAGES=(cmake ninja-build make emscripten python3)
BROWSER_TEST_PACKAGES=(chromium nodejs)

# build_web: configures build-web once with Emscripten, then builds the page.
build_web() {
  export NODE_PATH=/usr/share/nodejs
  if [ ! -f "$FLARNOX_ROOT/build-web/CMakeCache.txt" ]; then
    emcmake cmake -S "$FLARNOX_ROOT" -B "$FLARNOX_ROOT/build-web" -GNinja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$FLARNOX_ROOT/build-web" -j "$JOBS"
}
