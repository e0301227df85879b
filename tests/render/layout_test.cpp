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
