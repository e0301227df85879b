#!/usr/bin/env bash
# Campaign's first intro as a newcomer meets it: the camera and the ships move
# (screenshots taken a second apart differ), the dialogue box prints Halcyon
# Control's lines, and the skip key (Escape) ends the intro into area 1 long
# before the intro would have ended by itself.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
default_settings
OCR_SCALE=100%
OCR_WHITE=yes
BOX=1024x260+0+0                 # the dialogue box, top of the screen
PAUSE_AREA=440x220+292+280       # the pause menu's rows
# Words of the intro's first four dialogue lines, each with the time in
# seconds the intro has left at least once that line has gone: the lines end at
# 360, 640, 960 and 1390 of the intro's 2260 frame units (1/60 s), the
# camera's track runs all 2260, and the game's clock runs no faster than the
# wall clock (its smoothing may carry half a second).
LINES=('dawn flight|kestrel|beacon|distress' 'transmission|static|one word' 'eleven years|cross it now'
  'going to find out|the valley low|under their sensors')
LEFT=(31 26 21 14)

start_game
wait_window >/dev/null || fail "no window"
start_campaign_training

# A reading of the box, timed from its screenshot.
any_line() {
  shot_ms=$(now_ms)
  text_shows "$(IFS='|'; echo "${LINES[*]}")" "$BOX"
}
poll 60 any_line || { keep_last_reading "the first lines"; fail "the dialogue box did not show the intro's lines"; }
grep -qi 'halcyon\|wren' "$WORK/text.txt" || fail "no speaker read: $(cat "$WORK/text.txt")"
for n in 0 1 2 3; do
  grep -qiE "${LINES[$n]}" "$WORK/text.txt" && { line=$((n + 1)); budget=${LEFT[$n]}; break; }
done
read_ms=$shot_ms

# Below the box the camera sweeps the valley and the ships fly in: the
# reading's screenshot and two more.
cp "$WORK/shot.png" "$WORK/scene1.png"
for n in 2 3; do
  wait_frames 3 1 10 || true
  screenshot "$WORK/scene$n.png"
done

# Escape skips; held on, it pauses the game as soon as play begins, after the
# area's banner, which shows only once the intro has ended.
echo "== $SECONDS s, Escape held to skip" >>"$WORK/ocr.log"
xdotool keydown Escape
OCR_WHITE=no                     # quicker: the menu's white rows are on its dark panel
poll 60 text_shows 'resume game' "$PAUSE_AREA" || { xdotool keyup Escape; fail "Escape did not end the intro into play"; }
paused_ms=$(now_ms)
xdotool keyup Escape
took=$(((paused_ms - read_ms) / 1000))
echo "play $took s after the reading of line $line (the intro had more than $budget s left)"
[ $took -lt $budget ] || fail "play began only $took s after line $line: the intro may have run out by itself"
OCR_WHITE=yes
text_hidden 'halcyon|wren' "$BOX" || fail "the dialogue box stayed after the skip: $(cat "$WORK/text.txt")"

for pair in "1 2" "2 3"; do
  set -- $pair
  convert "$WORK/scene$1.png" -crop 1024x420+0+280 +repage "$WORK/below$1.png"
  convert "$WORK/scene$2.png" -crop 1024x420+0+280 +repage "$WORK/below$2.png"
  changed=$(changed_pixels "$WORK/below$1.png" "$WORK/below$2.png" 8%)
  echo "shots $1 and $2: $changed pixels changed below the box"
  [ "$changed" -gt 20000 ] || fail "the intro's picture stood still between shots $1 and $2 ($changed pixels changed)"
done
quit_cleanly
echo "cutscene and skip: ok"
