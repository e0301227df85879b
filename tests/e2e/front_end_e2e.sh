#!/usr/bin/env bash
# From the title into a run as a newcomer plays it: Singleplayer, Survival,
# Classic A with its help page on the first choice, Pilot, and the first wave's
# intro with the ship flying in; a second start through Campaign, its help page
# and the ship select into area 1; both first choices are remembered in the
# settings file. Last, quitting from the title shows the closing page, and
# leaving it ends the program.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
default_settings

# Lower-cased screen text, runs of spaces squeezed; light text on a dark
# picture reads better negated and enlarged.
screen_text() {
  screenshot "$WORK/shot.png"
  convert "$WORK/shot.png" -resize 200% -colorspace Gray -negate "$WORK/ocr.png"
  tesseract "$WORK/ocr.png" - 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -s ' '
}

# Polls the screen until the text shows (OCR misses a word now and then), then
# gives the screen time to finish fading in: it reads no keys before.
wait_text() {
  local pattern=$1 timeout=${2:-15}
  local end=$((SECONDS + timeout))
  while [ $SECONDS -lt $end ]; do
    screen_text >"$WORK/text.txt"
    if grep -qiE "$pattern" "$WORK/text.txt"; then
      sleep 0.5
      return 0
    fi
    sleep 0.3
  done
  cp "$WORK/shot.png" "/tmp/nx2-front-end-e2e-last.png" 2>/dev/null || true
  echo "--- last screen text ---" >&2
  cat "$WORK/text.txt" >&2
  return 1
}

# Long enough for a slow software-GL frame to see the key, short of the
# keyboard's auto-repeat, which would act again on the next screen.
hold() {
  xdotool keydown "$1"
  sleep 0.2
  xdotool keyup "$1"
  sleep 0.3
}

# Pixels that changed between two screenshots taken `gap` seconds apart.
picture_motion() {
  local gap=$1
  screenshot "$WORK/a.png"
  sleep "$gap"
  screenshot "$WORK/b.png"
  compare -metric AE "$WORK/a.png" "$WORK/b.png" null: 2>&1 || true
}

# The prompt blinks, so it is not read: once the first picture has emerged
# from white, Return opens the main menu (its "Multiplayer" row is its own).
to_main_menu() {
  sleep 3
  hold Return
  wait_text 'multiplayer' 10 || fail "no main menu"
}

# --- Classic A, the first time -------------------------------------------
echo "run 1: Classic A" >&2
start_game
wait_window >/dev/null || fail "no window"
to_main_menu
hold Return
wait_text 'survival' 10 || fail "no game-mode menu"
grep -q 'mission' "$WORK/text.txt" || fail "no Mission row: $(cat "$WORK/text.txt")"
hold Down
hold Return
wait_text 'classic a' 10 || fail "no Survival page"
grep -q 'blitz' "$WORK/text.txt" || fail "the inert modes are not shown"
hold Return
wait_text 'the protector' 10 || fail "the first choice of Classic A showed no help page"
hold Return
wait_text 'difficulty' 10 || fail "the help page did not lead to the difficulty menu"
grep -q 'turbo' "$WORK/text.txt" || fail "no Turbo row in Classic"
hold Down
hold Return
# The menus give way to the first wave's intro: the cover, then the ship flying in.
sleep 2
screen_text >"$WORK/text.txt"
grep -q 'difficulty' "$WORK/text.txt" && fail "still in the difficulty menu"
screenshot "$WORK/intro.png"
motion=$(picture_motion 0.5)
[ "${motion%%.*}" -gt 200 ] || fail "nothing moves in the stage intro ($motion pixels changed)"
close_window
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
[ "$(settings_line 19)" = "0 0 0" ] || fail "Classic A's first choice not remembered: $(settings_line 19)"

# --- Campaign: help page, difficulty, ship select, area 1 ------------------
echo "run 2: Campaign" >&2
start_game
wait_window >/dev/null || fail "no window"
to_main_menu
hold Return
wait_text 'survival' 10 || fail "no game-mode menu"
hold Return
wait_text 'campaign' 10 || fail "no Mission page"
hold Return
wait_text 'the savior' 10 || fail "the first choice of Campaign showed no help page"
hold Return
wait_text 'veteran' 10 || fail "no difficulty menu"
grep -q 'turbo' "$WORK/text.txt" && fail "Mission offers Turbo"
hold Return
wait_text 'star fighter' 10 || fail "no ship select"
grep -qE 'average class' "$WORK/text.txt" || fail "the ship select does not show class A3"
grep -qE 'special attacks' "$WORK/text.txt" || fail "no special attacks"
hold Return
sleep 2
screen_text >"$WORK/text.txt"
grep -q 'star fighter' "$WORK/text.txt" && fail "still in the ship select"
close_window
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
[ "$(settings_line 19)" = "0 0 1" ] || fail "Campaign's first choice not remembered: $(settings_line 19)"

# --- Classic A again: straight to the difficulty menu; then the closing page -
echo "run 3: Classic A again, then quit" >&2
start_game
wait_window >/dev/null || fail "no window"
to_main_menu
hold Return
wait_text 'survival' 10 || fail "no game-mode menu"
hold Down
hold Return
wait_text 'classic a' 10 || fail "no Survival page"
hold Return
wait_text 'difficulty' 10 || fail "the second choice of Classic A did not go straight to the difficulty menu"
hold Escape
wait_text 'classic a' 10 || fail "back did not return to the Survival page"
hold Escape
hold Escape
wait_text 'multiplayer' 10 || fail "back did not return to the title"
hold Up
hold Return
wait_text 'quit the game' 10 || fail "no quit question"
hold Down
hold Return
wait_text 'did you like the demo' 10 || fail "no closing page"
hold Return
wait_exit 10
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
echo "front end: ok"
