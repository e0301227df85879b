#!/usr/bin/env bash
# The world leaderboard from the high-score screen: a fake Data/curl shows the
# request's address arrives whole as one argument and nothing runs through a
# shell; then the real curl and the tests' own server show an uploaded entry.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
light_settings
SALT=TestSalt1234
SERVER_PID=""
trap 'cleanup; [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null || true' EXIT

# A private Data/ whose curl is ours: every other entry links the staged one.
rm "$GAME/Data"
mkdir "$GAME/Data"
for entry in "$GAME_SOURCE"/Data/*; do
  [ "$(basename "$entry")" = curl ] || ln -s "$entry" "$GAME/Data/"
done
cat >"$GAME/Data/curl" <<'FAKE'
#!/bin/sh
for a in "$@"; do printf '%s\n' "$a"; done >args.txt
FAKE
chmod +x "$GAME/Data/curl"
# Characters a shell would act on, in the address itself.
printf 'server=http://127.0.0.1:9/$(touch${IFS}pwned);touch${IFS}pwned2\r\nsalt=%s\r\n' "$SALT" \
  >"$GAME/nx2leaderboard.cfg"

# The first row of the list, read on its own as one line of text, enlarged more.
first_row_shows() {
  screenshot "$WORK/shot.png" || return 1
  convert "$WORK/shot.png" -crop 520x50+250+195 -resize 300% -colorspace Gray -negate "$WORK/row.png" || return 1
  OMP_THREAD_LIMIT=1 tesseract "$WORK/row.png" - --psm 7 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -s ' ' \
    >"$WORK/row.txt"
  grep -qiE "$1" "$WORK/row.txt"
}
# Title -> HighScores -> row 4 "View in World Leaderboard" (category 0).
open_world_leaderboard() {
  start_game
  wait_window >/dev/null || fail "no window"
  to_main_menu 'highscores|high scores'
  move_cursor Down 1 2 && move_cursor Down 2 3 && move_cursor Down 3 4 || fail "the cursor did not reach HighScores"
  press_to Return 'select a mode|world leaderboard|set online name' "no high-score screen"
  hold Down; hold Down; hold Down
  press_to Return 'loading scores|press fire-|leaderboard$' "no world leaderboard"
}

open_world_leaderboard
poll 5 test -f "$GAME/args.txt" || fail "the client was not started"
grep -qxF 'http://127.0.0.1:9/$(touch${IFS}pwned);touch${IFS}pwned2/leaderboards/get_score_raw.php?category=0' \
  "$GAME/args.txt" || fail "the address did not arrive whole: $(cat "$GAME/args.txt")"
[ ! -e "$GAME/pwned" ] && [ ! -e "$GAME/pwned2" ] || fail "the address ran through a shell"
grep -q 'loading scores' "$WORK/text.txt" || wait_text 'loading scores' 10 || fail "no waiting line"
quit_cleanly 60

# The real client and a server of our own with one entry in category 0.
ln -sf "$(readlink -f "$GAME_SOURCE/Data/curl")" "$GAME/Data/curl"
python3 "$(dirname "$0")/../fixtures/leaderboard_server.py" "$SALT" "$WORK/port" &
SERVER_PID=$!
poll 10 test -s "$WORK/port" || fail "the test server did not start"
PORT=$(cat "$WORK/port")
key=$(printf 'Zed_9%s%s%s' 777 0 "$SALT" | md5sum | cut -d' ' -f1)
curl -s "http://127.0.0.1:$PORT/leaderboards/new_score.php?key=$key&name=Zed_9&score=777&category=0" | head -n1 \
  | grep -qx new || fail "the test server refused the upload"
printf 'server=http://127.0.0.1:%s\r\nsalt=%s\r\n' "$PORT" "$SALT" >"$GAME/nx2leaderboard.cfg"
open_world_leaderboard
poll 30 first_row_shows 'zed.?9.*777' || fail "the uploaded entry is not listed: $(cat "$WORK/row.txt")"
kill "$SERVER_PID"; SERVER_PID=""
sleep 3
kill -0 "$GAME_PID" || fail "the game ended when the server went away"
quit_cleanly 60
echo "world leaderboard: ok"
