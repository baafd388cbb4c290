#!/usr/bin/env bash
# Builds the Debian package of the game in build-package/ and prints its path.
#   scripts/package.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${PACKAGE_PACKAGES[@]}"
BUILD_DIR=${BUILD_DIR:-$FLARNOX_ROOT/build-package}
configure "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DFLARNOX_TESTS=OFF -DFLARNOX_BENCH=OFF
cmake --build "$BUILD_DIR" -j "$JOBS" >/dev/null
rm -f "$BUILD_DIR"/flarnox_*.deb
(cd "$BUILD_DIR" && cpack -G DEB >"$BUILD_DIR/cpack.log" 2>&1) || { cat "$BUILD_DIR/cpack.log"; exit 1; }
ls "$BUILD_DIR"/flarnox_*.deb
