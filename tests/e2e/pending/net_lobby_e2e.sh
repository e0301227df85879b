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
# Two programs share the processor: each paces itself at 30 frames a second
# and draws a lighter picture, so neither starves the other of key presses.
for side in server client; do
  GAME="$WORK/$side"
  default_settings
  set_setting_line 7 "FrameRate=30"
  set_setting_line 8 "ViewDistance=Low"
  set_setting_line 9 "Clouds=Off"
  set_setting_line 10 "Particles=Low"
done
start_display
SERVER_DISPLAY=$DISPLAY
EXTRA_PIDS+=("$XVFB_PID" "$WM_PID")
start_display
CLIENT_DISPLAY=$DISPLAY

ROWS_AREA=300x290+370+385    # the main menu's rows
TYPE_AREA=372x215+326+362    # the multiplayer type screen's panel
CONNECT_AREA=460x440+282+195 # the connect screen's panel and prompts
WAVE_AREA=400x80+312+0       # the wave line at the top
# Two programs on a loaded machine draw slowly: a press is held long enough
# for both to see it.
PRESS=1.2
ORANGE='rgb(255,128,0)'
YELLOW='rgb(255,255,0)'
WHITE='white'

# Lower-cased text of the screen (AREA, or all of it when empty) in the given
# colours, each read apart: the pixels near the colour become black on white,
# so the sky and the hills behind the panels drop out.
read_colours() {
  local area=$1 crop=() n=0 colour
  shift
  [ -n "$area" ] && crop=(-crop "$area" +repage)
  screenshot "$WORK/shot.png" || return 1
  for colour in "$@"; do
    n=$((n + 1))
    convert "$WORK/shot.png" "${crop[@]}" -alpha off -fuzz 15% -fill black -opaque "$colour" \
      -fill white +opaque black -resize 200% -bordercolor white -border 20 "$WORK/ocr$n.png" || return 1
    OMP_THREAD_LIMIT=1 tesseract "$WORK/ocr$n.png" - --psm 6 2>/dev/null || true
  done | tr '[:upper:]' '[:lower:]' | tr -s ' '
}

# reads PATTERN AREA COLOUR...: the screen shows the pattern in one of the colours.
reads() {
  local pattern=$1 area=$2
  shift 2
  read_colours "$area" "$@" >"$WORK/text.txt" || return 1
  { echo "== $SECONDS s, $DISPLAY, looking for $pattern"; cat "$WORK/text.txt"; } >>"$WORK/ocr.log"
  grep -qiE "$pattern" "$WORK/text.txt"
}

# see PATTERN TIMEOUT AREA COLOUR...: polls until the screen reads the pattern,
# then gives the screen a second to finish fading in; false (the shot kept) on a miss.
see() {
  local pattern=$1 timeout=$2
  shift 2
  if poll "$timeout" reads "$pattern" "$@"; then
    sleep 1
    return 0
  fi
  cp "$WORK/shot.png" "$LAST_SHOT" 2>/dev/null || true
  echo "--- last reading on $DISPLAY (looking for $pattern) ---" >&2
  cat "$WORK/text.txt" >&2 2>/dev/null || true
  return 1
}

# gone PATTERN TIMEOUT AREA COLOUR...: polls until the pattern no longer reads.
gone() {
  local pattern=$1 timeout=$2
  shift 2
  poll "$timeout" not_reads "$pattern" "$@"
}
not_reads() { ! reads "$@"; }

# Presses KEY until the screen reads PATTERN (up to three presses), but only
# again while OLD still reads, as a press that came while the screen faded in
# did nothing; fails with WHAT.
press_to() {
  local key=$1 old=$2 pattern=$3 what=$4 area=$5
  shift 5
  for _ in 1 2 3; do
    hold "$key" "$PRESS"
    see "$pattern" 20 "$area" "$@" && return 0
    reads "$old" "$area" "$@" || break
  done
  fail "$what"
}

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
# The marker "=>" before a row: OCR reads it in several ways.
MARK='(=>|=»|>|»)'

to_online_page() {
  to_main_menu
  press_to Down "$MARK ?singleplayer" "$MARK ?multiplayer" "the cursor did not reach Multiplayer" \
    "$ROWS_AREA" "$WHITE"
  press_to Return 'singleplayer' 'online' "no multiplayer type screen" "$TYPE_AREA" "$WHITE"
  press_to Down "$MARK ?local" "$MARK ?online" "the cursor did not reach Online" "$TYPE_AREA" "$WHITE"
  # Not pressed again: a second Return on the next page would choose for us.
  hold Return "$PRESS"
  see 'server|client' 20 "$TYPE_AREA" "$WHITE" || fail "no online page"
}

type_address() {
  for key in 1 2 7 period 0 period 0 period 1; do hold "$key" 0.6; done
}

# The client: to the connect screen, the address typed.
to_connect_screen() {
  on client
  to_online_page
  press_to Down "$MARK ?server" "$MARK ?client" "the cursor did not reach Client" "$TYPE_AREA" "$WHITE"
  hold Return "$PRESS"
  see 'connect to server|type ip' 20 "$CONNECT_AREA" "$ORANGE" || fail "no connect screen"
  type_address
  see '127\.0\.0\.1' 20 "$CONNECT_AREA" "$YELLOW" || fail "the address did not show as typed"
}

launch server
launch client

# No server yet: the attempt fails and says so.
to_connect_screen
hold Return "$PRESS"
see 'failed to connect' 20 "$CONNECT_AREA" "$ORANGE" || fail "no failure without a server"

# The server opens its lobby and waits.
on server
to_online_page
hold Return "$PRESS"
see 'waiting for client' 20 '' "$YELLOW" || fail "no waiting lobby on the server"
see 'mission' 10 '' "$YELLOW" || fail "the server's lobby shows no mode"

# The client connects; both show the lobby.
on client
hold Return "$PRESS"
see 'online server' 30 '' "$ORANGE" || fail "the client did not reach the lobby"
see 'mission' 10 '' "$YELLOW" || fail "the client's lobby shows no mode"
on server
gone 'waiting for client' 20 '' "$YELLOW" || fail "the server still waits with a client connected"
see 'start game' 10 '' "$WHITE" || fail "no Start Game on the server"

# A change of mode on the server (its cursor starts on the mode) shows on the client.
hold Right "$PRESS"
see 'classic a' 10 '' "$YELLOW" || fail "Right did not change the mode on the server"
on client
see 'classic a' 20 '' "$YELLOW" || fail "the mode change did not reach the client"

# A client killed in the lobby: the server listens again, and a new client gets in.
kill -9 "$CLIENT_PID"
wait "$CLIENT_PID" 2>/dev/null || true
CLIENT_PID=""
on server
see 'waiting for client' 30 '' "$YELLOW" || fail "the server does not wait again after its client was killed"
see 'classic a' 5 '' "$YELLOW" || fail "the server's lobby lost its mode"
launch client
to_connect_screen
hold Return "$PRESS"
see 'online server' 30 '' "$ORANGE" || fail "a second client did not reach the lobby"
see 'classic a' 20 '' "$YELLOW" || fail "the second client does not see the server's mode"

# Start Game (three rows below the mode) takes both into the run.
on server
gone 'waiting for client' 20 '' "$YELLOW" || fail "the server does not see the second client"
for _ in 1 2 3; do hold Down "$PRESS"; done
hold Return "$PRESS"
for side in server client; do
  on "$side"
  gone 'online server' 30 '' "$ORANGE" || fail "the $side stayed in the lobby"
  see 'wave' 60 "$WAVE_AREA" "$ORANGE" 'rgb(128,128,255)' || fail "the $side shows no wave line"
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
