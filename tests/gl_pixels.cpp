/*
 * Copies pixels out of the current GL read buffer and sums colours over parts of a copied picture.
 * The box and square sums work on memory alone, so one readPicture can serve many of them.
 */
#include "tests/gl_pixels.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "tests/gl_context.h"

Pixel pixelAt(int x, int y) {
  uint8_t rgba[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2]};
}

Pixel pixelFromTop(int x, int y) { return pixelAt(x, kGlTestHeight - 1 - y); }

std::vector<Pixel> readBox(int x0, int y0, int x1, int y1) {
  // An empty or inverted box must stop here, before its negative sides are cast to size_t.
  if (x1 <= x0 || y1 <= y0) return {};
  const size_t count = static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0);
  // GL defines nothing for pixels outside the surface; Mesa leaves their bytes
  // alone, so they read black.
  std::vector<uint8_t> rgba(count * 4, 0);
  glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<Pixel> pixels(count);
  for (size_t i = 0; i < count; ++i) pixels[i] = {rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]};
  return pixels;
}

Picture readPicture() {
  Picture picture(static_cast<size_t>(kGlTestWidth) * kGlTestHeight * 4, 0);
  glReadPixels(0, 0, kGlTestWidth, kGlTestHeight, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
  return picture;
}

Pixel sumOver(const Picture& picture, int x0, int y0, int x1, int y1) {
  // Clipping keeps the index inside the picture; a box wholly outside it ends up inverted, so the
  // loops don't run and the sum is black.
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, kGlTestWidth), y1 = std::min(y1, kGlTestHeight);
  Pixel sum;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const size_t i = (static_cast<size_t>(y) * kGlTestWidth + x) * 4;
      sum.r += picture[i];
      sum.g += picture[i + 1];
      sum.b += picture[i + 2];
    }
  return sum;
}

Pixel sumAround(const Picture& picture, int x, int y, int radius) {
  // The + 1 makes up for the exclusive upper ends: radius 1 sums 3 x 3 pixels, radius 0 just one.
  return sumOver(picture, x - radius, y - radius, x + radius + 1, y + radius + 1);
}
