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

# Lower-cased screen text, runs of spaces squeezed; light text reads better negated.
screen_text() {
  screenshot "$WORK/shot.png"
  convert "$WORK/shot.png" -colorspace Gray -negate "$WORK/ocr.png"
  tesseract "$WORK/ocr.png" - 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -s ' '
}

# Polls the screen until the text shows; OCR misses a word now and then.
wait_text() {
  local pattern=$1 timeout=${2:-15}
  local end=$((SECONDS + timeout))
  while [ $SECONDS -lt $end ]; do
    screen_text >"$WORK/text.txt"
    grep -qiE "$pattern" "$WORK/text.txt" && return 0
    sleep 0.3
  done
  cp "$WORK/shot.png" "/tmp/nx2-title-e2e-last.png" 2>/dev/null || true
  echo "--- last screen text ---" >&2
  cat "$WORK/text.txt" >&2
  return 1
}

# Orange pixels where the logo sits: the title image is drawn there.
logo_pixels() {
  screenshot "$WORK/logo.png"
  convert "$WORK/logo.png" -crop 700x110+162+230 -fx 'r>0.75 && g>0.25 && b<0.35' -format '%[fx:int(mean*w*h)]' info:
}

# Polls until the logo shows (1) or is gone (0).
wait_logo() {
  local want=$1 timeout=${2:-15}
  local end=$((SECONDS + timeout)) lit=0
  while [ $SECONDS -lt $end ]; do
    lit=$(logo_pixels)
    if [ "$want" = 1 ] && [ "$lit" -gt 3000 ]; then return 0; fi
    if [ "$want" = 0 ] && [ "$lit" -lt 500 ]; then return 0; fi
    sleep 0.3
  done
  echo "logo pixels: $lit" >&2
  return 1
}

wait_logo 1 15 || fail "no logo on the title"
wait_text 'demo version' 5 || fail "no footer"

# Left alone at the prompt the demo starts after 1000 units (about 17 s): the
# title and its logo give way to the demo world; a button brings them back.
wait_logo 0 40 || fail "the attract demo did not start"
press Return
wait_logo 1 10 || fail "a button did not end the demo"

press Return
wait_text 'singleplayer' 10 || fail "no main menu"
grep -q 'quit' "$WORK/text.txt" || wait_text 'quit' 5 || fail "no Quit row"

# Up from the first row lands on "Quit".
press Up
press Return
wait_text 'quit the game' 10 || fail "no quit question"
press Return  # "No"
wait_text 'singleplayer' 10 || fail "No did not return to the main menu"

# One row up from "Quit" is "Credits".
press Up
press Return
wait_text 'credits' 10 || fail "no credits page"
wait_text 'dejavu' 5 || fail "the credits do not name the font"
press Escape
wait_text 'singleplayer' 10 || fail "the credits did not return to the main menu"

close_window
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
echo "title menu: ok"
