#!/usr/bin/env bash
# Started from another folder, as from a checkout ("build/game/nyxarion2") or
# through a link on the path, the game finds its data beside its own program
# and keeps the files it writes in the game folder, not in the folder it was
# started from.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display

# start_from FOLDER PROGRAM: start_game, from another folder.
start_from() {
  (cd "$1" && exec nice -n "$GAME_NICE" env ${GAME_AUDIO:+"$GAME_AUDIO"} LP_NUM_THREADS=2 "$2") >"$GAME_LOG" 2>&1 &
  GAME_PID=$!
  echo "== $SECONDS s, the game starts from $1 as $2" >>"$WORK/ocr.log"
}

# From the game folder's parent, with no settings file yet: the title shows.
rm -f "$GAME/nx2config.cfg" "$GAME/nx2hiscores.dat"
start_from "$WORK" game/nyxarion2
wait_window >/dev/null || fail "no window when started from the parent folder"
wait_logo 1 30 || fail "no title logo when started from the parent folder"
quit_cleanly 30 "after a start from the parent folder"
! grep -qi 'could not' "$GAME_LOG" || fail "a load failed: $(cat "$GAME_LOG")"
[ ! -e "$WORK/nx2config.cfg" ] || fail "a stray nx2config.cfg was left in the starting folder"
[ ! -e "$WORK/nx2hiscores.dat" ] || fail "a stray nx2hiscores.dat was left in the starting folder"
[ -f "$GAME/nx2config.cfg" ] || fail "no settings file in the game folder"
[ -f "$GAME/nx2hiscores.dat" ] || fail "no high-score file in the game folder"

# Through a symbolic link in a folder of its own: the settings of the game
# folder are the ones read (a window of their size) and the ones written.
light_settings
set_setting_line 1 "Resolution=800x600"
set_setting_line 3 "Fullscreen=No"
mkdir -p "$WORK/bin"
ln -s "$GAME/nyxarion2" "$WORK/bin/nyxarion2"
start_from "$WORK/bin" ./nyxarion2
win=$(wait_window) || fail "no window when started through a link"
[ "$(window_size "$win")" = "800x600" ] || fail "the game folder's settings were not read: $(window_size "$win")"
quit_cleanly 30 "after a start through a link"
[ -z "$(ls -A "$WORK/bin" | grep -v '^nyxarion2$')" ] || fail "files left beside the link: $(ls "$WORK/bin")"
[ "$(settings_line 1)" = "Resolution=800x600" ] || fail "the game folder's settings were not saved back"
echo "other folder: ok"
