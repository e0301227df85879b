#!/usr/bin/env bash
# Two copies of the program play a Classic A run over 127.0.0.1: chat lines
# cross both ways in the lobby; in the run the client shows the server's
# enemies, which it does not simulate itself, and its Fire1 fires the second
# ship's laser on the server; the client killed during play leaves
# the server told and running, and the server ends cleanly with nothing left
# listening. Run again with GAME_PRELOAD naming the library that cuts every
# receive on the game's port to a few dozen bytes, it checks the same over
# a link whose messages arrive in pieces.
source "$(dirname "$0")/net_lib.sh"

MODE_AREA=300x45+355+305   # the lobby's mode row
DIFFICULTY_AREA=300x45+355+343  # and its difficulty row
SKY_AREA=440x250+500+80    # the sky on the right, where enemies come in

# chat TEXT: opens the chat line, types the letters and sends them.
chat() {
  hold t
  local i
  for ((i = 0; i < ${#1}; i++)); do hold "${1:i:1}" 0.2; done
  hold Return
}

# Enemy hulls in the sky where they come in: dark grey pixels, where the sky
# is bright (and the screen after a run is black).
HULL='max(r,max(g,b)) < 0.45 && max(r,max(g,b)) > 0.15 && max(r,max(g,b)) - min(r,min(g,b)) < 0.12'

start_sides
start_linked

# Chat both ways, in the lobby.
on client
chat hello
on server
message_shows 'client: hello' || fail "the client's chat line did not show on the server"
chat ahoy
on client
message_shows 'server: ahoy' || fail "the server's chat line did not show on the client"
panel_shows 'online server' "$LOBBY_AREA" "$ORANGE" || fail "the client left the lobby while chatting"

# Classic A (the server's cursor starts on the mode) on Training, whose ten
# lives outlast the checks below while enemies escape, then Start Game two
# rows down.
on server
hold Right
panel_shows 'classic a' "$MODE_AREA" "$YELLOW" || fail "Right did not change the mode to Classic A"
hold Down
hold Left
panel_shows 'training' "$DIFFICULTY_AREA" "$YELLOW" || fail "Left did not change the difficulty to Training"
# The client's lobby follows the choices.
on client
panel_shows 'classic a' "$MODE_AREA" "$YELLOW" || fail "the client's lobby does not show Classic A"
panel_shows 'training' "$DIFFICULTY_AREA" "$YELLOW" || fail "the client's lobby does not show Training"
on server
for _ in 1 2; do hold Down; done
hold Return

# Quickly, as a Classic A run that nobody plays ends soon: the server's run
# shows the second ship's laser meter, and the client's Fire1 fires it.
on server
poll 60 meter_reads full "${LASER_METER_AREAS[1]}" || fail "the server shows no run with a second ship"
on client
xdotool keydown z
# Fire stays held until it fires: a game drawing slowly (under a sanitizer,
# two games on two processors) may still be flying the ships in.
on server
fired=yes
poll 60 meter_reads short "${LASER_METER_AREAS[1]}" || fired=no
on client
xdotool keyup z
[ "$fired" = yes ] || fail "the client's Fire1 fired no laser on the server"

# The client draws the server's enemies, which it does not simulate itself.
poll 60 screen_has "$HULL" "$SKY_AREA" 100 || fail "the client shows no enemies"

# The client killed during play: the server is told and goes on.
kill_side client
on server
message_shows 'disconnected from client' 30 || fail "the server was not told its client was gone"
kill -0 "$GAME_PID" 2>/dev/null || fail "the server ended with its client"
quit_side server
port_free || fail "the port is still listened on"
# In a ThreadSanitizer build both games report a race on their output.
if grep -l 'WARNING: ThreadSanitizer' "$WORK"/*-game.log >&2; then fail "a data race was reported"; fi
echo "online play: ok"
