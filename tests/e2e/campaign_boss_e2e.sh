#!/usr/bin/env bash
# A Campaign run on Training, flown by a player who holds Fire1 and sweeps up
# and down, gets through a short area 1 into area 2 and meets its boss: the
# boss bar fills the top of the HUD, "Boss" under it.
source "$(dirname "$0")/lib.sh"
make_game_folder

# The run's own levels, a copy of the build's (make_game_folder links them):
# area 1 is the first records of the real one, flown and shot through as
# before but over in a minute or two; area 2 has no records, so its boss comes
# at once. Area 2's intro is left out; area 1's stays, as its skip is tested.
short_levels() {
  own_levels "$GAME" 2
  head -n 12 "$GAME_SOURCE/Levels/level1.dat" >"$GAME/Levels/level1.dat"
  : >"$GAME/Levels/level2.dat"
  # Their in-flight lines are timed for the whole areas.
  rm -f "$GAME"/Levels/Cutscenes/level{1,2}.dlg
  lint_levels "$GAME/Levels"
}
short_levels
start_display
light_settings
OCR_SCALE=100%
OCR_WHITE=yes
PAUSE_AREA=440x220+292+280       # the pause menu's rows

start_game
wait_window >/dev/null || fail "no window"
start_campaign_training

# The first intro is skipped as a player skips it: Escape, held through the
# skip and the area banner, pauses the game once play begins (an intro only
# ends with it); a second Escape resumes.
echo "== $SECONDS s, Escape held through the intro" >>"$WORK/ocr.log"
xdotool keydown Escape
poll 120 text_shows 'resume game' "$PAUSE_AREA" || { xdotool keyup Escape; fail "Escape did not end the intro into play"; }
xdotool keyup Escape
echo "area 1 after $SECONDS s"
settle
hold_until Escape 20 text_hidden 'resume game' "$PAUSE_AREA" || fail "Escape did not resume the run"

# The boss bar's red pixels.
bar_pixels() {
  screenshot "$WORK/bar.png" 2>/dev/null || { echo 0; return; }
  count_pixels "$WORK/bar.png" "$BOSS_BAR" "$BOSS_BAR_AREA" 2>/dev/null || echo 0
}

# Reading the screen is slow on a loaded machine: the sweep goes on between
# readings, and the screen's words (the HUD's area, or a lost run's game
# over) are read only now and then.
# The run ends itself a minute before the test's time is up, with what it saw.
xdotool keydown z
seen_area2=no
bar=0
sweeps=0
end=$((${NX2_E2E_SECONDS:-870} - 60))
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
  [ $((sweeps % 6)) = 0 ] || continue
  if text_shows 'area 2|boss|game over' 440x120+292+0; then
    grep -qi 'game over' "$WORK/text.txt" && fail "the run was lost before the boss (area 2 seen: $seen_area2)"
    if [ $seen_area2 = no ]; then
      seen_area2=yes
      echo "area 2 after $SECONDS s"
    fi
  fi
done
xdotool keyup z
cp "$WORK/bar.png" "$LAST_SHOT" 2>/dev/null || true
[ "$bar" -gt 4000 ] || fail "no boss bar within the time (last count $bar, area 2 seen: $seen_area2)"
wait_text 'boss' 20 300x100+362+0 || fail "no \"Boss\" under the bar"
echo "boss bar after $SECONDS s: $bar red pixels"

quit_cleanly 60
# The scripts played, the shipped boss's among them, gave no line on standard error.
! grep 'nyxarion2: Levels/' "$GAME_LOG" || fail "a script read in play was said to be damaged"
echo "campaign to the boss: ok"
