#!/usr/bin/env bash
# An online game between two copies of the program on one machine, each on a
# display of its own: a client with no server to reach is told it failed; the
# server's lobby waits, the client connects over 127.0.0.1 and both show the
# lobby; a change of mode on the server shows on the client; a client killed
# in the lobby leaves the server listening for the next one; "Start Game"
# takes both into the run, and closing both windows ends both links cleanly.
source "$(dirname "$0")/lib.sh"

SERVER_PID=""
CLIENT_PID=""
EXTRA_PIDS=()
cleanup_both() {
  for pid in "$SERVER_PID" "$CLIENT_PID" "${EXTRA_PIDS[@]}"; do
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  done
  cleanup
}
trap cleanup_both EXIT

# Two game folders and two displays, each with its window manager.
make_game_folder
mv "$WORK/game" "$WORK/server"
make_game_folder
mv "$WORK/game" "$WORK/client"
for side in server client; do
  GAME="$WORK/$side"
  default_settings
done
start_display
SERVER_DISPLAY=$DISPLAY
EXTRA_PIDS+=("$XVFB_PID" "$WM_PID")
start_display
CLIENT_DISPLAY=$DISPLAY

ROWS_AREA=300x290+370+385   # the main menu's rows
WAVE_AREA=400x80+312+0      # the wave line at the top

# on SIDE: the helpers of lib.sh now act on that side's display and program.
on() {
  if [ "$1" = server ]; then
    export DISPLAY=$SERVER_DISPLAY
    GAME_PID=$SERVER_PID
  else
    export DISPLAY=$CLIENT_DISPLAY
    GAME_PID=$CLIENT_PID
  fi
  GAME="$WORK/$1"
  GAME_LOG="$WORK/$1.log"
  LAST_SHOT="/tmp/nx2-net_lobby_e2e-$1-last.png"
}

launch() {
  on "$1"
  (cd "$GAME" && exec env ALSOFT_DRIVERS=null ./nyxarion2) >"$GAME_LOG" 2>&1 &
  if [ "$1" = server ]; then SERVER_PID=$!; else CLIENT_PID=$!; fi
  GAME_PID=$!
  wait_window >/dev/null || fail "no $1 window"
}

# From the title to the online page of the multiplayer type screen.
to_online_page() {
  to_main_menu
  hold Down
  advance Return 'singleplayer' 'multiplayer type|local' "no multiplayer type screen"
  hold Down
  advance Return 'local' 'online multiplayer|server' "no online page"
}

type_address() {
  for key in 1 2 7 period 0 period 0 period 1; do hold "$key" 0.3; done
}

# The client: to the connect screen, the address typed.
to_connect_screen() {
  on client
  to_online_page
  hold Down
  advance Return 'server' 'connect to server|type ip' "no connect screen"
  type_address
  wait_text '127\.0\.0\.1' 20 || fail "the address did not show as typed"
}

launch server
launch client

# No server yet: the attempt fails and says so.
to_connect_screen
advance Return '' 'failed to connect' "no failure without a server"

# The server opens its lobby and waits.
on server
to_online_page
advance Return 'online multiplayer' 'waiting for client' "no waiting lobby on the server"
wait_text 'mission' 10 || fail "the server's lobby shows no mode"

# The client connects; both show the lobby.
on client
advance Return '' 'online server' "the client did not reach the lobby"
wait_text 'mission' 10 || fail "the client's lobby shows no mode"
on server
wait_gone 'waiting for client' 20 || fail "the server still waits with a client connected"
wait_text 'start game' 10 || fail "no Start Game on the server"

# A change of mode on the server (its cursor starts on the mode) shows on the client.
hold Right
wait_text 'classic a' 10 || fail "Right did not change the mode on the server"
on client
wait_text 'classic a' 20 || fail "the mode change did not reach the client"

# A client killed in the lobby: the server listens again, and a new client gets in.
kill -9 "$CLIENT_PID"
wait "$CLIENT_PID" 2>/dev/null || true
CLIENT_PID=""
on server
wait_text 'waiting for client' 30 || fail "the server does not wait again after its client was killed"
launch client
to_connect_screen
advance Return '' 'online server' "a second client did not reach the lobby"
wait_text 'classic a' 20 || fail "the second client does not see the server's mode"

# Start Game (three rows below the mode) takes both into the run.
on server
wait_gone 'waiting for client' 20 || fail "the server does not see the second client"
for _ in 1 2 3; do hold Down; done
hold Return
for side in server client; do
  on "$side"
  wait_gone 'online server' 30 || fail "the $side stayed in the lobby"
  wait_text 'wave' 60 "$WAVE_AREA" || fail "the $side shows no wave line"
done

# Closing both windows ends both programs cleanly.
on server
quit_cleanly 30 "of the server"
SERVER_PID=""
on client
quit_cleanly 30 "of the client"
CLIENT_PID=""
# No program is left listening on the game's port (50768 is C650 in hex).
awk '$2 ~ /:C650$/ && $4 == "0A"' /proc/net/tcp /proc/net/tcp6 | grep -q . && fail "the port is still listened on"
echo "online lobby: ok"
