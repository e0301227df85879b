#!/usr/bin/env bash
# A save on a slow disk holds up no frame: with every fsync a second longer (a
# preloaded library), leaving the settings screen saves the settings while
# the game draws on, about as many frames while the save is on the disk as
# in as long just before. The end of the session waits for its saves, and a
# folder that cannot be flushed is a failed save.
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

# The end: both files saved through the slow disk before the process ends,
# on a disk that now fails to flush the folder: a save that is not sure to
# stay is a failed one, and says so.
: >"$SLOW_FSYNC_LOG"
touch "$SLOW_FSYNC_LOG.fail"
quit_cleanly 60
[ "$(wc -l <"$SLOW_FSYNC_LOG")" -ge 4 ] || fail "the exit did not wait for its saves: $(cat "$SLOW_FSYNC_LOG")"
for what in "the settings to nx2config.cfg" "the high scores to nx2hiscores.dat"; do
  grep -q "could not save $what: Input/output error" "$GAME_LOG" ||
    fail "a failed flush of the folder was not told: $(cat "$GAME_LOG")"
done
[ "$(wc -l <"$GAME/nx2hiscores.dat")" = 429 ] || fail "the high scores are not whole"
ls "$GAME" | grep -q '\.tmp' && fail "a temporary was left: $(ls "$GAME")"
echo "slow disk save: $during frames during the save, $before before"
