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

BUILD_PACKAGES=(cmake make g++ pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev)

# configure DIR [cmake options...]: configures the build tree once.
configure() {
  local dir=$1
  shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$FLARNOX_ROOT" -B "$dir" "$@" >/dev/null
  fi
}

# build DIR [cmake options...]: configures once, then builds everything incrementally.
build() {
  configure "$@"
  cmake --build "$1" -j "$JOBS"
}

# The web page: Debian's Emscripten (its tools find their modules through
# NODE_PATH), and Chromium with puppeteer-core for the browser test.
WEB_PACKAGES=(cmake make emscripten python3)
BROWSER_TEST_PACKAGES=(chromium nodejs)

# build_web: configures build-web once with Emscripten, then builds the page.
build_web() {
  export NODE_PATH=/usr/share/nodejs
  if [ ! -f "$FLARNOX_ROOT/build-web/CMakeCache.txt" ]; then
    emcmake cmake -S "$FLARNOX_ROOT" -B "$FLARNOX_ROOT/build-web" -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$FLARNOX_ROOT/build-web" -j "$JOBS"
}
