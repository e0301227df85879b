#!/usr/bin/env bash
# From the title into a run as a newcomer plays it: Singleplayer, Survival,
# Classic A with its help page on the first choice, Pilot, and the first wave's
# intro with the ship flying in; a second start through Campaign, its help page
# and the ship select into area 1; both first choices are remembered in the
# settings file, so the third choice of Classic A goes straight to the
# difficulty menu. Last, quitting from the title shows the closing page, and
# leaving it ends the program.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
default_settings

# Lower-cased screen text, runs of spaces squeezed. Two readings: the picture
# negated (coloured text on the dark panels) and its white pixels alone (white
# rows over the bright landscape, which the panels let through).
screen_text() {
  screenshot "$WORK/shot.png"
  convert "$WORK/shot.png" -colorspace Gray -negate "$WORK/ocr.png"
  convert "$WORK/shot.png" -fuzz 10% -fill black +opaque white -negate "$WORK/ocr-white.png"
  for image in "$WORK/ocr.png" "$WORK/ocr-white.png"; do
    OMP_THREAD_LIMIT=1 tesseract "$image" - 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -s ' '
  done
}

# Polls the screen until the text shows (OCR misses a word now and then), then
# gives the screen time to finish fading in: it reads no keys before.
wait_text() {
  local pattern=$1 timeout=${2:-15}
  local end=$((SECONDS + timeout))
  while [ $SECONDS -lt $end ]; do
    screen_text >"$WORK/text.txt"
    if grep -qiE "$pattern" "$WORK/text.txt"; then
      sleep 1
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

# Presses a key on a screen showing `old` until the screen showing `new`
# appears. A screen reads keys only once it has faded in, so on a slow machine
# a press can come too early; pressing again is safe while `old` still shows,
# as nothing has acted on the key yet.
advance() {
  local key=$1 old=$2 new=$3 what=$4
  for _ in 1 2 3; do
    hold "$key"
    wait_text "$new" 20 && return 0
    grep -qiE "$old" "$WORK/text.txt" || break
  done
  fail "$what"
}

# Polls the screen until the text no longer shows.
wait_gone() {
  local pattern=$1 timeout=${2:-20}
  local end=$((SECONDS + timeout))
  while [ $SECONDS -lt $end ]; do
    screen_text >"$WORK/text.txt"
    grep -qiE "$pattern" "$WORK/text.txt" || return 0
    sleep 0.3
  done
  return 1
}

# In play: the HUD's green weapon meter shows at the bottom.
hud_shown() {
  local lit
  lit=$(convert "$1" -crop 160x30+432+688 +repage -fx 'g>0.6 && r<0.4 && b<0.4 ? 1 : 0' \
    -format '%[fx:int(mean*w*h)]' info:)
  [ "$lit" -gt 1000 ]
}

# Between two of the intro's screenshots the band of sky where the ship
# enters, left of the banner, changed: the ship moved in.
ship_flew_in() {
  local n m changed
  for n in $(seq 9); do
    m=$((n + 1))
    hud_shown "$WORK/intro$n.png" && hud_shown "$WORK/intro$m.png" || continue
    convert "$WORK/intro$n.png" -crop 300x70+0+345 +repage "$WORK/band-a.png"
    convert "$WORK/intro$m.png" -crop 300x70+0+345 +repage "$WORK/band-b.png"
    changed=$(compare -metric AE -fuzz 10% "$WORK/band-a.png" "$WORK/band-b.png" null: 2>&1 || true)
    [ "${changed%%.*}" -gt 300 ] && return 0
  done
  return 1
}

# The prompt blinks, so it is not read: once the first picture has emerged
# from white, Return opens the main menu (its "Multiplayer" row is its own).
to_main_menu() {
  sleep 3
  hold Return
  wait_text 'multiplayer' 30 || fail "no main menu"
}

# White texts that only one screen shows; OCR reads the coloured ones poorly
# over the bright landscape. The cursor marker reads as "=>" or "= >".
TITLE_MENU='multiplayer'
TOP_PAGE='survival'
TOP_PAGE_SURVIVAL='=.{0,4}urvival'
MISSION_PAGE='campaign'
SURVIVAL_PAGE='classic a'
DIFFICULTY_MENU='training'
PILOT_ROW='=.{0,4}ilot'
SHIP_SELECT='average class'

# --- Classic A, the first time -------------------------------------------
echo "run 1: Classic A" >&2
start_game
wait_window >/dev/null || fail "no window"
to_main_menu
advance Return "$TITLE_MENU" "$TOP_PAGE" "Singleplayer did not open the game-mode menu"
hold Down
wait_text "$TOP_PAGE_SURVIVAL" 20 || fail "no Survival row"
advance Return "$TOP_PAGE_SURVIVAL" "$SURVIVAL_PAGE" "no Survival page"
advance Return "$SURVIVAL_PAGE" 'the protector' "the first choice of Classic A showed no help page"
advance Return 'the protector' "$DIFFICULTY_MENU" "the help page did not lead to the difficulty menu"
hold Down
wait_text "$PILOT_ROW" 20 || fail "no Pilot row"
hold Return
# The menus give way to the first wave's intro under the white cover: the
# banner shows while the ship flies in from the left.
for n in $(seq 10); do screenshot "$WORK/intro$n.png"; done
ship_flew_in || fail "no ship flying in during the stage intro"
wait_text 'wave 1' 20 || fail "no Wave 1"
close_window
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
[ "$(settings_line 19)" = "0 0 0" ] || fail "Classic A's first choice not remembered: $(settings_line 19)"

# --- Campaign: help page, difficulty, ship select, area 1 ------------------
echo "run 2: Campaign" >&2
start_game
wait_window >/dev/null || fail "no window"
to_main_menu
advance Return "$TITLE_MENU" "$TOP_PAGE" "Singleplayer did not open the game-mode menu"
advance Return "$TOP_PAGE" "$MISSION_PAGE" "no Mission page"
advance Return "$MISSION_PAGE" 'the savior' "the first choice of Campaign showed no help page"
advance Return 'the savior' "$DIFFICULTY_MENU" "the help page did not lead to the difficulty menu"
advance Return "$DIFFICULTY_MENU" "$SHIP_SELECT" "no ship select showing class A3"
hold Return
wait_gone "$SHIP_SELECT" 30 || fail "the ship select did not start the run"
# Area 1's HUD: its label, or the health of the Mission ships.
wait_text 'area ?1|health' 20 || fail "the run did not start in area 1"
close_window
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
[ "$(settings_line 19)" = "0 0 1" ] || fail "Campaign's first choice not remembered: $(settings_line 19)"

# --- Classic A again: straight to the difficulty menu; then the closing page -
echo "run 3: Classic A again, then quit" >&2
start_game
wait_window >/dev/null || fail "no window"
to_main_menu
advance Return "$TITLE_MENU" "$TOP_PAGE" "Singleplayer did not open the game-mode menu"
hold Down
wait_text "$TOP_PAGE_SURVIVAL" 20 || fail "no Survival row"
advance Return "$TOP_PAGE_SURVIVAL" "$SURVIVAL_PAGE" "no Survival page"
advance Return "$SURVIVAL_PAGE" "$DIFFICULTY_MENU" \
  "the second choice of Classic A did not go straight to the difficulty menu"
advance Escape "$DIFFICULTY_MENU" "$SURVIVAL_PAGE" "back did not return to the Survival page"
hold Escape
wait_text "$TOP_PAGE" 20 || fail "back did not return to the top page"
advance Escape "$TOP_PAGE" "$TITLE_MENU" "back did not return to the title"
hold Up
sleep 1
advance Return "$TITLE_MENU" 'yes' "no quit question"
hold Down
advance Return 'yes' 'did you like the demo|full version' "no closing page"
hold Return
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
echo "front end: ok"
