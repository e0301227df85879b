#!/usr/bin/env bash
# A start without a settings file writes the defaults at once; a garbage file
# still starts and is replaced by a whole one at exit; a hand-edited file
# keeps every edit but the one the game cannot take; one that cannot be read
# is left alone, and the exit status tells that the settings were not saved.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display

rm -f "$GAME/nx2config.cfg"
start_game
wait_window >/dev/null || fail "no window"
[ -f "$GAME/nx2config.cfg" ] || fail "no settings file written at start-up"
cp "$GAME/nx2config.cfg" "$WORK/written.cfg"
default_settings
cmp "$WORK/written.cfg" "$GAME/nx2config.cfg" || fail "the defaults differ: $(cat -A "$WORK/written.cfg")"
quit_cleanly

head -c 3000 /dev/urandom >"$GAME/nx2config.cfg"
start_game
wait_window >/dev/null || fail "no window with a garbage settings file"
quit_cleanly
[ "$(wc -l <"$GAME/nx2config.cfg")" = 21 ] || fail "the saved file is not whole"
# A hand-edited file: a comment at the top, a line the game does not know
# and a value it does not take cost nothing but that value, with one line
# each on standard error; the edits below them are kept and saved back.
write_settings "# my settings" "Resolution=1024x768" "vSync=Default" "Fullscreen=Yes" "TextureDetail=VeryHigh" \
  "AASamples=1" "Anisotropy=1" "FrameRate=30" "ViewDistance=Low" "Clouds=Off" "Particles=Low" \
  "Models=Detailed" "Sound=3" "Music=0" "Brightness=7" "Gamepad=0" "0" "0 1 2 3 0 1 2 3" \
  "87 83 65 68 90 88 67 80" "0" "-1 0 1" "EnableS3TC=Yes" "useShaders=Yes"
start_game
wait_window >/dev/null || fail "no window with a hand-edited settings file"
quit_cleanly
[ "$(grep -c 'nx2config.cfg' "$GAME_LOG")" = 2 ] || fail "not one line for each bad line: $(cat "$GAME_LOG")"
grep -q '"Music=0" is not valid; "Music=5" is in force' "$GAME_LOG" || fail "the bad value was not named: $(cat "$GAME_LOG")"
[ "$(wc -l <"$GAME/nx2config.cfg")" = 21 ] || fail "the saved file is not whole"
[ "$(settings_line 12)" = "Sound=3" ] || fail "the sound edit was lost: $(settings_line 12)"
[ "$(settings_line 13)" = "Music=5" ] || fail "the bad music line came back as $(settings_line 13)"
[ "$(settings_line 17)" = "87 83 65 68 90 88 67 80" ] || fail "the key edit was lost: $(settings_line 17)"
[ "$(settings_line 19)" = "-1 0 1" ] || fail "the progress came back as $(settings_line 19)"

# A settings file that cannot be read is left as it is: the exit saved none
# of the session's settings, and its status says so.
rm "$GAME/nx2config.cfg"
mkdir -p "$GAME/nx2config.cfg/kept"
start_game
wait_window >/dev/null || fail "no window with a directory for a settings file"
close_window
wait_exit 30
[ "$EXIT_STATUS" = 1 ] || fail "an exit that could not save the settings ended with status $EXIT_STATUS, not 1"
grep -q 'the settings are not saved: nx2config.cfg could not be read' "$GAME_LOG" ||
  fail "the held-back save was not told: $(cat "$GAME_LOG")"
[ -d "$GAME/nx2config.cfg/kept" ] || fail "the unreadable settings file was not left as it is"
echo "settings file: ok"
