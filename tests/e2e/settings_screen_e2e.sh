#!/usr/bin/env bash
# The settings screen: 800x600 windowed, applied, gives an 800x600 window with
# its picture whole, and the file says so after exit. The file asks for 16
# samples, which the display refuses: the new window goes on without
# multisampling, the screen says so and the file keeps the count in force.
# Alt+Enter there, to a fullscreen size the display lacks, is said once, by
# the screen's own line.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
default_settings
set_setting_line 3 "Fullscreen=No"
set_setting_line 5 "AASamples=16"

start_game
win=$(wait_window) || fail "no window"
# 1024x768 windowed does not fit the 1024x768 desktop with its frame and tray:
# the window is made smaller, and it keeps that size until Apply.
settle
first_size=$(window_size "$win")
to_settings_screen
wait_text 'antialiasing: 16x' 10 || fail "the settings screen does not show the file's 16 samples"

hold Left 1                        # Resolution: 1024x768 -> 800x600, pending
wait_text 'resolution: 800x600' 10 || fail "Left did not step the resolution"
[ "$(window_size "$win")" = "$first_size" ] || fail "the window changed before Apply"
hold Up 1                          # Back
hold Up 1                          # Apply Video Changes
hold Return 1
now=$(wait_new_window "$win") || fail "Apply did not re-create the window"
[ "$(window_size "$now")" = "800x600" ] || fail "the new window is $(window_size "$now")"

# The new window's picture: the settings screen redrawn at its size, readable,
# with the refusal said on it.
wait_text 'resolution: 800x600' 20 800x600+0+0 || fail "the settings screen is not readable in the new window"
# The notice is yellow on a dark band, in the small font under the panel: its
# letters' soft edges over the band are a darker yellow, and OCR needs them at
# that size.
NOTICE_YELLOW='r > 0.5 && g > 0.5 && r + g > 4 * b + 0.6'
refusal_shown() { colour_text 800x60+0+530 "$NOTICE_YELLOW" | grep -q 'refused that antialiasing'; }
poll 10 refusal_shown || fail "no word of the refused antialiasing: '$(colour_text 800x60+0+530 "$NOTICE_YELLOW")'"
grep -q "refused 16-sample antialiasing" "$GAME_LOG" || fail "no line about the refusal on standard error"
wait_text 'antialiasing: off' 10 800x600+0+0 || fail "the antialiasing row does not show what is in force"

# Alt+Enter here, to a fullscreen size the display lacks: the screen's own
# line says so, whole, and no message line at the top says it again.
xdotool key --window "$now" alt+Return
win=$(wait_new_window "$now") || fail "Alt+Enter did not re-create the window"
fullscreen_refusal_shown() { colour_text 800x60+0+530 "$NOTICE_YELLOW" | grep -q 'mode of 800x600: the game stays in a window'; }
poll 10 fullscreen_refusal_shown ||
  fail "no word of the refused fullscreen mode: '$(colour_text 800x60+0+530 "$NOTICE_YELLOW")'"
! screen_has 'r>0.75 && g>0.75 && b<0.3' 800x110+0+0 20 || fail "the refusal is said twice"

# Back on the title, its menu and logo are drawn in the new size too.
# (The menu's part of the picture alone: a quick reading, as the menu left
# alone for some seconds goes back to its prompt.)
hold Escape 1
wait_text 'singleplayer' 20 360x300+220+280 || fail "no title menu in the new window"
kill -0 "$GAME_PID" || fail "the game ended"

quit_cleanly
[ "$(settings_line 1)" = "Resolution=800x600" ] || fail "saved $(settings_line 1)"
[ "$(settings_line 3)" = "Fullscreen=No" ] || fail "saved $(settings_line 3)"
[ "$(settings_line 5)" = "AASamples=1" ] || fail "saved $(settings_line 5)"

# In force at the next start.
start_game
win=$(wait_window) || fail "no window at the next start"
[ "$(window_size "$win")" = "800x600" ] || fail "the next start opened $(window_size "$win")"
quit_cleanly
echo "settings screen: ok"
