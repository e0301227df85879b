#!/usr/bin/env python3
"""How well a stretch of a music track shows up anywhere in a recording.

Usage: music_match.py RECORDING.raw TRACK.raw SECONDS
Both files are 8 kHz mono 16-bit little-endian; TRACK.raw holds the stretch.
The loudness envelopes (25 ms windows) of its first SECONDS are compared with
the recording's at every offset; the best correlation (-1 to 1) is printed. A
track that played in the recording matches near 1 where that stretch played;
another track of the same tempo does not."""
import array
import math
import sys

RATE = 8000
WINDOW = RATE // 40


def envelope(path, limit=None):
    samples = array.array("h")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    count = len(samples) // WINDOW
    if limit is not None:
        count = min(count, limit)
    env = []
    for w in range(count):
        chunk = samples[w * WINDOW:(w + 1) * WINDOW]
        env.append(math.sqrt(sum(s * s for s in chunk) / WINDOW))
    return env


def correlation(a, b):
    n = len(a)
    ma = sum(a) / n
    mb = sum(b) / n
    va = sum((x - ma) ** 2 for x in a)
    vb = sum((y - mb) ** 2 for y in b)
    if va == 0 or vb == 0:
        return 0.0
    return sum((x - ma) * (y - mb) for x, y in zip(a, b)) / math.sqrt(va * vb)


def main():
    recording = envelope(sys.argv[1])
    track = envelope(sys.argv[2], int(float(sys.argv[3]) * 40))
    best = -1.0
    for offset in range(0, len(recording) - len(track) + 1):
        best = max(best, correlation(track, recording[offset:offset + len(track)]))
    print("%.3f" % best)


main()
