// The HUD, the pause menu and the clear screen as a player sees them: meters
// in their colours where the layout puts them, texts in place and colour.
#include <epoxy/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <functional>

#include "frontend/hud.h"
#include "frontend/pause.h"
#include "frontend/stage_clear.h"
#include "game/dispatch.h"
#include "platform/input.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "render/textures.h"
#include "tests/frontend/play_fixture.h"
#include "tests/gl_context.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"
#include "world/boss.h"
#include "world/enemy_manager.h"
#include "world/game_setup.h"
#include "world/players.h"

namespace {

// The fonts and textures are built once for the suite, while the draw state, PlayTest's own set-up
// and a black picture come afresh before each test, so a pixel count sees what that test drew.
class HudPicture : public PlayTest {
 protected:
  static void SetUpTestSuite() {
    sizeTestWindow();
    buildTestFonts();
    ASSERT_TRUE(loadAllTextures());
  }
  static void TearDownTestSuite() {
    deleteFonts();
    deleteAllTextures();
  }
  void SetUp() override {
    useGameDrawDefaults();
    PlayTest::SetUp();
    clearToBlack();
  }
  PlayerObj& ship() { return playerMng.players[0]; }

  // Where a point of the meters' space (eye coordinates) lands in window pixels.
  static WindowPoint project(float x, float y, float z) {
    // The model matrix is the identity, so the point is taken as eye coordinates, and the
    // projection and viewport in force at the call decide the pixel. Change either between drawing
    // and probing and the probe misses the meter.
    GLdouble model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, proj[16];
    GLint viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx, wy, wz;
    gluProject(x, y, z, model, proj, viewport, &wx, &wy, &wz);
    return {static_cast<int>(wx), static_cast<int>(wy)};
  }
  // The meter point (x, y) relative to the meters' origin.
  static Pixel meterPixel(float x, float y) {
    const WindowPoint p = project(-1.5f + x, -6.8f + y, -20.0f);
    return pixelAt(p.x, p.y);
  }
  // Pixels in the box [x0, x1] x [y0, y1] that match.
  static int count(int x0, int y0, int x1, int y1, const std::function<bool(Pixel)>& match) {
    // The box includes its last column and row, while countPixels stops before its end values,
    // hence the + 1.
    return countPixels(x0, y0, x1 + 1, y1 + 1, match);
  }
  // These three colour tests cannot match the same pixel: green lies between 80 and 170 for
  // orange, above 200 for white and below 40 for red.
  static bool orange(Pixel p) { return p.r > 200 && p.g > 80 && p.g < 170 && p.b < 60; }
  static bool white(Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }
  static bool red(Pixel p) { return p.r > 150 && p.g < 40 && p.b < 40; }
  static int rowY(float v) { return static_cast<int>(toScreenY(v)); }
};

TEST_F(HudPicture, ShieldMeterIsGreenWhenFullAndRedWhenLow) {
  ship().health = 100.0f;
  // The meter shows shownHealth, which trails the ship's health; setting both alike leaves nothing
  // to creep.
  shownHealth[0] = 100.0f;
  drawHudMeters();
  Pixel p = meterPixel(1.5f, -0.2f);
  EXPECT_LT(p.r, 30);
  EXPECT_GT(p.g, 230);

  clearToBlack();
  ship().health = 40.0f;
  shownHealth[0] = 40.0f;
  drawHudMeters();
  // 40 / 33 puts the bar's right end near 1.21, so 0.5 lies inside it and 2.5 past it. The red of
  // 204 is 0.8 of 255.
  p = meterPixel(0.5f, -0.2f);
  EXPECT_NEAR(p.r, 204, 8);
  EXPECT_LT(p.g, 20);
  p = meterPixel(2.5f, -0.2f);  // beyond 40/33
  EXPECT_LT(p.r + p.g + p.b, 30);
}

TEST_F(HudPicture, EnergyPoolStaysVisibleInItsImagelessFrame) {
  level = 5;
  ship().hyperEnergy = 500.0f;  // up to y -1.32 + 3.07
  drawHudMeters();
  // Half of the 1000 points fills half of 6.14 units, up to y 1.75, so y 0.5 reads the fill and y
  // 3.0 the frame above it.
  const Pixel p = meterPixel(-9.125f, 0.5f);
  EXPECT_LT(p.r, 30);
  EXPECT_NEAR(p.g, 128, 10);
  EXPECT_GT(p.b, 230);
  const Pixel above = meterPixel(-9.125f, 3.0f);
  EXPECT_LT(above.r + above.g + above.b, 30) << "the empty frame slot paints nothing";
}

TEST_F(HudPicture, BossBarShowsTheHealthLeftAndSurvivesAZeroMaximum) {
  BossObj& boss = *enemyMng.boss;
  boss.state = BS_FIGHTING;
  boss.maxHealth = 20.0f;
  boss.health = 10.0f;
  drawHudMeters();
  // The bar starts at x -0.2 of its own origin (-3.8, 14) and ends at 5.45.
  EXPECT_TRUE(red(meterPixel(-3.8f + 1.0f, 14.0f)));
  // 8.0 is past the end at 5.45 but within the full length of 10.9, so it reads the health already
  // lost.
  EXPECT_FALSE(red(meterPixel(-3.8f + 8.0f, 14.0f)));

  clearToBlack();
  // Health stays at 10, so a plain division would be by zero; the bar's end is then 0, left of the
  // probe at 1.0.
  boss.maxHealth = 0.0f;
  drawHudMeters();
  EXPECT_FALSE(red(meterPixel(-3.8f + 1.0f, 14.0f)));
}

TEST_F(HudPicture, WaveLineAtTheTopGivesWayToBoss) {
  drawHudTexts();
  const int top = rowY(0.95f);
  // The box is centred on x 512, as are the other boxes for centred text here. More than 20 pixels
  // proves that text is there without fixing its glyph shapes.
  EXPECT_GT(count(412, top - 4, 612, top + 30, orange), 20) << "\"Wave 1\" in orange";
  EXPECT_GT(count(400, rowY(0.025f) - 4, 624, rowY(0.025f) + 24, white), 20) << "\"Health\"";

  clearToBlack();
  enemyMng.boss->state = BS_FIGHTING;
  drawHudTexts();
  EXPECT_EQ(count(412, top - 4, 612, top + 30, orange), 0);
  EXPECT_GT(count(450, rowY(0.875f) - 4, 574, rowY(0.875f) + 24, white), 20) << "\"Boss\"";

  clearToBlack();
  // The boss is taken away again so that the stage intro alone can account for the missing wave
  // line.
  enemyMng.boss->state = BS_NONE;
  gameState = GS_STAGE_INTRO;
  drawHudTexts();
  EXPECT_EQ(count(412, top - 4, 612, top + 30, orange), 0) << "the stage banner shows the number";
}

TEST_F(HudPicture, LivesItemStillPrintsAfterTheFontsAreRebuilt) {
  // The layout remembers 3 as the shown value, so the drop to 2 makes animateHudItems start a
  // falling flash.
  ship().lives = 3;
  layoutHudItems();
  ship().lives = 2;
  animateHudItems();
  hudItems[HI_LIVES].flashLevel = 0.0f;  // the red end of the blink
  const int x = static_cast<int>(toScreenX(-0.45f)), y = rowY(0.025f);
  glPushMatrix();
  glTranslatef(0.0f, 0.0f, -1.0f);
  drawHudItem(hudItems[HI_LIVES]);
  glPopMatrix();
  const int before = count(x, y - 4, x + 160, y + 24, red);
  EXPECT_GT(before, 20);

  // What Alt+Enter does: the fonts are released and built again in place.
  deleteFonts();
  // No new layout follows: the item keeps pointing at the same font object, and the same glyphs
  // must give exactly the same pixel count.
  buildTestFonts();
  clearToBlack();
  glPushMatrix();
  glTranslatef(0.0f, 0.0f, -1.0f);
  drawHudItem(hudItems[HI_LIVES]);
  glPopMatrix();
  EXPECT_EQ(count(x, y - 4, x + 160, y + 24, red), before);
}

TEST_F(HudPicture, PauseMenuAndItsQuitWarning) {
  const PauseView view = {{20.0f, 0.3f, 255, 2, SP_ACTIVE}, 0, true, false};
  drawPauseScreen(view);
  const int heading = rowY(0.575f);
  const int headingPixels = count(412, heading - 4, 612, heading + 24, orange);
  EXPECT_GT(headingPixels, 20) << "\"Paused\"";
  const int row2 = rowY(0.45f);
  const int marker = static_cast<int>(toScreenX(-0.14f));
  EXPECT_GT(count(marker, row2 - 4, marker + 40, row2 + 24, white), 5) << "\"=>\" on row 2";
  const int warn = static_cast<int>(toScreenX(0.2f));
  EXPECT_GT(count(warn, rowY(0.455f) - 4, warn + 200, rowY(0.455f) + 20, orange), 10) << "\"Press again to quit\"";

  clearToBlack();
  const PauseView prompt = {{20.0f, 0.3f, 255, 1, SP_ACTIVE}, 1, false, false};
  drawPauseScreen(prompt);
  // The prompt is longer than "Paused", so the box is wider and the count must beat the earlier
  // heading's; the old heading left in place would fail.
  EXPECT_GT(count(300, heading - 4, 724, heading + 24, orange), headingPixels) << "\"Continue to next wave?\"";
  EXPECT_EQ(count(warn, rowY(0.455f) - 4, warn + 200, rowY(0.455f) + 20, orange), 0);
}

TEST_F(HudPicture, ClearScreenShowsItsPanelUntilTheExitBegins) {
  gameMode = GM_MISSION;
  stageNumber = 2;
  const int heading = rowY(0.675f);
  drawStageClearScreen({20.0f, 0.3f, 255, 1, SP_ACTIVE});
  EXPECT_GT(count(362, heading - 4, 662, heading + 24, orange), 20) << "\"Area 2 Clear!\"";
  EXPECT_GT(count(400, rowY(0.55f) - 4, 624, rowY(0.55f) + 24, white), 20) << "\"Demo Complete!\"";

  clearToBlack();
  drawStageClearScreen({31.0f, -0.03f, 0, 1, SP_FADE_OUT});
  // The whole window is searched, not just the text rows, so a leftover piece of the panel
  // anywhere would be counted.
  EXPECT_EQ(count(0, 0, kGlTestWidth - 1, kGlTestHeight - 1, [](Pixel p) { return p.r + p.g + p.b > 30; }), 0);
}

}  // namespace
