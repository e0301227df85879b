/*
 * Prints text on a real GL context and reads the picture back, so placement is judged by the
 * pixels that light up. The suite builds its fonts once, and each test starts from a black picture
 * and a white colour. Most tests reduce the picture to the box around its lit pixels and hold that
 * against the glyph's metrics; others compare two whole pictures, clearing the colour buffer
 * between the prints.
 */
#include "render/fonts.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "tests/gl_context.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"

namespace {

// Starts inside out, so the first lit pixel sets all four edges and an untouched right edge of -1
// marks an empty box.
struct Box {
  int left = kGlTestWidth, bottom = kGlTestHeight, right = -1, top = -1;
  bool empty() const { return right < 0; }
};

class TextOnScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { buildTestFonts(); }
  static void TearDownTestSuite() { deleteFonts(); }

  void SetUp() override {
    sizeTestWindow();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    clearToBlack();
    glColor4ub(255, 255, 255, 255);
  }

  // The lit pixels between rows yFrom and yTo.
  static Box litBox(int yFrom = 0, int yTo = kGlTestHeight - 1) {
    const Picture p = readPicture();
    Box box;
    // Red alone is enough for white text, and the threshold of 96 drops the faint smoothed edges;
    // the checks allow a pixel for that.
    for (int y = yFrom; y <= yTo; ++y)
      for (int x = 0; x < kGlTestWidth; ++x)
        if (p[(size_t(y) * kGlTestWidth + x) * 4] > 96) {
          box.left = std::min(box.left, x);
          box.right = std::max(box.right, x);
          box.bottom = std::min(box.bottom, y);
          box.top = std::max(box.top, y);
        }
    return box;
  }
};

TEST_F(TextOnScreen, AGlyphLandsWhereItsMetricsSay) {
  const Glyph& h = normalFont.glyphs[int('H')];
  printText(normalFont, 100, 300, "H");
  const Box box = litBox();
  ASSERT_FALSE(box.empty());
  EXPECT_NEAR(box.left, 100 + h.left, 1);
  EXPECT_NEAR(box.bottom, 300 + h.offsetY, 1);
  EXPECT_NEAR(box.right - box.left + 1, h.width, 1);
  EXPECT_NEAR(box.top - box.bottom + 1, h.rows, 1);
}

TEST_F(TextOnScreen, ASecondLineSitsOneLineSpacingBelow) {
  printText(normalFont, 100, 300, "H\nH");
  // Row 290 parts the lines: the first stands on 300, the second about 38.1 lower (24 / 0.63),
  // near 262.
  const Box first = litBox(290, kGlTestHeight - 1);
  const Box second = litBox(0, 289);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  const float spacing = 24.0f / 0.63f;
  EXPECT_NEAR(first.bottom - second.bottom, spacing, 1.0);
  EXPECT_EQ(first.left, second.left);
}

TEST_F(TextOnScreen, CentringMeasuresOnlyTheFirstLine) {
  const Glyph& h = normalFont.glyphs[int('H')];
  printText(normalFont, kCentred, 300, "HH\nH");
  // Only "HH" counts, two advances wide. The second line starts at the same x and isn't centred by
  // itself.
  const float x = std::floor(kGlTestWidth / 2.0f - (2.0f * h.advance) / 2.0f);
  const Box first = litBox(290, kGlTestHeight - 1);
  const Box second = litBox(0, 289);
  EXPECT_NEAR(first.left, x + h.left, 1);
  EXPECT_EQ(second.left, first.left);
}

TEST_F(TextOnScreen, BytesAbove127DrawNothingAndTakeNoRoom) {
  // Where char is signed these bytes are negative, so they can't index the glyph table as they
  // are.
  printText(normalFont, 100, 300, "%s", "H\xc8H\xff");
  const Picture withHighBytes = readPicture();
  glClear(GL_COLOR_BUFFER_BIT);
  printText(normalFont, 100, 300, "HH");
  EXPECT_EQ(withHighBytes, readPicture());

  glClear(GL_COLOR_BUFFER_BIT);
  printText(normalFont, 100, 300, "%s", "\x80\xc8\xe9\xff");
  printText(normalFont, 100, 300, "%s", "");
  EXPECT_TRUE(litBox().empty());
}

TEST_F(TextOnScreen, OutsideTextIsNeverAPattern) {
  const char* const outside = "%s%n%x";
  printText(normalFont, 100, 300, "%s", outside);
  const Picture printed = readPicture();
  glClear(GL_COLOR_BUFFER_BIT);
  // Doubled percent signs print as single ones, so this draws the characters of the outside text
  // by way of the pattern.
  printText(normalFont, 100, 300, "%%s%%n%%x");
  EXPECT_EQ(printed, readPicture());
}

TEST_F(TextOnScreen, LeavesTheProgramDefaultsBehind) {
  GLint depthBefore = 0;
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depthBefore);
  printText(largeFont, 10, 10, "Score %d", 1200);
  GLint depthAfter = 0, source = 0, destination = 0, mode = 0;
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depthAfter);
  glGetIntegerv(GL_BLEND_SRC, &source);
  glGetIntegerv(GL_BLEND_DST, &destination);
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(depthAfter, depthBefore);
  EXPECT_EQ(source, GL_SRC_ALPHA);
  EXPECT_EQ(destination, GL_ONE);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextOnScreen, TheCallersScaleEnlargesTheTextAboutItsStart) {
  printText(normalFont, 100, 300, "H");
  const Box plain = litBox();
  glClear(GL_COLOR_BUFFER_BIT);
  glScalef(2.0f, 2.0f, 1.0f);
  printText(normalFont, 100, 300, "H");
  glLoadIdentity();
  const Box scaled = litBox();
  EXPECT_NEAR(scaled.top - scaled.bottom, 2 * (plain.top - plain.bottom), 2);
  // The glyph's own left offset doubles as well: an offset of 2 puts the edge at 104 instead of
  // 102.
  EXPECT_NEAR(scaled.left - 100, 2 * (plain.left - 100), 2);
}

TEST(FontErrors, AMissingFontFileRaisesItsMessage) {
  const auto home = std::filesystem::current_path();
  const auto empty = std::filesystem::temp_directory_path() / "nx2-no-font";
  std::filesystem::create_directories(empty);
  std::filesystem::current_path(empty);
  Font font;
  try {
    buildFont(20, font);
    // Records the failure without returning, so the working directory is still put back below.
    ADD_FAILURE() << "no error";
  } catch (const FontError& error) {
    EXPECT_STREQ(error.what(), "FT_New_Face failed (there is probably a problem with your font file)");
  }
  // The directory is left before it is removed, since some systems refuse to delete the current
  // one.
  std::filesystem::current_path(home);
  std::filesystem::remove_all(empty);
  deleteFont(font);
}

}  // namespace
