#!/usr/bin/env bash
# A Campaign run on Training, flown by a player who holds Fire1 and sweeps up
# and down, gets through area 1 into area 2 and meets its boss: the boss bar
# fills the top of the HUD.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
default_settings

start_game
wait_window >/dev/null || fail "no window"
# Each screen reads keys only once it has faded in, so every step presses
# again while the old screen still shows.
to_main_menu
advance Return 'singleplayer' 'mission' "no game-mode menu"
advance Return 'survival' 'campaign' "no Mission page"
advance Return 'level select' 'the savior|training' "no help page or difficulty menu"
grep -qi 'the savior' "$WORK/text.txt" && advance Return 'the savior' 'training' "no difficulty menu"
advance Return 'veteran' 'class' "no ship select"
hold Return                      # the A3
wait_gone 'speed class|armor class|power class' 20 || hold Return

# The boss bar: a long red bar in the top middle of the screen.
bar_pixels() {
  screenshot "$WORK/bar.png" 2>/dev/null || { echo 0; return; }
  count_pixels "$WORK/bar.png" 'r>0.75 && g<0.25 && b<0.25' 520x40+252+25 2>/dev/null || echo 0
}

# Reading the screen is slow on a loaded machine: the sweep goes on between
# readings, and the words of the HUD's top line are read only now and then.
xdotool keydown z
seen_area2=no
bar=0
sweeps=0
end=$((SECONDS + 480))
while [ $SECONDS -lt $end ]; do
  for key in Up Down; do
    xdotool keydown "$key"
    sleep 1.1
    xdotool keyup "$key"
  done
  sweeps=$((sweeps + 1))
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"
  bar=$(bar_pixels)
  [ "$bar" -gt 4000 ] && break
  if [ $seen_area2 = no ] && [ $((sweeps % 6)) = 0 ] && text_shows 'area 2|boss' 360x60+332+0; then
    seen_area2=yes
    echo "area 2 after $SECONDS s"
  fi
done
xdotool keyup z
cp "$WORK/bar.png" "$LAST_SHOT" 2>/dev/null || true
[ "$bar" -gt 4000 ] || fail "no boss bar within the time (last count $bar, area 2 seen: $seen_area2)"
OCR_WHITE=yes                    # white words over the bright sky
wait_text 'boss' 20 300x100+362+0 || fail "no \"Boss\" under the bar"
echo "boss bar after $SECONDS s: $bar red pixels"

quit_cleanly 60
echo "campaign to the boss: ok"
