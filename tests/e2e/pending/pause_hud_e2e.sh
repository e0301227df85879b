#!/usr/bin/env bash
# A Classic A run as a player meets it: the HUD over the play picture, the
# bound pause key freezing the world under the pause menu, the same key
# resuming play, and a clean exit.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
default_settings
start_game
win=$(wait_window) || fail "no window"

# Lower-cased screen text (of a part of the screen when given), runs of spaces
# squeezed; light text reads better negated and enlarged.
screen_text() {
  local area=${1:-1024x768+0+0}
  screenshot "$WORK/shot.png"
  # Two readings: negated (coloured text on the dark panels) and the white
  # pixels alone (white rows over the bright landscape the panels let through).
  convert "$WORK/shot.png" -crop "$area" +repage -resize 200% -colorspace Gray -negate "$WORK/ocr.png"
  convert "$WORK/shot.png" -crop "$area" +repage -fuzz 10% -fill black +opaque white -negate "$WORK/ocr-white.png"
  for image in "$WORK/ocr.png" "$WORK/ocr-white.png"; do
    OMP_THREAD_LIMIT=1 tesseract "$image" - 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -s ' '
  done
}

# Polls the screen until the text shows; OCR misses a word now and then.
wait_text() {
  local pattern=$1 timeout=${2:-15} area=${3:-}
  local end=$((SECONDS + timeout))
  while [ $SECONDS -lt $end ]; do
    screen_text $area >"$WORK/text.txt"
    grep -qiE "$pattern" "$WORK/text.txt" && return 0
    sleep 0.3
  done
  cp "$WORK/shot.png" "/tmp/nx2-pause-e2e-last.png" 2>/dev/null || true
  echo "--- last screen text ---" >&2
  cat "$WORK/text.txt" >&2
  return 1
}

# Software GL on a busy machine can outlast a short press.
hold() {
  xdotool keydown "$1"
  sleep 0.4
  xdotool keyup "$1"
  sleep 0.1
}

changed_pixels() {
  compare -metric AE "$1" "$2" null: 2>&1 || true
}

# Into a Classic A run: the prompt, "Singleplayer", "Survival", "Classic A",
# its first-visit help page, and the first difficulty.
wait_text 'press fire' 20 || fail "no title prompt"
hold Return
wait_text 'singleplayer' 10 || fail "no main menu"
hold Return
wait_text 'survival' 10 || fail "no game-mode menu"
hold Down
hold Return
wait_text 'classic a' 10 || fail "no survival page"
hold Return
for _ in 1 2 3; do
  screen_text >"$WORK/text.txt"
  grep -qE 'training|pilot' "$WORK/text.txt" && break
  hold Return  # the help page of a first visit
  sleep 1
done
wait_text 'training|pilot' 10 || fail "no difficulty menu"
hold Return

# The HUD of one-player Classic A: the wave line, the kills left, lives,
# ammunition, chain, score and the weapon list.
wait_text 'kills left' 30 || fail "no wave line after the stage intro"
screenshot "$WORK/hud.png"
cp "$WORK/hud.png" /tmp/nx2-pause-e2e-hud.png 2>/dev/null || true
for word in 'wave 1' 'lives' 'ammo' 'chain' 'score' 'fire1 = laser'; do
  grep -q "$word" "$WORK/text.txt" || wait_text "$word" 5 || fail "the HUD shows no \"$word\""
done

# The bound pause key (P in the default settings) opens the pause menu...
hold p
wait_text 'resume game' 10 || fail "no pause menu"
grep -q 'paused' "$WORK/text.txt" || wait_text 'paused' 5 || fail "no \"Paused\" heading"
wait_text 'return to title' 5 || fail "no \"Return to Title\" row"
sleep 1  # the menu's fade-in is over
screenshot "$WORK/paused1.png"
cp "$WORK/paused1.png" /tmp/nx2-pause-e2e-menu.png 2>/dev/null || true
sleep 1.5
screenshot "$WORK/paused2.png"
still=$(changed_pixels "$WORK/paused1.png" "$WORK/paused2.png")
[ "$still" = 0 ] || fail "the world moved while paused ($still pixels changed)"

# ...and the same key resumes: the menu goes and the world moves again.
hold p
sleep 1
screen_text >"$WORK/text.txt"
grep -q 'resume game' "$WORK/text.txt" && fail "the pause menu stayed after the pause key"
screenshot "$WORK/play1.png"
sleep 1.5
screenshot "$WORK/play2.png"
moving=$(changed_pixels "$WORK/play1.png" "$WORK/play2.png")
[ "$moving" -gt 1000 ] || fail "play did not resume ($moving pixels changed)"

close_window
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
echo "pause and HUD: ok"
