#!/usr/bin/env bash
# Two copies of the program play a Mission run over 127.0.0.1 at the lobby's
# lowest send rate: the client leaves the lobby by its Disconnect row and
# joins again; the server's bandwidth row, cycled down to 10 kB/s, reads the
# same on the client; a level file of the server's own sends hundreds of
# enemies at once and then the boss, and the client, which simulates
# neither, shows them both while the link holds; the server stopping during
# play sends the client back to its menus, and both end cleanly with nothing
# left listening.
source "$(dirname "$0")/net_lib.sh"

BANDWIDTH_AREA=330x26+356+256  # the lobby's bandwidth row, in small yellow letters
MODE_AREA=300x45+355+305       # its mode row
DIFFICULTY_AREA=300x45+355+343 # and its difficulty row
SKY_AREA=700x420+300+120       # the screen right of the ships, where the enemies drift by

# The server's levels: a real copy of the build's, so the test's own level
# files never reach the build's folder (make_game_folder links it). Area 1
# sends ENEMY_COUNT harmless drifting hulls at once, spread over the screen
# and behind the play plane, so none rams a ship; area 2 has no records and
# goes straight to its boss. The client keeps the build's level files: all
# it shows of them comes over the link. Both leave out the intros of areas 1
# and 2, which would take minutes on a loaded machine.
ENEMY_COUNT=300
stage_levels() {
  own_levels "$WORK/client" 1 2
  own_levels "$WORK/server" 1 2
  # The areas below are a crowd and a boss with no script time: their lines would not fit.
  rm -f "$WORK"/{client,server}/Levels/Cutscenes/level{1,2}.dlg
  local levels="$WORK/server/Levels" i
  # id, movement 8 (a slow drift 36 units left), no rotation, no fire,
  # health 5, ram damage 25, dies on a ram, scores 1 and 10, model 13, skin 4, size 1.
  # Skin 4 is a rust orange that neither the sky nor the hills show: easy to count.
  printf '16 8 -1 -1 5 25 0 1 10 13 4 1\n' >>"$levels/enemydefs.dat"
  # Rows of twenty from x -2, at twelve heights from y -5, z -2 to -4.
  for ((i = 0; i < ENEMY_COUNT; i++)); do
    printf '0 123 16 %d %d %d\n' $((i % 20 - 2)) $((i / 20 % 12 - 5)) $((-2 - i % 3))
  done >"$levels/level1.dat"
  : >"$levels/level2.dat"
  lint_levels "$levels"
}

# The bandwidth row reads 10 kB/s (OCR takes the 0 for an O now and then).
lowest_bandwidth() {
  colour_text "$BANDWIDTH_AREA" >"$WORK/text.txt" || return 1
  { echo "== $SECONDS s, looking for 10 kB/s"; cat "$WORK/text.txt"; } >>"$WORK/ocr.log"
  grep -qiE 'width: *1[0o] kb' "$WORK/text.txt"
}

# The rust orange of the crowd's hulls right of the ships (the sky, the
# ground and one enemy of a usual area have none to speak of).
CROWD='r > 1.3 * g && g > 1.3 * b && r > 0.25'

# Both games draw the crowd with the simple models and no shaders: all the
# run reads of it is its colour, and three hundred detailed hulls through the
# per-pixel lighting cost software GL about half a second a frame. The game's
# clock steps at most 1/20 s a frame, so at two frames a second it keeps a
# tenth of the wall clock's pace: beside other work, the way from the crowd to
# the boss outlasted the run's timeout.
simple_pictures() {
  local side
  for side in server client; do
    on "$side"
    set_setting_line 11 "Models=Simple"
    set_setting_line 21 "useShaders=No"
  done
}

# Both games run at the test's own priority. Each holds the world for a whole
# pass of a frame between its network thread's turns, and a peer that sends
# nothing for 25 s is gone: below the test's priority, beside a second copy
# of the suite, the server once found its client silent for 8 s over the crowd.
GAME_NICE=0

start_sides
stage_levels
simple_pictures
start_linked

# The client leaves by its Disconnect row, where its cursor stands: it is back
# on the online page, the server waits again; then it joins again, its
# address still typed.
on client
OCR_COLOURS=$ORANGE advance Return 'online server' 'online multiplayer' "Disconnect did not leave the lobby" "$TYPE_AREA"
on server
panel_shows 'waiting for client' "$LOBBY_AREA" "$YELLOW" 30 || fail "the server does not wait again after its client left"
on client
MENU_MARKER=$TYPE_MARKER
wait_cursor 2 || fail "the online page does not stand on Client"
MENU_MARKER=$MAIN_MENU_MARKER
OCR_COLOURS=$ORANGE advance Return 'online multiplayer' 'type ip' "no connect screen" "$CONNECT_AREA"
panel_shows '127\.0\.0\.1' "$CONNECT_AREA" "$YELLOW" || fail "the address was not kept"
join_lobby
on server
panel_gone 'waiting for client' "$LOBBY_AREA" "$YELLOW" || fail "the server does not see the client again"

# The server's cursor starts on the mode (Mission); two rows up is the
# bandwidth, which Right steps from 100 kB/s to 150 and then round to 10.
hold Up
hold Up
for _ in 1 2 3 4 5 6; do hold Right; done
poll 20 lowest_bandwidth || fail "the bandwidth did not come down to 10 kB/s"
on client
poll 20 lowest_bandwidth || fail "the client does not read the server's bandwidth"

# Training (three rows down, one step left), then Start Game two rows further.
on server
for _ in 1 2 3; do hold Down; done
hold Left
panel_shows 'training' "$DIFFICULTY_AREA" "$YELLOW" || fail "Left did not change the difficulty to Training"
panel_shows 'mission' "$MODE_AREA" "$YELLOW" || fail "the mode is not Mission"
for _ in 1 2; do hold Down; done
hold Return

# Area 1: the hundreds of hulls on the client, which only has them from the link.
on client
poll 240 screen_has "$CROWD" "$SKY_AREA" 15000 || fail "the client shows no crowd of enemies"
echo "enemies on the client after $SECONDS s"
poll 240 screen_has "$BOSS_BAR" "$BOSS_BAR_AREA" 4000 || fail "the client shows no boss bar"
echo "boss bar on the client after $SECONDS s"
OCR_SCALE=100% OCR_WHITE=yes wait_text 'boss' 20 300x100+362+0 || fail "no \"Boss\" under the bar on the client"

# The link holds: the fight goes on on the client for some more frames.
wait_frames 60 5 120 || fail "the client stopped drawing in the fight"
poll 30 screen_has "$BOSS_BAR" "$BOSS_BAR_AREA" 4000 || fail "the boss bar went from the client"
OCR_COLOURS=$YELLOW text_hidden 'disconnected' "$MESSAGE_AREA" || fail "the client tells of a dropped link"

# The server stops during play: the client returns to its menus.
quit_side server
on client
wait_logo 1 60 || fail "the client did not return to the title when the server stopped"
quit_side client
port_free || fail "the port is still listened on"
echo "online stress: ok"
