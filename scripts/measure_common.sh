# Shared by measure.sh and measure_web.sh, sourced after common.sh.

# start_display: a scratch directory WORK and an Xvfb on a display number
# nobody holds, made DISPLAY once it answers; the game in GAME_PID, the
# server and WORK go when the script ends, however it ends.
start_display() {
  WORK=$(mktemp -d)
  XVFB_PID=
  GAME_PID=
  trap cleanup EXIT
  DISPLAY_NUMBER=90
  while [ -e "/tmp/.X$DISPLAY_NUMBER-lock" ]; do DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1)); done
  Xvfb ":$DISPLAY_NUMBER" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$DISPLAY_NUMBER"
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
}

cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
