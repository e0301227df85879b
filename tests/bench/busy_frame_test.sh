#!/bin/bash
# The picture rule: the busy scene's last frame, fixed step and fixed seed,
# against the reference frame (tests/fixtures/busy_frame/README.txt says how
# it was made). A cheaper frame may move a value by rounding, never change
# what is seen.
#
#   busy_frame_test.sh BENCH REFERENCE           checks the frame
#   busy_frame_test.sh --redraw BENCH REFERENCE  draws the reference anew, for
#                                                a change to the picture that is meant
#
# Mesa's software renderer and the C library's maths functions pick their code
# by the processor they find (SSE2 to AVX-512, with or without fused
# multiply-add), and those paths round differently: edges and filtered texels
# move by a level or more, and over 90 steps of a busy fight a last bit can
# decide a hit. Both are held to the plain x86-64 paths every such processor
# has, so the frame is the same on any of them, whatever the render threads.
set -euo pipefail
REDRAW=no
if [ "${1:-}" = --redraw ]; then
  REDRAW=yes
  shift
fi
BENCH=${1:?the nx2_bench program}
REFERENCE=${2:?the reference frame}
WORK=$(mktemp -d /tmp/nx2-busy-frame.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

export GALLIUM_OVERRIDE_CPU_CAPS=sse2
export GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4
"$BENCH" --offscreen --scene busy --warmup 60 --frames 30 --screenshot "$WORK/last.ppm" >"$WORK/bench.log" 2>&1 ||
  { cat "$WORK/bench.log"; exit 1; }

if [ $REDRAW = yes ]; then
  convert "$WORK/last.ppm" -strip "$REFERENCE"
  echo "drew $REFERENCE"
  exit 0
fi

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
  compare -fuzz "$FUZZ" "$REFERENCE" "$WORK/last.ppm" /tmp/nx2-busy-frame-difference.png 2>/dev/null || true
  echo "FAIL: the busy scene's frame changed; it is kept as /tmp/nx2-busy-frame-last.ppm, the pixels that"
  echo "changed are marked in /tmp/nx2-busy-frame-difference.png. If the change is meant, draw the"
  echo "reference anew: cmake --build build --target busy_frame_reference"
  exit 1
fi
