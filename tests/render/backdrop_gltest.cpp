// The scenery as a player sees it: the sky, the hills and the clouds behind
// the menus and in play, the water with and without its shader, the streaks
// and the menu tunnel, all drawn by the game's own frame passes.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frontend/menu_background.h"
#include "game/dispatch.h"
#include "platform/frame_clock.h"
#include "platform/window.h"
#include "render/clouds.h"
#include "render/environment.h"
#include "render/shaders.h"
#include "render/layout.h"
#include "render/scroller.h"
#include "tests/gl_context.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"
#include "world/enemy_manager.h"
#include "world/enemy_scripts.h"
#include "world/players.h"

namespace {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

class Backdrop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    viewDistance = 4;
    clouds = CL_MOVING_HIGH;
    initEnvironment();
    initClouds();
    initScrollingParticles();
    // Play states move the ships and enemies too, as in the game.
    if (!playerMng.players) initPlayerMng();
    freeEnemyDefinitions(enemyMng.defs);  // read again below; another suite may have read them
    initEnemyManager();
    sizeTestWindow();
    shadersEnabled = 1;  // the water shader is built, whatever the suites before chose
    ASSERT_TRUE(initGL());
  }

  void SetUp() override {
    // The menus' band shades the middle of the picture; these tests look at
    // the scenery behind it, so it stays unbuilt as in a new process.
    for (MenuBgVertex& v : menuBgVerts) v = MenuBgVertex();
    gameState = GS_TITLE;
    clouds = CL_MOVING_HIGH;
    scrollingScenery = 0;
    scrollSpeed = 1.0f;
    cameraPose = Pose();
    frameDelta = 1.0f;
    clearObjList(tunnelParticles, tunnelParticles);
    clearObjList(scrollingParticles, scrollingParticles);
  }


 public:
  // Runs the game's own passes for some frames and reads the last picture back.
  static Picture runFrames(int frames, bool drawAgain = false) {
    for (int i = 0; i < frames; ++i) {
      updateFrame();
      drawFrame();
    }
    if (drawAgain) drawFrame();
    glFinish();
    return readPicture();
  }

  // One more picture of the world as it stands, without advancing it.
  static Picture drawOnly() { return runFrames(0, true); }

  // Mean colour of a band of rows, given as fractions of the height from the top.
  static Rgb meanOf(const Picture& p, double top, double bottom) {
    Rgb sum;
    int n = 0;
    const int y0 = static_cast<int>(kGlTestHeight * (1.0 - bottom)), y1 = static_cast<int>(kGlTestHeight * (1.0 - top));
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < kGlTestWidth; x += 2, ++n) {
        const uint8_t* px = &p[(static_cast<size_t>(y) * kGlTestWidth + x) * 4];
        sum.r += px[0], sum.g += px[1], sum.b += px[2];
      }
    return {sum.r / n, sum.g / n, sum.b / n};
  }

  // Pixels of the upper 40 % that got brighter or darker by more than a little.
  static void upperSkyChanges(const Picture& before, const Picture& after, int& brighter, int& darker) {
    const size_t first = static_cast<size_t>(kGlTestHeight * 0.6) * kGlTestWidth * 4;
    for (size_t i = first; i < before.size(); i += 4) {
      const int d = (after[i] + after[i + 1] + after[i + 2]) - (before[i] + before[i + 1] + before[i + 2]);
      if (d > 6) ++brighter;
      if (d < -6) ++darker;
    }
  }

  // Pixels that differ by more than a little between two pictures.
  static int changed(const Picture& a, const Picture& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
      const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
      if (d > 24) ++n;
    }
    return n;
  }
};

// Blue above (the sky), a different, darker ground below (the hills, and the
// lakes in their valleys, which may well be as blue as the sky).
void expectSkyAboveHills(const Picture& picture, const char* where) {
  const Rgb sky = Backdrop::meanOf(picture, 0.0, 0.2);
  const Rgb ground = Backdrop::meanOf(picture, 0.8, 1.0);
  EXPECT_GT(sky.b, sky.r + 20) << where << ": the sky is blue";
  EXPECT_GT(sky.b, 120) << where;
  EXPECT_LT(ground.r + ground.g + ground.b, sky.r + sky.g + sky.b - 60) << where << ": the ground is not the sky";
  EXPECT_GT(ground.g, ground.r + 10) << where << ": green hills or water, not sky";
  EXPECT_GT(ground.r + ground.g + ground.b, 60) << where << ": the hills are lit by their texture";
}

TEST_F(Backdrop, MenuAndPlayShowSkyAboveHillsAndTheyScroll) {
  for (int32_t state : {GS_TITLE, GS_PLAYING}) {
    gameState = state;
    const Picture first = runFrames(2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    expectSkyAboveHills(first, state == GS_TITLE ? "menu" : "play");
    const Picture later = runFrames(40);
    // The landscape moves below the horizon; the sky barely does.
    EXPECT_GT(changed(first, later), kGlTestWidth * kGlTestHeight / 50) << "state " << state;
  }
}

TEST_F(Backdrop, CloudLayerBrightensTheUpperSkyOnlyWhenMoving) {
  clouds = CL_STATIC;
  const Picture still = runFrames(3);
  clouds = CL_MOVING_HIGH;
  const Picture high = runFrames(3);
  clouds = CL_MOVING_LOW;
  const Picture low = runFrames(3);
  // The layer lies above the eye and only adds light: it brightens much of
  // the sky, darkens none of it and leaves the ground as it is.
  for (const Picture* moving : {&high, &low}) {
    int brighter = 0, darker = 0;
    upperSkyChanges(still, *moving, brighter, darker);
    EXPECT_GT(brighter, kGlTestWidth * kGlTestHeight / 50);
    EXPECT_EQ(darker, 0);
  }
  const Rgb groundStill = meanOf(still, 0.8, 1.0), groundHigh = meanOf(high, 0.8, 1.0);
  EXPECT_NEAR(groundHigh.g, groundStill.g, 12.0);
  // The two moving settings differ in the second texture unit and the colour.
  EXPECT_GT(changed(high, low), 1000);
}

TEST_F(Backdrop, CloudsOffShowTheGradientInPlaceOfTheDome) {
  clouds = CL_OFF;
  const Picture off = runFrames(2);
  const Rgb top = meanOf(off, 0.0, 0.05);
  // The gradient's top corners are (0.4, 0.4, 1.0).
  EXPECT_NEAR(top.r, 0.4 * 255, 30);
  EXPECT_NEAR(top.b, 255, 30);
  clouds = CL_STATIC;
  const Picture dome = runFrames(2);
  EXPECT_GT(changed(off, dome), kGlTestWidth * kGlTestHeight / 20);
}

TEST_F(Backdrop, WaterDrawsWithTheShaderAndWithout) {
  gameState = GS_PLAYING;
  const uint8_t saved = shadersEnabled;
  runFrames(2);
  shadersEnabled = 1;
  const Picture shaded = drawOnly();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  shadersEnabled = 0;
  const Picture fixed = drawOnly();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  cameraPose.y = 37.0f;  // above the ceiling the water is left out
  const Picture dry = drawOnly();
  cameraPose.y = 0.0f;
  shadersEnabled = saved;
  expectSkyAboveHills(shaded, "water shader");
  expectSkyAboveHills(fixed, "fixed water");
  EXPECT_GT(changed(shaded, fixed), 1000);
  ASSERT_NE(shaderPrograms[SH_WATER], 0);
  // Rows are read back bottom first: the first half is the lower half of the
  // picture. Both waters fill the same valleys with blue: the shaded one with
  // the sky it mirrors and its own depth, the fixed one with its body colour
  // and ripples. The hills have half as much blue as green, or less.
  const auto water = [](const Picture& p, size_t i) { return p[i + 2] * 5 > p[i + 1] * 4 && p[i + 2] > p[i] + 20; };
  int shadedWater = 0, bothWater = 0;
  for (size_t i = 0; i < static_cast<size_t>(kGlTestHeight / 2) * kGlTestWidth * 4; i += 4) {
    if (!water(shaded, i)) continue;
    ++shadedWater;
    if (water(fixed, i)) ++bothWater;
  }
  EXPECT_GT(shadedWater, kGlTestWidth * kGlTestHeight / 40) << "the valleys hold water";
  EXPECT_GT(bothWater * 10, shadedWater * 7) << "the water without the shader lies where the shaded water does";
}

TEST_F(Backdrop, StreaksInPlayAndTheTunnelInMenusAddLight) {
  gameState = GS_PLAYING;
  scrollingScenery = 1;
  runFrames(90);
  // Paused, nothing moves, so only the streaks tell the two pictures apart.
  gameState = GS_PAUSED;
  const Picture streaks = drawOnly();
  scrollingScenery = 0;
  const Picture plain = drawOnly();
  EXPECT_GT(changed(plain, streaks), 500);

  gameState = GS_TITLE;
  runFrames(100);
  const Picture tunnel = drawOnly();
  clearObjList(tunnelParticles, tunnelParticles);
  const Picture empty = drawOnly();
  EXPECT_GT(changed(empty, tunnel), 300);
}

}  // namespace
