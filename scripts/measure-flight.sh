#!/usr/bin/env bash
# Measures a shell in flight in the window at 2 x under Xvfb: the CPU of the
# game and of the X server while it flies, the intervals between presented
# frames, the flight's length, and resident memory at the title and in a
# match; then the peers' memory and idle CPU at their title screens (Debian's
# atanks and xscorch) on the same server. REPS (5) runs each, medians.
# Every run replays one headless recording of one shot between two people,
# so every run flies the same shell over the same field.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$FLARNOX_ROOT/scripts/measure_common.sh"
install_packages "${BUILD_PACKAGES[@]}" xvfb xdotool procps atanks xscorch
BUILD_DIR=${BUILD_DIR:-$FLARNOX_ROOT/build-release}
build "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DFLARNOX_WERROR=ON >/dev/null
REPS=${REPS:-5}
TICKS=$(getconf CLK_TCK)
start_display

cp -r "$BUILD_DIR/game/." "$WORK/"
cd "$WORK" || exit 1
# Two people, no sky target, no clips, no prompt.
awk -v changes="2=0 7=0 13=0 15=0" 'BEGIN { RS = "\r\n"; ORS = "\r\n"; n = split(changes, c, " ")
    for (i = 1; i <= n; ++i) { split(c[i], kv, "="); value[kv[1]] = kv[2] } }
  NR % 2 == 0 && (NR / 2) in value { $3 = value[NR / 2] } { print }' \
  "$FLARNOX_ROOT/data/flarnox3.dat" >flarnox3.dat
"$BUILD_DIR/flarnox-headless" --keys "wait:3000 Enter Enter wait:8000 Esc Esc Esc Esc" \
  --record shot.jnl >/dev/null

ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_of() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# cpu PID SECONDS: the share of one core the process takes over that time.
cpu() {
  local before after
  before=$(ticks_of "$1")
  sleep "$2"
  after=$(ticks_of "$1")
  awk -v d=$((after - before)) -v t="$TICKS" -v s="$2" 'BEGIN { printf "%.1f\n", d / t / s * 100 }'
}

game_cpu=() x_cpu=() late=() p95=() p99=() lengths=() title_rss=() match_rss=()
for _ in $(seq "$REPS"); do
  rm -f trace.txt log.jsonl
  FLARNOX_TRACE_FRAMES=1 SDL_AUDIODRIVER=dummy "$BUILD_DIR/flarnox" --scale 2 --replay shot.jnl \
    --log log.jsonl 2>trace.txt >/dev/null &
  GAME_PID=$!
  sleep 1.5
  title_rss+=("$(rss_of "$GAME_PID")")
  # The flight's tones reach the log a few kilobytes at a time.
  until grep -q '"ev":"tone"' log.jsonl 2>/dev/null; do sleep 0.01; done
  x_before=$(ticks_of "$XVFB_PID")
  game_cpu+=("$(cpu "$GAME_PID" 1)")
  x_after=$(ticks_of "$XVFB_PID")
  x_cpu+=("$(awk -v d=$((x_after - x_before)) -v t="$TICKS" 'BEGIN { printf "%.1f", d / t * 100 }')")
  sleep 5
  match_rss+=("$(rss_of "$GAME_PID")")
  kill "$GAME_PID"
  wait "$GAME_PID" 2>/dev/null || true
  GAME_PID=
  # The presents after the title's hold of 3 s: the match drawn, the flight
  # and its blast.
  sed -n 's/^flarnox: frame presented at \([0-9.]*\) s.*$/\1/p' trace.txt |
    awk '{ t[NR] = $1 } END { for (i = 2; i <= NR; ++i) if (t[i] - t[i - 1] > 2) { s = i; break }
      for (i = s + 1; i <= NR; ++i) print (t[i] - t[i - 1]) * 1000 }' >intervals.txt
  length=$(sed -n 's/^flarnox: frame presented at \([0-9.]*\) s.*$/\1/p' trace.txt |
    awk '{ t[NR] = $1 } END { for (i = 2; i <= NR; ++i) if (t[i] - t[i - 1] > 2) { s = i; break }
      printf "%.0f", (t[NR] - t[s]) * 1000 }')
  read -r share q95 q99 < <(sort -n intervals.txt | awk '{ d[NR] = $1; if ($1 > 25) ++late }
    END { printf "%.1f %.1f %.1f\n", late / NR * 100, d[int(NR * 0.95)], d[int(NR * 0.99)] }')
  late+=("$share") p95+=("$q95") p99+=("$q99") lengths+=("$length")
done
report() { echo "  $1: $(printf '%s ' "${@:2}") median $(printf '%s\n' "${@:2}" | median)"; }
echo "Flarnox, $REPS runs, a shell flying at 2 x:"
report "CPU of the game while it flies (%)" "${game_cpu[@]}"
report "CPU of the X server meanwhile (%)" "${x_cpu[@]}"
report "frame intervals over 25 ms (%)" "${late[@]}"
report "p95 of the intervals (ms)" "${p95[@]}"
report "p99 of the intervals (ms)" "${p99[@]}"
report "the match drawn and the shot, first frame to last (ms)" "${lengths[@]}"
report "resident memory at the title (MiB)" "${title_rss[@]}"
report "resident memory in the match (MiB)" "${match_rss[@]}"

# The peers at their title screens, each in a fresh home.
for peer in atanks xscorch; do
  rss=() idle=()
  for _ in $(seq "$REPS"); do
    HOME="$WORK/home-$peer" && mkdir -p "$HOME"
    HOME="$WORK/home-$peer" "/usr/games/$peer" >/dev/null 2>&1 &
    GAME_PID=$!
    sleep 4
    rss+=("$(rss_of "$GAME_PID")")
    idle+=("$(cpu "$GAME_PID" 3)")
    # xscorch does not end on SIGTERM.
    kill -KILL "$GAME_PID"
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=
  done
  echo "$peer, $REPS runs:"
  report "resident memory at the title (MiB)" "${rss[@]}"
  report "CPU at the title (%)" "${idle[@]}"
done
