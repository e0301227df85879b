#!/usr/bin/env bash
# Two copies of the program end an online Classic A run with a high score on
# both sides. While the client is still entering its initials, the server
# enters its own and takes "Try Again": the client is taken into the new run,
# and its row is on its disk at once, with the letters as they stood (the one
# accepted, the one it was offered, an underscore for the one still ahead).
source "$(dirname "$0")/net_lib.sh"

MODE_AREA=300x45+355+305        # the lobby's mode row
DIFFICULTY_AREA=300x45+355+343  # and its difficulty row

start_sides
# Every table holds rows of 0 points, so a run with one kill is placed first.
for side in server client; do zero_point_scores "$WORK/$side/nx2hiscores.dat"; done
start_linked

# Classic A (the server's cursor starts on the mode) on Pilot, the lobby's
# difficulty: three lives, so four escaped enemies end the run.
on server
hold Right
panel_shows 'classic a' "$MODE_AREA" "$YELLOW" || fail "Right did not change the mode to Classic A"
on client
panel_shows 'classic a' "$MODE_AREA" "$YELLOW" || fail "the client's lobby does not show Classic A"
panel_shows 'pilot' "$DIFFICULTY_AREA" "$YELLOW" || fail "the client's lobby does not show Pilot"
on server
for _ in 1 2 3; do hold Down; done
hold Return

# Nobody steers; both ships fire all the time, so the enemies that cross
# their rows make the score while the others escape. A run that ends with
# no kill at all has no high score: the server tries again.
on server
wait_run 120 || fail "the server shows no run"
for run in 1 2 3; do
  for side in server client; do
    on $side
    xdotool keydown z keydown x
  done
  on server
  wait_text 'game over' 300 || fail "no game-over screen on the server"
  xdotool keyup x keyup z
  if grep -qi 'enter your initials' "$WORK/text.txt" || wait_text 'enter your initials' 10; then break; fi
  [ "$run" -lt 3 ] || fail "three runs without a kill"
  echo "run $run ended without a kill"
  on client
  xdotool keyup x keyup z
  on server
  wait_text 'try again' 20 || fail "no high score and no game-over menu on the server"
  hold Return
  wait_run 60 || fail "Try Again started no run"
done
on client
wait_text 'enter your initials' 60 || fail "no initials entry on the client"
xdotool keyup x keyup z
settle
# The client takes B and is offered C for its second letter.
hold Down; hold Return; hold Down

on server
for _ in 1 2 3 4; do hold Return; done  # A A A (the default initials), then the last Fire
wait_text 'try again' 20 || fail "no game-over menu on the server: $(cat "$WORK/text.txt")"
hold Return

on client
wait_run 60 || fail "the client did not follow the server into the new run"
client_row() { grep -qE '^2 3 37 [1-9][0-9]* ' "$WORK/client/nx2hiscores.dat"; }
poll 10 client_row || fail "the client's row is not on its disk: $(grep -vE '^(14 24 29 0 2 1)?.?$' \
  "$WORK/client/nx2hiscores.dat" | head -n 3)"
grep -qE '^14 24 29 [1-9]' "$WORK/server/nx2hiscores.dat" || fail "the server's row is not on its disk"
# Nothing more is saved: both are killed.
kill_side client
kill_side server
echo "client's initials pulled away: ok"
