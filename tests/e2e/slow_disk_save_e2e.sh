#!/usr/bin/env bash
# A save on a slow disk holds up no frame: with every fsync a second longer (a
# preloaded library), leaving the settings screen saves the settings while
# the game draws on, about as many frames while the save is on the disk as
# in as long just before. The end of the session waits for its saves and says
# so; a second quit signal before that changes nothing, and one after it ends
# the game at once. Once the saves are done, a quit signal ends an exit that
# hangs (a display that stopped answering) at once, with the exit's status. A
# folder that cannot be flushed or a full disk is a failed save, which the
# exit status tells.
source "$(dirname "$0")/lib.sh"
[ -n "${SLOW_FSYNC_LIBRARY:-}" ] || fail "SLOW_FSYNC_LIBRARY names no library (ctest sets it)"
make_game_folder
start_display
light_settings
# The game writes its own lines back: the note going says the save happened.
printf '# mine\r\n' | cat - "$GAME/nx2config.cfg" >"$WORK/cfg" && mv "$WORK/cfg" "$GAME/nx2config.cfg"
export SLOW_FSYNC_MS=1000 SLOW_FSYNC_LOG="$WORK/fsyncs"
GAME_PRELOAD=$SLOW_FSYNC_LIBRARY
# The game's frames, not the readings, are what is measured here.
GAME_NICE=0
start_game
wait_window >/dev/null || fail "no window"
to_settings_screen
settle
[ ! -s "$SLOW_FSYNC_LOG" ] || fail "the game flushed a file before any save: $(cat "$SLOW_FSYNC_LOG")"

# Frames counted every 20 ms, with the wall clock.
(while :; do
  echo "$(now_ms) $(frame_count)"
  sleep 0.02
done) >"$WORK/samples" &
SAMPLER=$!
sleep 2.5
pressed=$(now_ms)
hold Escape
for _ in $(seq 100); do
  [ "$(wc -l <"$SLOW_FSYNC_LOG" 2>/dev/null || echo 0)" -ge 2 ] && break
  sleep 0.1
done
sleep 0.5
kill "$SAMPLER"
grep -q '# mine' "$GAME/nx2config.cfg" && fail "leaving the settings screen saved nothing"

# The save: from the first flush after the press to the end of the last one
# that followed within a second. As long just before the press, for comparison.
read -r during before < <(python3 - "$WORK/samples" "$SLOW_FSYNC_LOG" "$pressed" <<'PY'
import sys
samples = [tuple(map(int, l.split())) for l in open(sys.argv[1]) if len(l.split()) == 2]
flushes = sorted(tuple(map(int, l.split())) for l in open(sys.argv[2]))
pressed = int(sys.argv[3])
flushes = [f for f in flushes if f[0] >= pressed]
start, end = flushes[0][0], flushes[0][1]
for began, ended in flushes[1:]:
    if began <= end + 1000:
        end = max(end, ended)
def count_at(t):
    return max([n for ms, n in samples if ms <= t] or [0])
length = end - start
print(count_at(end) - count_at(start), count_at(pressed) - count_at(pressed - length))
PY
)
echo "frames while the save was on the disk: $during; in as long before the press: $before" >>"$WORK/ocr.log"
[ "$before" -ge 6 ] || fail "too few frames before the save to compare ($before)"
[ $((during * 2)) -ge "$before" ] ||
  fail "the frames stopped while the save was on the disk: $during against $before before"

# The end: SIGTERM saves both files through the slow disk before the process
# ends, and says that it waits, on a disk that now fails to flush the folder:
# a save that is not sure to stay is a failed one, said so, and the status
# tells it too. A second SIGTERM before the wait is said (a quick double
# Ctrl-C, a supervisor's repeated TERM) changes nothing.
: >"$SLOW_FSYNC_LOG"
touch "$SLOW_FSYNC_LOG.fail"
kill -TERM "$GAME_PID"
sleep 0.3
kill -TERM "$GAME_PID" 2>/dev/null || fail "the game ended at once on SIGTERM"
wait_exit 60
! grep -q 'while the saves were on their way' "$GAME_LOG" ||
  fail "a second SIGTERM before the wait was said ended the game: $(cat "$GAME_LOG")"
[ "$(wc -l <"$SLOW_FSYNC_LOG")" -ge 4 ] || fail "the exit did not wait for its saves: $(cat "$SLOW_FSYNC_LOG")"
for what in "the settings to nx2config.cfg" "the high scores to nx2hiscores.dat"; do
  grep -q "could not save $what: Input/output error" "$GAME_LOG" ||
    fail "a failed flush of the folder was not told: $(cat "$GAME_LOG")"
done
[ "$EXIT_STATUS" = 1 ] || fail "an exit whose saves failed ended with status $EXIT_STATUS, not 1"
[ "$(grep -c 'waiting for the saves to reach the disk' "$GAME_LOG")" = 1 ] ||
  fail "the exit waited for the disk without a word: $(cat "$GAME_LOG")"
[ "$(wc -l <"$GAME/nx2hiscores.dat")" = 429 ] || fail "the high scores are not whole"
ls "$GAME" | grep -q '\.tmp' && fail "a temporary was left: $(ls "$GAME")"
rm "$SLOW_FSYNC_LOG.fail"

# A full disk: no save's temporary can be written. Both exit saves fail at
# once, say so (and no wait), and leave the files as they were.
printf '# mine\r\n' | cat - "$GAME/nx2config.cfg" >"$WORK/cfg" && mv "$WORK/cfg" "$GAME/nx2config.cfg"
cp "$GAME/nx2config.cfg" "$WORK/settings.before"
cp "$GAME/nx2hiscores.dat" "$WORK/scores.before"
unchanged() {  # $1: what ended the game
  cmp -s "$GAME/nx2config.cfg" "$WORK/settings.before" || fail "the settings file changed $1"
  cmp -s "$GAME/nx2hiscores.dat" "$WORK/scores.before" || fail "the high-score file changed $1"
}
touch "$SLOW_FSYNC_LOG.full"
start_game
wait_window >/dev/null || fail "no window on a full disk"
settle
close_window
wait_exit 60
for what in "the settings to nx2config.cfg" "the high scores to nx2hiscores.dat"; do
  grep -q "could not save $what: No space left on device" "$GAME_LOG" ||
    fail "a full disk was not told: $(cat "$GAME_LOG")"
done
[ "$EXIT_STATUS" = 1 ] || fail "an exit on a full disk ended with status $EXIT_STATUS, not 1"
! grep -q 'waiting for the saves' "$GAME_LOG" || fail "saves that failed at once were waited for"
unchanged "on a full disk"
ls "$GAME" | grep -q '\.tmp' && fail "a temporary was left on a full disk: $(ls "$GAME")"
rm "$SLOW_FSYNC_LOG.full"

# A disk that never answers: the first SIGTERM waits and says so; a second
# quit signal ends the game at once, by that signal, the files whole.
export SLOW_FSYNC_MS=600000
start_game
wait_window >/dev/null || fail "no window"
settle
kill -TERM "$GAME_PID"
for _ in $(seq 150); do
  grep -q 'waiting for the saves to reach the disk' "$GAME_LOG" && break
  kill -0 "$GAME_PID" 2>/dev/null || break
  sleep 0.1
done
grep -q 'waiting for the saves to reach the disk' "$GAME_LOG" ||
  fail "no word of the wait for a disk that does not answer: $(cat "$GAME_LOG")"
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "the first SIGTERM did not wait for the saves"
kill -INT "$GAME_PID"
wait_exit 10
[ "$EXIT_STATUS" = 130 ] || fail "a second quit signal ended the game with status $EXIT_STATUS, not by SIGINT"
grep -q 'SIGINT while the saves were on their way to the disk; ending now' "$GAME_LOG" ||
  fail "the end by the second signal was not told: $(cat "$GAME_LOG")"
unchanged "by a second quit signal"

# A display that stops answering while the exit waits for the disk: once the
# saves are done the window's close hangs, and a quit signal then ends the
# game at once with status 0, the files whole. The display goes on before any
# failure is told (the report takes a screenshot).
export SLOW_FSYNC_MS=1000
: >"$SLOW_FSYNC_LOG"
start_game
wait_window >/dev/null || fail "no window"
settle
resumed_fail() {
  kill -CONT "$XVFB_PID"
  fail "$@"
}
kill -TERM "$GAME_PID"
for _ in $(seq 150); do
  grep -q 'waiting for the saves to reach the disk' "$GAME_LOG" && break
  sleep 0.1
done
kill -STOP "$XVFB_PID"
grep -q 'waiting for the saves to reach the disk' "$GAME_LOG" || resumed_fail "no word of the wait: $(cat "$GAME_LOG")"
# Done: the saves' flushes have ended, and none began in the 1.5 s since the last one ended.
for _ in $(seq 300); do
  last_end=$(tail -n1 "$SLOW_FSYNC_LOG" | cut -d' ' -f2)
  [ "$(wc -l <"$SLOW_FSYNC_LOG")" -ge 4 ] && [ $(($(now_ms) - ${last_end:-0})) -ge 1500 ] && break
  sleep 0.1
done
[ "$(wc -l <"$SLOW_FSYNC_LOG")" -ge 4 ] || resumed_fail "the exit's saves did not end: $(cat "$SLOW_FSYNC_LOG")"
kill -0 "$GAME_PID" 2>/dev/null || resumed_fail "the exit did not wait for the stopped display: $(cat "$GAME_LOG")"
kill -TERM "$GAME_PID"
for _ in $(seq 100); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$GAME_PID" 2>/dev/null && resumed_fail "a quit signal once the saves were done did not end the hung exit"
kill -CONT "$XVFB_PID"
wait_exit 10
[ "$EXIT_STATUS" = 0 ] || fail "the hung exit, its saves done, ended with status $EXIT_STATUS, not 0"
grep -q 'SIGTERM once the saves were done; ending now' "$GAME_LOG" ||
  fail "the end by the quit signal was not told: $(cat "$GAME_LOG")"
! grep -q '# mine' "$GAME/nx2config.cfg" || fail "the exit did not save the settings"
[ "$(tail -n1 "$GAME/nx2config.cfg")" = $'useShaders=Yes\r' ] || fail "the settings file is not whole"
[ "$(wc -l <"$GAME/nx2hiscores.dat")" = 429 ] || fail "the high scores are not whole"
! ls "$GAME" | grep -q '\.tmp' || fail "a temporary was left: $(ls "$GAME")"
echo "slow disk save: $during frames during the save, $before before"
