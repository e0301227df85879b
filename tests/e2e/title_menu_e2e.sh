#!/usr/bin/env bash
# The front end as a player meets it: the title's prompt over the logo, the
# attract demo when left alone, the main menu, the quit question and its "No",
# the credits page and back, and closing the window ends the program cleanly.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
default_settings
start_game
win=$(wait_window) || fail "no window"

# Parts of the 1024x768 screen: the main menu's rows on their panel, and the
# quit question's heading; OCR reads text on the moving scenery poorly.
ROWS_AREA=300x290+370+385
QUIT_AREA=320x44+352+392

# The main menu row the "=>" marker stands on (1 to 7), 0 when none: white
# pixels just left of the rows, at each row's height (1024x768, rows at v 0.45
# down to 0.15). OCR reads the marker too unevenly to count on it.
cursor_row() {
  screenshot "$WORK/cursor.png"
  local row=1 best=0 bestRow=0 n baseline
  for v in 45 40 35 30 25 20 15; do
    baseline=$((768 - 768 * v / 100))
    n=$(count_pixels "$WORK/cursor.png" 'r>0.8 && g>0.8 && b>0.8' 36x16+378+$((baseline - 18)))
    if [ "$n" -gt 80 ] && [ "$n" -gt "$best" ]; then best=$n; bestRow=$row; fi
    row=$((row + 1))
  done
  echo "$bestRow"
}

wait_cursor() {
  local want=$1 timeout=${2:-20}
  local end=$((SECONDS + timeout)) row=0
  while [ $SECONDS -lt $end ]; do
    row=$(cursor_row)
    echo "== $SECONDS s, cursor on row $row, waiting for $want" >>"$WORK/ocr.log"
    [ "$row" = "$want" ] && return 0
    sleep 0.3
  done
  return 1
}

# Moves the cursor with one key press, pressing again only while it has not moved.
move_cursor() {
  local key=$1 from=$2 to=$3
  for _ in 1 2 3; do
    hold "$key"
    wait_cursor "$to" 10 && return 0
    [ "$(cursor_row)" = "$from" ] || return 1
  done
  return 1
}

wait_logo 1 15 || fail "no logo on the title"
wait_text 'demo version' 5 || fail "no footer"

# Left alone at the prompt the demo starts after 1000 units (about 17 s on an
# idle machine): the title and its logo give way to the demo world; a button
# brings them back.
wait_logo 0 90 || fail "the attract demo did not start"
wait_text 'demo' 20 300x50+362+5 || fail "no -DEMO- line over the demo"
hold Return
wait_logo 1 30 || fail "a button did not end the demo"

# The prompt blinks and is not read: Return again while the menu is not read.
advance Return '' 'singleplayer' "no main menu" "$ROWS_AREA"

# Up from the first row lands on "Quit".
wait_cursor 1 || fail "the cursor does not start on the first row"
move_cursor Up 1 7 || fail "Up did not wrap to Quit"
hold Return
wait_text 'quit the game' 30 "$QUIT_AREA" || fail "no quit question"
hold Return  # "No"
wait_text 'singleplayer' 30 "$ROWS_AREA" || fail "No did not return to the main menu"
wait_cursor 7 || fail "the cursor is not back on Quit"

# One row up from "Quit" is "Credits".
move_cursor Up 7 6 || fail "Up did not reach Credits"
hold Return
wait_text 'dejavu' 30 || fail "no credits page naming the font"
grep -qE 'credits|licen' "$WORK/text.txt" || fail "no credits lines"
hold Escape
wait_text 'singleplayer' 30 "$ROWS_AREA" || fail "the credits did not return to the main menu"
wait_cursor 6 || fail "the cursor is not back on Credits"

quit_cleanly
echo "title menu: ok"
