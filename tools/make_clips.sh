#!/usr/bin/env bash
# Makes the game's digital sound clips in data/ from synthesis (sox) and
# synthetic speech (espeak-ng). A clip file is the four bytes "SOU1" followed
# by unsigned 8-bit mono samples (docs/CLIPS.md). Each clip is made at the
# rate the game plays it at: variant 2 -> 11025 Hz, 3 -> 16537 Hz,
# 4 -> 22050 Hz.
#
#   tools/make_clips.sh [output directory, default data/]
set -euo pipefail

out=${1:-"$(dirname "$0")/../data"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# sox in repeatable mode, so the same script gives the same clips.
sx() { sox -R -V1 "$@"; }

# clip NAME RATE INPUT.wav: level, trim silence, write NAME.sou.
clip() {
  local name=$1 rate=$2 input=$3
  sx "$input" -r "$rate" -c 1 -b 8 -e unsigned-integer -t raw "$work/$name.raw" \
    gain -n -3 silence 1 0.005 0.5% reverse silence 1 0.01 0.5% reverse gain -n -1
  { printf 'SOU1'; cat "$work/$name.raw"; } >"$out/$name.sou"
}

speak() {
  local file=$1 voice=$2 pitch=$3 speed=$4 text=$5
  espeak-ng -v "$voice" -p "$pitch" -s "$speed" -w "$file" "$text"
}

# kaboom: short enough to stay under three seconds at half speed, the
# random strike's deep boom; a rumble of brown noise over a falling thump.
sx -n -r 22050 -c 1 "$work/rumble.wav" synth 1.4 brownnoise lowpass 400 lowpass 400 \
  fade q 0.01 1.4 1.3 gain -n
sx -n -r 22050 -c 1 "$work/thump.wav" synth 0.9 sine 90-30 overdrive 10 fade q 0.005 0.9 0.8
sx -m -v 1.2 "$work/rumble.wav" -v 0.7 "$work/thump.wav" "$work/kaboom.wav" lowpass 1200
clip kaboom 11025 "$work/kaboom.wav"

# bang: a short sharp crack.
sx -n -r 44100 -c 1 "$work/crack.wav" synth 0.45 whitenoise fade p 0.001 0.45 0.42 \
  lowpass 5000 overdrive 12
sx -n -r 44100 -c 1 "$work/knock.wav" synth 0.25 sine 160-50 fade q 0.001 0.25 0.22
sx -m "$work/crack.wav" "$work/knock.wav" "$work/bang.wav"
clip bang 22050 "$work/bang.wav"

# glass: a crash of bright noise, then falling shards ringing at high notes.
sx -n -r 44100 -c 1 "$work/crash.wav" synth 0.4 whitenoise highpass 2500 fade q 0.001 0.4 0.38
shards=("$work/crash.wav")
i=0
for note in 0.00:4200 0.06:5100 0.13:3700 0.21:6000 0.30:4600 0.41:5400 0.55:3900 0.70:6300 \
  0.86:4900 1.05:5700; do
  at=${note%%:*}
  hz=${note##*:}
  sx -n -r 44100 -c 1 "$work/shard$i.wav" synth 0.35 sine "$hz" sine "$((hz * 27 / 10))" \
    remix - fade l 0.001 0.35 0.34 pad "$at" gain -6
  shards+=("$work/shard$i.wav")
  i=$((i + 1))
done
sx -m "${shards[@]}" "$work/glass.wav"
clip glass 22050 "$work/glass.wav"

# woo: a slide whistle rising with a little vibrato.
sx -n -r 44100 -c 1 "$work/woo.wav" synth 0.9 sine 500-2200 tremolo 7 30 fade t 0.05 0.9 0.2
clip woo 16537 "$work/woo.wav"

# applause: many short claps of band-limited noise scattered over two seconds.
claps=()
RANDOM=1993
for i in $(seq 0 89); do
  ms=$((RANDOM % 2000))
  at=$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))
  centre=$((900 + RANDOM % 1500))
  sx -n -r 22050 -c 1 "$work/clap$i.wav" synth 0.04 whitenoise sinc "$((centre / 2))-$((centre * 2))" \
    fade p 0.001 0.04 0.035 pad "$at" gain -"$((RANDOM % 6))"
  claps+=("$work/clap$i.wav")
done
sx -m "${claps[@]}" "$work/applause.wav" fade t 0 2.2 0.6
clip applause 16537 "$work/applause.wav"

# The spoken lines.
speak "$work/gameover.wav" en-us+m3 35 120 "Game over."
clip 'game$ove' 16537 "$work/gameover.wav"

speak "$work/notdead.wav" en-gb+m4 60 150 "I'm not dead yet!"
clip notdead 22050 "$work/notdead.wav"

speak "$work/back.wav" en-us+m1 15 125 "I'll be back!"
clip Ill_be_b 22050 "$work/back.wav"

for f in "$out"/*.sou; do
  printf '%-14s %6d bytes\n' "$(basename "$f")" "$(stat -c %s "$f")"
done
