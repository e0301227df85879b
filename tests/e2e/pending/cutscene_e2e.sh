#!/usr/bin/env bash
# Campaign's first intro as a newcomer meets it: the camera and the ships move
# (screenshots taken seconds apart differ), the dialogue box prints Halcyon
# Control's lines, and the skip key (Escape) ends the intro into area 1. A
# second run plays the second intro in the first one's place, as a player's own
# cutscene files would, and the area-2 music it cues is heard in the sound
# device's recording.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
OCR_SCALE=100%
OCR_WHITE=yes
BOX=1024x260+0+0

# From the title through Campaign, its help page, Training and the ship select.
start_campaign() {
  start_game
  wait_window >/dev/null || fail "no window"
  to_main_menu
  advance Return multiplayer survival "Singleplayer did not open the game-mode menu"
  advance Return survival campaign "no Mission page"
  advance Return campaign 'the savior' "the first choice of Campaign showed no help page"
  advance Return 'the savior' training "the help page did not lead to the difficulty menu"
  advance Return training 'average class' "no ship select"
  hold Return
}

# --- Intro 1, then the skip ----------------------------------------------------
echo "run 1: intro 1 and the skip" >&2
default_settings
start_campaign
# One of the first two lines: the intro then has more than 27 seconds to run.
wait_text 'dawn flight|kestrel|transmission|static' 60 "$BOX" || fail "the dialogue box did not show the first lines"
grep -qi 'halcyon' "$WORK/text.txt" || fail "no speaker read: $(cat "$WORK/text.txt")"
read_at=$SECONDS
# Below the box the camera sweeps the valley and the ships fly in.
for n in 1 2 3; do
  screenshot "$WORK/scene$n.png"
  convert "$WORK/scene$n.png" -crop 1024x420+0+280 +repage "$WORK/below$n.png"
  sleep 1.5
done
hold Escape
for pair in "1 2" "2 3"; do
  set -- $pair
  changed=$(changed_pixels "$WORK/below$1.png" "$WORK/below$2.png" 8%)
  [ "$changed" -gt 20000 ] || fail "the intro's picture stood still between shots $1 and $2 ($changed pixels changed)"
done
wait_gone 'halcyon' 10 "$BOX" || fail "the dialogue box stayed after the skip"
# In play Escape opens the pause menu; until then it only skips again.
in_play=no
for _ in 1 2 3 4 5 6; do
  sleep 2
  hold Escape
  if wait_text 'resume game' 4; then in_play=yes; break; fi
done
[ "$in_play" = yes ] || fail "the skip did not lead into area 1's play"
[ $((SECONDS - read_at)) -lt 27 ] || fail "play began only $((SECONDS - read_at))s after the first lines, as the intro ran out"
quit_cleanly

# --- The second intro's music cue, recorded -----------------------------------------
echo "run 2: the area-2 cue" >&2
rm "$GAME/Levels"
cp -r "$GAME_SOURCE/Levels" "$GAME/Levels"
for f in "$GAME/Levels/Cutscenes"/intro2.*; do cp "$f" "${f/intro2./intro1.}"; done
printf '[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n[wave]\nfile = %s\n' \
  "$WORK/intro.wav" >"$WORK/al.conf"
GAME_AUDIO="ALSOFT_CONF=$WORK/al.conf"
default_settings
start_campaign
wait_text 'halcyon' 60 "$BOX" || fail "the second intro's dialogue did not show"
sleep 10
quit_cleanly
[ -s "$WORK/intro.wav" ] || fail "nothing was recorded"
to_raw() { sox "$@" -r 8000 -c 1 -b 16 -e signed-integer -t raw -; }
to_raw "$WORK/intro.wav" >"$WORK/intro.raw"
to_raw -t ogg "$GAME_SOURCE/Data/nx2Area2.nxm" trim 0 6 >"$WORK/area2.raw"
to_raw -t ogg "$GAME_SOURCE/Data/nx2Area3.nxm" trim 0 6 >"$WORK/area3.raw"
area2=$(python3 "$(dirname "$0")/music_match.py" "$WORK/intro.raw" "$WORK/area2.raw" 6)
area3=$(python3 "$(dirname "$0")/music_match.py" "$WORK/intro.raw" "$WORK/area3.raw" 6)
echo "area 2 music: $area2, area 3 (never cued): $area3"
awk -v a="$area2" -v b="$area3" 'BEGIN {exit !(a > 0.8 && a > b + 0.2)}' ||
  fail "the area-2 music was not heard (match $area2, against $area3 for a track never cued)"
echo "cutscenes: ok"
