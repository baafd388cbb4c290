#!/usr/bin/env bash
# Installs what is missing, checks the folders' include graph, builds, and runs
# the whole test suite: as built for play; once more in one process in a
# shuffled order; the web page in Chromium; under AddressSanitizer and
# UndefinedBehaviorSanitizer; the Debian package, installed and played by a new
# user; and the fuzzers for a bounded time each.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${BUILD_PACKAGES[@]}" xvfb xdotool imagemagick "${PACKAGE_TEST_PACKAGES[@]}"
# The folders' include graph: no cycle, no game code that reaches a backend.
bash "$FLARNOX_ROOT/scripts/layers.sh"
build "$FLARNOX_ROOT/build" -DFLARNOX_WERROR=ON -DFLARNOX_TESTS=ON -DFLARNOX_BENCH=ON
(cd "$FLARNOX_ROOT/build" && ctest --output-on-failure -j "$JOBS")
# The whole suite once more in one process, in a shuffled order: no test may
# lean on what another left behind. TEST_SEED repeats an order.
TEST_SEED=${TEST_SEED:-$((RANDOM % 99999 + 1))}
echo "Shuffled in-process pass, seed $TEST_SEED (TEST_SEED=$TEST_SEED repeats it)"
(cd "$FLARNOX_ROOT/build" && ./flarnox-tests --gtest_shuffle --gtest_random_seed="$TEST_SEED" --gtest_brief=1)
# The web page, built once, in Chromium against the headless runner just built.
bash "$FLARNOX_ROOT/scripts/browser_test.sh"
build "$FLARNOX_ROOT/build-asan" -DFLARNOX_WERROR=ON -DFLARNOX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  -DFLARNOX_TESTS=ON -DFLARNOX_BENCH=ON
(cd "$FLARNOX_ROOT/build-asan" && ctest --output-on-failure -j "$JOBS")
# The Debian package, installed and played by a new user with a fresh home.
bash "$FLARNOX_ROOT/tests/deb_test.sh"
# The loaders and the key script under libFuzzer, for a bounded time each.
bash "$FLARNOX_ROOT/scripts/fuzz.sh" 45
