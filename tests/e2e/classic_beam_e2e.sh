#!/usr/bin/env bash
# Classic A on Training: the laser on a rebound Fire1 key wipes the ship's
# row. Before, an enemy comes down the row; with the key held the row is
# empty, "Kills Left" is down and the score up; then a clean exit. All along
# the default Fire1 key (now unbound) and Fire2 are held and fire nothing:
# Fire2's Wide Beam needs ammunition, first given at the end of wave 2, where
# the demo run ends, so the laser is the beam a player can fire here.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
default_settings
# Fire1 on 'B' (66); Fire2 stays on 'X', Fire3 on 'C'.
set_setting_line 17 "38 40 37 39 66 88 67 80"

# One thread each: the machine is shared with the game's software renderer.

# A number after a label in a part of the HUD, as OCR reads it ('o' taken
# for '0'), or nothing; the further arguments prepare the picture.
hud_number() {
  local label=$1 area=$2 image=$3
  shift 3
  convert "$image" -crop "$area" +repage "$@" -depth 8 "$WORK/hud.pgm"
  tesseract "$WORK/hud.pgm" - --psm 7 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr 'o' '0' |
    grep -oE "$label[^0-9]{0,3}[0-9]+" | grep -oE '[0-9]+$' | head -n1 || true
}
# The first wave's kills left (10..40 in this run), or nothing. The blue text
# is picked by its colour first; over pale sky the grey reading is the
# fallback, and a reading out of range is a misread.
kills_left() {
  local n
  n=$(hud_number 'kills left' 400x40+312+48 "$1" -fx '(g < 0.68 && b > 0.7 && b - r > 0.25) ? 0 : 1' -resize 300%)
  [[ $n =~ ^([1-3][0-9]|40)$ ]] ||
    n=$(hud_number 'kills left' 400x40+312+48 "$1" -resize 300% -colorspace Gray -negate)
  [[ $n =~ ^([1-3][0-9]|40)$ ]] && echo "$n" || true
}
# The score is white over the landscape: the white pixels alone read best.
score() {
  hud_number 'sc0re' 260x50+764+712 "$1" -fuzz 15% -fill black +opaque white -resize 300% -colorspace Gray -negate
}

# A screenshot of the run (PPM: quicker to take than PNG), and two counts in
# it. The wave line at the top, orange, shows only in play: the stage banner
# hides it and the game-over screen has none. The ship waits at y 0, whose row
# is the band y 368..396 on the screen; its nose ends near x 190, and an enemy
# from x 440 on is well clear of it. Enemy hulls are dark grey, where sky,
# clouds, hills, the aim guide and explosions are bright or coloured.
# Sets WAVE_PIXELS and ROW_ENEMY_PIXELS. Every other pixel of each band is
# tested and counts four: -fx is ImageMagick's slowest step, and an
# enemy crosses the row within a second or two, so a frame should come often.
take_frame() {
  screenshot "$1"
  read -r WAVE_PIXELS ROW_ENEMY_PIXELS < <(convert "$1" \
    \( +clone -crop 300x40+362+5 +repage -sample 50% -fx '(r > 0.85 && g > 0.35 && g < 0.8 && b < 0.5) ? 1 : 0' \
       -format '%[fx:int(mean*w*h*4)] ' -write info: +delete \) \
    -crop 580x28+440+368 +repage -sample 50% \
    -fx '(max(r,max(g,b)) < 0.45 && max(r,max(g,b)) - min(r,min(g,b)) < 0.12) ? 1 : 0' \
    -format '%[fx:int(mean*w*h*4)]\n' info:)
}
# A frame of the run in play: status 0 when it is, 1 when it is not, and 2 at
# the second such frame in a row, the run's end (one can fall in the white
# flash of an escaping enemy).
out_of_play=0
play_frame() {
  take_frame "$1"
  if [ "$WAVE_PIXELS" -ge 200 ]; then
    out_of_play=0
    return 0
  fi
  out_of_play=$((out_of_play + 1))
  [ $out_of_play -lt 2 ] || return 2
  return 1
}

# Play begins when the stage banner gives way to the wave line.
wait_play() {
  local end=$((SECONDS + 120))
  while :; do
    [ $SECONDS -lt $end ] || fail "no wave line with 40 kills left"
    screenshot "$WORK/shot.ppm"
    [ "$(kills_left "$WORK/shot.ppm")" = 40 ] && break
    sleep 0.3
  done
  out_of_play=0
}

start_game
wait_window >/dev/null || fail "no window"
start_classic_a_training

wait_play
xdotool keydown z keydown x

# An enemy coming down the ship's row. Nobody steers, so most enemies pass at
# other heights and escape, each taking one of the ten lives, and one crosses
# the row within a second or two: where the screenshots come slowly (a loaded
# machine) the lives can run out before one is caught there. The game-over
# menu's Try Again, where its cursor starts, then begins a new run (no new
# wave line would show if the press went elsewhere); three runs in all, each
# given 300 s (the lives last longer where the game draws slowly).
runs=1
end=$((SECONDS + 300))
while :; do
  [ $SECONDS -lt $end ] || fail "no enemy came into the ship's row"
  status=0
  play_frame "$WORK/before.ppm" || status=$?
  if [ $status = 2 ]; then
    [ $runs -lt 3 ] || fail "three runs ended before an enemy came into the ship's row"
    wait_text 'try again' 30 || fail "the run ended before an enemy came into the ship's row, and no game-over menu"
    hold Return
    runs=$((runs + 1))
    echo "run $runs: the last one ended before an enemy came into the ship's row"
    wait_play
    end=$((SECONDS + 300))
    continue
  fi
  [ $status = 0 ] && [ "$ROW_ENEMY_PIXELS" -ge 60 ] && break
done
xdotool keydown b
before_kills=$(kills_left "$WORK/before.ppm")

# Held, the laser fires every half second along the row.
after_kills=""
end=$((SECONDS + 30))
while :; do
  [ $SECONDS -lt $end ] || fail "the row was not wiped: $ROW_ENEMY_PIXELS enemy pixels, Kills Left '$after_kills'"
  status=0
  play_frame "$WORK/after.ppm" || status=$?
  [ $status != 2 ] || fail "the run ended with the laser key held"
  [ $status = 0 ] || continue
  after_kills=$(kills_left "$WORK/after.ppm")
  [ -n "$after_kills" ] && [ "$after_kills" -lt 40 ] && [ "$ROW_ENEMY_PIXELS" -lt 60 ] && break
done
xdotool keyup b keyup x keyup z

# Neither the unbound default Fire1 key nor Fire2 without ammunition fired
# while the enemy came into the row.
if [ -z "$before_kills" ]; then
  echo "note: Kills Left not read before firing"
elif [ "$before_kills" != 40 ]; then
  fail "something fired before the bound key: Kills Left $before_kills"
fi
after_score=$(score "$WORK/after.ppm")
end=$((SECONDS + 30))
while [ -z "$after_score" ] && [ $SECONDS -lt $end ]; do
  screenshot "$WORK/shot.ppm"
  after_score=$(score "$WORK/shot.ppm")
done
[ -n "$after_score" ] || fail "no score read after the kill"
[ "$after_score" -gt 0 ] || fail "the kill scored nothing: Score $after_score"

quit_cleanly
echo "classic beam: ok (Kills Left ${before_kills:-?} -> $after_kills, score ${after_score:-?})"
