#!/bin/bash
# The picture rule: the busy scene's last frame, fixed step and fixed seed,
# against the same frame from the build before the frame-time work
# (tests/fixtures/busy_frame/README.txt says how it was made). A cheaper frame
# may move a value by rounding, never change what is seen.
set -euo pipefail
BENCH=${1:?the nx2_bench program}
REFERENCE=${2:?the reference frame}
WORK=$(mktemp -d /tmp/nx2-busy-frame.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

"$BENCH" --offscreen --scene busy --warmup 60 --frames 30 --screenshot "$WORK/last.ppm" >"$WORK/bench.log" 2>&1 ||
  { cat "$WORK/bench.log"; exit 1; }

# Rounding moves a channel by a level or two: 2% (5 of 255) is far above it
# and far below any change a player could see. A handful of pixels may move
# more where an edge falls on a pixel centre.
FUZZ=2%
MOST_PIXELS=200
# compare prints the count on standard error and exits 1 when the images differ at all.
changed=$(compare -metric AE -fuzz "$FUZZ" "$REFERENCE" "$WORK/last.ppm" null: 2>&1 || true)
echo "pixels beyond $FUZZ: $changed (at most $MOST_PIXELS)"
case "$changed" in
  '' | *[!0-9]*) echo "FAIL: compare did not give a count: $changed"; exit 1 ;;
esac
if [ "$changed" -gt "$MOST_PIXELS" ]; then
  cp "$WORK/last.ppm" /tmp/nx2-busy-frame-last.ppm
  echo "FAIL: the busy scene's frame changed; it is kept as /tmp/nx2-busy-frame-last.ppm"
  exit 1
fi
