# Shared helpers of the end-to-end tests: a private X server with a small
# window manager, a private copy of the game folder, and the game run in it
# as a player would run it.
set -euo pipefail

GAME_SOURCE=$(cd "${1:?the staged game folder}" && pwd)
WORK=$(mktemp -d /tmp/nx2-e2e.XXXXXX)
GAME_PID=""
XVFB_PID=""
WM_PID=""
GAME_LOG="$WORK/game.log"

cleanup() {
  [ -n "$GAME_PID" ] && kill -9 "$GAME_PID" 2>/dev/null || true
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  if [ "${KEEP_E2E:-}" = "" ]; then rm -rf "$WORK"; fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$GAME_LOG" ] && { echo "--- game output ---" >&2; cat "$GAME_LOG" >&2; }
  exit 1
}

# A game folder of its own: the program is copied, the data linked.
make_game_folder() {
  GAME="$WORK/game"
  mkdir -p "$GAME"
  cp "$GAME_SOURCE/nyxarion2" "$GAME/"
  for entry in "$GAME_SOURCE"/*; do
    case "$(basename "$entry")" in
      nyxarion2|nx2config.cfg|nx2hiscores.dat) ;;
      *) ln -s "$entry" "$GAME/" ;;
    esac
  done
}

# Xvfb picks a free display itself; jwm makes fullscreen and polite closes real.
start_display() {
  local fifo="$WORK/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$fifo" ] && break
    sleep 0.1
  done
  [ -s "$fifo" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fifo")"
  jwm >"$WORK/jwm.log" 2>&1 &
  WM_PID=$!
  sleep 0.5
}

# Writes the settings file from its arguments, one line each, with CR LF ends.
write_settings() {
  : >"$GAME/nx2config.cfg"
  for line in "$@"; do printf '%s\r\n' "$line" >>"$GAME/nx2config.cfg"; done
}

# The file as the game writes it with every setting at its default.
default_settings() {
  write_settings "Resolution=1024x768" "vSync=Default" "Fullscreen=Yes" "TextureDetail=VeryHigh" \
    "AASamples=1" "Anisotropy=1" "FrameRate=60" "ViewDistance=High" "Clouds=MovingHigh" "Particles=High" \
    "Models=Detailed" "Sound=5" "Music=5" "Gamepad=0" "0" "0 1 2 3 0 1 2 3" "38 40 37 39 90 88 67 80" "0" \
    "-1 0 0" "EnableS3TC=Yes" "useShaders=Yes"
}

# Replaces line N of the settings file.
set_setting_line() {
  local n=$1 text=$2
  awk -v n="$n" -v t="$text" 'NR==n {printf "%s\r\n", t; next} {print}' "$GAME/nx2config.cfg" >"$WORK/cfg"
  mv "$WORK/cfg" "$GAME/nx2config.cfg"
}

# The sound library's setting for the game: a silent device unless a test
# names another (e.g. GAME_AUDIO="ALSOFT_CONF=$WORK/al.conf" to record).
GAME_AUDIO=${GAME_AUDIO:-ALSOFT_DRIVERS=null}

start_game() {
  (cd "$GAME" && exec env "$GAME_AUDIO" ./nyxarion2) >"$GAME_LOG" 2>&1 &
  GAME_PID=$!
}

# Prints the game window's id once it is mapped.
wait_window() {
  local timeout=${1:-30} id=""
  for _ in $(seq $((timeout * 10))); do
    id=$(xdotool search --onlyvisible --name '^Nyxarion 2$' 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$GAME_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

window_size() {
  xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# Holds a key long enough for a game that reads key state once a frame.
press() {
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
}

# Politely closes the window, as its close button does.
close_window() {
  wmctrl -c 'Nyxarion 2'
}

# Waits for the game to end and sets EXIT_STATUS (call it directly, not in $(...)).
wait_exit() {
  local timeout=${1:-30}
  for _ in $(seq $((timeout * 10))); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      EXIT_STATUS=0
      wait "$GAME_PID" || EXIT_STATUS=$?
      GAME_PID=""
      return 0
    fi
    sleep 0.1
  done
  fail "the game did not end within ${timeout}s"
}

settings_line() {
  sed -n "${1}p" "$GAME/nx2config.cfg" | tr -d '\r'
}

screenshot() {
  import -window root "$1"
}
