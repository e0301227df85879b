// Reading the test surface back: single pixels, boxes and the whole picture,
// with window coordinates counted from the bottom left unless a name says otherwise.
#pragma once

#include <cstdint>
#include <vector>

// The colour of one pixel, or the colours of several summed.
struct Pixel {
  int r = 0, g = 0, b = 0;
  int sum() const { return r + g + b; }
};

Pixel pixelAt(int x, int y);
// y counted from the top, as the pointer's coordinates are.
Pixel pixelFromTop(int x, int y);

// The pixels of the box [x0, x1) x [y0, y1), rows from the bottom; those outside
// the surface read black.
std::vector<Pixel> readBox(int x0, int y0, int x1, int y1);

// Pixels of the box [x0, x1) x [y0, y1) whose colour passes the test.
template <typename Test>
int countPixels(int x0, int y0, int x1, int y1, Test test) {
  int n = 0;
  for (const Pixel& p : readBox(x0, y0, x1, y1))
    if (test(p)) ++n;
  return n;
}

// The whole surface, RGBA bytes row by row from the bottom.
using Picture = std::vector<uint8_t>;
Picture readPicture();

// The colour summed over the box [x0, x1) x [y0, y1) of a picture, clipped to it.
Pixel sumOver(const Picture& picture, int x0, int y0, int x1, int y1);
// The colour summed over the square of the given radius around a pixel.
Pixel sumAround(const Picture& picture, int x, int y, int radius);
