#!/usr/bin/env bash
# A damaged image stops the start with a box that names the file and what is
# wrong with it, under "Initialization Failed."; while a start-up box is up
# (that one, or the fullscreen question) SIGTERM, SIGHUP and SIGINT end the
# game with the status that answering the box gives, and take the box along;
# so does a lost display.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
default_settings
set_setting_line 3 "Fullscreen=No"

# The game folder's Data/ of its own: every staged file but one image, cut short.
rm "$GAME/Data"
mkdir "$GAME/Data"
for entry in "$GAME_SOURCE"/Data/*; do ln -s "$entry" "$GAME/Data/"; done
rm "$GAME/Data/sparks.nxt"
head -c 300 "$GAME_SOURCE/Data/sparks.nxt" >"$GAME/Data/sparks.nxt"

# Waits for the box whose text the game wrote to standard error.
wait_box() {
  poll 30 grep -qF "$1" "$GAME_LOG" || fail "no \"$1\" reported"
  for _ in $(seq 300); do
    [ -n "$(box_window)" ] && return 0
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its box showed"
    sleep 0.1
  done
  fail "no box for \"$1\""
}

# The box's own processes (SDL shows it in a child of the game) are gone, or
# wait only to be reaped, and no box is left on the screen.
box_gone() {  # $1: the box's processes before, $2: what ended the game
  local pid state
  for pid in $1; do
    state=$(awk '/^State:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [ -z "$state" ] || [ "$state" = Z ] || fail "the box's process $pid is left running after $2"
  done
  for _ in $(seq 30); do
    [ -z "$(box_window)" ] && return 0
    sleep 0.1
  done
  fail "a box is left on the screen after $2"
}

# Answered as a player would: the text and the status the signals must give.
start_game
wait_box "Initialization Failed."
expected='ERROR: Initialization Failed.
Cannot load the image "Data/sparks.nxt": the file ends before the image does'
[ "$(grep -xF -A1 "ERROR: Initialization Failed." "$GAME_LOG")" = "$expected" ] ||
  fail "the box did not name the image and its damage: $(grep -A1 'Initialization Failed' "$GAME_LOG")"
answer_box Return
wait_exit
answered=$EXIT_STATUS
[ "$answered" != 0 ] || fail "the failed start ended with status 0"

# end_box_by SIGNAL BOX-TEXT: the signal while that box is up ends the game.
end_box_by() {
  local signal=$1 children
  start_game
  wait_box "$2"
  children=$(cat /proc/"$GAME_PID"/task/*/children 2>/dev/null || true)
  [ -n "$children" ] || echo "note: the box has no process of its own" >&2
  kill -"$signal" "$GAME_PID"
  wait_exit 20
  [ "$EXIT_STATUS" = "$answered" ] ||
    fail "SIG$signal ended the game with status $EXIT_STATUS under \"$2\", where answering gives $answered"
  grep -qF "SIG$signal while a start-up box was up" "$GAME_LOG" || fail "SIG$signal was not said"
  box_gone "$children" "SIG$signal"
}
for signal in TERM HUP INT; do end_box_by "$signal" "Initialization Failed."; done

# The fullscreen question: the display has no 800x600 mode.
rm "$GAME/Data/sparks.nxt"
ln -s "$GAME_SOURCE/Data/sparks.nxt" "$GAME/Data/"
set_setting_line 1 "Resolution=800x600"
set_setting_line 3 "Fullscreen=Yes"
end_box_by TERM "Use Windowed Mode Instead"

# The display goes while the box is up: the box's process, a copy of the
# game without its threads, leaves the ending to the game (at most one line,
# no wait for an audio thread it does not have).
start_game
wait_box "Use Windowed Mode Instead"
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=""
wait_exit 20
[ "$EXIT_STATUS" = "$answered" ] || fail "a lost display under the box ended the game with status $EXIT_STATUS"
[ "$(grep -c 'the display was lost' "$GAME_LOG" || true)" -le 1 ] || fail "more than the game said the display was lost"
! grep -q 'did not stop in time' "$GAME_LOG" || fail "the box's process waited for threads it does not have"
echo "start-up box: ok"
