/* The end-to-end tests' screenshot: the whole screen of $DISPLAY written as a
 * binary PPM (P6), which ImageMagick and every reading of the tests take
 * whatever the file is called.
 *
 *     nx2_screen_grab FILE
 *
 * One XGetImage and a plain write: about a third of what `import` takes,
 * which encodes as it goes. Exits 1 when the display or the image cannot be
 * had (a screen grabbed while the window is busy can fail: callers look again).
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

/* The shift that brings a channel mask's lowest bit to bit 0. */
static int maskShift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    shift++;
  }
  return shift;
}

static unsigned char channel(unsigned long pixel, unsigned long mask, int shift) {
  const unsigned long top = mask >> shift;
  const unsigned long value = (pixel & mask) >> shift;
  return (unsigned char)(top ? value * 255 / top : 0);
}

static int writePpm(XImage* image, const char* path) {
  const int width = image->width, height = image->height;
  unsigned char* row = malloc((size_t)width * 3);
  FILE* out = fopen(path, "wb");
  if (!row || !out) {
    free(row);
    if (out) fclose(out);
    return 0;
  }
  const int redShift = maskShift(image->red_mask), greenShift = maskShift(image->green_mask),
            blueShift = maskShift(image->blue_mask);
  fprintf(out, "P6\n%d %d\n255\n", width, height);
  /* Xvfb's 24-bit screen is 32 bits a pixel in the machine's order: read
     directly; any other layout through Xlib's pixel reader. */
  const int direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
  for (int y = 0; y < height; y++) {
    const unsigned char* line = (const unsigned char*)image->data + (size_t)y * image->bytes_per_line;
    for (int x = 0; x < width; x++) {
      const unsigned char* p = line + (size_t)x * 4;
      const unsigned long pixel = direct ? (unsigned long)p[0] | (unsigned long)p[1] << 8 |
                                               (unsigned long)p[2] << 16 | (unsigned long)p[3] << 24
                                         : XGetPixel(image, x, y);
      row[x * 3] = channel(pixel, image->red_mask, redShift);
      row[x * 3 + 1] = channel(pixel, image->green_mask, greenShift);
      row[x * 3 + 2] = channel(pixel, image->blue_mask, blueShift);
    }
    fwrite(row, 3, (size_t)width, out);
  }
  free(row);
  return fclose(out) == 0;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "nx2_screen_grab: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  XImage* image = XGetImage(display, RootWindow(display, screen), 0, 0, (unsigned)DisplayWidth(display, screen),
                            (unsigned)DisplayHeight(display, screen), AllPlanes, ZPixmap);
  if (!image) {
    fprintf(stderr, "nx2_screen_grab: the screen could not be read\n");
    XCloseDisplay(display);
    return 1;
  }
  const int written = writePpm(image, argv[1]);
  XDestroyImage(image);
  XCloseDisplay(display);
  if (!written) {
    fprintf(stderr, "nx2_screen_grab: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
