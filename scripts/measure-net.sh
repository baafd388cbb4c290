#!/usr/bin/env bash
# Measures a game over the loopback between two headless runners: a
# 10-round match of human against human, split between a host's and a
# guest's key script. Prints, from the guest's own trace, the time from each
# key the guest typed to the moment its game took that key back from the
# host's journal (the wire and the host's game both ways), ENet's round trip,
# and the bytes each way of the whole match.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${BUILD_PACKAGES[@]}"
BUILD_DIR=${BUILD_DIR:-$FLARNOX_ROOT/build-release}
build "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DFLARNOX_WERROR=ON

WORK=$(mktemp -d)
HOST_PID=
cleanup() {
  [ -n "$HOST_PID" ] && kill "$HOST_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
cp -r "$BUILD_DIR/game" "$WORK/game"
cp "$FLARNOX_ROOT/data/flarnox3.dat" "$WORK/game/"

# Player 2 a human, ten rounds, no wind. The opener of each round fires
# straight up and so ends the round; round 1 is player 1's at this clock,
# and the openers alternate.
host="Down Left Left Left Down Down Right Right Right Right Right Right Right"
host+=" Down Down Down Down Down Down Down Down Down Down Left Left Left Left Left Enter"
guest=""
for round in 1 2 3 4 5 6 7 8 9 10; do
  if [ $((round % 2)) -eq 1 ]; then
    host+=" Space CtrlLeft CtrlLeft CtrlLeft Enter"
    guest+=" Space"
  else
    guest+=" Space CtrlRight CtrlRight CtrlRight CtrlRight CtrlRight Enter"
  fi
  [ "$round" -lt 10 ] && host+=" Space"
done
host+=" Esc Esc"

HEADLESS="$BUILD_DIR/flarnox-headless"
"$HEADLESS" --dir "$WORK/game" --host 0 --keys "$host" --log "$WORK/host.jsonl" \
  >"$WORK/host.out" 2>"$WORK/host.err" &
HOST_PID=$!
for _ in $(seq 100); do
  grep -q "join code" "$WORK/host.out" 2>/dev/null && break
  sleep 0.05
done
place=$(sed -n 's/^Hosting on \([^,]*\), join code .*/\1/p' "$WORK/host.out")
code=$(sed -n 's/.*join code //p' "$WORK/host.out")
FLARNOX_TRACE_NET=1 timeout 120 "$HEADLESS" --dir "$WORK/game" --join "$place" "$code" \
  --keys "$guest" --log "$WORK/guest.jsonl" >"$WORK/guest.out" 2>"$WORK/guest.err"
guest_code=$?
wait "$HOST_PID"
host_code=$?
HOST_PID=

if [ "$host_code" -ne 0 ] || [ "$guest_code" -ne 0 ]; then
  echo "the match did not end as planned (host $host_code, guest $guest_code)" >&2
  cat "$WORK/host.err" "$WORK/guest.err" >&2
  exit 1
fi
cmp -s "$WORK/host.jsonl" "$WORK/guest.jsonl" || { echo "the guest's log differs" >&2; exit 1; }
rounds=$(grep -c '"line":"-S3 -@ applause.sou"\|"line":"-S4 -@ Ill_be_b.sou"' "$WORK/host.jsonl")
echo "Match: $rounds rounds, the guest's event log equal to the host's"
awk '/^net: key [0-9]+ sent at/ { sent[$3] = $6 }
     /^net: key [0-9]+ taken at/ { if ($3 in sent) print $6 - sent[$3] }' "$WORK/guest.err" |
  sort -n >"$WORK/delays"
keys=$(wc -l <"$WORK/delays")
[ "$keys" -gt 0 ] || { echo "no keys traced" >&2; exit 1; }
median=$(sed -n "$(((keys + 1) / 2))p" "$WORK/delays")
max=$(tail -n 1 "$WORK/delays")
echo "Guest key to its effect in the guest's game: $keys keys, median $median us, max $max us"
sed -n 's/^flarnox-headless: sent \([0-9]*\) bytes, received \([0-9]*\) bytes, round trip \([0-9]*\) ms$/Guest: sent \1 bytes, received \2 bytes; ENet round trip \3 ms/p' "$WORK/guest.err"
sed -n 's/^flarnox-headless: sent \([0-9]*\) bytes, received \([0-9]*\) bytes.*/Host: sent \1 bytes, received \2 bytes/p' "$WORK/host.err"
