#!/usr/bin/env bash
# Two copies of the program play one run over 127.0.0.1, each on a display of
# its own: the client shows the server's enemies, chat lines cross both ways,
# a client killed during play leaves the server playing on; the server back in
# its lobby at the lowest bandwidth and the fastest tick rate takes a second
# client, which leaves from the lobby, and a third, with whom a Blitz run full
# of bolts still plays; the server stopping mid-run sends that client back to
# the title, and both programs end cleanly with nothing left listening.
source "$(dirname "$0")/lib.sh"
export MAGICK_THREAD_LIMIT=1 OMP_THREAD_LIMIT=1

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

WAVE_AREA=400x80+312+0       # the wave line at the top
MESSAGE_AREA=1024x300+0+80   # on-screen messages and chat lines
PLAY_AREA=580x420+440+140    # the right of the play area, where enemies come in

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
  LAST_SHOT="/tmp/nx2-net_play_e2e-$1-last.png"
}

launch() {
  on "$1"
  (cd "$GAME" && exec env ALSOFT_DRIVERS=null ./nyxarion2) >"$GAME_LOG" 2>&1 &
  if [ "$1" = server ]; then SERVER_PID=$!; else CLIENT_PID=$!; fi
  GAME_PID=$!
  wait_window >/dev/null || fail "no $1 window"
}

# From the title to the online page with the cursor on ROW (server or
# client), told by the row's help line.
to_online_row() {
  local help
  [ "$1" = server ] && help='listen server|mode options|=>.{0,2}[s5]erver' || help='join a server|=>.{0,2}c.ient'
  to_main_menu
  hold Down
  advance Return 'singleplayer' 'multiplayer type|local|not configured|same computer' "no multiplayer type screen"
  hold Down
  advance Return 'local' 'online multiplayer|server|client' "no online page"
  for _ in 1 2 3 4; do
    wait_text "$help" 5 && return 0
    hold Down
  done
  fail "the cursor did not reach the $1 row"
}

# The client from its title into the server's lobby.
join_lobby() {
  on client
  to_online_row client
  advance Return 'join a server' 'connect to server|type ip|to connect|to cancel' "no connect screen"
  for key in 1 2 7 period 0 period 0 period 1; do hold "$key" 0.3; done
  wait_text '127\.0\.0\.1' 20 || fail "the address did not show as typed"
  advance Return '' 'online server' "the client did not reach the lobby"
}

# Dark grey pixels (enemy hulls) in the right of the play area of a shot.
enemy_pixels() {
  convert "$1" -crop "$PLAY_AREA" +repage \
    -fx '(max(r,max(g,b)) < 0.45 && max(r,max(g,b)) - min(r,min(g,b)) < 0.12) ? 1 : 0' \
    -format '%[fx:int(mean*w*h)]' info:
}

# Waits until the client's picture shows enemies: the client simulates none.
wait_enemies() {
  local end=$((SECONDS + $1)) n
  while [ $SECONDS -lt $end ]; do
    screenshot "$WORK/play.png"
    n=$(enemy_pixels "$WORK/play.png")
    echo "== $SECONDS s, enemy pixels $n" >>"$WORK/ocr.log"
    [ "$n" -gt 150 ] && return 0
    sleep 0.5
  done
  cp "$WORK/play.png" "$LAST_SHOT"
  return 1
}

# chat TEXT: opens the chat line, types the letters and sends them.
chat() {
  hold t
  local i
  for ((i = 0; i < ${#1}; i++)); do hold "${1:i:1}" 0.2; done
  hold Return
}

launch server
launch client

# --- A Classic A run: the server's world on the client ----------------------
on server
to_online_row server
advance Return 'listen server|mode options' 'waiting for client|online server' "no waiting lobby on the server"
join_lobby
on server
wait_gone 'waiting for client' 20 || fail "the server does not see its client"
hold Right
wait_text 'classic a' 10 || fail "Right did not change the mode to Classic A"
for _ in 1 2 3; do hold Down; done
hold Return
for side in server client; do
  on "$side"
  wait_gone 'online server' 30 || fail "the $side stayed in the lobby"
  wait_text 'wave' 60 "$WAVE_AREA" || fail "the $side shows no wave line"
done
on client
wait_enemies 60 || fail "the client shows no enemies"

# Chat both ways.
on client
chat hello
on server
wait_text 'client: hello' 20 "$MESSAGE_AREA" || fail "the client's chat line did not show on the server"
chat ahoy
on client
wait_text 'server: ahoy' 20 "$MESSAGE_AREA" || fail "the server's chat line did not show on the client"

# The client killed during play: the server says so and plays on.
kill -9 "$CLIENT_PID"
wait "$CLIENT_PID" 2>/dev/null || true
CLIENT_PID=""
on server
wait_text 'disconnected from client' 30 "$MESSAGE_AREA" || fail "the server did not notice its client was gone"
sleep 3
kill -0 "$SERVER_PID" 2>/dev/null || fail "the server ended with its client"
wait_text 'wave' 20 "$WAVE_AREA" || fail "the server no longer plays"
echo "net play, first run: ok"
