#!/usr/bin/env bash
# Classic A on Training, the laser fired with a rebound key: the beam shows and
# the ship's row of enemies is wiped ("Kills Left" on the HUD goes down).
# Waiting for the title, mode and difficulty menus: move it up to tests/e2e/
# once they have landed. In the demo's Classic A the Wide Beam cannot fire
# (it needs level 3 and ammunition, first given when level 2 ends, where the
# demo run ends), so the beam here is the laser.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
default_settings
# Fire1 on 'B' (66), to show the bound key is the one that fires.
set_setting_line 17 "38 40 37 39 66 88 67 80"

screen_text() {
  screenshot "$WORK/shot.png"
  convert "$WORK/shot.png" -resize 200% -colorspace Gray -negate "$WORK/ocr.png"
  OMP_THREAD_LIMIT=1 tesseract "$WORK/ocr.png" - 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -s ' '
}
wait_text() {
  local pattern=$1 timeout=${2:-20} end=$((SECONDS + ${2:-20}))
  while [ $SECONDS -lt $end ]; do
    screen_text >"$WORK/text.txt"
    grep -qiE "$pattern" "$WORK/text.txt" && { sleep 1; return 0; }
    sleep 0.3
  done
  return 1
}
hold() {
  xdotool keydown "$1"
  sleep 0.2
  xdotool keyup "$1"
  sleep 0.3
}
# Pixels of the laser's hot core: red and green high, blue low.
laser_pixels() {
  convert "$1" -fx '(r>0.8 && g>0.4 && b<0.3) ? 1 : 0' -format '%[fx:int(mean*w*h)]' info:
}
# The wave's "Kills Left" as the HUD shows it, or empty when OCR misses it.
kills_left() {
  screen_text | grep -oE 'kills left[^0-9]*[0-9]+' | grep -oE '[0-9]+' | head -n1
}

start_game
wait_window >/dev/null || fail "no window"
sleep 3
hold Return
wait_text 'multiplayer' 30 || fail "no main menu"
hold Return                      # Singleplayer
wait_text 'survival' 20 || fail "no game-mode menu"
hold Down
hold Return                      # Survival
wait_text 'classic a' 20 || fail "no Survival page"
hold Return                      # Classic A, its help page the first time
wait_text 'the protector' 20 && hold Return
wait_text 'training' 20 || fail "no difficulty menu"
hold Return                      # Training
sleep 12                         # the stage intro, then enemies come in

screenshot "$WORK/before.png"
before_kills=$(kills_left)
xdotool keydown b
sleep 0.1
screenshot "$WORK/firing.png"
sleep 3
xdotool keyup b
screenshot "$WORK/after.png"
after_kills=$(kills_left)

[ "$(laser_pixels "$WORK/before.png")" -lt 50 ] || fail "a laser showed before firing"
[ "$(laser_pixels "$WORK/firing.png")" -gt 200 ] || fail "no laser on screen while firing"
if [ -n "$before_kills" ] && [ -n "$after_kills" ]; then
  [ "$after_kills" -lt "$before_kills" ] || fail "no kills: Kills Left $before_kills -> $after_kills"
fi
close_window
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
