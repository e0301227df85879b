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
# Where a failed reading leaves its screenshot, named for the script.
LAST_SHOT="/tmp/nx2-$(basename "$0" .sh)-last.png"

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
# The keyboard repeats a held key only after a minute, so a press held long on
# a loaded machine (see hold) is still one press.
start_display() {
  local fifo="$WORK/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ardelay 60000 3>"$fifo" >"$WORK/xvfb.log" 2>&1 &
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

# An empty GAME_AUDIO leaves the sound library at its defaults.
start_game() {
  (cd "$GAME" && exec env ${GAME_AUDIO:+"$GAME_AUDIO"} ./nyxarion2) >"$GAME_LOG" 2>&1 &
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

# Prints the id of a game window other than $1 once one is shown: the re-created one.
wait_new_window() {
  local old=$1 now=""
  for _ in $(seq 300); do
    now=$(xdotool search --onlyvisible --name '^Nyxarion 2$' 2>/dev/null | head -n1 || true)
    [ -n "$now" ] && [ "$now" != "$old" ] && { echo "$now"; return 0; }
    sleep 0.1
  done
  return 1
}

window_size() {
  xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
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

# exit_cleanly [TIMEOUT=30] [WHEN]: waits for the game to end and expects
# status 0; WHEN says in the failure what ended it.
exit_cleanly() {
  wait_exit "${1:-30}"
  [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS${2:+ $2}"
}

# quit_cleanly [TIMEOUT=30] [WHEN]: closes the window and expects a clean exit.
quit_cleanly() {
  close_window
  exit_cleanly "$@"
}

settings_line() {
  sed -n "${1}p" "$GAME/nx2config.cfg" | tr -d '\r'
}

# PNG written without compression: as exact, and three times quicker to take
# on a loaded machine, where a run of screenshots must keep up with the game.
screenshot() {
  import -window root -quality 1 "$1"
}

# --- Keys ------------------------------------------------------------------

# hold KEY [SECONDS=0.5]: one key press. The game reads key state once a
# frame, and a key that goes down and up between two frames is never seen: it
# stays down longer than a frame of software GL on a busy machine, then the
# screen gets a moment to act on it before the next key.
hold() {
  echo "== $SECONDS s, pressing $1" >>"$WORK/ocr.log"
  xdotool keydown "$1"
  sleep "${2:-0.5}"
  xdotool keyup "$1"
  sleep 0.3
}

# --- Reading the screen ------------------------------------------------------

# How the screen is read: light text reads better negated and enlarged
# (OCR_SCALE); white text over bright scenery reads better from the white
# pixels alone, a second reading when OCR_WHITE=yes. A script sets these once.
OCR_SCALE=200%
OCR_WHITE=no

# Lower-cased text of the screen, or of an area of it (WxH+X+Y) when given,
# runs of spaces squeezed; the readings one after the other.
screen_text() {
  local area=${1:-} crop=() scale=()
  [ -n "$area" ] && crop=(-crop "$area" +repage)
  [ "$OCR_SCALE" != 100% ] && scale=(-resize "$OCR_SCALE")
  # A screenshot taken while the window is busy can fail: the caller looks again.
  screenshot "$WORK/shot.png" || return 1
  convert "$WORK/shot.png" "${crop[@]}" "${scale[@]}" -colorspace Gray -negate "$WORK/ocr.png" || return 1
  local images=("$WORK/ocr.png")
  if [ "$OCR_WHITE" = yes ]; then
    convert "$WORK/shot.png" "${crop[@]}" -fuzz 10% -fill black +opaque white -negate "$WORK/ocr-white.png" || return 1
    images+=("$WORK/ocr-white.png")
  fi
  for image in "${images[@]}"; do
    OMP_THREAD_LIMIT=1 tesseract "$image" - 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -s ' '
  done
}

# Reads the screen (or the area) into $WORK/text.txt, which callers grep
# further; true when it shows the pattern (an extended regular expression).
text_shows() {
  local pattern=$1 area=${2:-}
  screen_text "$area" >"$WORK/text.txt" || return 1
  { echo "== $SECONDS s, looking for $pattern"; cat "$WORK/text.txt"; } >>"$WORK/ocr.log"
  grep -qiE "$pattern" "$WORK/text.txt"
}

# poll TIMEOUT COMMAND [ARGUMENTS...]: runs the command every 0.3 s until it
# succeeds, for TIMEOUT seconds and at least three times: on a loaded machine
# one reading of the screen can take most of the timeout, and a reading that
# happened to miss must not be the last.
poll() {
  local end=$((SECONDS + $1)) tries=0
  shift
  while :; do
    "$@" && return 0
    tries=$((tries + 1))
    [ $SECONDS -lt $end ] || [ $tries -lt 3 ] || return 1
    sleep 0.3
  done
}

# wait_text PATTERN [TIMEOUT=20] [AREA]: polls the screen until the text
# shows (OCR misses a word now and then), then gives the screen a second to
# finish fading in, as a screen reads no keys before. On a miss it leaves the
# screenshot in $LAST_SHOT and prints the last reading.
wait_text() {
  local pattern=$1 timeout=${2:-20} area=${3:-}
  if poll "$timeout" text_shows "$pattern" "$area"; then
    sleep 1
    return 0
  fi
  cp "$WORK/shot.png" "$LAST_SHOT" 2>/dev/null || true
  echo "--- last screen text (looking for $pattern) ---" >&2
  cat "$WORK/text.txt" >&2 2>/dev/null || true
  return 1
}

# wait_gone PATTERN [TIMEOUT=20] [AREA]: polls until the text no longer shows.
wait_gone() {
  local pattern=$1 timeout=${2:-20} area=${3:-}
  poll "$timeout" text_hidden "$pattern" "$area"
}
text_hidden() {
  screen_text "${2:-}" >"$WORK/text.txt" || return 1
  ! grep -qiE "$1" "$WORK/text.txt"
}

# advance KEY OLD NEW WHAT [AREA]: presses a key on a screen showing OLD until
# the screen showing NEW appears, or fails with WHAT. A screen reads keys only
# once it has faded in, so on a slow machine a press can come too early;
# pressing again is safe while OLD still shows, as nothing has acted on the
# key yet. An empty OLD presses again each time, up to three presses.
advance() {
  local key=$1 old=$2 new=$3 what=$4 area=${5:-}
  for _ in 1 2 3; do
    hold "$key"
    wait_text "$new" 20 "$area" && return 0
    [ -z "$old" ] || grep -qiE "$old" "$WORK/text.txt" || break
  done
  fail "$what"
}

# to_main_menu [PATTERN=multiplayer]: from the title to the main menu, known
# by PATTERN (one of its rows). The prompt blinks, so it is not read: once the
# logo has emerged from white, Return opens the menu. A busy machine can miss
# the press, so Return goes again, but only while none of the menu's rows
# reads (on the menu, Return would choose a row); a missed press left alone
# long enough starts the attract demo, which a press ends.
TITLE_ROWS='singleplayer|multiplayer|highscores|high scores|config|credits'
to_main_menu() {
  for _ in 1 2 3; do
    wait_logo 1 60 || fail "no title"
    sleep 1
    hold Return
    wait_text "${1:-multiplayer}" 30 && return 0
    grep -qiE "$TITLE_ROWS" "$WORK/text.txt" && break
    logo_is 0 && hold Return
  done
  fail "no main menu"
}

# to_settings_screen: from the title's prompt to the settings screen. The menu
# is walked as soon as the logo shows, before any reading of its text: on a
# loaded machine a reading can take longer than the menu waits for a key.
to_settings_screen() {
  wait_logo 1 60 || fail "no title"
  sleep 1
  hold Return 1                    # the prompt: the menu fades in on Singleplayer
  sleep 1
  for _ in 1 2 3 4; do hold Down 1; done
  hold Return 1                    # Config
  wait_text 'sound volume' 40 || fail "Config did not open the settings screen"
}

# start_classic_a_training: from the title into a first run of Classic A on
# Training, past its help page, shown on the first visit only.
start_classic_a_training() {
  to_main_menu
  hold Return                      # Singleplayer
  wait_text 'survival' 20 || fail "no game-mode menu"
  hold Down
  hold Return                      # Survival
  wait_text 'classic a' 20 || fail "no Survival page"
  hold Return                      # Classic A, its help page the first time
  wait_text 'the protector' 20 && hold Return
  wait_text 'training' 20 || fail "no difficulty menu"
  hold Return                      # Training
}

# --- Pixels ------------------------------------------------------------------

# Orange pixels where the title's logo sits (1024x768), drawn by the title and
# by the menus over its background; nothing when the screenshot failed, as one
# taken while the window is busy can.
logo_pixels() {
  screenshot "$WORK/logo.png" 2>/dev/null || return 0
  count_pixels "$WORK/logo.png" 'r>0.75 && g>0.25 && b<0.35' 700x110+162+230 2>/dev/null || true
}

# logo_is WANT: the logo shows (WANT 1: over 3000 pixels) or is gone (0: under
# 500); neither when the screen could not be read.
logo_is() {
  local lit
  lit=$(logo_pixels)
  echo "$lit" >"$WORK/logo.txt"
  [ -n "$lit" ] || return 1
  if [ "$1" = 1 ]; then [ "$lit" -gt 3000 ]; else [ "$lit" -lt 500 ]; fi
}

# wait_logo WANT [TIMEOUT=15]: polls until the logo shows (1) or is gone (0).
wait_logo() {
  poll "${2:-15}" logo_is "$1" && return 0
  echo "logo pixels: $(cat "$WORK/logo.txt")" >&2
  return 1
}

# count_pixels IMAGE CONDITION [AREA]: how many pixels of the image (or of the
# area) meet an -fx condition on r, g and b, e.g. 'r>0.8 && g>0.8 && b>0.8'.
count_pixels() {
  local crop=()
  [ -n "${3:-}" ] && crop=(-crop "$3" +repage)
  convert "$1" "${crop[@]}" -fx "$2" -format '%[fx:int(mean*w*h)]' info:
}

# changed_pixels A B [FUZZ]: how many pixels differ between two images of one
# size, colours within FUZZ (e.g. 10%) counting as the same.
changed_pixels() {
  local fuzz=() changed
  [ -n "${3:-}" ] && fuzz=(-fuzz "$3")
  changed=$(compare -metric AE "${fuzz[@]}" "$1" "$2" null: 2>&1 || true)
  echo "${changed%%.*}"
}

# colour_text AREA [CONDITION]: the text of one colour in an area of the
# screen, read from those pixels alone (yellow by default: an -fx condition on
# r, g and b); lower-cased, spaces squeezed. For text over bright scenery.
colour_text() {
  local area=$1 condition=${2:-'r > 0.8 && g > 0.8 && b < 0.4'}
  screenshot "$WORK/colour.png" || return 1
  convert "$WORK/colour.png" -crop "$area" +repage -fx "($condition) ? 0 : 1" -resize 300% "$WORK/colour-ocr.png" || return 1
  OMP_THREAD_LIMIT=1 tesseract "$WORK/colour-ocr.png" - --psm 7 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -s ' '
}
