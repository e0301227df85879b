#!/bin/bash
# The game against a peer shooter (Debian's chromium-bsu, in a window, no
# audio) on a private Xvfb of 1024x768, alternately, round after round: launch
# to the first window, launch to the game's first title frame, and the
# processor use over 10 s at the title (the peer: in its menu). Prints each
# round and the ratios game / peer (medians over the rounds).
#
#   bench/compare_peer.sh GAME_FOLDER [GAME_FOLDER...] [--rounds N]
#
# Each GAME_FOLDER is a staged game folder (build/game); each is copied, its
# data linked, with the default settings but windowed, and started from there.
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROUNDS=3
GAMES=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--rounds" ]; then
    ROUNDS=${2:?--rounds needs a number}
    shift 2
  else
    GAMES+=("$(cd "$1" && pwd)")
    shift
  fi
done
[ ${#GAMES[@]} -ge 1 ] || { echo "usage: $0 GAME_FOLDER [GAME_FOLDER...] [--rounds N]" >&2; exit 2; }
case "$ROUNDS" in '' | *[!0-9]* | 0) echo "--rounds needs a number" >&2; exit 2 ;; esac
PEER=$(command -v chromium-bsu || echo /usr/games/chromium-bsu)
[ -x "$PEER" ] || { echo "the peer is not installed: apt-get install -y chromium-bsu" >&2; exit 1; }
# The timer is built beside the benchmark: in one of the games' builds, or in
# build/ beside this script.
TIMER=${NX2_LAUNCH_TIMER:-}
for build in "${GAMES[@]/%//..}" "$HERE/../build"; do
  [ -z "$TIMER" ] && [ -x "$build/bench/nx2_launch_timer" ] && TIMER="$build/bench/nx2_launch_timer"
done
[ -n "$TIMER" ] || { echo "no nx2_launch_timer built (set NX2_LAUNCH_TIMER)" >&2; exit 1; }

WORK=$(mktemp -d /tmp/nx2-peer.XXXXXX)
XVFB_PID=""
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do
  [ -s "$WORK/display" ] && break
  sleep 0.1
done
[ -s "$WORK/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$WORK/display")"

# A game folder of its own for each game: the program copied, the data linked,
# the default settings but windowed.
for i in "${!GAMES[@]}"; do
  folder="$WORK/game$i"
  mkdir -p "$folder"
  cp "${GAMES[$i]}/nyxarion2" "$folder/"
  for entry in "${GAMES[$i]}"/*; do
    case "$(basename "$entry")" in
      nyxarion2 | nx2config.cfg | nx2hiscores.dat) ;;
      *) ln -s "$entry" "$folder/" ;;
    esac
  done
done

reset_settings() {
  printf '%s\r\n' "Resolution=1024x768" "vSync=Default" "Fullscreen=No" "TextureDetail=VeryHigh" "AASamples=1" \
    "Anisotropy=1" "FrameRate=60" "ViewDistance=High" "Clouds=MovingHigh" "Particles=High" "Models=Detailed" \
    "Sound=5" "Music=5" "Gamepad=0" "0" "0 1 2 3 0 1 2 3" "38 40 37 39 90 88 67 80" "0" "-1 0 0" \
    "EnableS3TC=Yes" "useShaders=Yes" >"$1/nx2config.cfg"
  rm -f "$1/nx2hiscores.dat"
}

# "window W s, first frame F s, processor C cores over 10 s" -> one field.
field() { sed -n "s/.*$1 \([0-9.]*\).*/\1/p"; }
median_of() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

declare -A values
for round in $(seq "$ROUNDS"); do
  for i in "${!GAMES[@]}"; do
    folder="$WORK/game$i"
    reset_settings "$folder"
    line=$(cd "$folder" && ALSOFT_DRIVERS=null "$TIMER" --first-frame -- ./nyxarion2 2>/dev/null)
    echo "round $round  game $i (${GAMES[$i]}): $line"
    values[game$i.window]="${values[game$i.window]:-} $(echo "$line" | field window)"
    values[game$i.frame]="${values[game$i.frame]:-} $(echo "$line" | field 'first frame')"
    values[game$i.cores]="${values[game$i.cores]:-} $(echo "$line" | field processor)"
  done
  line=$(cd "$WORK" && "$TIMER" -- "$PEER" -w -na 2>/dev/null)
  echo "round $round  peer: $line"
  values[peer.window]="${values[peer.window]:-} $(echo "$line" | field window)"
  values[peer.cores]="${values[peer.cores]:-} $(echo "$line" | field processor)"
done

peerWindow=$(echo "${values[peer.window]}" | median_of)
peerCores=$(echo "${values[peer.cores]}" | median_of)
echo
echo "medians over $ROUNDS rounds; peer: window $peerWindow s, processor $peerCores cores"
for i in "${!GAMES[@]}"; do
  window=$(echo "${values[game$i.window]}" | median_of)
  frame=$(echo "${values[game$i.frame]}" | median_of)
  cores=$(echo "${values[game$i.cores]}" | median_of)
  awk -v g="${GAMES[$i]}" -v w="$window" -v f="$frame" -v c="$cores" -v pw="$peerWindow" -v pc="$peerCores" 'BEGIN {
    printf "game %s: window %.3f s (%.2f of the peer'"'"'s), first title frame %.3f s (%.2f of the peer'"'"'s window), processor %.2f cores (%.2f of the peer'"'"'s)\n",
      g, w, w / pw, f, f / pw, c, c / pc }'
done
