#!/usr/bin/env bash
# The Debian package as a player meets it: built, installed on this machine,
# its launcher files checked, then played by a new user with a fresh home who
# starts the desktop file's command from /, sees the title, changes a setting,
# saves it with S and leaves; the setting must be in the player's own game
# directory and survive a second start and the package's removal. The
# package and the user are removed at the end. Needs root (or sudo).
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
install_packages "${PACKAGE_TEST_PACKAGES[@]}"
SUDO=()
[ "$(id -u)" -eq 0 ] || SUDO=(sudo)

fail() {
  echo "deb test: FAILED: $*" >&2
  exit 1
}

deb=$(bash "$FLARNOX_ROOT/scripts/package.sh" | tail -n1)
[ -f "$deb" ] || fail "no package was built"
echo "deb test: $(basename "$deb")"
dpkg-deb --field "$deb" Depends | grep -q 'libsdl2' || fail "the package does not depend on SDL"

WORK=$(mktemp -d)
chmod 755 "$WORK"
PLAYER=flarnox-test-$$
PLAYER_HOME=$WORK/home
XVFB_PID=
GAME_PID=
cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  id "$PLAYER" >/dev/null 2>&1 && "${SUDO[@]}" userdel "$PLAYER"
  dpkg-query -W -f='${Status}' flarnox 2>/dev/null | grep -q 'install ok installed' &&
    "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq flarnox >/dev/null 2>&1
  "${SUDO[@]}" rm -rf "$WORK"
}
trap cleanup EXIT

# apt resolves the dependencies dpkg-shlibdeps found.
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$WORK/apt.log" 2>&1 ||
  fail "the package does not install: $(cat "$WORK/apt.log")"
for file in /usr/bin/flarnox /usr/bin/flarnox-headless /usr/lib/flarnox/remac.exe \
  /usr/share/flarnox/flarnox3.dat /usr/share/flarnox/flarnox.tk0 /usr/share/flarnox/bang.sou \
  /usr/share/applications/flarnox.desktop /usr/share/metainfo/flarnox.metainfo.xml \
  /usr/share/icons/hicolor/{32x32,64x64,128x128}/apps/flarnox.png; do
  [ -f "$file" ] || fail "$file is not installed"
done
for size in 32 64 128; do
  [ "$(identify -format '%wx%h' /usr/share/icons/hicolor/${size}x${size}/apps/flarnox.png)" = "${size}x${size}" ] ||
    fail "the $size px icon has another size"
done
desktop-file-validate /usr/share/applications/flarnox.desktop || fail "the desktop file is not valid"
appstreamcli validate --no-net /usr/share/metainfo/flarnox.metainfo.xml >/dev/null ||
  fail "the metainfo is not valid"
# Taken from the package: slim systems may be set to install no manuals.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man6/flarnox.6 >"$WORK/flarnox.6" ||
  fail "the package has no man page"
man --warnings -l "$WORK/flarnox.6" >/dev/null 2>"$WORK/man.log" || true
! grep -i 'warning\|error' "$WORK/man.log" || fail "the man page has faults"
help=$(flarnox --help)
for option in --help --version --dir --fullscreen --scale --volume --record --replay --host --join --watch; do
  grep -q -- "^  $option" <<<"$help" || fail "--help does not list $option"
done

"${SUDO[@]}" useradd --home-dir "$PLAYER_HOME" --create-home --shell /bin/sh "$PLAYER"
# Open to every local user: the player is not the user who started it.
start_xvfb 70 -ac

command=$(sed -n 's/^Exec=//p' /usr/share/applications/flarnox.desktop)
SAVED=$PLAYER_HOME/.local/share/flarnox/flarnox3.dat

# Starts the desktop file's command as the player, from /, as a desktop
# would: a login environment and nothing of ours. Arguments are added to it.
start_game() {
  "${SUDO[@]}" runuser -u "$PLAYER" -- env -i HOME="$PLAYER_HOME" USER="$PLAYER" \
    PATH=/usr/local/bin:/usr/bin:/bin DISPLAY="$DISPLAY" sh -c "cd / && exec $command $*" \
    >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
  WINDOW=$(timeout 20 xdotool search --sync --name 'FLARNOX 3.0' | head -n1)
  [ -n "$WINDOW" ] || fail "no window appeared; stderr: $(cat "$WORK/stderr")"
}

press() {
  xdotool key --window "$WINDOW" "$1"
  sleep 0.5
}

# Presses Esc until the game has ended (the title screen drops keys typed
# while it draws); fails unless it ends with code 0.
leave_game() {
  for _ in $(seq 20); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    xdotool key --window "$WINDOW" Escape 2>/dev/null || true
    sleep 0.5
  done
  local code=0
  wait "$GAME_PID" || code=$?
  GAME_PID=
  [ "$code" -eq 0 ] || fail "the game ended with code $code"
}

# The title as the installed headless runner draws it, from a copy of the
# player's files, against the window scaled back to 640 x 350.
title_shown() {
  local copy=$WORK/title-copy
  rm -rf "$copy" "$WORK/frames"
  cp -r "$PLAYER_HOME/.local/share/flarnox" "$copy"
  flarnox-headless --dir "$copy" --keys "snap:title" --frames "$WORK/frames" >/dev/null 2>&1 || true
  [ -f "$WORK/frames/title.png" ] || fail "the headless runner drew no title"
  for _ in $(seq 40); do
    import -window "$WINDOW" "$WORK/window.png" 2>/dev/null &&
      convert "$WORK/window.png" -filter point -resize '640x350!' "$WORK/window-small.png" &&
      wrong=$(compare -metric AE -fuzz 8% "$WORK/window-small.png" "$WORK/frames/title.png" null: 2>&1) ||
      true
    # A few cells may round into the next one when scaling down.
    [ -n "${wrong:-}" ] && [ "${wrong%%.*}" -lt 2240 ] 2>/dev/null && return 0
    sleep 0.25
  done
  fail "the window does not show the title ($wrong of 224000 pixels differ)"
}

start_game
title_shown
[ -f "$SAVED" ] || fail "the first start made no game directory in the fresh home"
cmp -s "$SAVED" /usr/share/flarnox/flarnox3.dat || fail "the new game directory has other settings"
[ "$(stat -c %U "$SAVED")" = "$PLAYER" ] || fail "the player does not own the settings file"
# Player 1 is the selected row: Right makes it DavuDedE at level 1; S saves.
press Right
press s
leave_game
sed -n 2p "$SAVED" | grep -q '^0 6 1' || fail "the saved settings lack the change: $(sed -n 2p "$SAVED")"
grep -q 'ALSA lib' "$WORK/stderr" && fail "the sound library's noise reached stderr"
[ "$(wc -l <"$WORK/stderr")" -le 1 ] || fail "stderr has more than one line: $(cat "$WORK/stderr")"
[ ! -s "$WORK/stdout" ] || fail "stdout is not empty: $(cat "$WORK/stdout")"

# A second start keeps the player's settings; so does removing the package.
start_game
title_shown
leave_game
sed -n 2p "$SAVED" | grep -q '^0 6 1' || fail "a second start lost the saved setting"
# The window's size follows --scale (without it the game takes 2 on this screen).
start_game --scale 1 --volume 0
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
[ "$WIDTH x $HEIGHT" = "640 x 480" ] || fail "--scale 1 gave a window of $WIDTH x $HEIGHT"
leave_game
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq flarnox >/dev/null 2>&1
dpkg-query -W -f='${Status}' flarnox 2>/dev/null | grep -q 'install ok installed' &&
  fail "the package was not removed"
sed -n 2p "$SAVED" | grep -q '^0 6 1' || fail "removing the package lost the saved setting"
echo "deb test: passed"
