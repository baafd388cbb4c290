# Shared by measure.sh and measure_web.sh, sourced after common.sh.

# start_display: a scratch directory WORK and an Xvfb on a display number
# nobody holds, made DISPLAY once it answers; the game in GAME_PID, the
# server and WORK go when the script ends, however it ends.
start_display() {
  WORK=$(mktemp -d)
  XVFB_PID=
  GAME_PID=
  trap cleanup EXIT
  start_xvfb 90
}

cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
