#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs each for a bounded time
# from a copy of its committed seed corpus, so the corpus in the tree never
# changes. Exits non-zero when any target finds a crash, a leak, undefined
# behaviour or an input that runs longer than the per-input limit; the input
# is kept in build-fuzz/artifacts.
#   scripts/fuzz.sh [seconds per target, default 45]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

SECONDS_EACH=${1:-45}
FUZZ_BUILD="$FLARNOX_ROOT/build-fuzz"
install_packages "${BUILD_PACKAGES[@]}" clang libclang-rt-14-dev
if [ ! -f "$FUZZ_BUILD/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$FLARNOX_ROOT" -B "$FUZZ_BUILD" -GNinja -DFLARNOX_FUZZ=ON \
    -DFLARNOX_SANITIZE=ON -DFLARNOX_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi

# On tmpfs when there is one: the settings target saves every input it reads.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
# The targets' scratch directories go here too, so none outlives the run.
export TMPDIR="$work"
artifacts="$FUZZ_BUILD/artifacts"
mkdir -p "$artifacts"

failed=0
for source in "$FLARNOX_ROOT"/fuzz/*.cpp; do
  target=$(basename "$source" .cpp)
  if ! cmake --build "$FUZZ_BUILD" -j "$JOBS" --target "$target" >"$work/build.log" 2>&1; then
    cat "$work/build.log"
    exit 1
  fi
  corpus="$work/$target"
  mkdir -p "$corpus"
  cp "$FLARNOX_ROOT/fuzz/corpus/$target"/* "$corpus"/
  log="$work/$target.log"
  # The largest seed is the title picture (48001 bytes); inputs may grow past it.
  if "$FUZZ_BUILD/$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    "$corpus" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$target: passed, $runs inputs in $SECONDS_EACH s"
  else
    failed=1
    echo "$target: FAILED"
    grep -E 'ERROR|SUMMARY|fault:|Test unit written' "$log" || tail -n 20 "$log"
  fi
done
exit "$failed"
