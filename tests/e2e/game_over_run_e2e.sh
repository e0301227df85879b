#!/usr/bin/env bash
# A Classic A run on Training left to die reaches the game-over screen; the
# initials typed with the keys land in nx2hiscores.dat when the entry ends,
# before any exit.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
light_settings
# Every table holds rows of 0 points (a score file the game could have
# written), so a run with one kill is placed first in table 0 (Classic A, one
# player, Training).
zero_point_scores "$GAME/nx2hiscores.dat"

start_game
wait_window >/dev/null || fail "no window"
play_to_initials_entry
grep -q 'your rank: *1' "$WORK/text.txt" || echo "note: rank line not read: $(cat "$WORK/text.txt")"
hold Down; hold Return           # B
hold Down; hold Return           # C
hold Down; hold Return           # D
hold Return                      # the last Fire ends the entry
wait_text 'try again' 20 || fail "no game-over menu: $(cat "$WORK/text.txt")"
grep -q 'upload score' "$WORK/text.txt" || fail "no upload row"

# The row is on the disk from the end of the entry: a kill that saves
# nothing keeps it. The sanitized run (GAME_EXIT=clean) quits from the menu
# instead, so the leak check at the game's exit runs too.
if [ "${GAME_EXIT:-kill}" = clean ]; then
  quit_cleanly 120
else
  kill -9 "$GAME_PID"
  wait_exit 30
fi
first=$(head -n1 "$GAME/nx2hiscores.dat" | tr -d '\r')
case "$first" in
  "2 3 4 "*) ;;
  *) fail "the initials did not land: $first" ;;
esac
[ "$(sed -n 2p "$GAME/nx2hiscores.dat" | tr -d '\r')" = "14 24 29 0 2 1" ] || fail "the old first entry did not move down"
[ "$(wc -l <"$GAME/nx2hiscores.dat")" = 429 ] || fail "the file is not whole"
echo "game-over run: ok"
