// 1280x1024, the one resolution narrower than 4:3, in the game's own window:
// at its full size the text and the layout's area take the window's width;
// kept smaller by a window manager (a 1024x768 desktop), the picture is made
// for the window there is, as for any other resolution asked for.
#include <epoxy/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "frontend/hud.h"
#include "frontend/menu.h"
#include "frontend/settings_screen.h"
#include "platform/system/sys_window.h"
#include "platform/window.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "tests/frontend/play_fixture.h"
#include "tests/gl_context.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"

namespace {

constexpr int kFiveByFour = 5;      // 1280x1024
constexpr int kFourByThree = 3;     // 1152x864
constexpr int kKeptWidth = 1024;    // what a 1024x768 desktop leaves the window
constexpr int kKeptHeight = 740;

class FiveByFourWindow : public PlayTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(openGameWindow(kFiveByFour, 1280, 1024));
    useGameDrawDefaults();
    PlayTest::SetUp();
  }
  // The suites after this one draw in the shared test window.
  void TearDown() override {
    PlayTest::TearDown();
    ASSERT_TRUE(closeGameWindow());
  }

  // The window manager gives the window another size, as it reports it.
  static void keepWindowAt(int width, int height) {
    SysEvent resized;
    resized.type = SE_RESIZE;
    resized.x = width;
    resized.y = height;
    windowProc(resized);
  }
  static void clear() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
  }
  static bool ink(Pixel p) { return p.r > 100 && p.g > 100; }  // white, grey or yellow text, not the blue panel

  // The Config screen as it stands once faded in, and how many of the
  // neighbouring pairs among its fifteen value rows ("Resolution" down to
  // "Music Volume") stand apart: between their baselines lies a scanline that
  // only a few descender tails cross. Rows that run into each other leave none.
  static int configRowPairsApart() {
    gameState = GS_CONFIG;
    screenPhase = SP_ACTIVE;
    screenTimer = kFadeInLength;
    screenAlpha = 255;
    panelFade = 0.3f;
    menuCursor = CR_APPLY;
    loadPendingVideo();
    std::atomic<int32_t> volume{5};
    std::atomic<int32_t>* const savedVolumes[2] = {soundVolumePtr, musicVolumePtr};
    soundVolumePtr = musicVolumePtr = &volume;
    clear();
    drawConfigScreen({captureScreenView()});
    soundVolumePtr = savedVolumes[0];
    musicVolumePtr = savedVolumes[1];
    const float rowV[] = {0.725f, 0.7f,  0.675f, 0.625f, 0.6f,   0.575f, 0.55f, 0.525f,
                          0.5f,   0.475f, 0.45f, 0.425f, 0.4f,   0.375f, 0.35f};
    const int x0 = static_cast<int>(toScreenX(-0.15f));
    const int x1 = static_cast<int>(toScreenX(0.5f));
    constexpr int kFewPixels = 10;
    int apart = 0;
    for (size_t row = 0; row + 1 < sizeof rowV / sizeof rowV[0]; ++row) {
      int fewest = x1 - x0;
      for (int y = static_cast<int>(toScreenY(rowV[row + 1])) + 1; y < static_cast<int>(toScreenY(rowV[row])); ++y)
        fewest = std::min(fewest, countPixels(x0, y, x1, y + 1, ink));
      if (fewest < kFewPixels) ++apart;
    }
    return apart;
  }
  static constexpr int kConfigRowPairs = 14;

  // Where a point of the meters' space lands in the window.
  static WindowPoint meterPoint(float x, float y) {
    GLdouble model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, proj[16];
    GLint viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx, wy, wz;
    gluProject(-1.5 + x, -6.8 + y, -20.0, model, proj, viewport, &wx, &wy, &wz);
    return {static_cast<int>(wx), static_cast<int>(wy)};
  }
  static bool poolBlue(Pixel p) { return p.r < 30 && p.g > 100 && p.g < 160 && p.b > 230; }
  // Two players' half-full energy pools drawn; whether each shows at the
  // column x of its own meters.
  void drawPools() {
    level = 5;
    playerCount = 2;
    ships[0].hyperEnergy = ships[1].hyperEnergy = 500.0f;
    clear();
    drawHudMeters();
  }
  static bool poolAt(float x) {
    const WindowPoint p = meterPoint(x, 0.5f);
    return poolBlue(pixelAt(p.x, p.y));
  }
};

TEST_F(FiveByFourWindow, AtItsFullSizeTheTextAndTheAreaTakeTheWholeWidth) {
  ASSERT_EQ(windowWidth, 1280);
  ASSERT_EQ(windowHeight, 1024);
  EXPECT_EQ(normalFont.height, 30);
  EXPECT_EQ(largeFont.height, 60);
  EXPECT_EQ(smallFont.height, 20);
  EXPECT_EQ(toScreenX(-0.5f), 0.0f);
  EXPECT_EQ(toScreenX(0.5f), 1280.0f);
  EXPECT_EQ(configRowPairsApart(), kConfigRowPairs);
}

TEST_F(FiveByFourWindow, KeptSmallerItsPictureIsTheOneAnyResolutionGetsInThatWindow) {
  keepWindowAt(kKeptWidth, kKeptHeight);
  ASSERT_EQ(windowWidth, kKeptWidth);
  EXPECT_EQ(resolutionIndex, kFiveByFour) << "the resolution chosen stays";
  EXPECT_EQ(normalFont.height, kKeptHeight / 32);
  EXPECT_EQ(largeFont.height, kKeptHeight / 16);
  EXPECT_EQ(smallFont.height, kKeptHeight / 48);
  // The centred 4:3 area of a window wider than 4:3.
  const float areaWidth = kKeptHeight * 4.0f / 3.0f;
  EXPECT_NEAR(toScreenX(-0.5f), (kKeptWidth - areaWidth) / 2.0f, 1.0f);
  EXPECT_NEAR(toScreenX(0.5f), (kKeptWidth + areaWidth) / 2.0f, 1.0f);
  EXPECT_EQ(configRowPairsApart(), kConfigRowPairs) << "each Config row stands apart from the next";

  // 1152x864 asked for, in the same window: the same fonts and layout.
  const float left = toScreenX(-0.5f);
  resolutionIndex = kFourByThree;
  keepWindowAt(kKeptWidth, kKeptHeight + 1);
  keepWindowAt(kKeptWidth, kKeptHeight);
  EXPECT_EQ(normalFont.height, kKeptHeight / 32);
  EXPECT_EQ(toScreenX(-0.5f), left);
}

// The pools stand at the sides of the 4:3 area's view of the play plane; a
// window narrower than that brings them in, and only such a window.
TEST_F(FiveByFourWindow, TheEnergyPoolsStandInsideTheWindowItHas) {
  const float player2 = 21.3f;
  drawPools();
  EXPECT_TRUE(poolAt(-9.125f + 0.8f)) << "player 1's pool, brought in from the left edge";
  EXPECT_TRUE(poolAt(-9.125f + player2 - 0.8f)) << "player 2's, from the right";
  EXPECT_GE(meterPoint(-9.425f + 0.8f, 0.5f).x, 0);
  EXPECT_LT(meterPoint(-8.825f + player2 - 0.8f, 0.5f).x, 1280);

  keepWindowAt(kKeptWidth, kKeptHeight);
  drawPools();
  EXPECT_TRUE(poolAt(-9.125f)) << "player 1's pool where a 4:3 area has it";
  EXPECT_TRUE(poolAt(-9.125f + player2));
  EXPECT_FALSE(poolAt(-9.125f + 0.8f));
}

}  // namespace
