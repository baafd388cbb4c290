#!/usr/bin/env bash
# Plays DavuDedE's levels against each other (1,000 rounds a pairing unless
# given another count) and writes docs/ai_ladder.md and docs/ai_ladder.png.
#   scripts/ai_ladder.sh [rounds]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${PLAY_PACKAGES[@]}" gnuplot-nox fonts-dejavu-core
BUILD_DIR=${BUILD_DIR:-$FLARNOX_ROOT/build-release}
configure "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" -j "$JOBS" --target ai_ladder >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$BUILD_DIR/ai_ladder" "$FLARNOX_ROOT/data" "$work" "${1:-1000}"
(cd "$work" && gnuplot ladder.gp)
cp "$work/ladder.md" "$FLARNOX_ROOT/docs/ai_ladder.md"
cp "$work/ladder.png" "$FLARNOX_ROOT/docs/ai_ladder.png"
cat "$work/ladder.md"
