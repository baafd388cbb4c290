#!/usr/bin/env bash
# Records the golden replays of tests/golden again from their key scripts and
# writes the hashes of each replay's last frame and event log, after a change
# of the game's behaviour made on purpose. Prints which goldens changed; the
# golden test (GoldenReplays in tests/golden_replay_test.cpp) then passes.
#   scripts/update-golden.sh [NAME...]   (default: every golden of the list)
# Never edit a journal or a hash by hand.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${BUILD_PACKAGES[@]}"
build "$FLARNOX_ROOT/build" -DFLARNOX_WERROR=ON >/dev/null
GOLDEN="$FLARNOX_ROOT/tests/golden"
HEADLESS="$FLARNOX_ROOT/build/flarnox-headless"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# make_game NAME EDITS...: a game directory of the default files with the
# settings values ROW=VALUE changed.
make_game() {
  local game="$work/$1"
  shift
  cp -r "$FLARNOX_ROOT/build/game" "$game"
  cp "$FLARNOX_ROOT"/data/* "$game"/
  local edit
  for edit in "$@"; do
    [ "$edit" = "-" ] && continue
    # The numbers of row R are the file's line 2R; the value is their last.
    sed -i "$((2 * ${edit%%=*}))s/ [-0-9]*\r\$/ ${edit#*=}\r/" "$game/flarnox3.dat"
  done
  echo "$game"
}

changed=0
while read -r name clock edits; do
  case "$name" in '' | '#'*) continue ;; esac
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  # shellcheck disable=SC2086
  game=$(make_game "$name" $edits)
  journal="$GOLDEN/$name.jnl"
  old_journal=$(cat "$journal" 2>/dev/null || true)
  old_hashes=$(cat "$GOLDEN/$name.sha256" 2>/dev/null || true)
  # The run ends where its script does: 0 after Esc on the title, 99 when the
  # game waits for a key the script does not type.
  set +e
  "$HEADLESS" --dir "$game" --clock "$clock" --keys "@$GOLDEN/$name.keys" --record "$journal" \
    >/dev/null
  set -e
  out="$work/$name-replay"
  mkdir -p "$out"
  # A fresh directory: S on the title screen changed the recording's.
  # shellcheck disable=SC2086
  game=$(make_game "$name-replay-game" $edits)
  set +e
  "$HEADLESS" --dir "$game" --replay "$journal" --frames "$out" --log "$out/events.jsonl" >/dev/null
  code=$?
  set -e
  case $code in 0 | 99) ;; *)
    echo "$name: the replay ended with code $code" >&2
    exit 1
    ;;
  esac
  (cd "$out" && sha256sum final.png events.jsonl) >"$GOLDEN/$name.sha256"
  if [ "$old_journal" != "$(cat "$journal")" ] || [ "$old_hashes" != "$(cat "$GOLDEN/$name.sha256")" ]; then
    echo "changed: $name"
    changed=1
  fi
done <"$GOLDEN/goldens.txt"
[ "$changed" -eq 1 ] || echo "no golden changed"
