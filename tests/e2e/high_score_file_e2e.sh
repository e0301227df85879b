#!/usr/bin/env bash
# The high-score file as a player's folder sees it: written whole at a normal
# exit, also when the game is ended by SIGTERM or SIGINT, and a damaged file
# is named on standard error once and kept beside the new one rather than lost.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
light_settings
SCORES="$GAME/nx2hiscores.dat"

run_and_end() {  # $1: how the game is ended (close, TERM, INT)
  start_game
  wait_window >/dev/null || fail "no window"
  sleep 1
  case "$1" in
    close) close_window ;;
    *) kill -"$1" "$GAME_PID" ;;
  esac
  exit_cleanly 60 "after $1"
}

whole_file() {
  [ "$(wc -l <"$SCORES")" = 429 ] || fail "$SCORES has $(wc -l <"$SCORES") lines"
  [ "$(grep -c $'\r$' "$SCORES")" = 429 ] || fail "not every line ends in CR LF"
}

# No file: the defaults, saved at exit.
rm -f "$SCORES"
run_and_end close
whole_file
[ "$(head -n1 "$SCORES" | tr -d '\r')" = "14 24 29 0 2 1" ] || fail "first line $(head -n1 "$SCORES")"
[ "$(sed -n 11p "$SCORES" | tr -d '\r')" = "" ] || fail "no empty line after the first table"

# A file with bare line feeds and a score of our own is read and written back
# with CR LF, by the shutdown that SIGTERM and SIGINT run.
for signal in TERM INT; do
  tr -d '\r' <"$SCORES" | sed '1s/.*/1 2 3 4321 5 7/' >"$WORK/lf.dat"
  cp "$WORK/lf.dat" "$SCORES"
  run_and_end "$signal"
  whole_file
  [ "$(head -n1 "$SCORES" | tr -d '\r')" = "1 2 3 4321 5 7" ] || fail "the score did not survive SIG$signal"
done

# A file cut short: kept as nx2hiscores.dat.damaged, the new file whole, with
# the default rows where the old one had none.
head -n 25 "$SCORES" >"$WORK/cut.dat"
printf '4 1' >>"$WORK/cut.dat"
cp "$WORK/cut.dat" "$SCORES"
run_and_end close
whole_file
cmp -s "$WORK/cut.dat" "$SCORES.damaged" || fail "the damaged file was not kept"
grep -qF "nx2hiscores.dat is damaged: the reading stops at line 26, where the file ends;" "$GAME_LOG" ||
  fail "the damaged file was not named: $(cat "$GAME_LOG")"
[ "$(grep -c 'is damaged' "$GAME_LOG")" = 1 ] || fail "the damaged file was named more than once: $(cat "$GAME_LOG")"
[ "$(head -n1 "$SCORES" | tr -d '\r')" = "1 2 3 4321 5 7" ] || fail "the readable part was lost"
for line in 26 34 428; do  # the row cut short, and rows never reached: the default row
  [ "$(sed -n ${line}p "$SCORES" | tr -d '\r')" = "14 24 29 0 2 1" ] ||
    fail "line $line of the unread part is not the default row: $(sed -n ${line}p "$SCORES")"
done
! ls "$GAME" | grep -q '\.tmp' || fail "a temporary file was left behind: $(ls "$GAME")"

# A whole file with a row the game never writes: the row gives way (the rows
# below move up, the default row fills the end) and the file is kept aside.
rm -f "$SCORES.damaged"
sed -i '2s/.*/1 1 1 -2147483648 2 2147483647\r/;3s/.*/5 6 7 300 1 2\r/' "$SCORES"
cp "$SCORES" "$WORK/extreme.dat"
run_and_end close
whole_file
cmp -s "$WORK/extreme.dat" "$SCORES.damaged" || fail "the file with values out of range was not kept"
grep -qF "nx2hiscores.dat is damaged: 1 row with a value out of range set aside (the first at line 2);" "$GAME_LOG" ||
  fail "the row out of range was not told: $(cat "$GAME_LOG")"
[ "$(sed -n 2p "$SCORES" | tr -d '\r')" = "5 6 7 300 1 2" ] || fail "line 2 is $(sed -n 2p "$SCORES")"
[ "$(sed -n 10p "$SCORES" | tr -d '\r')" = "14 24 29 0 2 1" ] || fail "line 10 is $(sed -n 10p "$SCORES")"
if grep -q -- '-2147483648' "$SCORES"; then fail "the row out of range was written back"; fi
echo "high-score file: ok"
