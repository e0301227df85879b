#!/usr/bin/env bash
# However a session ends, what the player has is kept: a setting changed on
# the settings screen survives a kill once the screen is left, a
# hang-up (a closed terminal, a logout) saves and ends as SIGTERM does, and a
# display that goes away (the X server ends) saves, stops the threads and
# ends with a failure status, one line on standard error and no crash report.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
light_settings
SCORES="$GAME/nx2hiscores.dat"

# A line the game reads as Default and writes back as "vSync=Default": the
# settings file was written when it says so.
mark_settings() {
  set_setting_line 2 "vSync=Whatever"
  rm -f "$SCORES"
}
saved() {  # $1: what ended the game
  [ "$(settings_line 2)" = "vSync=Default" ] || fail "the settings were not saved $1: $(settings_line 2)"
  [ -f "$SCORES" ] && [ "$(wc -l <"$SCORES")" = 429 ] || fail "the high scores were not saved $1"
  ! ls "$GAME" | grep -q '\.tmp' || fail "a temporary file was left $1: $(ls "$GAME")"
}

# A setting changed on the settings screen is on the disk once the screen is
# left: a kill that saves nothing keeps it.
start_game
wait_window >/dev/null || fail "no window"
to_settings_screen
for _ in 1 2 3; do hold Down 1; done  # Frame Rate
hold Right 1                          # 30 -> 60, in force at once
wait_text 'frame rate: 60' 10 || fail "Right did not step the frame rate"
hold Escape 1
wait_text 'singleplayer' 20 || fail "Escape did not go back to the title"
kill -9 "$GAME_PID"
wait_exit 30
[ "$(settings_line 7)" = "FrameRate=60" ] || fail "leaving the settings screen did not save: $(settings_line 7)"
set_setting_line 7 "FrameRate=30"

mark_settings
start_game
wait_window >/dev/null || fail "no window"
settle
kill -HUP "$GAME_PID"
exit_cleanly 60 "after SIGHUP"
saved "after SIGHUP"
! grep -q 'waiting for the saves' "$GAME_LOG" || fail "saves that reached the disk at once were said to be waited for"

mark_settings
start_game
wait_window >/dev/null || fail "no window"
settle
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=""
wait_exit 60
[ "$EXIT_STATUS" != 0 ] || fail "a lost display ended the game with status 0"
[ "$EXIT_STATUS" -lt 128 ] || fail "a lost display ended the game by a signal (status $EXIT_STATUS)"
! grep -q 'crashed on\|Assertion' "$GAME_LOG" || fail "a lost display crashed the game"
[ "$(grep -c 'the display was lost' "$GAME_LOG")" = 1 ] || fail "no single line says the display was lost"
saved "after the display was lost"
echo "session end: ok"
