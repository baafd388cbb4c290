#!/usr/bin/env bash
# Times one shot in the window and in the page: the browser test's shot on the
# same field, with digital sound off, so that neither waits for a clip. The
# window runs under Xvfb with its clock held at noon (faketime), where the
# page's test clock starts, so both fly the same shot. The page's figures
# come from the browser test, which also reports the page's size and its time
# to the title.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$FLARNOX_ROOT/scripts/measure_common.sh"
install_packages "${BUILD_PACKAGES[@]}" xvfb xdotool faketime python3
configure "$FLARNOX_ROOT/build"
cmake --build "$FLARNOX_ROOT/build" -j "$JOBS" --target flarnox flarnox-headless remac game_dir

start_display

# The browser test's settings, saved the way it saves them.
cp -r "$FLARNOX_ROOT/build/game/." "$WORK/"
"$FLARNOX_ROOT/build/flarnox-headless" --dir="$WORK" --clock=12:00:00 \
  --keys="Down Left Left Left Up Up Up Up Up Up Up Left Up Up Left s" >/dev/null 2>&1 || true

# The frames' wall-clock times as they arrive (the game's own clock is held).
cat >"$WORK/stamp.py" <<'PY'
import sys, time
with open(sys.argv[1], "w", buffering=1) as out:
    for line in sys.stdin:
        if "presented" in line:
            out.write("%.6f\n" % time.time())
PY
cd "$WORK"
faketime_lib=$(dpkg -L libfaketime | grep '/libfaketime.so.1$' | head -n1)
( env LD_PRELOAD="$faketime_lib" FAKETIME="$(date +%F) 12:00:00" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    FLARNOX_TRACE_FRAMES=1 "$FLARNOX_ROOT/build/flarnox" 2>&1 >/dev/null |
    python3 "$WORK/stamp.py" "$WORK/frames.txt" ) &
GAME_PID=$!
window=$(xdotool search --sync --name "FLARNOX 3.0" | head -n1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1
xdotool key Return
sleep 2
xdotool key --delay 300 ctrl+Right ctrl+Right ctrl+Right Right
sleep 1
fired=$(python3 -c 'import time; print("%.6f" % time.time())')
xdotool key Return
sleep 6
python3 - "$WORK/frames.txt" "$fired" <<'PY'
import sys
fired = float(sys.argv[2])
frames = [float(line) for line in open(sys.argv[1]) if float(line) > fired]
print("The window: the shot's first frame %.0f ms after Enter, its last %.0f ms after the first"
      % ((frames[0] - fired) * 1000, (frames[-1] - frames[0]) * 1000))
PY
cleanup
trap - EXIT
bash "$FLARNOX_ROOT/scripts/browser_test.sh" --no-clips | grep -v '^ok'
