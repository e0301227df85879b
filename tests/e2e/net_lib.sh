# Two copies of the game on one machine, a server and a client over
# 127.0.0.1, each in a game folder and on a display of its own: a display's
# window has the keyboard focus to itself, so keys sent there reach that game
# alone, and each display has its own frame counter, so the helpers of lib.sh
# wait for the frames of the game they drive. `on SIDE` points them at one.
#
# The game listens on one fixed port. Where the machine lets us, the run
# takes a network of its own (a private loopback, `unshare -n`), so online
# runs of this and other checkouts can go side by side; elsewhere they take
# turns on the machine's port (see start_sides).
if [ -z "${NX2_OWN_NETWORK:-}" ] && unshare -n true 2>/dev/null && command -v ip >/dev/null; then
  export NX2_OWN_NETWORK=yes
  exec unshare -n bash -c 'ip link set lo up && exec bash "$@"' own-network "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

declare -A SIDE_PID=() SIDE_DISPLAY=() SIDE_HELPERS=()

# Both games are killed, both displays shot on a failure, then lib.sh's cleanup.
cleanup_sides() {
  local status=$? side pid
  for side in "${!SIDE_DISPLAY[@]}"; do
    if [ "$status" != 0 ] && DISPLAY=${SIDE_DISPLAY[$side]} timeout 20 \
      import -window root -quality 1 "$E2E_KEPT-$side-fail.png" 2>/dev/null; then
      echo "the $side's screen at the end: $E2E_KEPT-$side-fail.png" >&2
    fi
    # Each side's last reading, a PPM, kept as the PNG its name says.
    if [ "$status" != 0 ] && [ -f "$E2E_KEPT-$side-last.png" ]; then
      convert "$E2E_KEPT-$side-last.png" "png:$E2E_KEPT-$side-last.png" 2>/dev/null || true
    fi
  done
  [ "$status" = 0 ] || report_failure "the script stopped with status $status"
  for side in "${!SIDE_DISPLAY[@]}"; do
    [ -z "${SIDE_PID[$side]:-}" ] || kill -9 "${SIDE_PID[$side]}" 2>/dev/null || true
    for pid in ${SIDE_HELPERS[$side]}; do kill "$pid" 2>/dev/null || true; done
  done
  cleanup "$status"
}
trap cleanup_sides EXIT

# start_sides: a game folder with the default settings and a display for
# each side; a script changes the settings with `on SIDE` and set_setting_line.
start_sides() {
  local side
  # On the machine's own network the game's port is one for all: an online
  # run of another checkout's tests waits here until this one ends (the lock
  # goes with us).
  if [ -z "${NX2_OWN_NETWORK:-}" ]; then
    exec {PORT_LOCK}>"/tmp/nx2-port-50768.lock"
    flock "$PORT_LOCK"
  fi
  for side in server client; do
    make_game_folder
    mv "$WORK/game" "$WORK/$side"
    GAME="$WORK/$side"
    # Two programs share the processor: each paces itself at 30 frames a
    # second and draws a lighter picture.
    light_settings
    FRAME_FILE="$WORK/$side-frames"
    start_display
    SIDE_DISPLAY[$side]=$DISPLAY
    SIDE_HELPERS[$side]="$XVFB_PID $WM_PID $COUNTER_PID"
  done
}

# on SIDE: the helpers of lib.sh now act on that side's display and program.
on() {
  export DISPLAY=${SIDE_DISPLAY[$1]}
  GAME_PID=${SIDE_PID[$1]:-}
  GAME="$WORK/$1"
  GAME_LOG="$WORK/$1-game.log"
  FRAME_FILE="$WORK/$1-frames"
  LAST_SHOT="$E2E_KEPT-$1-last.png"
  echo "== $SECONDS s, on the $1" >>"$WORK/ocr.log"
}

# launch SIDE: starts that side's game and waits for its window.
launch() {
  on "$1"
  start_game
  SIDE_PID[$1]=$GAME_PID
  wait_window >/dev/null || fail "no $1 window"
}

# kill_side SIDE: the side's game killed at once, as a crash or a pulled plug would end it.
kill_side() {
  kill -9 "${SIDE_PID[$1]}"
  wait "${SIDE_PID[$1]}" 2>/dev/null || true
  SIDE_PID[$1]=""
  echo "== $SECONDS s, the $1 killed" >>"$WORK/ocr.log"
}

# quit_side SIDE: closes the side's window and expects a clean exit.
quit_side() {
  on "$1"
  quit_cleanly 30 "of the $1"
  SIDE_PID[$1]=""
}

# The multiplayer type screen: its marker and rows (see MENU_MARKER), and
# its panel with the main menu's rows under it.
TYPE_MARKER="410 425 375 300"
TYPE_AREA=372x290+326+362

# to_online_row SIDE [menu]: from the title (or with "menu" from its main
# menu, the cursor on its first row) to the online page with the cursor on
# the side's row (the page opens on Server). The screen keeps its page for
# the next visit: after an online game it opens on the online page again.
# Its orange headings tell the pages apart.
to_online_row() {
  [ "${2:-}" = menu ] || to_main_menu multiplayer "$MAIN_MENU_ROWS_AREA"
  move_cursor Down 1 2 || fail "the cursor did not reach Multiplayer"
  OCR_COLOURS=$ORANGE advance Return 'singleplayer' 'multiplayer type|online multiplayer|client' \
    "no multiplayer type screen" "$TYPE_AREA"
  MENU_MARKER=$TYPE_MARKER
  if grep -qiE 'multiplayer type' "$WORK/text.txt"; then
    move_cursor Down 1 2 || fail "the cursor did not reach Online"
    OCR_COLOURS=$ORANGE advance Return 'multiplayer type' 'online multiplayer|client' "no online page" \
      "$TYPE_AREA"
  fi
  if [ "$1" = client ]; then move_cursor Down 1 2 || fail "the cursor did not reach Client"; fi
  MENU_MARKER=$MAIN_MENU_MARKER
}

# open_lobby [menu]: the server from its title (or its main menu) into its
# lobby, waiting for a client.
open_lobby() {
  on server
  to_online_row server "${1:-}"
  OCR_COLOURS=$YELLOW advance Return 'client' 'waiting for client' "no waiting lobby on the server" "$LOBBY_AREA"
}

# The connect screen's panel and prompts, and the lobby's panel. Their
# orange headings, red failure and yellow values, over a blue panel that the
# scenery behind can brighten, read best from the pixels of their colour.
CONNECT_AREA=460x440+282+195
LOBBY_AREA=540x490+242+120
ORANGE='rgb(255,128,0)'
RED='rgb(255,64,0)'
YELLOW='rgb(255,255,0)'

# panel_shows PATTERN AREA COLOUR [TIMEOUT=20], panel_gone PATTERN AREA
# COLOUR [TIMEOUT=20]: wait_text and wait_gone for text of that colour.
panel_shows() {
  OCR_COLOURS=$3 wait_text "$1" "${4:-20}" "$2"
}
panel_gone() {
  OCR_COLOURS=$3 wait_gone "$1" "${4:-20}" "$2"
}

# to_connect_screen: the client from its title to the connect screen, the
# server's address typed.
to_connect_screen() {
  on client
  to_online_row client
  OCR_COLOURS=$ORANGE advance Return 'client' 'type ip' "no connect screen" "$CONNECT_AREA"
  local key
  for key in 1 2 7 period 0 period 0 period 1; do hold "$key" 0.3; done
  panel_shows '127\.0\.0\.1' "$CONNECT_AREA" "$YELLOW" || fail "the address did not show as typed"
}

# join_lobby [OLD='type ip' [OLD_COLOUR=ORANGE]]: the client from the
# connect screen, showing OLD, into the server's lobby.
join_lobby() {
  OCR_COLOURS="$ORANGE ${2:-}" advance Return "${1:-type ip}" 'online server|select game options' \
    "the client did not reach the lobby" "$LOBBY_AREA"
}

# A run's status line at the top (orange "Wave 1" or "Area 1" over the sky),
# and the messages and chat lines (yellow, top left).
WAVE_AREA=400x80+312+0
MESSAGE_AREA=700x90+40+80

# wait_run [TIMEOUT=60]: waits for the run's status line.
wait_run() {
  OCR_COLOURS=$ORANGE wait_text 'wave|area' "${1:-60}" "$WAVE_AREA"
}

# message_shows PATTERN [TIMEOUT=20]: waits for a message or chat line.
message_shows() {
  OCR_COLOURS=$YELLOW wait_text "$1" "${2:-20}" "$MESSAGE_AREA"
}

# The game's port (50768, C650 in hex) has no listener left.
port_free() {
  ! awk '$2 ~ /:C650$/ && $4 == "0A"' /proc/net/tcp /proc/net/tcp6 | grep -q .
}

# start_linked: both games started, the server's lobby open, the client joined
# over 127.0.0.1 and seen by the server. The client starts once the server
# waits, so its title cannot idle into the demo while the server is driven
# (the game draws slowly under a sanitizer).
start_linked() {
  launch server
  open_lobby
  launch client
  to_connect_screen
  join_lobby
  on server
  panel_gone 'waiting for client' "$LOBBY_AREA" "$YELLOW" || fail "the server does not see its client"
}
