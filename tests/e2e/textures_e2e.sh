#!/usr/bin/env bash
# The game starts and stays up with all its images, fonts and shaders; a
# missing image or a broken font file ends start-up with the
# "Initialization Failed." box and a failure status.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display

default_settings
set_setting_line 3 "Fullscreen=No"
start_game
win=$(wait_window) || fail "no window"
wait_frames 30 3 60 || true
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended on its own"
screenshot "$WORK/running.png"
quit_cleanly
grep -q "does not compile\|does not link\|cannot load the image" "$GAME_LOG" && fail "a start-up resource failed"

# From here on the game folder has a real Data/ of its own.
rm "$GAME/Data"
cp -r "$GAME_SOURCE/Data" "$GAME/Data"

# Waits for the box, dismisses it as a player would, and expects a failure.
expect_failure_box() {
  answer_box Return "$1"
  wait_exit
  [ "$EXIT_STATUS" != 0 ] || fail "start-up failed with status 0"
}

rm "$GAME/Data/sparks.nxt"
start_game
expect_failure_box "Initialization Failed."
grep -q 'cannot load the image "Data/sparks.nxt"' "$GAME_LOG" || fail "the missing image was not named"
cp "$GAME_SOURCE/Data/sparks.nxt" "$GAME/Data/"

echo "this is no font" >"$GAME/Data/entsani.ttf"
start_game
expect_failure_box "FT_New_Face failed (there is probably a problem with your font file)"
grep -q "Initialization Failed." "$GAME_LOG" || fail "the font error did not take the initialisation path"
echo "textures: ok"
