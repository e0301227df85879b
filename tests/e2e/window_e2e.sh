#!/usr/bin/env bash
# The window opens as the settings say, Alt+Enter re-creates it in the other
# mode, and closing it saves that mode and ends the program with status 0.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display

default_settings
set_setting_line 3 "Fullscreen=No"
set_setting_line 1 "Resolution=800x600"
start_game
win=$(wait_window) || fail "no window"
[ "$(window_size "$win")" = "800x600" ] || fail "windowed size is $(window_size "$win")"
quit_cleanly
[ "$(settings_line 3)" = "Fullscreen=No" ] || fail "saved $(settings_line 3)"

# Windowed to fullscreen and back by Alt+Enter; the last mode is saved.
set_setting_line 1 "Resolution=1024x768"
start_game
win=$(wait_window) || fail "no window"
xdotool key --window "$win" alt+Return
now=$(wait_new_window "$win") || fail "Alt+Enter did not re-create the window"
[ "$(window_size "$now")" = "1024x768" ] || fail "fullscreen size is $(window_size "$now")"
quit_cleanly
[ "$(settings_line 3)" = "Fullscreen=Yes" ] || fail "after Alt+Enter saved $(settings_line 3)"

start_game
win=$(wait_window) || fail "no window"
xdotool key --window "$win" alt+Return
wait_new_window "$win" >/dev/null || fail "Alt+Enter did not re-create the window"
quit_cleanly
[ "$(settings_line 3)" = "Fullscreen=No" ] || fail "after Alt+Enter from fullscreen saved $(settings_line 3)"
echo "window: ok"
