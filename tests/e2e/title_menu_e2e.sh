#!/usr/bin/env bash
# The front end as a player meets it: the title's prompt over the logo, the
# attract demo when left alone, the main menu, the quit question and its "No",
# the credits page and back, and closing the window ends the program cleanly.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
default_settings
start_game
win=$(wait_window) || fail "no window"

# Parts of the 1024x768 screen: the main menu's rows on their panel, and the
# quit question's heading; OCR reads text on the moving scenery poorly.
ROWS_AREA=$MAIN_MENU_ROWS_AREA
QUIT_AREA=320x44+352+392

wait_logo 1 15 || fail "no logo on the title"
wait_text 'demo version' 5 || fail "no footer"

# Left alone at the prompt the demo starts after 1000 units (about 17 s on an
# idle machine): the title and its logo give way to the demo world; a button
# brings them back.
wait_logo 0 90 || fail "the attract demo did not start"
wait_text 'demo' 20 300x50+362+5 || fail "no -DEMO- line over the demo"
hold_until Return 30 logo_is 1 || fail "a button did not end the demo"
settle

# The prompt blinks and is not read: Return again while the menu is not read.
advance Return '' 'singleplayer' "no main menu" "$ROWS_AREA"

# Up from the first row lands on "Quit".
wait_cursor 1 || fail "the cursor does not start on the first row"
move_cursor Up 1 7 || fail "Up did not wrap to Quit"
press_to Return 'quit the game' "no quit question" 30 "$QUIT_AREA"
press_to Return 'singleplayer' "No did not return to the main menu" 30 "$ROWS_AREA"  # "No"
wait_cursor 7 || fail "the cursor is not back on Quit"

# One row up from "Quit" is "Credits".
move_cursor Up 7 6 || fail "Up did not reach Credits"
press_to Return 'dejavu' "no credits page naming the font"
grep -qE 'credits|licen' "$WORK/text.txt" || fail "no credits lines"
press_to Escape 'singleplayer' "the credits did not return to the main menu" 30 "$ROWS_AREA"
wait_cursor 6 || fail "the cursor is not back on Credits"

quit_cleanly
echo "title menu: ok"
