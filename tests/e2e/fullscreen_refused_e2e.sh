#!/usr/bin/env bash
# A fullscreen size the display does not offer asks to go windowed: Yes plays
# in a window and saves "Fullscreen=No"; No ends the program with a failure.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display

default_settings
set_setting_line 1 "Resolution=800x600"
start_game
answer_box Return "Use Windowed Mode Instead"
win=$(wait_window) || fail "no window after Yes"
[ "$(window_size "$win")" = "800x600" ] || fail "window size is $(window_size "$win")"
quit_cleanly
[ "$(settings_line 3)" = "Fullscreen=No" ] || fail "saved $(settings_line 3)"

set_setting_line 3 "Fullscreen=Yes"
start_game
answer_box Escape "Use Windowed Mode Instead"
# The closing box: it may take the key that answered the question as its own.
answer_box Return "Program Will Now Close." || true
wait_exit
status=$EXIT_STATUS
[ "$status" != 0 ] || fail "No must end the program with a failure status"
echo "fullscreen refused: ok"
