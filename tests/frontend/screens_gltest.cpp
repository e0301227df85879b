// The title menu, the quit question and the credits as a player sees them:
// texts where the layout puts them, in their colours, the panel behind them,
// and the logo on its band with the footer.
#include <epoxy/gl.h>

#include "frontend/menu_background.h"
#include "frontend/quit_credits.h"
#include "frontend/title.h"
#include "game/dispatch.h"
#include "render/fonts.h"
#include "render/textures.h"
#include "screen_picture.h"
#include "tests/gl_context.h"

namespace {

class ScreenPicture : public ScreenPictureTest {
 protected:
  static void SetUpTestSuite() {
    sizeTestWindow();
    buildTestFonts();
    makeSolidTexture(TEX_BEAMTEX, 255, 255, 255);
    makeSolidTexture(TEX_SPARKS, 0, 0, 0);
    makeSolidTexture(TEX_TITLEA, 255, 255, 255);
    makeSolidTexture(TEX_TITLE, 255, 0, 0);
    initMenuBackground();
  }
  static void TearDownTestSuite() {
    deleteFonts();
    for (const int slot : {TEX_BEAMTEX, TEX_SPARKS, TEX_TITLEA, TEX_TITLE}) deleteSolidTexture(slot);
  }
  // The top of the band of one text line whose baseline sits at layout v.
  static int lineTop(float v) { return static_cast<int>(toScreenY(v)) + kGlTestHeight / 32; }
};

TEST_F(ScreenPicture, MainMenuRowsCursorLogoAndFooter) {
  gameState = GS_TITLE;
  menuCursor = 3;
  clearToBlack();
  runTitleScreen();
  drawMenuBackground();
  const int rowsX = static_cast<int>(toScreenX(-0.09f));
  const int markerX = static_cast<int>(toScreenX(-0.13f));
  // Every row is printed, white; the marker sits on row 3 ("Help") alone.
  for (const float v : {0.45f, 0.40f, 0.35f, 0.30f, 0.25f, 0.20f, 0.15f})
    EXPECT_GT(countPixels(rowsX, lineBottom(v), rowsX + 120, lineTop(v) - 8, white), 20) << v;
  EXPECT_GT(countPixels(markerX, lineBottom(0.35f), rowsX - 2, lineTop(0.35f) - 8, white), 10);
  EXPECT_EQ(countPixels(markerX, lineBottom(0.45f), rowsX - 2, lineTop(0.45f) - 8, white), 0);
  // The logo's top edge lies above the glow band: there only the title image shows.
  const Pixel logo = pixelAt(512, kGlTestHeight - 229);
  EXPECT_GT(logo.r, 200);
  EXPECT_LT(logo.g, 40);
  EXPECT_GT(countPixels(412, lineBottom(0.95f), 612, lineTop(0.95f), orange), 30) << "(Demo Version)";
  EXPECT_GT(countPixels(static_cast<int>(toScreenX(0.32f)), lineBottom(0.05f), 1023, lineTop(0.05f) - 10, white), 10)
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
  clearToBlack();
  runTitleScreen();
  EXPECT_GT(countPixels(350, lineBottom(0.4f), 674, lineTop(0.4f), white), 50);
  const int rowsX = static_cast<int>(toScreenX(-0.09f));
  EXPECT_EQ(countPixels(rowsX, lineBottom(0.45f), rowsX + 120, lineTop(0.45f) - 8, white), 0);
}

TEST_F(ScreenPicture, QuitQuestionOnItsBluePanel) {
  gameState = GS_QUIT_CONFIRM;
  nextGameState = GS_TITLE;
  panelFade = 0.3f;
  clearToBlack();
  runQuitScreen();
  EXPECT_GT(countPixels(412, lineBottom(0.45f), 612, lineTop(0.45f), orange), 30) << "Quit the game?";
  const int rowsX = static_cast<int>(toScreenX(-0.03f));
  EXPECT_GT(countPixels(rowsX, lineBottom(0.375f), rowsX + 60, lineTop(0.375f) - 8, white), 10) << "No";
  EXPECT_GT(countPixels(rowsX, lineBottom(0.325f), rowsX + 60, lineTop(0.325f) - 8, white), 10) << "Yes";
  // The panel sits 0.42 units below the centre at the screen's depth of 5.
  const Pixel panel = pixelAt(612, kGlTestHeight - 462);
  EXPECT_GT(panel.b, 40);
  EXPECT_LT(panel.r, 20);
}

TEST_F(ScreenPicture, CreditsHeadingLinesAndPrompt) {
  gameState = GS_CREDITS;
  clearToBlack();
  runCreditsScreen();
  EXPECT_GT(countPixels(362, lineBottom(0.9f), 662, lineTop(0.9f), orange), 30);
  const int entryX = static_cast<int>(toScreenX(-0.3f));
  EXPECT_GT(countPixels(entryX, lineBottom(0.85f), entryX + 200, lineTop(0.85f) - 14, white), 20);
  EXPECT_GT(countPixels(412, lineBottom(0.05f), 612, lineTop(0.05f), yellow), 30) << "-Press Fire-";
}

}  // namespace
