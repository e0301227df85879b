# Shared helpers of the end-to-end tests: a private X server with a small
# window manager, a private copy of the game folder, and the game run in it
# as a player would run it.
#
# On a loaded machine the game may draw a frame a second, and a screen reads
# keys only once it has faded in, which takes several frames. So nothing here
# waits a fixed time for the game: a background counter (frames.py) counts the
# frames it draws, a key is held until the game has drawn frames with it down,
# a screen found by its text is given frames to finish fading in, and waits
# for the screen grow when the game draws slowly.
set -euo pipefail

# The image tools run one thread each: the tests share the processors with
# other runs and with the game, and a tool's spare threads spin waiting for
# their share.
export MAGICK_THREAD_LIMIT=1 OMP_THREAD_LIMIT=1

GAME_SOURCE=$(cd "${1:?the staged game folder}" && pwd)
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d /tmp/nx2-e2e.XXXXXX)
GAME_PID=""
XVFB_PID=""
WM_PID=""
COUNTER_PID=""
WATCHDOG_PID=""
GAME_LOG="$WORK/game.log"
FRAME_FILE="$WORK/frames"
# What a failure leaves, named for the script and the build (two checkouts'
# suites may run side by side): the screenshot of the last failed reading, the
# screen when the test failed, the game's output and the log of what was
# pressed and read.
E2E_NAME=$(basename "$0" .sh)
E2E_KEPT="/tmp/nx2-$E2E_NAME-$(printf '%s' "$GAME_SOURCE" | cksum | cut -d' ' -f1)"
LAST_SHOT="$E2E_KEPT-last.png"
FAIL_SHOT="$E2E_KEPT-fail.png"
FAIL_LOG="$E2E_KEPT-game.log"
FAIL_TRAIL="$E2E_KEPT-trail.log"
rm -f "$LAST_SHOT" "$FAIL_SHOT" "$FAIL_LOG" "$FAIL_TRAIL"
REPORTED=""
: >"$WORK/ocr.log"

# Everything a failure can tell: the current screen, the last reading, the
# game's output, what was pressed and read. Once per script.
report_failure() {
  [ -z "$REPORTED" ] || return 0
  REPORTED=yes
  echo "FAIL: $*" >&2
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null &&
    timeout 20 import -window root -quality 1 "$FAIL_SHOT" 2>/dev/null; then
    echo "the screen at the failure: $FAIL_SHOT" >&2
  fi
  # The readings' screenshots are PPM: the one kept is written as the PNG its name says.
  if [ -f "$LAST_SHOT" ] && convert "$LAST_SHOT" "png:$LAST_SHOT" 2>/dev/null; then
    echo "the last screen that was read: $LAST_SHOT" >&2
  fi
  if [ -s "$WORK/ocr.log" ]; then
    cp "$WORK/ocr.log" "$FAIL_TRAIL"
    echo "--- the last keys and readings (all in $FAIL_TRAIL) ---" >&2
    tail -n 30 "$WORK/ocr.log" >&2
  fi
  local log
  for log in "$GAME_LOG" "$WORK"/*game*.log; do
    [ -f "$log" ] || continue
    if [ "$log" = "$GAME_LOG" ]; then
      [ -f "$FAIL_LOG" ] && continue
      cp "$log" "$FAIL_LOG"
    fi
    echo "--- game output ($(basename "$log")) ---" >&2
    cat "$log" >&2
  done
  if [ -n "$GAME_PID" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then echo "(the game is no longer running)" >&2; fi
  return 0
}

# cleanup [STATUS]: the script's status, by default the one it ends with.
cleanup() {
  local status=${1:-$?}
  [ "$status" = 0 ] || report_failure "the script stopped with status $status"
  [ -n "$WATCHDOG_PID" ] && kill "$WATCHDOG_PID" 2>/dev/null || true
  [ -n "$GAME_PID" ] && kill -9 "$GAME_PID" 2>/dev/null || true
  [ -n "$COUNTER_PID" ] && kill "$COUNTER_PID" 2>/dev/null || true
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  if [ "${KEEP_E2E:-}" = "" ]; then rm -rf "$WORK"; fi
}
trap cleanup EXIT

fail() {
  report_failure "$@"
  exit 1
}

# The test ends itself, with its report, before ctest would kill it without
# one (ctest passes its timeout less a margin in NX2_E2E_SECONDS).
if [ -n "${NX2_E2E_SECONDS:-}" ]; then
  trap 'fail "the test ran out of time (${NX2_E2E_SECONDS}s)"' USR1
  (
    end=$((SECONDS + NX2_E2E_SECONDS))
    while [ $SECONDS -lt $end ]; do
      sleep 1
      kill -0 $$ 2>/dev/null || exit 0
    done
    kill -USR1 $$ 2>/dev/null
  ) &
  WATCHDOG_PID=$!
fi

# --- Time and frames -------------------------------------------------------

# Milliseconds on the wall clock, and a number of seconds (e.g. 0.5) in them.
now_ms() {
  local t=${EPOCHREALTIME//[.,]/}
  echo $((t / 1000))
}
ms_of() {
  local s=$1 whole fraction
  whole=${s%%.*}
  fraction=${s#"$whole"}
  fraction=${fraction#.}000
  echo $((10#${whole:-0} * 1000 + 10#${fraction:0:3}))
}

# Frames the game has drawn since the display started, as the counter saw
# them; frame_gap_ms: the time between them of late (0 before any).
frame_count() {
  local n=0 gap
  [ -f "$FRAME_FILE" ] && read -r n gap <"$FRAME_FILE" 2>/dev/null || true
  echo "${n:-0}"
}
frame_gap_ms() {
  local n gap=0
  [ -f "$FRAME_FILE" ] && read -r n gap <"$FRAME_FILE" 2>/dev/null || true
  echo "${gap:-0}"
}

# wait_frames N [MIN_SECONDS=0] [MAX_SECONDS=30] [QUIET_SECONDS]: waits until
# the game has drawn N more frames and MIN_SECONDS have passed; with
# QUIET_SECONDS, also done once the picture stood still that long, and three
# times as long as the game's recent time between frames (a still screen has
# finished fading; a slow game has not). False when MAX_SECONDS pass first,
# and at once when the game has ended.
wait_frames() {
  local want=$1 min max quiet="" start first now seen=0 last=0 changed
  min=$(ms_of "${2:-0}")
  max=$(ms_of "${3:-30}")
  [ -n "${4:-}" ] && quiet=$(ms_of "$4")
  start=$(now_ms)
  changed=$start
  first=$(frame_count)
  while :; do
    now=$(now_ms)
    seen=$(($(frame_count) - first))
    [ "$seen" = "$last" ] || { last=$seen; changed=$now; }
    if [ $((now - start)) -ge "$min" ]; then
      [ "$seen" -ge "$want" ] && return 0
      if [ -n "$quiet" ] && [ $((now - changed)) -ge "$quiet" ] &&
        [ $((now - changed)) -ge $((3 * $(frame_gap_ms))) ]; then
        return 0
      fi
    fi
    [ $((now - start)) -lt "$max" ] || return 1
    [ -z "$GAME_PID" ] || kill -0 "$GAME_PID" 2>/dev/null || return 1
    sleep 0.05
  done
}

# settle: gives a screen that has just come up the frames to finish fading in
# (its fade-in is at most eight frames when the game draws slowly, and takes a
# second when it draws fast) before a key goes to it.
settle() {
  wait_frames 8 1 30 3 || true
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

# own_levels FOLDER [AREA...]: the game folder's Levels/ becomes a copy of the
# build's (make_game_folder links it), for a test's own level files, without
# the intros of the areas named.
own_levels() {
  local levels=$1/Levels area
  shift
  rm "$levels"
  cp -r "$GAME_SOURCE/Levels" "$levels"
  for area in "$@"; do rm -f "$levels"/Cutscenes/intro"$area".*; done
}

# lint_levels LEVELS: a test's own level files read without a problem.
lint_levels() {
  "$GAME_SOURCE/../nx2_lint" "$1" >"$WORK/lint.log" 2>&1 && grep -q " 0 problems" "$WORK/lint.log" ||
    fail "the test's levels do not lint: $(cat "$WORK/lint.log")"
}

# start_display [SIZE=1024x768]: Xvfb picks a free display itself; jwm makes
# fullscreen and polite closes real, and keeps its tray (25 lines) at the
# bottom. The keyboard repeats a held key only after a minute, so a press held
# long on a loaded machine (see hold) is still one press.
start_display() {
  local fifo="$WORK/display" size=${1:-1024x768}
  rm -f "$fifo" "$FRAME_FILE"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -ardelay 60000 3>"$fifo" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$fifo" ] && break
    sleep 0.1
  done
  [ -s "$fifo" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fifo")"
  jwm >"$WORK/jwm.log" 2>&1 &
  WM_PID=$!
  python3 "$E2E_DIR/frames.py" "$FRAME_FILE" >"$WORK/frames.log" 2>&1 &
  COUNTER_PID=$!
  for _ in $(seq 200); do
    [ -s "$FRAME_FILE" ] && break
    sleep 0.1
  done
  [ -s "$FRAME_FILE" ] || fail "the frame counter did not start: $(cat "$WORK/frames.log")"
}

# Ends the display and its helpers (the game has ended), for a display of
# another size.
stop_display() {
  local pid
  for pid in "$COUNTER_PID" "$WM_PID" "$XVFB_PID"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  COUNTER_PID="" WM_PID="" XVFB_PID=""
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

# The defaults with the lightest picture and pace a run's readings allow: 30
# frames a second, the near view, no clouds, few particles. Software GL draws
# the frames on the processor the tests share, so a run that reads only menus,
# the HUD and the settings file it leaves uses these.
light_settings() {
  default_settings
  set_setting_line 7 "FrameRate=30"
  set_setting_line 8 "ViewDistance=Low"
  set_setting_line 9 "Clouds=Off"
  set_setting_line 10 "Particles=Low"
}

# Writes a score file whose every table holds rows of 0 points (as a file the
# game writes may), so a run with one kill is placed first in its table.
zero_point_scores() {
  local table
  for table in $(seq 0 39); do
    [ "$table" = 15 ] && continue
    for _ in $(seq 10); do printf '14 24 29 0 2 1\r\n'; done
    printf '\r\n'
  done >"$1"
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

# An empty GAME_AUDIO leaves the sound library at its defaults. GAME_PRELOAD
# names a library the system's loader puts into the game (the online run in pieces).
# The software renderer draws on two threads, as on a small machine: by
# default it starts one a processor, and the runs side by side each starting
# as many only crowd the processors they share. The game runs at a lower
# priority than the test that drives it: it draws as fast as the processors
# let it, and two games (an online run) would otherwise leave the readings of
# the screen, which the test waits for, only what is left over. A test that
# needs the game's frames more than its own readings sets GAME_NICE=0.
GAME_NICE=${GAME_NICE:-10}
start_game() {
  (cd "$GAME" && exec nice -n "$GAME_NICE" env ${GAME_AUDIO:+"$GAME_AUDIO"} ${GAME_PRELOAD:+"LD_PRELOAD=$GAME_PRELOAD"} \
    LP_NUM_THREADS=2 ./nyxarion2) >"$GAME_LOG" 2>&1 &
  GAME_PID=$!
  echo "== $SECONDS s, the game starts" >>"$WORK/ocr.log"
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

# The window's drawing area on the screen: X Y WIDTH HEIGHT.
window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# The window with its frame lies within the part of the desktop the window
# manager leaves windows (the screen less its tray); else says where it is.
window_within_work_area() {
  local x y w h left right top bottom ax ay aw ah
  read -r x y w h < <(window_geometry "$1")
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | tr -dc '0-9 ' | awk '{print $1, $2, $3, $4}')
  read -r ax ay aw ah < <(xprop -root _NET_WORKAREA | tr -dc '0-9 ' | awk '{print $1, $2, $3, $4}')
  if [ $((x - ${left:-0})) -ge "$ax" ] && [ $((y - ${top:-0})) -ge "$ay" ] &&
    [ $((x + w + ${right:-0})) -le $((ax + aw)) ] && [ $((y + h + ${bottom:-0})) -le $((ay + ah)) ]; then
    return 0
  fi
  echo "the window ${w}x${h} at $x,$y (frame $left $right $top $bottom) is not within the work area ${aw}x${ah} at $ax,$ay"
  return 1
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

# The whole screen as a binary PPM, whatever the file is called (ImageMagick
# knows it by its first bytes): one read of the screen and a plain write, a
# third of what import takes to write a PNG, where a run of screenshots must
# keep up with the game.
SCREEN_GRAB="$GAME_SOURCE/../nx2_screen_grab"
screenshot() {
  "$SCREEN_GRAB" "$1"
}

# answer_box KEY [TEXT] [TIMEOUT=30]: answers the game's message box (its
# text, when given, first seen in the game's output) with a key, pressed
# again while that box is still up; false when the game ended first.
# The box is the window other than the game's in the window manager's list
# (xdotool cannot read a box's UTF-8 title).
box_window() {
  wmctrl -l 2>/dev/null | awk '{t = ""; for (i = 4; i <= NF; i++) t = t (i > 4 ? " " : "") $i}
    t != "Nyxarion 2" {print $1; exit}' || true
}
answer_box() {
  local key=$1 text=${2:-} timeout=${3:-30} box=""
  if [ -n "$text" ]; then
    poll "$timeout" grep -qF "$text" "$GAME_LOG" || fail "no \"$text\" reported"
  fi
  for _ in $(seq $((timeout * 10))); do
    box=$(box_window)
    [ -n "$box" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || { echo "note: the game ended before a box showed" >&2; return 1; }
    sleep 0.1
  done
  [ -n "$box" ] || fail "no message box"
  echo "== $SECONDS s, answering box $box with $key" >>"$WORK/ocr.log"
  for _ in 1 2 3 4 5; do
    xdotool key "$key"
    for _ in $(seq 50); do
      wmctrl -l 2>/dev/null | awk '{print $1}' | grep -qx "$box" || return 0
      sleep 0.1
    done
  done
  fail "the message box did not take $key"
}

# --- Keys ------------------------------------------------------------------

# hold KEY [SECONDS=0.5]: one key press. The game reads key state once a
# frame, and a key that goes down and up between two frames is never seen: it
# stays down for SECONDS and until the game has drawn three frames with it
# down (the first may have begun before the press arrived), then the screen
# gets a moment to act on it before the next key. A still picture (the world
# frozen under the pause menu) shows no new frames: the key then goes up once
# the picture has stood still for three seconds.
hold() {
  echo "== $SECONDS s, pressing $1" >>"$WORK/ocr.log"
  xdotool keydown "$1"
  wait_frames 3 "${2:-0.5}" 30 3 || true
  xdotool keyup "$1"
  sleep 0.3
}

# hold_until KEY TIMEOUT COMMAND [ARGUMENTS...]: one press of the key that no
# screen can miss, then polls the command (as poll does); false when it never
# succeeds. A screen still fading in reads no keys, but it takes a key that is
# still down once it does: the key stays down until the game has drawn
# sixteen frames, and at least 1.5 s, which outlasts the fade-out of a screen
# and the fade-in of the next however slowly the game draws; or until the
# picture has stood still for three seconds (a frozen screen reads keys).
# Menus act once on a key going down, however long it stays down; it goes up
# well before the display's auto-repeat would begin (a minute).
hold_until() {
  local key=$1 timeout=$2
  shift 2
  echo "== $SECONDS s, holding $key" >>"$WORK/ocr.log"
  xdotool keydown "$key"
  wait_frames 16 1.5 30 3 || true
  xdotool keyup "$key"
  sleep 0.3
  poll "$timeout" "$@"
}

# --- Reading the screen ------------------------------------------------------

# How the screen is read: light text reads better negated and enlarged
# (OCR_SCALE); white text over bright scenery reads better from the white
# pixels alone, a second reading when OCR_WHITE=yes; text of other colours
# over a panel of about the same brightness (orange on blue) reads from the
# pixels near each colour in OCR_COLOURS (e.g. 'rgb(255,128,0)'), a reading
# each. A script sets these once, or around the screens that need them.
OCR_SCALE=200%
OCR_WHITE=no
OCR_COLOURS=""

# Lower-cased text of an image, or of an area of it (WxH+X+Y) when given, runs
# of spaces squeezed; the readings one after the other.
image_text() {
  local image=$1 area=${2:-} crop=() scale=()
  [ -n "$area" ] && crop=(-crop "$area" +repage)
  [ "$OCR_SCALE" != 100% ] && scale=(-resize "$OCR_SCALE")
  # What OCR reads is written as plain 8-bit PNM: the same pixels as PNG, and
  # several times quicker to write than an enlarged screen's PNG.
  convert "$image" "${crop[@]}" "${scale[@]}" -colorspace Gray -negate -depth 8 "$WORK/ocr.pnm" || return 1
  local images=("$WORK/ocr.pnm")
  if [ "$OCR_WHITE" = yes ]; then
    convert "$image" "${crop[@]}" -fuzz 10% -fill black +opaque white -negate -depth 8 "$WORK/ocr-white.pnm" || return 1
    images+=("$WORK/ocr-white.pnm")
  fi
  local colour n=0
  for colour in $OCR_COLOURS; do
    n=$((n + 1))
    convert "$image" "${crop[@]}" -alpha off -fuzz 15% -fill black -opaque "$colour" -fill white +opaque black \
      "${scale[@]}" -depth 8 "$WORK/ocr-colour$n.pnm" || return 1
    images+=("$WORK/ocr-colour$n.pnm")
  done
  for image in "${images[@]}"; do
    OMP_THREAD_LIMIT=1 tesseract "$image" - 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -s ' '
  done
}

# The same of the screen now, its screenshot left in $WORK/shot.png.
screen_text() {
  # A screenshot taken while the window is busy can fail: the caller looks again.
  screenshot "$WORK/shot.png" || return 1
  image_text "$WORK/shot.png" "${1:-}"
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
# happened to miss must not be the last. The timeouts are a game's pace: the
# game's clock steps at most a twentieth of a second a frame, so it keeps up
# with the wall clock only while the game draws 20 frames a second; when it
# draws slower the wait goes on until it has drawn 20 frames for each second
# of TIMEOUT, up to three times TIMEOUT; not once it has ended.
poll() {
  local timeout=$1 tries=0 start=$SECONDS first
  shift
  first=$(frame_count)
  while :; do
    "$@" && return 0
    tries=$((tries + 1))
    if [ $tries -ge 3 ] && [ $((SECONDS - start)) -ge "$timeout" ]; then
      [ $(($(frame_count) - first)) -lt $((timeout * 20)) ] || return 1
      [ $((SECONDS - start)) -lt $((timeout * 3)) ] || return 1
      [ -z "$GAME_PID" ] || kill -0 "$GAME_PID" 2>/dev/null || return 1
    fi
    sleep 0.3
  done
}

# Keeps the screenshot of a reading that missed in $LAST_SHOT and prints what
# it read.
keep_last_reading() {
  cp "$WORK/shot.png" "$LAST_SHOT" 2>/dev/null || true
  echo "--- last screen text (looking for $1) ---" >&2
  cat "$WORK/text.txt" >&2 2>/dev/null || true
}

# wait_text PATTERN [TIMEOUT=20] [AREA]: polls the screen until the text
# shows (OCR misses a word now and then), then lets the screen finish fading
# in (settle), as a screen reads no keys before. On a miss it leaves the
# screenshot in $LAST_SHOT and prints the last reading.
wait_text() {
  local pattern=$1 timeout=${2:-20} area=${3:-}
  if poll "$timeout" text_shows "$pattern" "$area"; then
    settle
    return 0
  fi
  keep_last_reading "$pattern"
  return 1
}

# wait_gone PATTERN [TIMEOUT=20] [AREA]: polls until the text no longer shows.
wait_gone() {
  local pattern=$1 timeout=${2:-20} area=${3:-}
  poll "$timeout" text_hidden "$pattern" "$area"
}
text_hidden() {
  screen_text "${2:-}" >"$WORK/text.txt" || return 1
  { echo "== $SECONDS s, looking for no $1"; cat "$WORK/text.txt"; } >>"$WORK/ocr.log"
  ! grep -qiE "$1" "$WORK/text.txt"
}

# advance KEY OLD NEW WHAT [AREA]: presses a key on a screen showing OLD until
# the screen showing NEW appears, or fails with WHAT. The key is held until
# NEW reads (hold_until). When it does not, the key goes again only while OLD
# still reads, as nothing has acted on it yet; a reading that shows neither
# (a screen in mid-fade, or a misread) is taken again. An empty OLD presses
# again each time, up to three presses.
advance() {
  local key=$1 old=$2 new=$3 what=$4 area=${5:-}
  for _ in 1 2 3; do
    if hold_until "$key" 20 text_shows "$new" "$area"; then
      settle
      return 0
    fi
    [ -n "$old" ] || continue
    poll 20 text_shows "$old|$new" "$area" || break
    if grep -qiE "$new" "$WORK/text.txt"; then
      settle
      return 0
    fi
  done
  keep_last_reading "$new"
  fail "$what"
}

# --- The main menu -------------------------------------------------------------

# The title's main menu rows on their panel (1024x768).
MAIN_MENU_ROWS_AREA=300x290+370+385

# Where a menu's "=>" marker stands (1024x768): the left edge of the marker,
# then each row's height, as a thousandth of the screen's height up from its
# foot. The main menu's by default; a script walking another menu sets it.
MAIN_MENU_MARKER="378 450 400 350 300 250 200 150"
MENU_MARKER=$MAIN_MENU_MARKER

# The menu row the "=>" marker stands on (1, 2, ...), 0 when none: white
# pixels where the marker sits on each row of MENU_MARKER. OCR reads the
# marker too unevenly to count on it.
cursor_row() {
  screenshot "$WORK/cursor.png" || { echo 0; return 0; }
  local row=1 best=0 bestRow=0 n x v baseline rows=() counts=()
  read -r x v <<<"$MENU_MARKER"
  # One call of the image tool: the marker's column taken out and its white
  # pixels found once, then counted on each row.
  for v in $v; do
    baseline=$((768 - 768 * v / 1000))
    rows+=(\( +clone -crop 36x16+0+$((baseline - 18)) +repage -format '%[fx:int(mean*w*h)] ' -write info: +delete \))
  done
  read -r -a counts < <(convert "$WORK/cursor.png" -crop 36x768+$x+0 +repage -separate -evaluate-sequence min -threshold 80% \
    "${rows[@]}" null: 2>/dev/null && echo) || { echo 0; return 0; }
  for n in "${counts[@]}"; do
    if [ "$n" -gt 80 ] && [ "$n" -gt "$best" ]; then best=$n; bestRow=$row; fi
    row=$((row + 1))
  done
  echo "$bestRow"
}

# True when the menu's marker stands on row WANT.
cursor_on() {
  local row
  row=$(cursor_row)
  echo "$row" >"$WORK/cursor.txt"
  echo "== $SECONDS s, cursor on row $row, waiting for $1" >>"$WORK/ocr.log"
  [ "$row" = "$1" ]
}

# wait_cursor ROW [TIMEOUT=20]: polls until the marker stands on the row.
wait_cursor() {
  poll "${2:-20}" cursor_on "$1"
}

# move_cursor KEY FROM TO: moves the menu's marker from row FROM to row
# TO with one press, pressing again only while it has not moved.
move_cursor() {
  local key=$1 from=$2 to=$3
  for _ in 1 2 3; do
    hold_until "$key" 10 cursor_on "$to" && return 0
    [ "$(cat "$WORK/cursor.txt")" = "$from" ] || return 1
  done
  return 1
}

# to_main_menu [PATTERN=multiplayer] [AREA]: from the title to the main menu,
# known by PATTERN (one of its rows), read in AREA (MAIN_MENU_ROWS_AREA reads
# quicker than the whole screen: the menu left alone for some seconds goes
# back to its prompt). The prompt blinks, so it is not read: once the
# logo has emerged from white, Return goes down until the menu reads. Return
# goes again only while none of the menu's rows reads (on the menu, Return
# would choose a row); a missed press left alone long enough starts the
# attract demo, which a press ends.
TITLE_ROWS='singleplayer|multiplayer|highscores|high scores|config|credits'
to_main_menu() {
  for _ in 1 2 3; do
    wait_logo 1 60 || fail "no title"
    settle
    if hold_until Return 30 text_shows "${1:-multiplayer}" "${2:-}"; then
      settle
      return 0
    fi
    grep -qiE "$TITLE_ROWS" "$WORK/text.txt" && break
    logo_is 0 && hold Return
  done
  keep_last_reading "${1:-multiplayer}"
  fail "no main menu"
}

# press_to KEY NEW WHAT [TIMEOUT=30] [AREA]: one press of KEY, held until the
# screen showing NEW reads, then lets it finish fading in; fails with WHAT.
press_to() {
  local key=$1 new=$2 what=$3 timeout=${4:-30} area=${5:-}
  if hold_until "$key" "$timeout" text_shows "$new" "$area"; then
    settle
    return 0
  fi
  keep_last_reading "$new"
  fail "$what"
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

# start_classic_a_training [menu]: from the title (or with "menu" from its
# main menu, the cursor on Singleplayer) into a first run of Classic A on
# Training, past its help page, shown on the first visit only. The menu's rows
# alone are read: the press on Singleplayer must come before the menu goes
# back to its prompt.
start_classic_a_training() {
  [ "${1:-}" = menu ] || to_main_menu multiplayer "$MAIN_MENU_ROWS_AREA"
  press_to Return 'survival' "no game-mode menu"                        # Singleplayer
  hold Down
  # The Survival page's rows lie over the lake, whose bright shore can cross
  # them: they are read in their area, from their white pixels too.
  local white=$OCR_WHITE
  OCR_WHITE=yes
  press_to Return 'lassic a' "no Survival page" 30 "$MAIN_MENU_ROWS_AREA"  # Survival
  OCR_WHITE=$white
  press_to Return 'the protector|training' "no help page or difficulty menu"  # Classic A
  if grep -qiE 'the protector' "$WORK/text.txt"; then
    press_to Return 'training' "no difficulty menu"
  fi
  hold Return                                                           # Training
}

# A first run of Classic A on Training that nobody steers, to its initials
# entry: escaping enemies take the lives one by one, while the held fire
# buttons catch the enemies that cross the ship's row (held once the
# difficulty menu has given way, so no menu takes them).
play_to_initials_entry() {
  start_classic_a_training
  sleep 3
  xdotool keydown z keydown x
  wait_text 'game over' 300 || fail "no game-over screen"
  xdotool keyup x keyup z
  wait_text 'enter your initials' 20 || fail "no initials entry: $(cat "$WORK/text.txt")"
}

# The foot of the screen (1024x768): the HUD's Health and Lives in a run, the
# "-Press Fire-" of the title's attract demo and of the help pages.
SCREEN_FOOT_AREA=1024x80+0+688

# return_until GOAL WHAT [AREA] [PRESSES=14]: Return, one press that no screen
# can miss (as hold_until presses), then one reading of the screen or the
# area, until it shows GOAL; fails with WHAT. For walks whose every screen
# leads on by Return on the row its cursor starts on, from the title's prompt
# on. The title's menu goes back to the prompt after about 17 s without a key
# (the game's time, which keeps up with the wall clock even when the frames
# come slowly), and the prompt starts the attract demo after as long again:
# Return leaves both towards the walk, so a press the game missed, or one
# taken by a screen that fell back, costs one more press and nothing else.
# Readings that show "-Press Fire" (the prompt, the demo, a help page, whose
# text may well name the goal) never count.
return_until() {
  local goal=$1 what=$2 area=${3:-} presses=${4:-14}
  for _ in $(seq "$presses"); do
    echo "== $SECONDS s, holding Return" >>"$WORK/ocr.log"
    xdotool keydown Return
    wait_frames 16 1.5 30 3 || true
    xdotool keyup Return
    sleep 0.3
    if text_shows "$goal" "$area" && ! grep -qiE -- '-press fire|-demo-' "$WORK/text.txt"; then
      settle
      return 0
    fi
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended: $what"
  done
  keep_last_reading "$goal"
  fail "$what"
}

# start_campaign_training: from the title into a first Campaign run on
# Training, past its help page (shown on the first visit only) and the ship
# select, where the A3 is chosen, until the HUD of the run shows (its first
# intro runs under it). Each screen on the way, from Singleplayer to the A3,
# opens with its cursor on the row the walk takes. Only the foot of the
# screen is read: a reading of the whole screen can take longer on a loaded
# machine than the title's menu waits. Read with OCR_SCALE=100% and
# OCR_WHITE=yes: the HUD's white words lie over the bright landscape.
start_campaign_training() {
  wait_logo 1 60 || fail "no title"
  settle
  return_until 'health|lives' "Return from the title did not lead into a Campaign run" "$SCREEN_FOOT_AREA"
}

# --- Pixels ------------------------------------------------------------------

# The laser meter under a Classic run's HUD is a full green bar while the
# laser is idle; each shot empties it, and it refills in its colours over the
# half second until the next, so a held Fire1 keeps it short most of the time
# (the shot itself is too brief to catch on a screenshot). Its place with one
# ship, and each ship's with two (1024x768).
LASER_METER_AREA=170x36+428+680
LASER_METER_AREAS=(170x36+335+680 170x36+520+680)

# meter_reads full|short AREA: the meter in the area is full (over 3500 green
# pixels of about 4400) or short and refilling (under 2500, and red to yellow
# pixels of its colours: no meter at all is neither); neither when the screen
# could not be read.
meter_reads() {
  local green refill
  screenshot "$WORK/meter.ppm" || return 1
  read -r green refill < <(convert "$WORK/meter.ppm" -crop "$2" +repage \
    \( +clone -fx 'g > 0.8 && r < 0.3 && b < 0.3' -format '%[fx:int(mean*w*h)] ' -write info: +delete \) \
    -fx 'r > 0.7 && b < 0.25' -format '%[fx:int(mean*w*h)]\n' info:)
  echo "== $SECONDS s, laser meter: $green green, $refill refilling pixels; looking for $1" >>"$WORK/ocr.log"
  if [ "$1" = full ]; then [ "$green" -gt 3500 ]; else [ "$green" -lt 2500 ] && [ "$refill" -gt 150 ]; fi
}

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

# The boss bar: a long red bar in the top middle of the screen.
BOSS_BAR='r>0.75 && g<0.25 && b<0.25'
BOSS_BAR_AREA=520x40+252+25

# screen_has CONDITION AREA MINIMUM: a screenshot now shows over MINIMUM
# pixels meeting CONDITION (as count_pixels) in AREA; a miss is kept in
# $LAST_SHOT. Meant for poll.
screen_has() {
  local n
  screenshot "$WORK/pixels.png" 2>/dev/null || return 1
  n=$(count_pixels "$WORK/pixels.png" "$1" "$2" 2>/dev/null || echo 0)
  echo "== $SECONDS s, $n pixels of $1 in $2" >>"$WORK/ocr.log"
  [ "$n" -gt "$3" ] && return 0
  cp "$WORK/pixels.png" "$LAST_SHOT" 2>/dev/null || true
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
  convert "$WORK/colour.png" -crop "$area" +repage -fx "($condition) ? 0 : 1" -resize 300% -depth 8 "$WORK/colour-ocr.pnm" || return 1
  OMP_THREAD_LIMIT=1 tesseract "$WORK/colour-ocr.pnm" - --psm 7 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -s ' '
}
