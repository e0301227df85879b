// Layout fractions to window pixels.
#include "render/layout.h"

#include <gtest/gtest.h>

#include "platform/window.h"

namespace {

void setWindow(int width, int height, int index) {
  windowWidth = width;
  windowHeight = height;
  resolutionIndex = index;
}

TEST(Layout, ScreenXSpansTheCentredFourByThreeArea) {
  struct Case {
    int width, height, index;
    float u, x;
  };
  const Case cases[] = {
      {1024, 768, 2, -0.5f, 0.0f},   {1024, 768, 2, 0.5f, 1024.0f},  {1024, 768, 2, 0.0f, 512.0f},
      {1920, 1080, 16, -0.5f, 240.0f}, {1920, 1080, 16, 0.5f, 1680.0f}, {1920, 1080, 16, 0.0f, 960.0f},
      {1280, 1024, 5, -0.5f, 0.0f},  {1280, 1024, 5, 0.5f, 1280.0f},  {1280, 1024, 5, 0.25f, 960.0f},
      {1366, 768, 12, 0.0f, 683.0f}, {1366, 768, 12, -0.5f, 171.0f}, {640, 480, 0, 0.1f, 384.0f},
      // The window the game has decides, not the resolution asked for: 1280x1024
      // kept at 1024x740, or a little shorter than asked; 1600x1200 kept at 1280x1024.
      {1024, 740, 5, -0.5f, 18.0f},  {1024, 740, 5, 0.5f, 1005.0f},  {1280, 990, 5, 0.5f, 1280.0f},
      {1280, 1024, 6, -0.5f, 0.0f},
  };
  for (const Case& c : cases) {
    setWindow(c.width, c.height, c.index);
    EXPECT_EQ(toScreenX(c.u), c.x) << c.width << "x" << c.height << " u " << c.u;
  }
  // The centre at every resolution.
  for (int i = 0; i < kResolutionCount; ++i) {
    setWindow(resolutions[i].width, resolutions[i].height, i);
    EXPECT_EQ(toScreenX(0.0f), static_cast<float>(resolutions[i].width / 2)) << i;
  }
  setWindow(1024, 768, 2);
}

// Text is sized for the window's height, or in a window narrower than 4:3 for
// the height of a 4:3 area as wide as it.
TEST(Layout, TextRowsFollowTheWindowTheGameHas) {
  struct Case {
    int width, height, index, rows;
  };
  const Case cases[] = {
      {1024, 768, 2, 768}, {1920, 1080, 16, 1080}, {1280, 1024, 5, 960},
      {1024, 740, 5, 740}, {1280, 990, 5, 960},    {1280, 1024, 6, 960},
  };
  for (const Case& c : cases) {
    setWindow(c.width, c.height, c.index);
    EXPECT_EQ(textRows(), c.rows) << c.width << "x" << c.height;
  }
  setWindow(1024, 768, 2);
}

TEST(Layout, ScreenYIsAFractionOfTheHeight) {
  setWindow(1024, 768, 2);
  EXPECT_EQ(toScreenY(0.5f), 384.0f);
  EXPECT_EQ(toScreenY(0.0f), 0.0f);
  EXPECT_EQ(toScreenY(1.0f), 768.0f);
  EXPECT_EQ(toScreenY(0.1f), 76.0f);  // whole pixels, rounded down
}

}  // namespace

// A line placed clear of the texts already printed: where it is while it
// covers none, else as near as it can be with `gap` pixels around it, inside
// the window.
TEST(Layout, ALineMovesAsLittleAsFreesItFromTheOtherTexts) {
  setWindow(1024, 768, 2);
  const TextBox line = {50.0f, 640.0f, 900.0f, 660.0f};
  struct Case {
    const char* what;
    std::vector<TextBox> taken;
    float dx, dy;
  };
  const Case cases[] = {
      {"nothing printed", {}, 0.0f, 0.0f},
      {"text beside it, a gap away", {{905.0f, 600.0f, 1000.0f, 700.0f}}, 0.0f, 0.0f},
      {"text above and below, a gap away", {{0.0f, 665.0f, 1024.0f, 700.0f}, {0.0f, 600.0f, 1024.0f, 635.0f}}, 0.0f,
       0.0f},
      // The heading under it reaches 5 pixels into it: up is nearer than down.
      {"a heading just under it", {{300.0f, 610.0f, 700.0f, 645.0f}}, 0.0f, 10.0f},
      {"a heading just over it", {{300.0f, 655.0f, 700.0f, 690.0f}}, 0.0f, -10.0f},
      // Up would take it past the top, and the line under it is too near: it goes under both.
      {"texts up to the top", {{0.0f, 650.0f, 1024.0f, 768.0f}, {0.0f, 600.0f, 1024.0f, 630.0f}}, 0.0f, -65.0f},
      {"every height taken", {{0.0f, 0.0f, 1024.0f, 768.0f}}, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const LineShift shift = placeClearOfText(line, c.taken, 5.0f);
    EXPECT_EQ(shift.dx, c.dx) << c.what;
    EXPECT_EQ(shift.dy, c.dy) << c.what;
  }
  // A line longer than the window's width from where it starts moves left as
  // far as it runs past the edge, and no further than the left edge.
  setWindow(800, 600, 1);
  EXPECT_EQ(placeClearOfText({100.0f, 300.0f, 850.0f, 320.0f}, {}, 5.0f).dx, -50.0f);
  EXPECT_EQ(placeClearOfText({50.0f, 300.0f, 1000.0f, 320.0f}, {}, 5.0f).dx, -50.0f);
  setWindow(1024, 768, 2);
}
