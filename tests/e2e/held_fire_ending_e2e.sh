#!/usr/bin/env bash
# A Campaign run on Training whose player holds Fire1 from the fight with the
# first boss to the end: the clear screen, the credits and the initials entry
# each wait for a press of their own, and the initials the player then enters
# are the ones in nx2hiscores.dat.
source "$(dirname "$0")/lib.sh"
make_game_folder

# The game's own levels, copied: area 1 has no records and ends at once, area
# 2 goes straight to its boss, which falls to a few bolts; the intros of both
# areas, minutes on a loaded machine, are left out.
own_levels "$GAME" 1 2
: >"$GAME/Levels/level1.dat"
: >"$GAME/Levels/level2.dat"
# Their in-flight lines are timed for the whole areas.
rm -f "$GAME"/Levels/Cutscenes/level{1,2}.dlg
awk '$1 == 1 {$2 = 3} {print}' "$GAME_SOURCE/Levels/bossdefs.dat" >"$GAME/Levels/bossdefs.dat"
lint_levels "$GAME/Levels"

start_display
# The lightest picture and pace the readings allow.
light_settings
set_setting_line 4 "TextureDetail=Low"
set_setting_line 10 "Particles=Off"
set_setting_line 11 "Models=Simple"
set_setting_line 21 "useShaders=No"
OCR_SCALE=100%
OCR_WHITE=yes

start_game
wait_window >/dev/null || fail "no window"
start_campaign_training

# Fire1 goes down for good; the ship sweeps up and down until the boss has
# fallen and the clear screen reads.
CLEAR_AREA=560x260+232+200
echo "== $SECONDS s, Fire held" >>"$WORK/ocr.log"
xdotool keydown z
cleared=no
for _ in $(seq 60); do
  for key in Up Down; do
    xdotool keydown "$key"
    sleep 1.1
    xdotool keyup "$key"
  done
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"
  if text_shows 'demo complete|game over' "$CLEAR_AREA"; then
    grep -qi 'game over' "$WORK/text.txt" && fail "a game-over screen before any clear screen read: the run was lost, or the held Fire ran through the ending"
    cleared=yes
    break
  fi
done
[ $cleared = yes ] || { xdotool keyup z; fail "no clear screen after the boss"; }
echo "clear screen after $SECONDS s"

# still_shows WHAT AREA: the screen still reads WHAT after the game has drawn
# 40 more frames (two fade-ins) with Fire down. OCR misses a word now and
# then, so a miss is read again: a screen the held Fire had left would not
# come back.
still_shows() {
  wait_frames 40 1 60 || true
  poll 3 text_shows "$1" "${2:-}"
}
still_shows 'demo complete' "$CLEAR_AREA" || fail "the held Fire left the clear screen"
# A press of the player's own, Enter, while Fire stays down.
press_to Return 'credits' "Enter did not end the clear screen" 60
# The orange heading over the blue panel reads less surely than the white lines.
still_shows 'credits|nyxarion 2 team' || fail "the held Fire left the credits"
press_to Return 'enter your initials' "Enter did not lead from the credits to the initials entry" 60
still_shows 'enter your initials' || fail "the held Fire ended the initials entry"
xdotool keyup z

hold Down; hold Return           # B
hold Return                      # B
hold Down; hold Return           # C
hold Return                      # the last Fire ends the entry
wait_text 'try again' 20 || fail "no game-over menu: $(cat "$WORK/text.txt")"

quit_cleanly 60
# Table 12 (Mission, one player, Training) is the 13th block of eleven lines.
first=$(sed -n 133p "$GAME/nx2hiscores.dat" | tr -d '\r')
case "$first" in
  "2 2 3 "*) ;;
  *) fail "the player's initials did not land: $first" ;;
esac
echo "held Fire through the ending: ok"
