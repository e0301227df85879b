// The frame-rate line (F1) as a player sees it: yellow at the window's right
// edge, and clear of every text of the screens it is drawn over, the panel
// titles of the help pages and the credits and the second player's weapon
// lines among them.
#include <epoxy/gl.h>

#include <string>

#include "frontend/help.h"
#include "frontend/hud.h"
#include "frontend/quit_credits.h"
#include "render/fonts.h"
#include "tests/frontend/play_fixture.h"
#include "tests/gl_context.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"

namespace {

class FpsCounterPicture : public PlayTest {
 protected:
  static void SetUpTestSuite() {
    sizeTestWindow();
    buildTestFonts();
  }
  static void TearDownTestSuite() { deleteFonts(); }
  void SetUp() override {
    useGameDrawDefaults();
    PlayTest::SetUp();
    fpsShown = 0;
    fpsValue = 60.0f;
  }
  void TearDown() override {
    fpsShown = 0;
    PlayTest::TearDown();
  }
  // A screen as it stands once faded in.
  static void showScreen(int32_t state) {
    gameState = state;
    screenTimer = kFadeInLength;
    screenPhase = SP_ACTIVE;
    screenAlpha = 255;
  }
  static bool lit(Pixel p) { return p.sum() > 250; }
  static bool yellow(Pixel p) { return p.r > 200 && p.g > 200 && p.b < 40; }
  // Lit pixels in the frame-rate line's box, widened by about a space's
  // width at the sides, so that text right beside it counts too.
  template <typename Test>
  static int inCounterBox(Test test) {
    const FpsLine line = fpsLine();
    const int gap = static_cast<int>(normalFont.height / 3.0f);
    const int x0 = static_cast<int>(line.x) - gap;
    const int x1 = static_cast<int>(line.x + firstLineWidth(normalFont, line.text)) + gap;
    const int y0 = static_cast<int>(line.y) - kGlTestHeight / 96 - 4;
    const int y1 = static_cast<int>(line.y + normalFont.height) + 4;
    return countPixels(x0, y0, x1, y1, test);
  }
};

TEST_F(FpsCounterPicture, ShowsYellowAtTheRightEdge) {
  clearToBlack();
  fpsShown = 1;
  drawFpsCounter();
  EXPECT_GT(inCounterBox(yellow), 100);
  const FpsLine line = fpsLine();
  EXPECT_EQ(std::string(line.text), "FPS:  60");
  EXPECT_GT(line.x + firstLineWidth(normalFont, line.text), kGlTestWidth - 20);
  EXPECT_LE(line.x + firstLineWidth(normalFont, line.text), kGlTestWidth);
}

TEST_F(FpsCounterPicture, ScreensLeaveItsPlaceEmpty) {
  for (int32_t page = 1; page <= 7; ++page) {
    clearToBlack();
    showScreen(GS_HELP);
    helpPage = page;
    runHelpScreen();
    EXPECT_EQ(inCounterBox(lit), 0) << "help page " << page;
  }
  clearToBlack();
  showScreen(GS_CREDITS);
  runCreditsScreen();
  EXPECT_EQ(inCounterBox(lit), 0) << "credits";
}

TEST_F(FpsCounterPicture, TheSecondPlayersLongestWeaponLinesLeaveItsPlaceEmpty) {
  playerCount = 2;
  level = 7;  // every weapon of hyper mode
  for (const bool hyper : {false, true}) {
    for (int c = 0; c < kShipClassCount; ++c) {
      ships[1].shipClass = c;
      ships[1].hyperActive = hyper;
      clearToBlack();
      drawHudTexts();
      EXPECT_EQ(inCounterBox(lit), 0) << "ship class " << c << (hyper ? " in hyper mode" : "");
    }
  }
}

}  // namespace
