#!/usr/bin/env bash
# The controls screen: "Setup Keyboard" captures the eight bindings in turn,
# Fire1 on 'B'; the bindings show under the table; in a Classic A run 'B'
# fires the laser along the ship's row and the old Fire1 key 'Z' no longer
# does; the file keeps the new binding.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
default_settings

export MAGICK_THREAD_LIMIT=1 OMP_THREAD_LIMIT=1

start_game
wait_window >/dev/null || fail "no window"
to_settings_screen
hold Up 1                          # Back
hold Up 1                          # Apply Video Changes
hold Up 1                          # Setup Controls
advance Return 'sound volume' 'setup keyboard' "no controls screen"
wait_text 'keyboard only' 5 || fail "player 1 is not on the keyboard alone"
hold Down 1
hold Down 1
hold Return 1                      # Setup Keyboard
# The capture prompt is white text over the sky: its white pixels read best.
OCR_WHITE=yes
wait_text 'press key for: ?up' 10 || fail "no key capture prompt"
OCR_WHITE=no
# Up, Down, Left, Right as they were, Fire1 on B, the rest as they were; the
# capture reads one key a frame, and a key held over several frames is one.
for key in Up Down Left Right b x c p; do hold "$key" 1; done
wait_text 'keyboard only' 10 || fail "the capture did not return to the controls screen"
# The bound keys' names are yellow under the table.
fire1_shows_b() { [ "$(colour_text 120x40+620+662 | tr -d ' \n')" = b ]; }
poll 10 fire1_shows_b || fail "Fire1 is not shown bound to B: '$(colour_text 120x40+620+662)'"

hold Up 1                          # row 2
hold Up 1                          # row 1
hold Up 1                          # Back
advance Return 'setup keyboard' 'sound volume' "Back did not return to the settings screen"
hold Escape 1
# The title's menu, known by its logo, a quicker reading than its text: left
# alone for some seconds it would go back to its prompt. The cursor came back
# on Config; up to Singleplayer.
wait_logo 1 30 || fail "Escape did not return to the title"
for _ in 1 2 3 4; do hold Up 1; done
hold Return 1
wait_text 'survival' 20 || fail "no game-mode menu"
hold Down 1
hold Return 1
wait_text 'classic a' 20 || fail "no Survival page"
hold Return 1
wait_text 'the protector' 20 && hold Return
wait_text 'training' 20 || fail "no difficulty menu"
hold Return 1

# Orange laser pixels along the ship's row (y 368..396 of a 1024x768 window,
# clear of the ship's nose), in frames taken for SECONDS while KEY is held.
laser_seen() {
  local key=$1 seconds=$2 end lit
  xdotool keydown "$key"
  end=$((SECONDS + seconds))
  while [ $SECONDS -lt $end ]; do
    screenshot "$WORK/play.ppm"
    lit=$(count_pixels "$WORK/play.ppm" 'r > 0.85 && g > 0.4 && g < 0.75 && b < 0.5' 580x28+240+368)
    if [ "$lit" -gt 150 ]; then
      xdotool keyup "$key"
      return 0
    fi
  done
  xdotool keyup "$key"
  return 1
}
wait_text 'kills left' 60 || fail "no play"
laser_seen z 4 && fail "the old Fire1 key still fires"
laser_seen b 15 || fail "no laser along the row with B held"

quit_cleanly
[ "$(settings_line 17)" = "38 40 37 39 66 88 67 80" ] || fail "saved bindings $(settings_line 17)"
echo "controls screen: ok"
