#!/usr/bin/env bash
# The window opens as the settings say, Alt+Enter re-creates it in the other
# mode (or says on screen that the display lacks it), and closing it saves
# that mode and ends the program with status 0. A window larger than the
# desktop is made to fit it, and gets a picture that fits the window.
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

# Alt+Enter to a fullscreen size the display lacks (it has its own alone):
# the game stays in a window and tells the player so in its message lines.
start_game
win=$(wait_window) || fail "no window"
xdotool key --window "$win" alt+Return
now=$(wait_new_window "$win") || fail "Alt+Enter did not re-create the window"
[ "$(window_size "$now")" = "800x600" ] || fail "after a refused fullscreen the size is $(window_size "$now")"
# The message line is small in a window this size and OCR reads it poorly:
# its yellow where the first line goes, and one word of it read from the
# same screenshot (the line shows for five seconds).
message_told() {
  screen_has 'r>0.75 && g>0.75 && b<0.3' 760x30+20+100 150 || return 1
  OCR_COLOURS='rgb(255,255,0)' OCR_SCALE=400% image_text "$WORK/pixels.png" 760x40+20+95 >"$WORK/text.txt"
  { echo "== $SECONDS s, the message line reads:"; cat "$WORK/text.txt"; } >>"$WORK/ocr.log"
  grep -q 'stays' "$WORK/text.txt"
}
poll 20 message_told || fail "the refused fullscreen mode was not told on screen"
quit_cleanly
[ "$(settings_line 3)" = "Fullscreen=No" ] || fail "after a refused fullscreen saved $(settings_line 3)"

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

# A windowed size larger than the desktop: the window is made small enough
# that it lies, with its frame, within the desktop less the tray; its
# geometry goes to x, y, w and h.
open_fitted_window() {
  set_setting_line 1 "Resolution=$1"
  start_game
  win=$(wait_window) || fail "no $1 window"
  settle
  where=$(window_within_work_area "$win") || fail "$where"
  read -r x y w h < <(window_geometry "$win")
}
# The size chosen is kept, and standard error says the window is smaller.
expect_size_kept() {
  [ "$(settings_line 1)" = "Resolution=$1" ] || fail "saved $(settings_line 1)"
  grep -q "not the $1 asked for" "$GAME_LOG" || fail "no line on standard error about the smaller window"
}

# 1152x864 on the 1024x768 desktop: the picture fits the window there is. The
# top of the picture would be lost with the "(Demo Version)" at the top of
# the title and the frame-rate counter (F1) at the top right; the logo stands
# where it stands on a 1024x768 screen. The orange line reads from its own
# colour over the plain sky of no clouds.
light_settings
set_setting_line 3 "Fullscreen=No"
open_fitted_window 1152x864
wait_logo 1 30 || fail "no logo in the middle of the title"
OCR_COLOURS='rgb(255,128,0)' wait_text 'demo version' 20 "${w}x60+$x+$y" || fail "no (Demo Version) at the top of the title"
hold F1
wait_text 'fps: *[0-9]' 20 "324x70+$((x + w - 324))+$((y + 30))" || fail "no frame-rate counter at the top right"
quit_cleanly
expect_size_kept 1152x864

# Taller than the desktop but not wider, which the window manager leaves as it
# is: 1600x1200 windowed on a 1920x1080 desktop is made small enough too, and
# the bottom of its picture, the title's footer, is on the screen.
stop_display
start_display 1920x1080
open_fitted_window 1600x1200
[ "$w" = 1600 ] || fail "the window that fits the desktop's width is $w wide"
# Either of the footer's two lines: over the moving hills a busy machine's
# reading may catch only one of them before the attract demo takes the screen.
wait_text 'developed by|xarion 2 team' 20 "400x110+$((x + w - 400))+$((y + h - 110))" ||
  fail "no footer at the bottom of the title"
quit_cleanly
expect_size_kept 1600x1200
echo "window: ok"
