#!/usr/bin/env bash
# Two copies of the game in one folder, each entering a high score: both
# rows are in nx2hiscores.dat at the end, though the copy that saves last
# started before the other's row existed. Copy A plays first and stays on its
# game-over menu, minimised (it draws nothing then); copy B starts, plays and
# ends; then A ends, and its exit save must keep B's row.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
light_settings
SCORES="$GAME/nx2hiscores.dat"
# Every table holds rows of 0 points, so a run with one kill is placed in
# table 0 (Classic A, one player, Training).
zero_point_scores "$SCORES"

A_PID=""
trap 'status=$?; [ -n "$A_PID" ] && kill -9 "$A_PID" 2>/dev/null; cleanup "$status"' EXIT

# play_to_initials DOWNS...: a Classic A run left to die, as the game-over
# run does, then the initials: for each letter, DOWNS presses of Down from
# the letter offered, then Fire; a last Fire ends the entry.
play_to_initials() {
  play_to_initials_entry
  local downs
  for downs in "$@"; do
    for _ in $(seq "$downs"); do hold Down; done
    hold Return
  done
  hold Return
  wait_text 'try again' 20 || fail "no game-over menu: $(cat "$WORK/text.txt")"
}

# The rows of table 0 (the file's first ten lines) whose initials are $1.
rows_of() {
  head -n 10 "$SCORES" | tr -d '\r' | grep -c "^$1 " || true
}

GAME_LOG="$WORK/game-a.log"
start_game
A_PID=$GAME_PID
A_WINDOW=$(wait_window) || fail "copy A shows no window"
play_to_initials 1 1 1  # B C D
[ "$(rows_of '2 3 4')" = 1 ] || fail "copy A's row is not in the file: $(head -n 3 "$SCORES")"

xdotool windowminimize "$A_WINDOW"
poll 20 bash -c "! xdotool search --onlyvisible --name '^Nyxarion 2\$' >/dev/null" || fail "copy A did not minimise"

GAME_LOG="$WORK/game-b.log"
start_game
wait_window >/dev/null || fail "copy B shows no window"
play_to_initials 2 1 1  # C D E
[ "$(rows_of '3 4 5')" = 1 ] || fail "copy B's row is not in the file: $(head -n 3 "$SCORES")"

# B ends, then A, whose tables were read before B's row was entered.
kill -TERM "$GAME_PID"
exit_cleanly 60 "copy B, after SIGTERM"
GAME_PID=$A_PID
A_PID=""
GAME_LOG="$WORK/game-a.log"
kill -TERM "$GAME_PID"
exit_cleanly 60 "copy A, after SIGTERM"

[ "$(wc -l <"$SCORES")" = 429 ] || fail "the file is not whole"
[ "$(rows_of '2 3 4')" = 1 ] || fail "copy A's row was lost: $(head -n 3 "$SCORES")"
[ "$(rows_of '3 4 5')" = 1 ] || fail "copy B's row was lost when copy A saved last: $(head -n 3 "$SCORES")"
[ "$(sed -n 3p "$SCORES" | tr -d '\r')" = "14 24 29 0 2 1" ] || fail "a row is in twice: $(head -n 3 "$SCORES")"
echo "two copies in one folder: ok"
