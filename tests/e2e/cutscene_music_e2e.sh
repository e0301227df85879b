#!/usr/bin/env bash
# The music an intro cues is heard: the second intro, played in the first
# one's place as a player's own cutscene files would be, starts area 2's
# music, which the sound device's recording holds (and not area 3's, which
# nothing cues). The recording plays in real time.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
default_settings
OCR_SCALE=100%
OCR_WHITE=yes
BOX=1024x260+0+0                 # the dialogue box, top of the screen

rm "$GAME/Levels"
cp -r "$GAME_SOURCE/Levels" "$GAME/Levels"
for f in "$GAME/Levels/Cutscenes"/intro2.*; do cp "$f" "${f/intro2./intro1.}"; done
printf '[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n[wave]\nfile = %s\n' \
  "$WORK/intro.wav" >"$WORK/al.conf"
GAME_AUDIO="ALSOFT_CONF=$WORK/al.conf"

start_game
wait_window >/dev/null || fail "no window"
start_campaign_training
# The cue comes at 120 frame units, with a sound that covers the music's
# first two seconds; Wren's first line, at 330, follows it. From then the
# recording grows as the device plays (44100 frames of 4 bytes a second): 12 s
# more of it hold the track from its third second to its tenth.
wait_text 'wren' 60 "$BOX" || fail "the second intro's dialogue did not show Wren's line"
recorded() { stat -c %s "$WORK/intro.wav" 2>/dev/null || echo 0; }
want=$(($(recorded) + 12 * 176400))
grown() { [ "$(recorded)" -ge "$want" ]; }
poll 60 grown || fail "the recording stopped growing ($(recorded) bytes)"
quit_cleanly
# 8 kHz mono 16-bit samples, as music_match.py reads them; 8 s of each track
# from its third second.
RAW=(-r 8000 -c 1 -b 16 -e signed-integer -t raw)
sox "$WORK/intro.wav" "${RAW[@]}" "$WORK/intro.raw"
sox -t ogg "$GAME_SOURCE/Data/nx2Area2.nxm" "${RAW[@]}" "$WORK/area2.raw" trim 2 8
sox -t ogg "$GAME_SOURCE/Data/nx2Area3.nxm" "${RAW[@]}" "$WORK/area3.raw" trim 2 8
area2=$(python3 "$E2E_DIR/music_match.py" "$WORK/intro.raw" "$WORK/area2.raw" 8)
area3=$(python3 "$E2E_DIR/music_match.py" "$WORK/intro.raw" "$WORK/area3.raw" 8)
echo "area 2 music: $area2, area 3 (never cued): $area3"
awk -v a="$area2" -v b="$area3" 'BEGIN {exit !(a > 0.8 && a > b + 0.2)}' ||
  fail "the area-2 music was not heard (match $area2, against $area3 for a track never cued)"
echo "intro music: ok"
