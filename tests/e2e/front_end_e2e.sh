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

# Read whole and unenlarged, twice: the picture negated (coloured text on the
# dark panels) and its white pixels alone (white rows over the bright
# landscape, which the panels let through).
OCR_SCALE=100%
OCR_WHITE=yes

# In play: the HUD's green weapon meter shows at the bottom.
hud_shown() {
  local lit
  lit=$(count_pixels "$1" 'g>0.6 && r<0.4 && b<0.4 ? 1 : 0' 160x30+432+688)
  [ "$lit" -gt 1000 ]
}

# Between two screenshots of the intro, N and N+1, both in play, the band of
# sky where the ship enters, left of the banner, changed: the ship moved in.
ship_moved() {
  local n=$1 m=$(($1 + 1)) changed
  hud_shown "$WORK/intro$n.png" && hud_shown "$WORK/intro$m.png" || return 1
  convert "$WORK/intro$n.png" -crop 300x70+0+345 +repage "$WORK/band-a.png"
  convert "$WORK/intro$m.png" -crop 300x70+0+345 +repage "$WORK/band-b.png"
  changed=$(changed_pixels "$WORK/band-a.png" "$WORK/band-b.png" 10%)
  [ "$changed" -gt 300 ]
}

# Takes screenshots of the intro until two in a row show the ship moving in
# and at least four are taken (the first can still be under the white cover),
# at most 40 or for 90 s; sets INTRO_SHOTS to the number taken.
watch_intro() {
  local end=$((SECONDS + 90)) moved=no
  INTRO_SHOTS=0
  while [ $INTRO_SHOTS -lt 40 ] && [ $SECONDS -lt $end ]; do
    screenshot "$WORK/intro$((INTRO_SHOTS + 1)).png" || continue
    INTRO_SHOTS=$((INTRO_SHOTS + 1))
    [ $moved = yes ] || { [ $INTRO_SHOTS -ge 2 ] && ship_moved $((INTRO_SHOTS - 1)) && moved=yes; } || true
    [ $moved = yes ] && [ $INTRO_SHOTS -ge 4 ] && return 0
  done
  [ $moved = yes ]
}

# One of the intro's screenshots, the latest first, shows the wave's banner:
# its word is read from the middle of the screen (its number, one stroke
# under it, reads too seldom), or the HUD's "Wave 1" once the intro is over.
intro_shows_wave_1() {
  local n
  for ((n = INTRO_SHOTS; n >= 1; n--)); do
    image_text "$WORK/intro$n.png" 400x240+312+260 | tr '\n' ' ' >"$WORK/text.txt" || continue
    image_text "$WORK/intro$n.png" >>"$WORK/text.txt" || true
    { echo "== $SECONDS s, intro shot $n"; cat "$WORK/text.txt"; } >>"$WORK/ocr.log"
    grep -qiE 'wave' "$WORK/text.txt" && return 0
  done
  return 1
}

# White texts that only one screen shows; OCR reads the coloured ones poorly
# over the bright landscape. The cursor marker reads as "=>" or "= >".
TITLE_MENU='multiplayer'
TOP_PAGE='survival'
TOP_PAGE_SURVIVAL='=.{0,4}urvival'
MISSION_PAGE='campaign'
SURVIVAL_PAGE='lassic a'
DIFFICULTY_MENU='training'
PILOT_ROW='=.{0,4}ilot'
SHIP_SELECT='average class'

# A new start of the game, from the title to the game-mode menu.
open_game_modes() {
  start_game
  wait_window >/dev/null || fail "no window"
  to_main_menu
  advance Return "$TITLE_MENU" "$TOP_PAGE" "Singleplayer did not open the game-mode menu"
}

# From the game-mode menu's first row to the Survival page.
open_survival_page() {
  press_to Down "$TOP_PAGE_SURVIVAL" "no Survival row"
  advance Return "$TOP_PAGE_SURVIVAL" "$SURVIVAL_PAGE" "no Survival page"
}

# --- Classic A, the first time -------------------------------------------
echo "run 1: Classic A" >&2
open_game_modes
open_survival_page
advance Return "$SURVIVAL_PAGE" 'the protector' "the first choice of Classic A showed no help page"
advance Return 'the protector' "$DIFFICULTY_MENU" "the help page did not lead to the difficulty menu"
press_to Down "$PILOT_ROW" "no Pilot row"
hold Return
# The menus give way to the first wave's intro under the white cover: the
# banner shows while the ship flies in from the left. The shots are read
# afterwards: a run nobody flies is soon over, and the banner with it.
watch_intro || fail "no ship flying in during the stage intro"
intro_shows_wave_1 || wait_text 'wave 1' 10 || fail "no Wave 1"
quit_cleanly
[ "$(settings_line 19)" = "0 0 0" ] || fail "Classic A's first choice not remembered: $(settings_line 19)"

# --- Campaign: help page, difficulty, ship select, area 1 ------------------
echo "run 2: Campaign" >&2
open_game_modes
advance Return "$TOP_PAGE" "$MISSION_PAGE" "no Mission page"
advance Return "$MISSION_PAGE" 'the savior' "the first choice of Campaign showed no help page"
advance Return 'the savior' "$DIFFICULTY_MENU" "the help page did not lead to the difficulty menu"
advance Return "$DIFFICULTY_MENU" "$SHIP_SELECT" "no ship select showing class A3"
hold Return
wait_gone "$SHIP_SELECT" 30 || fail "the ship select did not start the run"
# Area 1's HUD: its label, or the health of the Mission ships.
wait_text 'area ?1|health' 20 || fail "the run did not start in area 1"
quit_cleanly
[ "$(settings_line 19)" = "0 0 1" ] || fail "Campaign's first choice not remembered: $(settings_line 19)"

# --- Classic A again: straight to the difficulty menu; then the closing page -
echo "run 3: Classic A again, then quit" >&2
open_game_modes
open_survival_page
advance Return "$SURVIVAL_PAGE" "$DIFFICULTY_MENU" \
  "the second choice of Classic A did not go straight to the difficulty menu"
advance Escape "$DIFFICULTY_MENU" "$SURVIVAL_PAGE" "back did not return to the Survival page"
press_to Escape "$TOP_PAGE" "back did not return to the top page"
advance Escape "$TOP_PAGE" "$TITLE_MENU" "back did not return to the title"
move_cursor Up 1 7 || fail "Up did not reach Quit"
advance Return "$TITLE_MENU" 'yes' "no quit question"
hold Down
advance Return 'yes' 'did you like the demo|full version' "no closing page"
hold Return
exit_cleanly
echo "front end: ok"
