/*
 * Turns a TrueType face into a texture and a display list per character code, and prints text by
 * calling those lists. FreeType renders a glyph, its bitmap is uploaded, and its list draws a quad
 * and then moves the pen. The same metrics stay in the Font, so widths and ink boxes can be worked
 * out without drawing. Building, deleting and printing need a current GL context, and a font has
 * to be built before it is measured or printed. While recording is on, the boxes of printed lines
 * collect in one shared list until they are forgotten.
 */
#include "render/fonts.h"

#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/window.h"

Font normalFont;
Font largeFont;
Font smallFont;

const char* const kFontFile = "Data/entsani.ttf";

namespace {

// Counts the closing zero, so a text holds at most 255 bytes and any one line of it fits a buffer
// of the same size.
constexpr int kTextBufferSize = 256;

std::vector<TextBox> printed;
// Only while a line is to find room among the others: no cost to a frame without one.
bool recordingPrinted = false;

// The ink box of the glyphs codes[0..count) from the pen at the origin.
TextBox inkFromOrigin(const Font& font, const GLubyte* codes, size_t count) {
  // Stays all zero when no glyph has ink, as in a line of spaces; recordLine then drops it for
  // having no width.
  TextBox box = {0.0f, 0.0f, 0.0f, 0.0f};
  bool inked = false;
  float pen = 0.0f;
  for (size_t i = 0; i < count; ++i) {
    const Glyph& g = font.glyphs[codes[i]];
    if (g.width > 0.0f && g.rows > 0.0f) {
      const TextBox ink = {pen + g.left, g.offsetY, pen + g.left + g.width, g.offsetY + g.rows};
      // The first inked glyph replaces the zero box. Otherwise the origin would count as ink: a
      // glyph with left 2 would give a box starting at 0.
      if (!inked) box = ink;
      box = {std::min(box.x0, ink.x0), std::min(box.y0, ink.y0), std::max(box.x1, ink.x1), std::max(box.y1, ink.y1)};
      inked = true;
    }
    // Blank glyphs move the pen too, just as their display lists do.
    pen += g.advance;
  }
  return box;
}

// Records where a line landed: its ink box through the x and y part of the
// model-view the text is drawn with, moved to (x, y).
void recordLine(const TextBox& local, const GLfloat* m, float x, float y) {
  if (printed.size() >= kMaxPrintedBoxes || local.x1 <= local.x0) return;
  TextBox box = {0.0f, 0.0f, 0.0f, 0.0f};
  const float xs[2] = {local.x0, local.x1}, ys[2] = {local.y0, local.y1};
  for (int i = 0; i < 4; ++i) {
    // The bits of i pick the corner: 0 to 3 give (x0, y0), (x1, y0), (x0, y1), (x1, y1). Four are
    // needed because a rotation can make any of them the outermost.
    const float cx = xs[i & 1], cy = ys[i >> 1];
    // GL matrices are stored by column, so m[0], m[4] and m[12] form the x row. This must match
    // the translate and multiply in printText.
    const float px = x + m[0] * cx + m[4] * cy + m[12];
    const float py = y + m[1] * cx + m[5] * cy + m[13];
    box = i == 0 ? TextBox{px, py, px, py}
                 : TextBox{std::min(box.x0, px), std::min(box.y0, py), std::max(box.x1, px), std::max(box.y1, py)};
  }
  printed.push_back(box);
}

// Gives 8 for 5 and for 8, and 1 for 0, so a blank glyph still gets a valid one-texel texture.
int powerOfTwoAtLeast(int value) {
  int result = 1;
  while (result < value) result <<= 1;
  return result;
}

// Releases the FreeType library and face however buildFont leaves.
struct FreeTypeSession {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~FreeTypeSession() {
    // The face goes first: closing the library also frees its faces, and the handle would then be
    // stale.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

struct GlyphCopy {
  FT_Glyph glyph = nullptr;
  ~GlyphCopy() {
    if (glyph) FT_Done_Glyph(glyph);
  }
};

void uploadGlyphTexture(unsigned int name, const FT_Bitmap& bitmap, int texWidth, int texHeight) {
  const int width = static_cast<int>(bitmap.width);
  const int rows = static_cast<int>(bitmap.rows);
  // Two bytes per texel, zeroed so that the padding beyond the bitmap is transparent.
  std::vector<GLubyte> texels(static_cast<size_t>(2 * texWidth * texHeight), 0);
  for (int i = 0; i < rows; ++i) {
    // The pitch is the byte distance between rows and can differ from the width.
    const unsigned char* source = bitmap.buffer + i * bitmap.pitch;
    for (int j = 0; j < width; ++j) {
      GLubyte* texel = &texels[static_cast<size_t>(2 * (i * texWidth + j))];
      texel[0] = texel[1] = source[j];
    }
  }
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // One-texel-wide glyphs have two-byte rows.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, texWidth, texHeight, 0, GL_LUMINANCE_ALPHA,
               GL_UNSIGNED_BYTE, texels.data());
}

void compileGlyphList(unsigned int list, unsigned int texture, const Glyph& g) {
  glNewList(list, GL_COMPILE);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPushMatrix();
  glTranslatef(g.left, g.offsetY, 0.0f);
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(0.0f, g.rows);
  glTexCoord2f(0.0f, g.v);
  glVertex2f(0.0f, 0.0f);
  glTexCoord2f(g.u, 0.0f);
  glVertex2f(g.width, g.rows);
  glTexCoord2f(g.u, g.v);
  glVertex2f(g.width, 0.0f);
  glEnd();
  glPopMatrix();
  // Placed after the pop so that it outlasts the list: the next glyph in the same glCallLists
  // starts where this one's advance ends.
  glTranslatef(g.advance, 0.0f, 0.0f);
  glEndList();
}

void buildGlyph(FT_Face face, int code, unsigned int listBase, unsigned int* textures, Glyph& g) {
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, static_cast<FT_ULong>(code)), FT_LOAD_DEFAULT))
    throw FontError("FT_Load_Glyph failed");
  GlyphCopy copy;
  if (FT_Get_Glyph(face->glyph, &copy.glyph)) throw FontError("FT_Get_Glyph failed");
  // The final 1 frees the outline and puts the bitmap in its place, so `copy` still owns one
  // glyph, released on a throw as well.
  if (FT_Glyph_To_Bitmap(&copy.glyph, FT_RENDER_MODE_NORMAL, nullptr, 1))
    throw FontError("FT_Glyph_To_Bitmap failed");
  const FT_BitmapGlyph bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(copy.glyph);
  const FT_Bitmap& bitmap = bitmapGlyph->bitmap;

  const int texWidth = powerOfTwoAtLeast(static_cast<int>(bitmap.width));
  const int texHeight = powerOfTwoAtLeast(static_cast<int>(bitmap.rows));
  uploadGlyphTexture(textures[code], bitmap, texWidth, texHeight);

  g.width = static_cast<float>(bitmap.width);
  g.left = static_cast<float>(bitmapGlyph->left);
  g.rows = static_cast<float>(bitmap.rows);
  // The bitmap's bottom edge relative to the baseline: top 7 with 10 rows gives -3, a descender.
  g.offsetY = static_cast<float>(bitmapGlyph->top - static_cast<int>(bitmap.rows));
  // The share of the padded texture in use: a width of 10 in 16 texels gives 0.625.
  g.u = g.width / static_cast<float>(texWidth);
  g.v = g.rows / static_cast<float>(texHeight);
  // Advances come in 64ths of a pixel, so 640 becomes 10.
  g.advance = static_cast<float>(face->glyph->advance.x >> 6);
  compileGlyphList(listBase + static_cast<unsigned int>(code), textures[code], g);
}

// The line's bytes that have a glyph: codes above 127 would call lists past
// the font's own.
size_t drawableBytes(const char* begin, const char* end, GLubyte* out) {
  size_t count = 0;
  for (const char* p = begin; p < end; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < kFontCodes) out[count++] = c;
  }
  return count;
}

}  // namespace

void buildFont(int size, Font& font) {
  deleteFont(font);
  font.height = static_cast<float>(size);
  FreeTypeSession session;
  if (FT_Init_FreeType(&session.library)) throw FontError("FT_Init_FreeType failed");
  if (FT_New_Face(session.library, kFontFile, 0, &session.face))
    throw FontError("FT_New_Face failed (there is probably a problem with your font file)");
  // Sizes are in 64ths of a point at 96 dpi: size 30 means 40 pixels to the em.
  FT_Set_Char_Size(session.face, size * 64, size * 64, 96, 96);

  // The lists are consecutive, so code c is list listBase + c and text bytes can serve directly as
  // list offsets.
  font.listBase = glGenLists(kFontCodes);
  glGenTextures(kFontCodes, font.textures);
  for (int code = 0; code < kFontCodes; ++code) buildGlyph(session.face, code, font.listBase, font.textures, font.glyphs[code]);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Needs no GL. Size and load flags match buildFont, so the advances agree for the same file. On
// failure, entries before the failing code may already be written.
bool measureFontAdvances(const char* fontFile, int size, float (&advances)[kFontCodes]) {
  FreeTypeSession session;
  if (FT_Init_FreeType(&session.library) || FT_New_Face(session.library, fontFile, 0, &session.face)) return false;
  FT_Set_Char_Size(session.face, size * 64, size * 64, 96, 96);
  for (int code = 0; code < kFontCodes; ++code) {
    if (FT_Load_Glyph(session.face, FT_Get_Char_Index(session.face, static_cast<FT_ULong>(code)), FT_LOAD_DEFAULT))
      return false;
    advances[code] = static_cast<float>(session.face->glyph->advance.x >> 6);
  }
  return true;
}

void buildFonts(int normalHeight, int largeHeight, int smallHeight) {
  try {
    buildFont(normalHeight, normalFont);
    buildFont(largeHeight, largeFont);
    buildFont(smallHeight, smallFont);
  } catch (const FontError&) {
    // Either three fonts exist or none: one failure also discards those already built.
    deleteFonts();
    throw;
  }
}

void deleteFont(Font& font) {
  if (font.listBase) glDeleteLists(font.listBase, kFontCodes);
  if (font.textures[0]) glDeleteTextures(kFontCodes, font.textures);
  // Clears the old names, so a second call does not delete them again.
  font = Font();
}

void deleteFonts() {
  deleteFont(normalFont);
  deleteFont(largeFont);
  deleteFont(smallFont);
}

// Leaves the projection pushed and the model-view mode current; the caller has to pop it. With an
// 800 by 600 viewport at 0, 0, one unit is one pixel and y grows upwards.
void pushScreenProjection() {
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(viewport[0], viewport[2], viewport[1], viewport[3], -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
}

// Measures the first line only, cut at 255 bytes like printed text, and ignores the model-view
// matrix.
TextBox lineInkBox(const Font& font, float x, float y, const char* text) {
  const char* end = text;
  while (*end && *end != '\n') ++end;
  GLubyte line[kTextBufferSize];
  const TextBox ink = inkFromOrigin(font, line, drawableBytes(text, std::min(end, text + kTextBufferSize - 1), line));
  return {x + ink.x0, y + ink.y0, x + ink.x1, y + ink.y1};
}

const std::vector<TextBox>& printedBoxes() { return printed; }

void recordPrintedText(bool on) { recordingPrinted = on; }

void forgetPrintedText() { printed.clear(); }

float firstLineWidth(const Font& font, const char* text) {
  float width = 0.0f;
  for (const char* p = text; *p && *p != '\n'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < kFontCodes) width += font.glyphs[c].advance;
  }
  return width;
}

float centredLineX(const Font& font, const char* text) {
  // Rounds down to a whole pixel: a 201-wide line in a 1280-wide window starts at 539, not 539.5.
  return std::floor(static_cast<float>(windowWidth) / 2.0f - firstLineWidth(font, text) / 2.0f);
}

void printText(const Font& font, float x, float y, const char* format, ...) {
  char text[kTextBufferSize] = "";
  if (format) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);  // longer results are cut at 255
    va_end(args);
  }

  pushScreenProjection();
  const float spacing = font.height / kLineHeightRatio;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  GLfloat modelview[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  glListBase(font.listBase);

  // A large x is a request to centre. The first line decides it, and later lines start at the same
  // x.
  if (x > kCentreThreshold) x = centredLineX(font, text);

  GLubyte line[kTextBufferSize];
  const char* start = text;
  for (int k = 0;; ++k) {
    const char* end = start;
    while (*end && *end != '\n') ++end;
    // Each line gets its own push, since the glyph lists leave the pen moved.
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(x, y - spacing * static_cast<float>(k), 0.0f);
    // The caller's matrix comes after the line's position, so a scale enlarges the glyphs about
    // the line's start without shifting that start.
    glMultMatrixf(modelview);
    const size_t count = drawableBytes(start, end, line);
    if (count) glCallLists(static_cast<GLsizei>(count), GL_UNSIGNED_BYTE, line);
    if (recordingPrinted)
      recordLine(inkFromOrigin(font, line, count), modelview, x, y - spacing * static_cast<float>(k));
    glPopMatrix();
    if (*end != '\n') break;
    start = end + 1;
  }

  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  // Ends with a fixed state, not the caller's earlier one: additive blend function, blending off,
  // depth test on.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}
