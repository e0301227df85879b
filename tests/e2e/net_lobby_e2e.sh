#!/usr/bin/env bash
# An online lobby between two copies of the program on one machine: a client
# with no server to reach is told it failed; the server's lobby waits, the
# client connects over 127.0.0.1 and both show the lobby; a change of mode on
# the server shows on the client; a client killed in the lobby leaves the
# server listening again with its choice, and a new client joins; "Start
# Game" takes both into a Mission run; the client leaving is told to the
# server, and both programs end cleanly with nothing left listening.
source "$(dirname "$0")/net_lib.sh"

MODE_AREA=300x45+355+305  # the lobby's mode row

start_sides
# The run that Start Game begins is seen by its status line, which waits for
# the intro of area 1: beside a second copy of the suite that intro outlasted
# three minutes. The lobby is what this run reads, so both games leave it out.
own_levels "$WORK/server" 1
own_levels "$WORK/client" 1
launch server
launch client

# No server yet: the attempt fails and says so; the address stays typed.
to_connect_screen
hold Return
panel_shows 'failed to connect' "$CONNECT_AREA" "$RED" 30 || fail "no failure without a server"

# The server opens its lobby on Mission and waits.
open_lobby
panel_shows 'mission' "$MODE_AREA" "$YELLOW" || fail "the server's lobby shows no mode"

# The client connects; both show the lobby and the server's mode.
on client
join_lobby 'failed to connect' "$RED"
panel_shows 'mission' "$MODE_AREA" "$YELLOW" || fail "the client's lobby shows no mode"
on server
panel_gone 'waiting for client' "$LOBBY_AREA" "$YELLOW" || fail "the server still waits with a client connected"

# A change of mode on the server (its cursor starts on the mode) shows on the client.
hold Right
panel_shows 'classic a' "$MODE_AREA" "$YELLOW" || fail "Right did not change the mode on the server"
on client
panel_shows 'classic a' "$MODE_AREA" "$YELLOW" || fail "the mode change did not reach the client"

# A client killed in the lobby: the server listens again and keeps its choice.
kill_side client
on server
panel_shows 'waiting for client' "$LOBBY_AREA" "$YELLOW" 30 || fail "the server does not wait again after its client was killed"
panel_shows 'classic a' "$MODE_AREA" "$YELLOW" || fail "the server's lobby lost its mode"

# A new client joins the same lobby and sees the mode.
launch client
to_connect_screen
join_lobby
panel_shows 'classic a' "$MODE_AREA" "$YELLOW" || fail "the new client does not see the server's mode"
on server
panel_gone 'waiting for client' "$LOBBY_AREA" "$YELLOW" || fail "the server does not see the new client"

# Back to Mission, whose run no escaped enemy ends, and Start Game (three
# rows below the mode) takes both into it.
hold Left
panel_shows 'mission' "$MODE_AREA" "$YELLOW" || fail "Left did not change the mode back to Mission"
for _ in 1 2 3; do hold Down; done
hold Return
for side in server client; do
  on "$side"
  wait_run || fail "the $side shows no run"
done

# Leaving: the client closes its window and ends cleanly; the server is told
# and ends cleanly when closed in turn, with nothing left listening.
quit_side client
on server
message_shows 'disconnected from client' 30 || fail "the server was not told the client went"
quit_side server
port_free || fail "the port is still listened on"
echo "online lobby: ok"
