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

# The menus' part of the screen, below the logo.
MENU_AREA=600x400+212+350

# Lower-cased screen text (of a part of the screen when given), runs of spaces
# squeezed; light text reads better negated and enlarged.
screen_text() {
  local area=${1:-1024x768+0+0}
  screenshot "$WORK/shot.png"
  convert "$WORK/shot.png" -crop "$area" +repage -resize 200% -colorspace Gray -negate "$WORK/ocr.png"
  OMP_THREAD_LIMIT=1 tesseract "$WORK/ocr.png" - 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -s ' '
}

# Polls the screen until the text shows; OCR misses a word now and then.
wait_text() {
  local pattern=$1 timeout=${2:-15} area=${3:-}
  local end=$((SECONDS + timeout))
  while [ $SECONDS -lt $end ]; do
    screen_text $area >"$WORK/text.txt"
    { echo "== $SECONDS s, looking for $pattern"; cat "$WORK/text.txt"; } >>"$WORK/ocr.log"
    grep -qiE "$pattern" "$WORK/text.txt" && return 0
    sleep 0.3
  done
  cp "$WORK/shot.png" "/tmp/nx2-title-e2e-last.png" 2>/dev/null || true
  echo "--- last screen text ---" >&2
  cat "$WORK/text.txt" >&2
  return 1
}

# A frame of software GL on a busy machine can outlast the library's 150 ms
# press, and a key that goes down and up between two frames is never seen.
hold() {
  echo "== $SECONDS s, pressing $1" >>"$WORK/ocr.log"
  xdotool keydown "$1"
  sleep 0.4
  xdotool keyup "$1"
  sleep 0.1
}

# Presses a key until the screen shows what it should lead to, as a player
# presses again when a busy machine swallowed the first press.
press_until() {
  local key=$1 pattern=$2 area=${3:-}
  for _ in 1 2 3; do
    hold "$key"
    wait_text "$pattern" 20 "$area" && return 0
  done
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

# Left alone at the prompt the demo starts after 1000 units (about 17 s on an idle machine): the
# title and its logo give way to the demo world; a button brings them back.
wait_logo 0 90 || fail "the attract demo did not start"
hold Return
wait_logo 1 20 || fail "a button did not end the demo"

press_until Return 'singleplayer' "$MENU_AREA" || fail "no main menu"
grep -q 'quit' "$WORK/text.txt" || wait_text 'quit' 5 "$MENU_AREA" || fail "no Quit row"

# Up from the first row lands on "Quit".
press_until Up '(=|>).{0,6}uit' "$MENU_AREA" || fail "Up did not wrap to Quit"
press_until Return 'quit the game' "$MENU_AREA" || fail "no quit question"
press_until Return 'singleplayer' "$MENU_AREA" || fail "No did not return to the main menu"
wait_text '(=|>).{0,6}uit' 5 "$MENU_AREA" || fail "the cursor is not back on Quit"

# One row up from "Quit" is "Credits".
press_until Up '(=|>).{0,6}redits' "$MENU_AREA" || fail "Up did not reach Credits"
press_until Return 'dejavu' || fail "no credits page naming the font"
grep -q 'credits' "$WORK/text.txt" || fail "no credits heading"
press_until Escape 'singleplayer' "$MENU_AREA" || fail "the credits did not return to the main menu"
wait_text '(=|>).{0,6}redits' 5 "$MENU_AREA" || fail "the cursor is not back on Credits"

close_window
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
echo "title menu: ok"
