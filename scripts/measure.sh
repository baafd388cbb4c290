#!/usr/bin/env bash
# Measures the game in a real window under Xvfb: the time from start to the
# first presented title frame and to the fully drawn title, resident memory
# at the title screen, the CPU it takes while the title waits, while a timed
# prompt waits and while shots fly, the time from a key press to the next
# presented frame, and the heap. Extra
# environment for the game can be given as arguments, for instance
#   scripts/measure.sh SDL_RENDER_DRIVER=opengl SDL_FRAMEBUFFER_ACCELERATION=1
# STARTS (5) sets how many starts are timed, WINDOW_S (10) the seconds of each
# idle measurement.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$FLARNOX_ROOT/scripts/measure_common.sh"
install_packages "${BUILD_PACKAGES[@]}" xvfb xdotool procps valgrind
BUILD_DIR=${BUILD_DIR:-$FLARNOX_ROOT/build-release}
build "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DFLARNOX_WERROR=ON

GAME_ENV=("$@")
STARTS=${STARTS:-5}
WINDOW_S=${WINDOW_S:-10}
TICKS=$(getconf CLK_TCK)
start_display

cp -r "$BUILD_DIR/game/." "$WORK/"
cd "$WORK" || exit 1

# settings [ROW=VALUE ...]: the shipped file with these rows' values changed,
# by the headless runner's --set, which ends at once on the title screen's Esc.
settings() {
  cp "$FLARNOX_ROOT/data/flarnox3.dat" flarnox3.dat
  local edits=() edit
  for edit in "$@"; do edits+=(--set "$edit"); done
  "$BUILD_DIR/flarnox-headless" --dir . "${edits[@]}" --keys Esc >/dev/null
}

now_s() { date +%s.%N; }

# The wall-clock times of the frames presented so far, one a line; visible()
# leaves out frames that show only black.
presents() { sed -n 's/^flarnox: frame presented at \([0-9.]*\) s.*$/\1/p' "$WORK/trace.txt"; }
visible() { sed -n 's/^flarnox: frame presented at \([0-9.]*\) s$/\1/p' "$WORK/trace.txt"; }

# Starts the game; STARTUP_MS is the time to its first presented frame.
launch() {
  start=$(now_s)
  env "${GAME_ENV[@]}" FLARNOX_TRACE_FRAMES=1 "$BUILD_DIR/flarnox" \
    2>"$WORK/trace.txt" >/dev/null &
  GAME_PID=$!
  local shown=
  for _ in $(seq 500); do
    shown=$(presents | head -n1)
    [ -n "$shown" ] && break
    sleep 0.01
  done
  [ -n "$shown" ] || { echo "no frame was presented" >&2; exit 1; }
  STARTUP_MS=$(awk -v a="$start" -v b="$shown" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
}

stop_game() {
  kill "$GAME_PID" 2>/dev/null || true
  wait "$GAME_PID" 2>/dev/null || true
  GAME_PID=
}

# utime + stime of the game, in clock ticks (the name in field 2 has no spaces).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$GAME_PID/stat"; }

# cpu_percent SECONDS: the share of one core the game takes over that time.
cpu_percent() {
  local before after
  before=$(cpu_ticks)
  sleep "$1"
  after=$(cpu_ticks)
  awk -v d=$((after - before)) -v t="$TICKS" -v s="$1" 'BEGIN { printf "%.2f\n", d / t / s * 100 }'
}

press() {
  local window
  window=$(xdotool search --sync --name "FLARNOX 3.0" | head -n1)
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --delay 60 "$@"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

ms_since_start() { awk -v a="$start" -v b="$1" 'BEGIN { printf "%.1f", (b - a) * 1000 }'; }

# The title stands still once drawn: its last present within 1.5 s of the
# start is the fully drawn screen.
settings
echo "Start-up to the first presented title frame, to the first that is not all"
echo "black, and to the fully drawn title, $STARTS starts (ms):"
times=() shown_times=() drawn_times=()
for _ in $(seq "$STARTS"); do
  launch
  times+=("$STARTUP_MS")
  sleep 1.5
  shown_times+=("$(ms_since_start "$(visible | head -n1)")")
  drawn_times+=("$(ms_since_start "$(presents | tail -n1)")")
  stop_game
done
echo "  first frame:       ${times[*]}  median $(printf '%s\n' "${times[@]}" | median)"
echo "  first not black:   ${shown_times[*]}  median $(printf '%s\n' "${shown_times[@]}" | median)"
echo "  fully drawn title: ${drawn_times[*]}  median $(printf '%s\n' "${drawn_times[@]}" | median)"

launch
sleep 2
echo "Resident memory at the title screen: $(awk '/^VmRSS/ { printf "%.1f MiB", $2 / 1024 }' "/proc/$GAME_PID/status")"
echo "CPU while the title screen waits ($WINDOW_S s): $(cpu_percent "$WINDOW_S") %"
stop_game

# Player 1 at the keyboard with a turn of 99 seconds; no sky target, no clips.
settings 1=0 2=1 7=0 13=0 18=99 19=1
launch
sleep 1
press Return
sleep 2
press space
sleep 1
echo "CPU while a timed prompt waits ($WINDOW_S s): $(cpu_percent "$WINDOW_S") %"
# Right turns the barrel by a degree: the read-out and the pointer change. The
# time runs from just before xdotool is started to the next present, so it
# includes xdotool's own start.
press Right
latencies=()
for _ in $(seq 10); do
  pressed=$(now_s)
  xdotool key Right
  sleep 0.3
  shown=$(presents | awk -v t="$pressed" '$1 > t { print; exit }')
  latencies+=("$(awk -v a="$pressed" -v b="$shown" 'BEGIN { printf "%.1f", (b - a) * 1000 }')")
done
echo "From a key press to the next presented frame (ms):"
echo "  ${latencies[*]}  median $(printf '%s\n' "${latencies[@]}" | median)"
# Power 350 at the starting 75 degrees: a shell that stays in view, about
# 750 steps up and down, then the flight that wipes its trail.
press Down
for _ in $(seq 10); do press ctrl+Left; done
press Return
sleep 0.1
echo "CPU while a shot animates (2 s): $(cpu_percent 2) %"
stop_game

# Demo mode: two computer players of random levels, no prompts and no clips;
# shots, blasts and falling ground, and a summary of 4 s after each round.
settings 3=1 4=99 13=0 15=0
launch
sleep 1
press Return
sleep 1
echo "CPU while demo mode plays ($WINDOW_S s): $(cpu_percent "$WINDOW_S") %"
stop_game

# The heap at the title screen, by valgrind's massif: the game on its own
# (headless) and in its window. The game's buffers are those made at start-up.
settings
peak_heap() { grep -o 'mem_heap_B=[0-9]*' "$1" | cut -d= -f2 | sort -n | tail -n1; }
own_buffers() { ms_print "$1" | sed -n 's/.*(\([0-9,]*\)B) .*Reserve(.*/\1/p' | head -n1; }
valgrind --tool=massif --massif-out-file="$WORK/massif.headless" \
  "$BUILD_DIR/flarnox-headless" --dir "$WORK" --keys Esc >/dev/null 2>&1
echo "Heap, headless, title then Esc: peak $(peak_heap "$WORK/massif.headless") B;" \
  "the game's buffers $(own_buffers "$WORK/massif.headless") B"
env "${GAME_ENV[@]}" valgrind --tool=massif --massif-out-file="$WORK/massif.window" \
  "$BUILD_DIR/flarnox" >/dev/null 2>&1 &
GAME_PID=$!
sleep 8
press Escape
wait "$GAME_PID" 2>/dev/null || true
GAME_PID=
echo "Heap, in the window, title then Esc: peak $(peak_heap "$WORK/massif.window") B;" \
  "the game's buffers $(own_buffers "$WORK/massif.window") B"
