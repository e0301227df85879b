// The title menu, the quit question and the credits as a player sees them:
// texts where the layout puts them, in their colours, the panel behind them,
// and the logo on its band with the footer.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>

#include "frontend/menu_background.h"
#include "frontend/quit_credits.h"
#include "frontend/title.h"
#include "frontend/transition.h"
#include "platform/dispatch.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "render/textures.h"
#include "tests/gl_context.h"

namespace {

struct Pixel {
  int r, g, b;
};

class ScreenPicture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    windowWidth = kGlTestWidth;
    windowHeight = kGlTestHeight;
    resizeGLScene(kGlTestWidth, kGlTestHeight);
    buildFonts(kGlTestHeight / 32, kGlTestHeight / 16, kGlTestHeight / 48);
    makeTexture(TEX_BEAMTEX, 255, 255, 255);
    makeTexture(TEX_SPARKS, 0, 0, 0);
    makeTexture(TEX_TITLEA, 255, 255, 255);
    makeTexture(TEX_TITLE, 255, 0, 0);
    initMenuBackground();
  }
  static void TearDownTestSuite() {
    deleteFonts();
    for (const int slot : {TEX_BEAMTEX, TEX_SPARKS, TEX_TITLEA, TEX_TITLE}) {
      glDeleteTextures(1, &textures[slot]);
      textures[slot] = 0;
    }
  }
  void SetUp() override {
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    std::memset(keyDown, 0, sizeof keyDown);
    for (ControlState& c : playerControls) c = ControlState();
    screenDelta = 1.0f;
    screenTimer = 20.0f;
    screenPhase = SP_ACTIVE;
    screenAlpha = 255;
    menuCursor = 1;
    transitionOut = transitionIn = 0;
  }
  static void makeTexture(int slot, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t texels[4 * 4 * 3];
    for (int i = 0; i < 16; ++i) texels[3 * i] = r, texels[3 * i + 1] = g, texels[3 * i + 2] = b;
    glGenTextures(1, &textures[slot]);
    glBindTexture(GL_TEXTURE_2D, textures[slot]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
  }
  static void clear() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
  }
  // y from the bottom, as the layout counts.
  static Pixel at(int x, int y) {
    uint8_t rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }
  // Pixels in a box whose colour passes the test.
  template <typename Test>
  static int count(int x0, int y0, int x1, int y1, Test test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (test(at(x, y))) ++n;
    return n;
  }
  static bool white(Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }
  static bool orange(Pixel p) { return p.r > 200 && p.g > 90 && p.g < 170 && p.b < 40; }
  static bool yellow(Pixel p) { return p.r > 200 && p.g > 200 && p.b < 40; }
  // The band of one text line whose baseline sits at layout v.
  static int lineBottom(float v) { return static_cast<int>(toScreenY(v)) - 4; }
  static int lineTop(float v) { return static_cast<int>(toScreenY(v)) + kGlTestHeight / 32; }
};

TEST_F(ScreenPicture, MainMenuRowsCursorLogoAndFooter) {
  gameState = GS_TITLE;
  menuCursor = 3;
  clear();
  runTitleScreen();
  drawMenuBackground();
  const int rowsX = static_cast<int>(toScreenX(-0.09f));
  const int markerX = static_cast<int>(toScreenX(-0.13f));
  // Every row is printed, white; the marker sits on row 3 ("Help") alone.
  for (const float v : {0.45f, 0.40f, 0.35f, 0.30f, 0.25f, 0.20f, 0.15f})
    EXPECT_GT(count(rowsX, lineBottom(v), rowsX + 120, lineTop(v) - 8, white), 20) << v;
  EXPECT_GT(count(markerX, lineBottom(0.35f), rowsX - 2, lineTop(0.35f) - 8, white), 10);
  EXPECT_EQ(count(markerX, lineBottom(0.45f), rowsX - 2, lineTop(0.45f) - 8, white), 0);
  // The logo's top edge lies above the glow band: there only the title image shows.
  const Pixel logo = at(512, kGlTestHeight - 229);
  EXPECT_GT(logo.r, 200);
  EXPECT_LT(logo.g, 40);
  EXPECT_GT(count(412, lineBottom(0.95f), 612, lineTop(0.95f), orange), 30) << "(Demo Version)";
  EXPECT_GT(count(static_cast<int>(toScreenX(0.32f)), lineBottom(0.05f), 1023, lineTop(0.05f) - 10, white), 10)
      << "developed by";
  // Drawing leaves the defaults the other drawers rely on.
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
  GLint dst = 0;
  glGetIntegerv(GL_BLEND_DST, &dst);
  EXPECT_EQ(dst, GL_ONE);
}

TEST_F(ScreenPicture, PromptStageShowsOnlyTheBlinkingLine) {
  gameState = GS_TITLE;
  screenTimer = -1.0f;
  screenPhase = SP_PRESS_FIRE;
  pressFireBlink = 0.99f;
  pressFireRising = 1;
  clear();
  runTitleScreen();
  EXPECT_GT(count(350, lineBottom(0.4f), 674, lineTop(0.4f), white), 50);
  const int rowsX = static_cast<int>(toScreenX(-0.09f));
  EXPECT_EQ(count(rowsX, lineBottom(0.45f), rowsX + 120, lineTop(0.45f) - 8, white), 0);
}

TEST_F(ScreenPicture, QuitQuestionOnItsBluePanel) {
  gameState = GS_QUIT_CONFIRM;
  nextGameState = GS_TITLE;
  panelFade = 0.3f;
  clear();
  runQuitScreen();
  EXPECT_GT(count(412, lineBottom(0.45f), 612, lineTop(0.45f), orange), 30) << "Quit the game?";
  const int rowsX = static_cast<int>(toScreenX(-0.03f));
  EXPECT_GT(count(rowsX, lineBottom(0.375f), rowsX + 60, lineTop(0.375f) - 8, white), 10) << "No";
  EXPECT_GT(count(rowsX, lineBottom(0.325f), rowsX + 60, lineTop(0.325f) - 8, white), 10) << "Yes";
  // The panel sits 0.42 units below the centre at the screen's depth of 5.
  const Pixel panel = at(612, kGlTestHeight - 462);
  EXPECT_GT(panel.b, 40);
  EXPECT_LT(panel.r, 20);
}

TEST_F(ScreenPicture, CreditsHeadingLinesAndPrompt) {
  gameState = GS_CREDITS;
  clear();
  runCreditsScreen();
  EXPECT_GT(count(362, lineBottom(0.9f), 662, lineTop(0.9f), orange), 30);
  const int entryX = static_cast<int>(toScreenX(-0.3f));
  EXPECT_GT(count(entryX, lineBottom(0.85f), entryX + 200, lineTop(0.85f) - 14, white), 20);
  EXPECT_GT(count(412, lineBottom(0.05f), 612, lineTop(0.05f), yellow), 30) << "-Press Fire-";
}

}  // namespace
