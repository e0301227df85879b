// Makes every image of the game as "<stem>.nxt" PNG files: interface colours
// and masks, the title and stage-banner lettering (in the game's own font),
// sprites, terrain, sky, clouds, hull skins with their normal and specular
// maps, and the animated shot frames. Everything is computed from fixed seeds,
// so the same program writes the same bytes every time.
//
//   nx2_gen_textures FONT.ttf OUTPUT_DIR
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/models/scenery_models.h"

namespace {

constexpr float kPi = 3.14159265f;

// ---------------------------------------------------------------- images

struct Color {
  // Channels are nominally 0..1, but nothing here clamps them. Sums may pass 1 while a picture is
  // being built, and writePng cuts them off when it makes bytes.
  float r, g, b;
};

Color rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }
// Values of t outside 0..1 are not clamped and would go beyond a or b, so callers keep t in range.
Color mix(Color a, Color b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Color scale(Color c, float s) { return {c.r * s, c.g * s, c.b * s}; }
Color add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
// The edges may be given in falling order, which turns the step round: smoothstep(1.0, 0.85, x) is
// 0 at x = 1 and 1 at x = 0.85. They must differ, as their difference is the divisor.
float smoothstep(float e0, float e1, float x) {
  const float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}

// Rows from the top, as the picture is seen; channels 3 or 4, values 0..1.
struct Image {
  int w, h, channels;
  std::vector<float> data;
  Image(int width, int height, int ch) : w(width), h(height), channels(ch), data(size_t(width) * height * ch, 0.0f) {}
  // Points at the pixel's first channel, with no bounds check. The pointer is good as long as data
  // is not resized.
  float* at(int x, int y) { return &data[(size_t(y) * w + x) * channels]; }
  void set(int x, int y, Color c, float a = 1.0f) {
    float* p = at(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    if (channels == 4) p[3] = a;
  }
};

// One float per pixel: coverage, heights, masks.
struct Field {
  int w, h;
  std::vector<float> v;
  Field(int width, int height) : w(width), h(height), v(size_t(width) * height, 0.0f) {}
  float& at(int x, int y) { return v[size_t(y) * w + x]; }
  float at(int x, int y) const { return v[size_t(y) * w + x]; }
  // Wraps around, for tiling images.
  float wrapped(int x, int y) const { return at((x % w + w) % w, (y % h + h) % h); }
  // Repeats the border pixel outside the field, for pictures that do not tile; wrapped is the one
  // for those that do.
  float clamped(int x, int y) const { return at(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)); }
};

template <typename F>
void forEachPixel(int w, int h, F f) {
  // f gets the pixel and its centre as fractions of the picture. Centres never touch 0 or 1:
  // across 64 pixels u runs from 0.0078 to 0.9922.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) f(x, y, (x + 0.5f) / w, (y + 0.5f) / h);
}

void writePng(const std::string& path, const Image& image) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, so a failure in the calls below also
  // ends in this branch, which releases the structs, closes the file and throws. The order of the
  // tests matters, because png_jmpbuf may only be used once png is known not to be null.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    throw std::runtime_error("libpng failed on " + path);
  }
  png_init_io(png, file);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, image.w, image.h, 8, image.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(size_t(image.w) * image.channels);
  for (int y = 0; y < image.h; ++y) {
    const float* source = &image.data[size_t(y) * image.w * image.channels];
    // Clamping comes first because a value above 1 would not fit in a byte. Rounding then sends
    // 0.5 to 128 and 1.0 to 255.
    for (size_t i = 0; i < row.size(); ++i) row[i] = png_byte(std::lround(clamp01(source[i]) * 255.0f));
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

Image fromField(const Field& f) {
  Image image(f.w, f.h, 3);
  forEachPixel(f.w, f.h, [&](int x, int y, float, float) {
    const float l = f.at(x, y);
    image.set(x, y, {l, l, l});
  });
  return image;
}

Image flat(Color c, int size = 16) {
  Image image(size, size, 3);
  forEachPixel(size, size, [&](int x, int y, float, float) { image.set(x, y, c); });
  return image;
}

// ---------------------------------------------------------------- noise

uint32_t hash3(int x, int y, uint32_t seed) {
  // All arithmetic is unsigned, so overflow wraps in a defined way and gives the same numbers on
  // every platform. Changing any constant or shift changes every image made from noise.
  uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}
// Only the top 24 bits are kept, as many as a float holds exactly. The result can therefore be 0
// but never rounds up to 1.
float random01(int x, int y, uint32_t seed) { return float(hash3(x, y, seed) >> 8) / float(1u << 24); }

// Value noise on a lattice that repeats every `period` cells, so images tile.
float valueNoise(float x, float y, int period, uint32_t seed) {
  // floor, unlike a plain cast, goes down for negative positions too: -0.25 lies in cell -1 at
  // fraction 0.75, so the noise runs on smoothly through 0.
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  auto lattice = [&](int ix, int iy) {
    // The remainder is taken twice because % keeps the sign in C++. With a period of 8, index -1
    // gives -1, then 7, and index 8 gives 0, so opposite borders share lattice values.
    return random01(((ix % period) + period) % period, ((iy % period) + period) % period, seed);
  };
  const float a = lattice(x0, y0), b = lattice(x0 + 1, y0), c = lattice(x0, y0 + 1), d = lattice(x0 + 1, y0 + 1);
  // Bilinear interpolation multiplied out: sx = sy = 0 leaves a, and sx = sy = 1 leaves d. The
  // eased weights flatten the slope at the lattice points, which hides the cell borders.
  return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

// Fractal noise over u, v in 0..1, tiling; about 0..1.
float fbm(float u, float v, int period, int octaves, uint32_t seed, float gain = 0.5f) {
  float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
  for (int i = 0; i < octaves; ++i) {
    // As u goes from 0 to 1 it crosses exactly `period` cells, which is why every octave tiles. A
    // caller that scales u or v by a fraction gives up tiling along that axis. The seed step gives
    // each octave its own lattice.
    sum += amplitude * valueNoise(u * period, v * period, period, seed + uint32_t(i) * 101u);
    total += amplitude;
    amplitude *= gain;
    period *= 2;
  }
  // Dividing by the summed weights keeps the range at 0..1 for any octave count or gain. Three
  // octaves at gain 0.5 weigh 0.5 + 0.25 + 0.125 = 0.875.
  return sum / total;
}

// ---------------------------------------------------------------- field tools

// Largest value within a disc of `radius` pixels (clamped at the borders).
Field dilate(const Field& f, int radius) {
  // Results go to a second field; written in place, a large value would be picked up again by
  // later pixels and spread past the radius.
  Field out(f.w, f.h);
  std::vector<int> spans(size_t(radius) * 2 + 1);
  // Half the disc's width on each row, worked out once for all pixels. With radius 5, the row 3
  // away from the centre reaches sqrt(25 - 9) = 4 pixels to each side.
  for (int dy = -radius; dy <= radius; ++dy) spans[dy + radius] = int(std::sqrt(float(radius * radius - dy * dy)));
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x) {
      float m = 0.0f;
      for (int dy = -radius; dy <= radius; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= f.h) continue;
        const int span = spans[dy + radius];
        for (int xx = std::max(0, x - span); xx <= std::min(f.w - 1, x + span); ++xx) m = std::max(m, f.at(xx, yy));
      }
      out.at(x, y) = m;
    }
  return out;
}

// Three box passes each way: close to a gaussian.
Field blur(const Field& f, int radius) {
  // Rows are averaged from a into b and columns from b back into a, so a holds the result after
  // every pass. Reading clamped at the borders keeps an even area even right up to the edge. Three
  // passes carry a value up to 3 * radius pixels each way.
  Field a = f, b(f.w, f.h);
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) {
        float s = 0.0f;
        for (int d = -radius; d <= radius; ++d) s += a.clamped(x + d, y);
        b.at(x, y) = s / float(2 * radius + 1);
      }
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) {
        float s = 0.0f;
        for (int d = -radius; d <= radius; ++d) s += b.clamped(x, y + d);
        a.at(x, y) = s / float(2 * radius + 1);
      }
  }
  return a;
}

// A tangent-space normal map from a tiling height field: x along the image,
// y up the picture, z out of the surface.
Image normalMap(const Field& height, float strength) {
  Image image(height.w, height.h, 3);
  forEachPixel(height.w, height.h, [&](int x, int y, float, float) {
    // The slope is half the difference between the two neighbours. With 0.4 on the left, 0.6 on
    // the right and a strength of 4, dx is 0.4; the normal leans left and red comes out near 0.31.
    // Level ground gives 0.5, 0.5, 1.
    const float dx = (height.wrapped(x + 1, y) - height.wrapped(x - 1, y)) * 0.5f * strength;
    // Rows count downwards while the map's y points up, so the row above is the positive side
    // here.
    const float dy = (height.wrapped(x, y - 1) - height.wrapped(x, y + 1)) * 0.5f * strength;
    const float nx = -dx, ny = -dy, nz = 1.0f;
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    image.set(x, y, {nx / length * 0.5f + 0.5f, ny / length * 0.5f + 0.5f, nz / length * 0.5f + 0.5f});
  });
  return image;
}

// ---------------------------------------------------------------- lettering

class Lettering {
 public:
  explicit Lettering(const char* fontPath) {
    if (FT_Init_FreeType(&library_)) throw std::runtime_error("FreeType does not start");
    if (FT_New_Face(library_, fontPath, 0, &face_)) throw std::runtime_error(std::string("cannot open the font ") + fontPath);
  }
  // The face belongs to the library and has to be released first; FT_Done_FreeType would destroy
  // it, leaving face_ dangling.
  ~Lettering() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  // A copy would hold the same two handles and release them a second time.
  Lettering(const Lettering&) = delete;
  Lettering& operator=(const Lettering&) = delete;

  // Coverage of `text` centred in a w x h field, as large as fits in the
  // given fractions of it; `stretch` widens the letters for quads whose
  // pixels are drawn taller than wide.
  Field render(const std::string& text, int w, int h, float widthFraction, float heightFraction, float stretch) {
    // Measure at a reference size, then scale to fit.
    const float reference = 100.0f;
    int left, right, top, bottom;
    measure(text, reference, stretch, left, right, top, bottom);
    // The tighter direction decides the size. If the text measured 500 x 75 at the reference size,
    // a 1024 x 128 field with fractions 0.9 and 0.72 would allow 1.84 by width but 1.23 by height,
    // and the letters would be drawn at size 123. The text needs at least one visible glyph, or
    // there is no extent to divide by.
    const float fit = std::min(w * widthFraction / float(right - left), h * heightFraction / float(top - bottom));
    const float size = reference * fit;
    // Hinting and whole-pixel advances do not scale exactly, so the box is measured again at the
    // final size. This call also leaves the face set to that size, which the drawing loop below
    // relies on.
    measure(text, size, stretch, left, right, top, bottom);
    // Subtracting left puts the first inked column, not the pen, at the margin. With w = 128, left
    // = 5 and right = 65, the origin is 29 and the ink starts at 34.
    const int originX = (w - (right - left)) / 2 - left;
    const int originY = (h - (top - bottom)) / 2 + top;  // the baseline, in rows from the top

    Field coverage(w, h);
    int pen = 0;
    for (char c : text) {
      FT_Load_Char(face_, FT_ULong(c), FT_LOAD_RENDER);
      // The slot belongs to the face and is overwritten by the next FT_Load_Char, so each glyph is
      // copied out before the loop goes on.
      const FT_GlyphSlot g = face_->glyph;
      for (unsigned row = 0; row < g->bitmap.rows; ++row)
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
          const int x = originX + pen + g->bitmap_left + int(col);
          const int y = originY - g->bitmap_top + int(row);
          if (x < 0 || y < 0 || x >= w || y >= h) continue;
          // pitch is the distance between rows in bytes and may be larger than the width.
          const float value = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0f;
          // Where neighbouring glyphs overlap, the larger coverage wins, so the overlap does not
          // get brighter than the letters.
          coverage.at(x, y) = std::max(coverage.at(x, y), value);
        }
      // Advances are in 1/64 pixel. Dropping the fraction here exactly as measure does keeps the
      // drawn text inside the measured box.
      pen += int(g->advance.x >> 6);
    }
    return coverage;
  }

 private:
  void setSize(float size, float stretch) {
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel. Size 100 with a stretch of 1.2
    // gives 7680 wide by 6400 high.
    FT_Set_Char_Size(face_, FT_F26Dot6(size * stretch * 64.0f), FT_F26Dot6(size * 64.0f), 72, 72);
  }
  void measure(const std::string& text, float size, float stretch, int& left, int& right, int& top, int& bottom) {
    setSize(size, stretch);
    // The limits start the wrong way round, so the first glyph replaces all four. Heights count up
    // from the baseline, which makes bottom negative for letters that hang below it.
    left = 1 << 20, right = -(1 << 20), top = -(1 << 20), bottom = 1 << 20;
    int pen = 0;
    for (char c : text) {
      FT_Load_Char(face_, FT_ULong(c), FT_LOAD_RENDER);
      const FT_GlyphSlot g = face_->glyph;
      left = std::min(left, pen + g->bitmap_left);
      right = std::max(right, pen + g->bitmap_left + int(g->bitmap.width));
      top = std::max(top, g->bitmap_top);
      bottom = std::min(bottom, g->bitmap_top - int(g->bitmap.rows));
      pen += int(g->advance.x >> 6);
    }
  }
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// The fill runs from top through middle to bottom over the height of the letters, and the outline
// width also sets how far the glow spreads.
struct LetterStyle {
  Color top, middle, bottom;  // the fill, down the letters
  Color glow;                 // the halo around them
  int outline;                // how far the mask darkens around the letters, in pixels
};

// Lettering drawn added to a picture that its mask has darkened first: the
// colour image is black where nothing is added, the mask white where the
// picture stays as it is.
void letteringPair(const Field& coverage, const LetterStyle& style, Image& color, Image& mask) {
  const int w = coverage.w, h = coverage.h;
  // Only pixels more than half covered count, so a faint antialiased row does not stretch the
  // fill's gradient.
  int firstRow = h, lastRow = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (coverage.at(x, y) > 0.5f) {
        firstRow = std::min(firstRow, y);
        lastRow = std::max(lastRow, y);
      }
  // At least 1, so lettering one row high, or a blank field where lastRow is below firstRow, does
  // not divide by zero or by a negative span.
  const float span = std::max(1, lastRow - firstRow);
  // The glow grows by half the outline and is then blurred by the same amount: an outline of 8
  // spreads it 4 pixels and softens it over up to 12 more.
  const Field halo = blur(dilate(coverage, std::max(1, style.outline / 2)), std::max(1, style.outline / 2));
  const Field shadow = blur(dilate(coverage, style.outline), 1);
  // A bevel: light from the upper left along the letters' edges.
  const Field soft = blur(coverage, 1);
  forEachPixel(w, h, [&](int x, int y, float, float) {
    const float t = clamp01((y - firstRow) / span);
    // The gradient has two halves that meet at middle when t is 0.5; t = 0.25 is halfway from top
    // to middle.
    Color fill = t < 0.5f ? mix(style.top, style.middle, t * 2.0f) : mix(style.middle, style.bottom, (t - 0.5f) * 2.0f);
    // On an upper left edge the pixel up and left lies outside the letter and the one down and
    // right inside, so the difference is negative and the fill is lightened. On a lower right edge
    // it is positive and the fill is darkened.
    const float edge = (soft.clamped(x - 1, y - 1) - soft.clamped(x + 1, y + 1));
    fill = add(fill, scale({1, 1, 1}, std::max(0.0f, -edge) * 0.6f));
    fill = scale(fill, 1.0f - std::max(0.0f, edge) * 0.5f);
    const float c = coverage.at(x, y);
    const Color glow = scale(style.glow, halo.at(x, y) * 0.8f);
    // The glow is weighted by what the fill leaves uncovered, so it does not wash out the letters,
    // and an antialiased edge blends from one to the other.
    color.set(x, y, add(scale(fill, c), scale(glow, 1.0f - c)));
    // The factor 1.3 brings the mask to full strength before the shadow itself reaches 1. At full
    // strength 0.08 remains, so the picture behind is dimmed to 8 percent and not to black.
    const float m = 1.0f - 0.92f * clamp01(shadow.at(x, y) * 1.3f);
    mask.set(x, y, {m, m, m});
  });
}

// ---------------------------------------------------------------- sprites

Image star() {
  Image image(64, 64, 4);
  forEachPixel(64, 64, [&](int x, int y, float u, float v) {
    const float dx = (u - 0.5f) * 2.0f, dy = (v - 0.5f) * 2.0f;
    const float r2 = dx * dx + dy * dy;
    const float core = std::exp(-r2 * 40.0f);
    const float halo = std::exp(-r2 * 6.0f) * 0.55f;
    const float spikes = (std::exp(-dy * dy * 900.0f) + std::exp(-dx * dx * 900.0f)) * std::exp(-r2 * 3.0f) * 0.5f;
    // Fades to nothing at distance 1 from the centre. Without it the spikes would still be about
    // 0.025 there, or 6 of 255, and would be cut off visibly at the sprite's border.
    const float edge = smoothstep(1.0f, 0.85f, std::sqrt(r2));
    const float a = clamp01((core + halo + spikes) * edge);
    // Black where it is clear: drawn premultiplied (the enemy shots), a white
    // square would show around every star.
    image.set(x, y, {a, a, a}, a);
  });
  return image;
}

Image particle() {
  Field f(64, 64);
  forEachPixel(64, 64, [&](int x, int y, float u, float v) {
    const float dx = (u - 0.5f) * 2.0f, dy = (v - 0.5f) * 2.0f;
    const float r2 = dx * dx + dy * dy;
    f.at(x, y) = clamp01((std::exp(-r2 * 5.0f) * 0.75f + std::exp(-r2 * 30.0f) * 0.35f) * smoothstep(1.0f, 0.8f, std::sqrt(r2)));
  });
  return fromField(f);
}

Image cursor() {
  Field f(64, 64);
  forEachPixel(64, 64, [&](int x, int y, float u, float v) {
    // Distances are in pixels from the centre, so the ring has a radius of 20 and the inner circle
    // 9. The arms run from 12 to 30, crossing the ring and leaving the middle clear around the
    // dot.
    const float dx = (u - 0.5f) * 64.0f, dy = (v - 0.5f) * 64.0f;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float ring = smoothstep(2.2f, 0.8f, std::fabs(r - 20.0f));
    const float inner = smoothstep(1.6f, 0.5f, std::fabs(r - 9.0f)) * 0.6f;
    const bool onArm = std::fabs(dx) < 1.5f || std::fabs(dy) < 1.5f;
    const float arms = onArm && r > 12.0f && r < 30.0f ? smoothstep(1.5f, 0.5f, std::min(std::fabs(dx), std::fabs(dy))) : 0.0f;
    const float dot = smoothstep(2.5f, 1.0f, r);
    f.at(x, y) = clamp01(ring + inner + arms + dot);
  });
  return fromField(f);
}

Image meterBox() {
  const int w = 128, h = 32;
  Field f(w, h);
  forEachPixel(w, h, [&](int x, int y, float, float) {
    // Distance to the nearest border in pixels: 0 and 1 make the bright frame, 2 and 3 its dim
    // inner line.
    const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
    float l = 0.0f;
    if (edge < 2) l = 1.0f;
    else if (edge < 4) l = 0.35f;
    // Marks at a quarter, half and three quarters, columns 32, 64 and 96, seven rows long from the
    // top and from the bottom.
    const bool tick = (x == w / 4 || x == w / 2 || x == 3 * w / 4) && (y < 7 || y > h - 8);
    if (tick) l = std::max(l, 0.8f);
    f.at(x, y) = l;
  });
  return fromField(f);
}

// A shot: a hot head three quarters along the image, its tail trailing left.
// The phase changes the flicker from frame to frame.
Field shotShape(int phase) {
  const int w = 128, h = 64;
  Field f(w, h);
  // The head and glow swell in phase 1 and shrink in phase 2, with factors 1, 1.12 and 0.92.
  const float pulse = 1.0f + 0.12f * float(phase == 1) - 0.08f * float(phase == 2);
  forEachPixel(w, h, [&](int x, int y, float u, float v) {
    // The origin is the head, at u = 0.75. u is doubled because the image is twice as wide as
    // high, so one unit is 64 pixels in both directions.
    const float px = u * 2.0f - 1.5f, py = (0.5f - v);
    const float head = std::exp(-(px * px * 1.6f + py * py) / (0.012f * pulse));
    const float glow = std::exp(-(px * px * 0.8f + py * py) / (0.05f * pulse)) * 0.45f;
    float tail = 0.0f;
    // The tail starts slightly ahead of the head's centre so that the two join. There along is as
    // low as -0.05, and width is still 0.005; a limit of 0.3 or more would bring the divisor to
    // zero or below.
    if (px < 0.05f) {
      const float along = -px;
      const float width = 0.006f + 0.02f * along;
      const float flicker = 0.6f + 0.4f * fbm(u * 1.0f + 0.31f * phase, v * 0.5f, 8, 3, 77u + uint32_t(phase));
      tail = std::exp(-py * py / width) * std::exp(-along * 1.8f) * flicker;
    }
    const float border = smoothstep(0.0f, 0.08f, u) * smoothstep(1.0f, 0.92f, u) * smoothstep(0.0f, 0.1f, v) *
                         smoothstep(1.0f, 0.9f, v);
    f.at(x, y) = clamp01((head + glow + tail) * border);
  });
  return f;
}

Field shotMask(const Field& shape) {
  Field m(shape.w, shape.h);
  // White where the shot is black, falling to 0.15 once the shape reaches 0.6.
  for (size_t i = 0; i < m.v.size(); ++i) m.v[i] = 1.0f - 0.85f * smoothstep(0.0f, 0.6f, shape.v[i]);
  return m;
}

Image beamTexture() {
  const int w = 256, h = 64;
  Field f(w, h);
  forEachPixel(w, h, [&](int x, int y, float u, float v) {
    // 1 along the middle of the beam and 0 at both long edges. It is never negative, as the
    // fractional power below requires.
    const float across = 1.0f - std::fabs(v * 2.0f - 1.0f);
    const float profile = std::pow(across, 0.8f);
    // Streaks: slow along the beam, quick across it; the pattern repeats along u.
    const float streaks = fbm(u, v * 0.25f, 4, 4, 5u) * 0.6f + valueNoise(u * 8.0f, v * 24.0f, 8, 9u) * 0.4f;
    const float core = std::exp(-std::pow((v - 0.5f) * 10.0f, 2.0f));
    f.at(x, y) = clamp01(profile * (0.35f + 0.9f * streaks) * 0.8f + core * 0.5f);
  });
  return fromField(f);
}

Image sparks() {
  const int size = 256;
  Field f(size, size);
  // The spark's number and a property number go into the hash, so position, angle, length and
  // brightness are independent and a change to one leaves the others as they were.
  for (int i = 0; i < 110; ++i) {
    const float cx = random01(i, 1, 31u) * size, cy = random01(i, 2, 31u) * size;
    const float angle = random01(i, 3, 31u) * 2.0f * kPi;
    const float length = 3.0f + random01(i, 4, 31u) * 9.0f;
    const float bright = 0.4f + random01(i, 5, 31u) * 0.6f;
    const float ex = std::cos(angle), ey = std::sin(angle);
    // Four pixels more than the streak's length, enough for its soft edge to fade out before the
    // square ends.
    const int reach = int(length) + 4;
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        const int x = int(cx) + dx, y = int(cy) + dy;
        const float rx = x + 0.5f - cx, ry = y + 0.5f - cy;
        // The nearest point of the streak: the pixel is projected on its direction and held
        // between the two ends. What is left over, ox and oy, is the distance that sets the
        // brightness.
        const float along = std::clamp(rx * ex + ry * ey, 0.0f, length);
        const float ox = rx - ex * along, oy = ry - ey * along;
        const float streak = std::exp(-(ox * ox + oy * oy) / 0.8f) * (1.0f - along / length * 0.8f);
        const float dot = std::exp(-(rx * rx + ry * ry) / 2.5f);
        // Sparks that cross a border come in again on the other side, so the image tiles.
        float& p = f.at(((x % size) + size) % size, ((y % size) + size) % size);
        p = clamp01(p + (std::max(streak, dot)) * bright);
      }
  }
  return fromField(f);
}

// ---------------------------------------------------------------- landscape

Image hills() {
  const int size = 512;
  Image image(size, size, 3);
  const Color darkGrass = rgb(46, 84, 34), lightGrass = rgb(98, 138, 52), dry = rgb(146, 134, 76);
  const Color dirt = rgb(108, 84, 56), rock = rgb(126, 122, 112);
  forEachPixel(size, size, [&](int x, int y, float u, float v) {
    const float grass = fbm(u, v, 8, 6, 11u);
    const float patches = fbm(u, v, 4, 5, 23u);
    const float rocks = fbm(u, v, 16, 4, 37u);
    const float speck = random01(x, y, 41u);
    // Each layer is painted over those before it, so rock covers dirt and dry grass. Dry grass
    // needs patches above 0.55 and dirt needs it below 0.38, so those two never meet in one pixel.
    Color c = mix(darkGrass, lightGrass, smoothstep(0.3f, 0.7f, grass));
    c = mix(c, dry, smoothstep(0.55f, 0.7f, patches) * 0.8f);
    c = mix(c, dirt, smoothstep(0.62f, 0.72f, 1.0f - patches) * 0.7f);
    c = mix(c, rock, smoothstep(0.66f, 0.74f, rocks));
    c = scale(c, 0.9f + 0.2f * speck);
    image.set(x, y, c);
  });
  return image;
}

Image sky() {
  const int size = 512;
  Image image(size, size, 3);
  const Color zenith = rgb(52, 98, 182), middle = rgb(104, 148, 210), horizon = rgb(206, 218, 236);
  forEachPixel(size, size, [&](int x, int y, float u, float v) {
    const float up = 1.0f - v;  // 0 at the horizon (bottom row), 1 at the top
    // Both pieces give middle at up = 0.35, so no line shows where they join.
    Color c = up < 0.35f ? mix(horizon, middle, up / 0.35f) : mix(middle, zenith, (up - 0.35f) / 0.65f);
    const float cloud = fbm(u, v * 0.5f, 8, 6, 53u);
    // Clouds are at full strength up to 0.3 of the height and gone by 0.85, leaving the top of the
    // sky clear.
    const float cover = smoothstep(0.5f, 0.75f, cloud) * (1.0f - smoothstep(0.3f, 0.85f, up));
    c = mix(c, rgb(246, 248, 252), cover * 0.85f);
    image.set(x, y, c);
  });
  return image;
}

Image clouds() {
  const int size = 512;
  Field f(size, size);
  forEachPixel(size, size, [&](int x, int y, float u, float v) {
    // A gain above the usual 0.5 gives the fine octaves more weight, for more ragged edges.
    const float n = fbm(u, v, 4, 7, 61u, 0.55f);
    f.at(x, y) = smoothstep(0.42f, 0.78f, n);
  });
  return fromField(f);
}

// The hills as drawn: the tile's grid of heights, each cell split into the same
// two triangles as the terrain mesh, so the water's shore follows the picture.
double drawnTerrainHeight(double x, double z) {
  const double step = kTerrainTileSize / kTerrainCells;
  const double gx = x / step, gz = z / step;
  const double i = std::floor(gx), j = std::floor(gz);
  const double fx = gx - i, fz = gz - j;
  auto at = [step](double ci, double cj) { return terrainHeight(ci * step, cj * step); };
  const double ha = at(i, j), hb = at(i, j + 1), hc = at(i + 1, j), hd = at(i + 1, j + 1);
  // The cell is cut along the diagonal from hb to hc, and each triangle is a plane through its
  // three corners. On the diagonal both formulas agree: at fx = fz = 0.5 each gives the mean of hb
  // and hc. Cutting along the other diagonal would move the shore away from the drawn hills.
  if (fx + fz <= 1.0) return ha + fx * (hc - ha) + fz * (hb - ha);
  return hd + (1.0 - fx) * (hb - hd) + (1.0 - fz) * (hc - hd);
}

// Red and green: the ripples' slope (a tangent-space normal without its z,
// which the shader restores). Blue: the water's depth over one tile of hills
// (0 on the shore and above the water, 1 at kWaterDeepest), which the shader
// reads at the tile's scale for the shore and the colour of deep water.
constexpr double kWaterDeepest = 5.5;

Image waterNormals() {
  const int size = 512;
  Field height(size, size);
  struct Wave {
    int a, b;
    float amplitude, phase;
  };
  // A few long swells under noise of many sizes: regular waves alone read as a grid.
  const Wave waves[] = {{3, 1, 0.35f, 0.3f}, {-2, 5, 0.25f, 1.7f}, {7, -4, 0.15f, 2.9f}};
  forEachPixel(size, size, [&](int x, int y, float u, float v) {
    float hgt = 0.0f;
    // a and b are whole numbers of waves across the picture, so every swell meets itself at the
    // opposite border. A fraction would leave a seam.
    for (const Wave& w : waves) hgt += w.amplitude * std::sin(2.0f * kPi * (w.a * u + w.b * v) + w.phase);
    hgt += (fbm(u, v, 6, 5, 71u) - 0.5f) * 2.2f + (fbm(u, v, 24, 3, 83u) - 0.5f) * 0.8f;
    height.at(x, y) = hgt;
  });
  // The normal map comes first and fills all three channels; the loop below then replaces blue
  // with the depth.
  Image image = normalMap(height, 4.0f);
  forEachPixel(size, size, [&](int x, int y, float u, float v) {
    // The water lies at the hills' height 0, drawn at the terrain's scale. The
    // game loads images bottom row first, so t runs up the picture.
    const double depth = -drawnTerrainHeight(u * kTerrainTileSize, (1.0 - v) * kTerrainTileSize) * kTerrainScale;
    // A depth of 2.75 gives 0.5. Ground above the water has a negative depth and is held at 0.
    image.at(x, y)[2] = static_cast<float>(std::clamp(depth / kWaterDeepest, 0.0, 1.0));
  });
  return image;
}

// ---------------------------------------------------------------- hulls

struct Panel {
  // The sides are whole numbers kept in floats. x1 and y1 are not part of the panel, so neighbours
  // share a border without sharing pixels.
  float x0, y0, x1, y1;  // in pixels
  float shade;           // -1..1
  int kind;              // 0 plain, 1 accent, 2 vent
};

// Splits the square into rectangles, as hull plating; the splits never cross
// the borders, so the plating tiles.
void splitPanels(std::vector<Panel>& out, float x0, float y0, float x1, float y1, int depth, uint32_t seed, int& id,
                 float minSide) {
  const float w = x1 - x0, h = y1 - y0;
  const float r = random01(id, depth, seed);
  // id is shared by the whole recursion and counts calls, so each one draws its own random
  // numbers. The order of the recursive calls is therefore part of the pattern.
  ++id;
  // Splitting stops when no depth is left, when both sides are too short, or, in the last levels
  // only, by a one in five chance that leaves some larger plates.
  if (depth == 0 || (w < minSide * 2 && h < minSide * 2) || (depth < 3 && r < 0.2f)) {
    const float kindRoll = random01(id, 99, seed);
    out.push_back({x0, y0, x1, y1, random01(id, 7, seed) * 2.0f - 1.0f, kindRoll < 0.12f ? 1 : (kindRoll < 0.2f ? 2 : 0)});
    return;
  }
  // A rectangle more than 1.3 times longer one way is cut across its length; for one nearer to
  // square, the random number picks the direction.
  const bool vertical = w > h * 1.3f || (h <= w * 1.3f && r < 0.5f);
  // The cut falls between 0.3 and 0.7 of the side. minSide decides whether a side may be cut, not
  // how short the pieces get: a side of 48 with a minSide of 24 can leave a strip of 14.
  const float at = 0.3f + 0.4f * random01(id, depth + 50, seed);
  if (vertical && w >= minSide * 2) {
    // Rounding puts the cut on a pixel border, and both halves use the same value, so makeHull
    // leaves no gap and paints no pixel twice.
    const float cut = std::round(x0 + w * at);
    splitPanels(out, x0, y0, cut, y1, depth - 1, seed, id, minSide);
    splitPanels(out, cut, y0, x1, y1, depth - 1, seed, id, minSide);
  } else if (h >= minSide * 2) {
    const float cut = std::round(y0 + h * at);
    splitPanels(out, x0, y0, x1, cut, depth - 1, seed, id, minSide);
    splitPanels(out, x0, cut, x1, y1, depth - 1, seed, id, minSide);
  } else {
    // Reached when a cut across the height was chosen but the height is too short for one. The
    // rectangle stays whole, as plain plating.
    out.push_back({x0, y0, x1, y1, random01(id, 7, seed) * 2.0f - 1.0f, 0});
  }
}

struct HullStyle {
  uint32_t seed;
  int size;
  Color base, dark, accent;
  float accentGlow;    // accent panels glow (alien skins) or are painted (ship)
  int pattern;         // 0 plating, 1 circuit lines, 2 organic veins, 3 hazard stripes
  float minPanel;      // smallest panel side in pixels
};

// The three maps of one hull: colour, height (for the normal map) and shine.
struct Hull {
  Image color;
  Field height;
  Field shine;
  explicit Hull(int size) : color(size, size, 3), height(size, size), shine(size, size) {}
};

Hull makeHull(const HullStyle& style) {
  const int size = style.size;
  Hull hull(size);
  std::vector<Panel> panels;
  int id = 0;
  // Seven levels give at most 128 panels. Together they cover the whole square.
  splitPanels(panels, 0, 0, float(size), float(size), 7, style.seed, id, style.minPanel);
  for (const Panel& p : panels) {
    for (int y = int(p.y0); y < int(p.y1); ++y)
      for (int x = int(p.x0); x < int(p.x1); ++x) {
        const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
        // Distance from the pixel's centre to the nearest side of its panel. The outermost pixel
        // is at 0.5, where seam is 0; the next, at 1.5, gets 0.74, and from the third on the plate
        // is at full height.
        const float edge = std::min(std::min(x + 0.5f - p.x0, p.x1 - x - 0.5f), std::min(y + 0.5f - p.y0, p.y1 - y - 0.5f));
        const float seam = smoothstep(0.5f, 2.0f, edge);  // 0 in the groove
        const float grime = fbm(u, v, 8, 5, style.seed + 3u);
        Color c = mix(style.dark, style.base, 0.75f + 0.12f * p.shade + 0.25f * (grime - 0.5f));
        float height = 0.6f + 0.08f * p.shade;
        float shine = 0.55f + 0.25f * grime;

        if (p.kind == 1) {
          c = mix(c, style.accent, 0.85f);
          shine = 0.8f;
        } else if (p.kind == 2) {
          // Vents: fine slats.
          const float slat = 0.5f + 0.5f * std::sin((y - p.y0) * 1.2f);
          c = scale(c, 0.55f + 0.25f * slat);
          height -= 0.2f * slat;
          shine = 0.25f;
        }

        const float ex = std::min(x + 0.5f - p.x0, p.x1 - x - 0.5f), ey = std::min(y + 0.5f - p.y0, p.y1 - y - 0.5f);
        float line = 0.0f;
        switch (style.pattern) {
          // A line two pixels wide along the panel's border: the centres at 4.5 and 5.5 are fully
          // lit, those at 3.5 and 6.5 not at all.
          case 1: line = smoothstep(1.5f, 0.5f, std::fabs(edge - 5.0f)) * float(p.kind != 2); break;
          // Veins follow the contour where the noise passes 0.5. They ignore the panels and run on
          // across the seams.
          case 2: line = smoothstep(0.035f, 0.0f, std::fabs(fbm(u, v, 4, 4, style.seed + 9u) - 0.5f)); break;
          case 3:
            if (p.kind == 1) {
              // Diagonal bands 12 pixels wide, measured along a row: x + y = 30 gives 0.5 and the
              // accent colour, while 18 gives 1.5 and the dark one.
              const float stripe = std::fmod((x + y) / 12.0f, 2.0f);
              c = stripe < 1.0f ? style.accent : rgb(24, 24, 26);
            }
            break;
          default: break;
        }
        // With an accentGlow of 0 the lines leave the colour alone, but the next line still raises
        // them in the height.
        c = mix(c, style.accent, line * style.accentGlow);
        height += line * 0.1f;

        // Rivets a few pixels in from the seams.
        const bool rivetRow = (std::fabs(ex - 4.0f) < 1.6f && std::fmod(y - p.y0, 12.0f) < 2.5f) ||
                              (std::fabs(ey - 4.0f) < 1.6f && std::fmod(x - p.x0, 12.0f) < 2.5f);
        // Vents and the veined skins have no rivets.
        if (rivetRow && p.kind != 2 && style.pattern != 2) {
          height += 0.12f;
          c = scale(c, 1.12f);
        }
        // The groove keeps 35 percent of the colour and 20 percent of the shine, while its height
        // drops to 0, which is what shows as an engraved seam in the normal map.
        c = scale(c, 0.35f + 0.65f * seam);
        hull.color.set(x, y, c);
        hull.height.at(x, y) = height * seam;
        hull.shine.at(x, y) = shine * (0.2f + 0.8f * seam);
      }
  }
  return hull;
}

// The fighter's hull: light plating with a coloured band.
Hull shipHull() {
  HullStyle style{101u, 512, rgb(214, 218, 224), rgb(120, 126, 136), rgb(78, 90, 116), 0.0f, 0, 24.0f};
  Hull hull = makeHull(style);
  forEachPixel(512, 512, [&](int x, int y, float, float v) {
    // Two steps multiplied make a band with soft edges: it rises from 0.44 to 0.45, is full up to
    // 0.51 and is gone at 0.52.
    const float band = smoothstep(0.0f, 0.01f, v - 0.44f) * smoothstep(0.0f, 0.01f, 0.52f - v);
    const float trim = smoothstep(0.0f, 0.004f, v - 0.535f) * smoothstep(0.0f, 0.004f, 0.55f - v);
    float* p = hull.color.at(x, y);
    const Color here{p[0], p[1], p[2]};
    // The paint is scaled by the brightness of the plating below it, with 0.8 counting as full, so
    // seams, rivets and grime show through. Height and shine are left as makeHull made them.
    const float lightness = (p[0] + p[1] + p[2]) / 3.0f / 0.8f;
    Color c = mix(here, scale(rgb(200, 50, 24), lightness), band);
    c = mix(c, scale(rgb(40, 48, 70), lightness), trim);
    hull.color.set(x, y, c);
  });
  return hull;
}

Image hullSkin(uint32_t seed, Color base, Color dark, Color accent, float glow, int pattern) {
  return makeHull({seed, 256, base, dark, accent, glow, pattern, 14.0f}).color;
}

// ---------------------------------------------------------------- output

class Writer {
 public:
  explicit Writer(std::string dir) : dir_(std::move(dir)) {}
  void operator()(const char* stem, const Image& image) {
    // The directory must already exist, since opening a file does not create it. The count goes up
    // only after writePng has returned without throwing.
    writePng(dir_ + "/" + stem + ".nxt", image);
    ++count_;
  }
  int count() const { return count_; }

 private:
  std::string dir_;
  int count_ = 0;
};

void writeSwatches(Writer& write) {
  write("Blue", flat(rgb(40, 86, 230)));
  write("White", flat(rgb(255, 255, 255)));
  write("Orange", flat(rgb(255, 140, 24)));
  write("Gray", flat(rgb(128, 128, 132)));
  write("Yellow", flat(rgb(255, 228, 40)));
  write("Lblue", flat(rgb(120, 186, 255)));
  write("Brown", flat(rgb(132, 86, 44)));
  write("Green", flat(rgb(44, 190, 64)));
  write("Red", flat(rgb(222, 30, 30)));
  write("Lred", flat(rgb(255, 116, 110)));
  write("Dyellow", flat(rgb(186, 152, 18)));
  write("Lgray", flat(rgb(196, 196, 196)));
  write("Dgray", flat(rgb(70, 70, 74)));
}

void writeLettering(Writer& write, Lettering& letters) {
  // The title quad is 10 x 1.5 units over 1024 x 128 pixels: its pixels show
  // 1.2 times taller than wide, so the letters are drawn 1.2 times wider.
  const LetterStyle titleStyle{rgb(255, 250, 230), rgb(255, 168, 52), rgb(214, 54, 18), rgb(255, 96, 20), 8};
  Image title(1024, 128, 3), titleMask(1024, 128, 3);
  // A height fraction of 0.72 leaves about 18 rows free above and below the letters, just enough
  // for the title's glow, which reaches up to 16 pixels.
  letteringPair(letters.render("Nyxarion 2", 1024, 128, 0.9f, 0.72f, 1.2f), titleStyle, title, titleMask);
  write("nx2title", title);
  write("nx2titlea", titleMask);

  const LetterStyle bannerStyle{rgb(255, 255, 255), rgb(150, 182, 255), rgb(52, 72, 240), rgb(40, 70, 255), 6};
  const struct {
    const char* text;
    const char* stem;
    const char* maskStem;
  } words[] = {{"WAVE", "wave", "wavea"}, {"AREA", "area", "areaa"}};
  for (const auto& word : words) {
    Image color(512, 128, 3), mask(512, 128, 3);
    letteringPair(letters.render(word.text, 512, 128, 0.86f, 0.72f, 1.0f), bannerStyle, color, mask);
    write(word.stem, color);
    write(word.maskStem, mask);
  }
  for (int digit = 1; digit <= 9; ++digit) {
    Image color(128, 128, 3), mask(128, 128, 3);
    letteringPair(letters.render(std::to_string(digit), 128, 128, 0.7f, 0.72f, 1.0f), bannerStyle, color, mask);
    write(std::to_string(digit).c_str(), color);
    write((std::to_string(digit) + "a").c_str(), mask);
  }
}

void writeEffects(Writer& write) {
  write("Star", star());
  write("Particle", particle());
  write("cursor", cursor());
  write("meterbox", meterBox());
  const char* const shotStems[3][2] = {{"animbullet1", "animbullet1a"}, {"animbullet2", "animbullet2a"},
                                       {"animbullet3", "animbullet3a"}};
  for (int phase = 0; phase < 3; ++phase) {
    // The picture and its mask come from the same shape, so the darkened area matches the flicker
    // of its frame.
    const Field shape = shotShape(phase);
    write(shotStems[phase][0], fromField(shape));
    write(shotStems[phase][1], fromField(shotMask(shape)));
  }
  write("beamtex", beamTexture());
  write("sparks", sparks());
}

void writeWorld(Writer& write) {
  write("Hills", hills());
  write("Sky1", sky());
  write("clouds", clouds());
  write("WaterNorm", waterNormals());

  const Hull ship = shipHull();
  write("sf01", ship.color);
  write("sf01norm", normalMap(ship.height, 4.0f));
  write("sf01spec", fromField(ship.shine));

  write("enemya", hullSkin(201u, rgb(150, 40, 46), rgb(60, 14, 20), rgb(255, 170, 60), 0.8f, 2));
  write("enemya2", hullSkin(202u, rgb(40, 132, 136), rgb(12, 48, 54), rgb(200, 255, 120), 0.8f, 2));
  write("enemyb", hullSkin(203u, rgb(86, 128, 60), rgb(30, 46, 22), rgb(220, 230, 90), 0.5f, 0));
  write("enemyc", hullSkin(204u, rgb(112, 70, 160), rgb(40, 22, 64), rgb(120, 230, 255), 0.9f, 1));
  write("enemyc2", hullSkin(205u, rgb(180, 100, 40), rgb(70, 34, 14), rgb(255, 236, 140), 0.9f, 1));
  write("BigEnemy1", hullSkin(206u, rgb(112, 116, 124), rgb(40, 42, 48), rgb(250, 196, 20), 0.0f, 3));
  write("BigEnemy6", hullSkin(207u, rgb(166, 120, 64), rgb(64, 42, 20), rgb(255, 90, 40), 0.6f, 0));
  write("BigEnemy8", hullSkin(208u, rgb(36, 58, 120), rgb(12, 18, 44), rgb(90, 230, 255), 0.9f, 1));

  // Only the height of this plating is used, so its colours have no effect on the image.
  const Hull plating = makeHull({209u, 512, rgb(160, 160, 160), rgb(60, 60, 60), rgb(200, 200, 200), 0.0f, 0, 20.0f});
  write("BigEnemyNorm", normalMap(plating.height, 4.0f));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FONT.ttf OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  try {
    Writer write(argv[2]);
    // The font is opened before anything is written, so a wrong font path leaves the output
    // directory untouched. A failure later on leaves the images written up to then.
    Lettering letters(argv[1]);
    writeSwatches(write);
    writeLettering(write, letters);
    writeEffects(write);
    writeWorld(write);
    std::printf("%d images written to %s\n", write.count(), argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "nx2_gen_textures: %s\n", error.what());
    return 1;
  }
  return 0;
}
