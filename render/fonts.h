// Fonts and text: one TrueType font rendered into three sizes, each character
// a small texture and a display list, and printf-style text in window pixels.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <vector>

constexpr int kFontCodes = 128;
// printText centres its text when x is above this (callers pass kCentred).
constexpr float kCentreThreshold = 9998.0f;
constexpr float kCentred = 9999.0f;
// Line spacing is the font height divided by this.
constexpr float kLineHeightRatio = 0.63f;

struct Glyph {
  float width;    // bitmap width in pixels
  float left;     // horizontal bearing
  float rows;     // bitmap height
  float offsetY;  // where the bitmap's bottom edge sits relative to the baseline
  float u, v;     // the used fraction of the power-of-two texture
  float advance;  // horizontal advance in whole pixels
};

struct Font {
  float height = 0.0f;  // the character size in points at 96 dpi
  unsigned int textures[kFontCodes] = {};
  unsigned int listBase = 0;  // list listBase + c draws code c
  Glyph glyphs[kFontCodes] = {};
};

// A FreeType failure, carrying its message text.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

extern Font normalFont;  // menus, HUD
extern Font largeFont;   // titles and big numbers
extern Font smallFont;   // help lines, chat and messages

extern const char* const kFontFile;

// Builds all 128 characters of one size; throws FontError.
void buildFont(int size, Font& font);
// The three sizes; on a failure none is left built and FontError passes on.
void buildFonts(int normalHeight, int largeHeight, int smallHeight);
void deleteFont(Font& font);
void deleteFonts();

// The advance of every character code at a size, in the whole pixels that
// printText moves by, read with FreeType alone (no GL context); false when the
// font file does not load. The script linter measures dialogue lines with it.
bool measureFontAdvances(const char* fontFile, int size, float (&advances)[kFontCodes]);

// Pushes the projection matrix and replaces it by window-pixel coordinates.
void pushScreenProjection();

// The pixel width of the first line of `text` in `font`, as centring measures it.
float firstLineWidth(const Font& font, const char* text);
// Where printText starts a line it centres (x = kCentred): its first line's middle at the window's.
float centredLineX(const Font& font, const char* text);

// The box a line's ink covers, in window pixels, y upward.
struct TextBox {
  float x0, y0, x1, y1;
};
// The ink box of `text`'s first line printed with its baseline starting at (x, y).
TextBox lineInkBox(const Font& font, float x, float y, const char* text);
// The ink boxes of the lines printed since forgetPrintedText while the
// recording is on, so that a line drawn last can find room that no other
// text takes. Only the first kMaxPrintedBoxes are kept.
constexpr size_t kMaxPrintedBoxes = 1024;
const std::vector<TextBox>& printedBoxes();
void recordPrintedText(bool on);
void forgetPrintedText();

// Prints printf-formatted text in window pixels, y upward from the bottom of
// the window; x above kCentreThreshold centres the first line and starts every
// line there. Text from outside is printed as an argument of "%s".
void printText(const Font& font, float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5)));
