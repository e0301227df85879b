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
# Words of the intro's dialogue lines, each with the time in seconds the intro
# has left at least while that line shows: the lines end at 360, 640, 960, 1390
# and 1780 of the intro's 2260 frame units (1/60 s), the camera's track runs
# all 2260, and the game's clock runs no faster than the wall clock (its
# smoothing may carry half a second).
LINES=('dawn flight|kestrel|beacon|distress' 'transmission|static|one word' 'eleven years|cross it now'
  'going to find out|the valley low|under their sensors' 'ridge line|relay is burning|forty contacts')
LEFT=(31 26 21 14 7)

start_game
wait_window >/dev/null || fail "no window"
start_campaign_training

# A reading takes many seconds on a loaded machine, longer than a line shows:
# the intro is photographed first, the skip timed by screenshots judged by
# their pixels, and the words read afterwards. Below the box the camera sweeps
# the valley and the ships fly in.
for n in 1 2 3; do
  [ $n = 1 ] || wait_frames 3 1 10 || true
  shot_ms[$n]=$(now_ms)
  screenshot "$WORK/scene$n.png"
done

# The pause menu on a screenshot: its orange title, its white first row and
# its blue panel, which no moment of the intro shows together.
paused() {
  pause_ms=$(now_ms)
  screenshot "$WORK/pause.png" || return 1
  [ "$(count_pixels "$WORK/pause.png" 'r>0.8 && g>0.3 && g<0.7 && b<0.3' 130x36+447+297)" -gt 400 ] &&
    [ "$(count_pixels "$WORK/pause.png" 'r>0.85 && g>0.85 && b>0.85' 250x30+400+360)" -gt 800 ] &&
    [ "$(count_pixels "$WORK/pause.png" 'b>0.5 && r<0.45 && g<0.45' "$PAUSE_AREA")" -gt 15000 ]
}
# Escape skips; held on, it pauses the game as soon as play begins, after the
# area's banner, which shows only once the intro has ended.
echo "== $SECONDS s, Escape held to skip" >>"$WORK/ocr.log"
xdotool keydown Escape
poll 60 paused || { xdotool keyup Escape; fail "Escape did not end the intro into play"; }
xdotool keyup Escape
image_text "$WORK/pause.png" "$PAUSE_AREA" >"$WORK/text.txt"
grep -qi 'resume game' "$WORK/text.txt" || fail "the skip led to no pause menu: $(cat "$WORK/text.txt")"
image_text "$WORK/pause.png" "$BOX" >"$WORK/text.txt"
grep -qiE 'halcyon|wren' "$WORK/text.txt" && fail "the dialogue box stayed after the skip"

# The latest of the intro's shots with a line of the dialogue read: the skip
# came well before the intro could have ended by itself.
line=""
for n in 3 2 1; do
  image_text "$WORK/scene$n.png" "$BOX" >"$WORK/text.txt"
  { echo "== $SECONDS s, intro shot $n"; cat "$WORK/text.txt"; } >>"$WORK/ocr.log"
  for k in 0 1 2 3 4; do
    grep -qiE "${LINES[$k]}" "$WORK/text.txt" && { line=$((k + 1)); budget=${LEFT[$k]}; break; }
  done
  [ -n "$line" ] && break
done
[ -n "$line" ] || { cp "$WORK/scene1.png" "$LAST_SHOT"; fail "no line of the intro's first five read from its shots"; }
# The speaker's name heads the box; OCR misses a word now and then, so a
# reading without it is taken again, enlarged.
if ! grep -qiE 'halcyon|wren' "$WORK/text.txt"; then
  OCR_SCALE=200% image_text "$WORK/scene$n.png" "$BOX" >>"$WORK/text.txt"
  grep -qiE 'halcyon|wren' "$WORK/text.txt" || fail "no speaker read: $(cat "$WORK/text.txt")"
fi
took=$(((pause_ms - shot_ms[n]) / 1000))
echo "play $took s after shot $n showed line $line (the intro had more than $budget s left)"
[ $took -lt $budget ] || fail "play began only $took s after line $line showed: the intro may have run out by itself"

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
