#!/usr/bin/env bash
# The controls screen: "Setup Keyboard" captures the eight bindings in turn,
# Fire1 on 'B'; the bindings show under the table; in a Classic A run 'B'
# fires the laser and the old Fire1 key 'Z' no longer does; the file keeps
# the new binding.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
light_settings


# Where the "=>" marker stands on the settings screen's last three rows
# (Setup Controls, Apply Video Changes, Back: rows 1 to 3 here) and on the
# controls screen's eight rows (see MENU_MARKER).
SETTINGS_ACTIONS_MARKER="317 275 225 175"
CONTROLS_MARKER="307 650 600 550 425 375 325 275 225"

start_game
wait_window >/dev/null || fail "no window"
to_settings_screen
# From the first row up over the wrap to Back, then up to Setup Controls.
MENU_MARKER=$SETTINGS_ACTIONS_MARKER
hold_until Up 10 cursor_on 3 || fail "Up did not wrap to Back"
move_cursor Up 3 2 && move_cursor Up 2 1 || fail "the cursor did not reach Setup Controls"
advance Return 'sound volume' 'setup keyboard' "no controls screen"
wait_text 'keyboard only' 5 || fail "player 1 is not on the keyboard alone"
MENU_MARKER=$CONTROLS_MARKER
move_cursor Down 1 2 && move_cursor Down 2 3 || fail "the cursor did not reach Setup Keyboard"
# The capture prompt is white text over the sky: its white pixels read best,
# from the prompt's line alone (the whole sky reads as noise).
OCR_WHITE=yes
press_to Return 'press key for: ?up' "no key capture prompt" 30 440x70+290+340
OCR_WHITE=no
# Up, Down, Left, Right as they were, Fire1 on B, the rest as they were; the
# capture takes one key a frame, and a key held over several frames is one.
for key in Up Down Left Right b x c p; do hold "$key"; done
wait_text 'keyboard only' 10 || fail "the capture did not return to the controls screen"
# The bound keys' names are yellow under the table.
fire1_shows_b() { [ "$(colour_text 120x40+620+662 | tr -d ' \n')" = b ]; }
poll 10 fire1_shows_b || fail "Fire1 is not shown bound to B: '$(colour_text 120x40+620+662)'"

# Back (up from Setup Keyboard over the wrap) to the settings screen, Escape
# to the title's menu, which comes back on Config (row 5), and up to
# Singleplayer for the run.
move_cursor Up 3 2 && move_cursor Up 2 1 && move_cursor Up 1 8 || fail "the cursor did not reach Back"
advance Return 'setup keyboard' 'sound volume' "Back did not return to the settings screen"
MENU_MARKER=$MAIN_MENU_MARKER
hold_until Escape 10 cursor_on 5 || fail "Escape did not return to the title's menu on Config"
for row in 5 4 3 2; do move_cursor Up $row $((row - 1)) || fail "the cursor did not reach Singleplayer"; done
start_classic_a_training menu

# The run's laser meter shows; the old Fire1 key 'Z' held leaves it full,
# 'B' held fires. Quickly: a Classic A run that nobody plays ends soon.
poll 60 meter_reads full "$LASER_METER_AREA" || fail "no play"
xdotool keydown z
end=$((SECONDS + 4))
while [ $SECONDS -lt $end ]; do
  if meter_reads short "$LASER_METER_AREA"; then
    xdotool keyup z
    fail "the old Fire1 key still fires"
  fi
done
xdotool keyup z
xdotool keydown b
fired=yes
poll 15 meter_reads short "$LASER_METER_AREA" || fired=no
xdotool keyup b
[ "$fired" = yes ] || fail "B held fired no laser"

quit_cleanly
[ "$(settings_line 17)" = "38 40 37 39 66 88 67 80" ] || fail "saved bindings $(settings_line 17)"
echo "controls screen: ok"
