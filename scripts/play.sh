#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in its window.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${BUILD_PACKAGES[@]}"
build "$FLARNOX_ROOT/build"
cd "$FLARNOX_ROOT/build/game"
exec ../flarnox
