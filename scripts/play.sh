#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in its window.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${PLAY_PACKAGES[@]}"
configure "$FLARNOX_ROOT/build"
# Only what playing needs; the test command builds the rest.
cmake --build "$FLARNOX_ROOT/build" -j "$JOBS" --target flarnox remac game_dir
cd "$FLARNOX_ROOT/build/game"
exec ../flarnox
