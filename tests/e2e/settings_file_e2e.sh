#!/usr/bin/env bash
# A start without a settings file writes the defaults at once; a garbage file
# still starts and is replaced by a whole one at exit.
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
echo "settings file: ok"
