#!/usr/bin/env bash
# A Classic A run as a player meets it: the HUD over the play picture, the
# pause key bound in the settings file freezing the world under the pause
# menu, the same key resuming play, and a clean exit that keeps the binding.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
default_settings
# Pause on K (virtual key 75) in place of the default P, so only the binding
# read from the file can pause.
BINDINGS="38 40 37 39 90 88 67 75"
PAUSE_KEY=k
set_setting_line 17 "$BINDINGS"

SCREEN=1024x768+0+0
WEAPONS_AREA=300x64+0+0       # the weapon list, top left
WAVE_AREA=400x80+312+0        # the wave line and the kills left, top centre
BOTTOM_AREA=1024x74+0+694     # ammunition, lives, laser meter, chain, score
PANEL_AREA=440x220+292+280    # the pause menu
LANDSCAPE_AREA=1024x180+0+500 # below the pause menu, above the HUD

# Lower-cased text of one part of a shot, runs of spaces squeezed. Arguments:
# shot, area (WxH+X+Y), then the text colours to read, each apart: the pixels
# near that colour become black on white. A plain grey reading loses white
# HUD text over the pale sky, and a looser match takes that sky for white.
read_area() {
  local shot=$1 area=$2 colour n=0
  shift 2
  for colour in "$@"; do
    n=$((n + 1))
    convert "$shot" -crop "$area" +repage -alpha off -fuzz 5% -fill black -opaque "$colour" \
      -fill white +opaque black -resize 200% -bordercolor white -border 20 "$WORK/ocr$n.png"
    OMP_THREAD_LIMIT=1 tesseract "$WORK/ocr$n.png" - --psm 6 2>/dev/null || true
  done | tr '[:upper:]' '[:lower:]' | tr -s ' '
}

# True when the screen now shows the text (pattern, then read_area's area and
# colours); the shot is left in $WORK/shot.png, its text in $WORK/text.txt.
shows() {
  local pattern=$1
  shift
  screenshot "$WORK/shot.png"
  read_area "$WORK/shot.png" "$@" >"$WORK/text.txt"
  grep -qiE "$pattern" "$WORK/text.txt"
}

# True while the picture moves: two shots half a second apart differ, in the
# area given (the whole screen by default). Shots go to $WORK/$2-a.png, -b.png.
moving() {
  local area=${1:-$SCREEN} name=${2:-motion}
  screenshot "$WORK/$name-a.png"
  sleep 0.5
  screenshot "$WORK/$name-b.png"
  convert "$WORK/$name-a.png" -crop "$area" +repage "$WORK/$name-a-area.png"
  convert "$WORK/$name-b.png" -crop "$area" +repage "$WORK/$name-b-area.png"
  [ "$(changed_pixels "$WORK/$name-a-area.png" "$WORK/$name-b-area.png")" -gt 1000 ]
}

# Ends the test with what was last read, and keeps that shot for a look.
fail_read() {
  cp "$WORK/shot.png" "$LAST_SHOT" 2>/dev/null || true
  fail "$1; last read: $(cat "$WORK/text.txt" 2>/dev/null)"
}

# Presses a key until the command `done` succeeds within `timeout` seconds.
# A press that left the command `unchanged` true was lost, or came while the
# screen faded in, when it reads no keys: it is repeated, held longer each
# time: frames slow enough to lose a press leave a longer one no time to
# act twice.
press_until() {
  local key=$1 what=$2 timeout=$3 done=$4 unchanged=$5 press end
  for press in 0.5 1 1.5 2; do
    hold "$key" "$press"
    end=$((SECONDS + timeout))
    while [ $SECONDS -lt $end ]; do
      eval "$done" && return 0
      sleep 0.3
    done
    eval "$unchanged" || break
    echo "note: $key again, as nothing changed (${what})" >&2
  done
  fail_read "$what"
}

start_game
wait_window >/dev/null || fail "no window"
start_classic_a_training
# Play begins after the stage intro, which hides the wave line.
poll 60 shows 'ills left' "$WAVE_AREA" 'rgb(128,128,255)' || fail_read "no wave line after the stage intro"
cp "$WORK/shot.png" "$WORK/play.png"

# The bound key opens the pause menu at once, before any enemy escapes; a
# lost press leaves the picture moving.
press_until "$PAUSE_KEY" "no pause menu after the bound pause key" 10 \
  "shows 'resume game' $PANEL_AREA white" "moving"
# The world stands still under the menu: once its fade-in is over, two shots
# a second apart are the same to the pixel.
still=""
for _ in $(seq 15); do
  screenshot "$WORK/paused-a.png"
  sleep 1
  screenshot "$WORK/paused-b.png"
  [ "$(changed_pixels "$WORK/paused-a.png" "$WORK/paused-b.png")" = 0 ] && { still=yes; break; }
done
[ -n "$still" ] || fail "the world kept moving while paused"
cp "$WORK/paused-b.png" /tmp/nx2-pause-e2e-menu.png 2>/dev/null || true
menu=$(read_area "$WORK/paused-b.png" "$PANEL_AREA" white 'rgb(255,128,0)')
for word in 'aused' 'esume game' 'eturn to title' 'uit game'; do
  grep -q "$word" <<<"$menu" || fail "the pause menu shows no \"$word\": $menu"
done

# The same key resumes: the menu goes and the world moves again, below the
# menu too, where its fading out cannot be taken for play.
press_until "$PAUSE_KEY" "play did not resume after the pause key" 10 \
  "! shows 'resume' $PANEL_AREA white && moving $LANDSCAPE_AREA resumed" "! moving"

quit_cleanly
[ "$(settings_line 17)" = "$BINDINGS" ] || fail "the key bindings were not kept: $(settings_line 17)"

# The HUD of one-player Classic A, read at leisure from the shots of play
# before the pause and after it and of the frozen world under the menu; each
# text must show in one of them, as OCR misses a word now and then.
cp "$WORK/play.png" /tmp/nx2-pause-e2e-hud.png 2>/dev/null || true
for shot in play resumed-b paused-b; do
  read_area "$WORK/$shot.png" "$WEAPONS_AREA" white 'rgb(128,128,128)'
  read_area "$WORK/$shot.png" "$WAVE_AREA" 'rgb(255,128,0)' 'rgb(128,128,255)'
  read_area "$WORK/$shot.png" "$BOTTOM_AREA" white
done >"$WORK/hud.txt"
# A "1" may read as "l", a "0" as "o" or "u", "Chain" as "Cnain".
for word in 'fire[1l] = laser' 'fire2 = wide beam' 'fire3 = omega cannon' 'wave [1l]' 'kills left: ?40' \
  'ammo: ?[0ou]' 'lives: ?[1l][0o]' 'laser' 'c.ain: ?[0ou]' 'score: ?[0o]'; do
  grep -qE "$word" "$WORK/hud.txt" || fail "the HUD shows no \"$word\": $(cat "$WORK/hud.txt")"
done
echo "pause and HUD: ok"
