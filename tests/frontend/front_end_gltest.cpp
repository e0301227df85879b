// The game-mode and difficulty menus, the help pages and the ship select as a
// player sees them: which rows are white and which grey, where the cursor and
// the info text are, and the ship's stat bars.
#include <cstring>
#include <vector>

#include "frontend/difficulty_menu.h"
#include "frontend/help.h"
#include "frontend/mode_menu.h"
#include "frontend/ship_select.h"
#include "game/dispatch.h"
#include "render/fonts.h"
#include "screen_picture.h"
#include "tests/gl_context.h"
#include "world/game_setup.h"
#include "world/players.h"

namespace {

// The tests judge a picture by counting pixels of a colour inside the band of a text row, so each
// one starts from a black window. The fonts are built once for the whole suite.
class FrontEndPicture : public ScreenPictureTest {
 protected:
  static void SetUpTestSuite() {
    sizeTestWindow();
    buildTestFonts();
    // The players are created only if nothing before this suite has done so, and they are left in
    // place afterwards.
    if (!playerMng.players) initPlayerMng();
  }
  static void TearDownTestSuite() { deleteFonts(); }
  // The ship select puts the light at the origin; other pictures expect the sun.
  void TearDown() override { std::memcpy(lightPos, savedLight, sizeof lightPos); }
  void SetUp() override {
    // The light is saved before anything is drawn. A second SetUp() within a test saves whatever
    // light stands at that moment, so a ship select drawn before it would have its light restored
    // as the sun's.
    std::memcpy(savedLight, lightPos, sizeof lightPos);
    ScreenPictureTest::SetUp();
    playerCount = 1;
    clearToBlack();
  }
  float savedLight[3] = {};
  // Every channel has to lie between 91 and 149, which keeps out both white text and the black
  // background.
  static bool grey(Pixel p) { return p.r > 90 && p.r < 150 && p.g > 90 && p.g < 150 && p.b > 90 && p.b < 150; }
  // The top of a row's band, below the next row up.
  static int lineTop(float v) { return static_cast<int>(toScreenY(v)) + kGlTestHeight / 32 - 8; }
  // u is measured from the middle of the layout's area: -0.5 is its left edge and 0.5 its right.
  static int x(float u) { return static_cast<int>(toScreenX(u)); }
  template <typename Test>
  static int inLine(float u0, float u1, float v, Test test) {
    // lineBottom() and lineTop() bound a single row, so text in the rows above and below does not
    // count.
    return countPixels(x(u0), lineBottom(v), x(u1), lineTop(v), test);
  }
};

TEST_F(FrontEndPicture, SurvivalPageShowsTheInertModesGrey) {
  modeMenuPage = MMP_SURVIVAL;
  runModeSelectScreen();
  EXPECT_GT(inLine(-0.25f, 0.25f, 0.475f, orange), 30) << "Survival Mode";
  EXPECT_GT(inLine(-0.08f, 0.1f, 0.42f, white), 20) << "Classic A";
  for (const float v : {0.38f, 0.34f, 0.3f}) {
    // Grey must be present and white absent; either check alone would also accept a row that is
    // missing or one drawn in both colours.
    EXPECT_GT(inLine(-0.08f, 0.1f, v, grey), 20) << v;
    EXPECT_EQ(inLine(-0.08f, 0.1f, v, white), 0) << v;
  }
  EXPECT_GT(inLine(-0.07f, 0.05f, 0.25f, white), 10) << "Back";
  // The marker on row 1 only, and Classic A's info below.
  EXPECT_GT(inLine(-0.12f, -0.085f, 0.42f, white), 10);
  EXPECT_EQ(inLine(-0.12f, -0.085f, 0.38f, white), 0);
  EXPECT_GT(inLine(-0.3f, 0.3f, 0.175f, yellow), 30) << "Use beam weapons to prevent";
}

TEST_F(FrontEndPicture, TopPageInfoFollowsTheCursor) {
  modeMenuPage = MMP_TOP;
  menuCursor = 3;
  runModeSelectScreen();
  EXPECT_GT(inLine(-0.08f, 0.1f, 0.3f, white), 10) << "Back";
  // The whole width below this height is searched, so info text at any row there would be found.
  EXPECT_EQ(countPixels(0, 0, kGlTestWidth, lineTop(0.2f), yellow), 0) << "Back has no info";
}

TEST_F(FrontEndPicture, DifficultyShowsTurboGreyExceptInMission) {
  gameMode = GM_CLASSIC;
  runDifficultyScreen();
  EXPECT_GT(inLine(-0.06f, 0.1f, 0.425f, white), 20) << "Training";
  EXPECT_GT(inLine(-0.06f, 0.1f, 0.275f, grey), 20) << "Turbo";
  EXPECT_GT(inLine(-0.23f, 0.2f, 0.05f, yellow), 20) << "-Added sight scope";

  // Clears the first picture; otherwise the grey "Turbo" row would still be in the window when its
  // absence is checked.
  SetUp();
  gameMode = GM_MISSION;
  runDifficultyScreen();
  EXPECT_EQ(inLine(-0.06f, 0.1f, 0.275f, grey), 0);
  EXPECT_GT(inLine(-0.23f, 0.2f, 0.2f, yellow), 20) << "-Fun for casual players";
  EXPECT_EQ(inLine(-0.23f, 0.2f, 0.15f, yellow), 0) << "only one line in Mission";
}

TEST_F(FrontEndPicture, HelpPagesHaveTheirHeadingAndPromptButNotTheClosingPage) {
  helpPage = 4;
  runHelpScreen();
  EXPECT_GT(inLine(-0.2f, 0.2f, 0.925f, orange), 30) << "Nyxarion 2 Help";
  EXPECT_GT(inLine(-0.2f, 0.2f, 0.875f, yellow), 30) << "Blitz Survival";
  EXPECT_GT(inLine(-0.1f, 0.1f, 0.05f, yellow), 20) << "-Press Fire-";

  SetUp();
  helpPage = 7;
  runHelpScreen();
  // No heading above the first line.
  const int headingBottom = static_cast<int>(toScreenY(0.9f)) + kGlTestHeight / 32 + 2;
  EXPECT_EQ(countPixels(x(-0.2f), headingBottom, x(0.2f), static_cast<int>(toScreenY(0.925f)) + 20, orange), 0);
  EXPECT_GT(inLine(-0.3f, 0.3f, 0.9f, orange), 30) << "Did you like the demo of Nyxarion 2?";
  EXPECT_GT(inLine(-0.15f, 0.15f, 0.05f, yellow), 20) << "-Press Fire to Quit-";
}

TEST_F(FrontEndPicture, ShipSelectShowsFiveEqualYellowBarsForClassA3) {
  shipSelectPlayer = 0;
  playerMng.players[0].shipClass = SC_A3;
  runShipSelectScreen();
  EXPECT_GT(inLine(-0.25f, 0.25f, 0.95f, orange), 30) << "Select Your Star Fighter";
  EXPECT_GT(inLine(-0.2f, 0.2f, 0.875f, white), 30) << "Average Class: A3";
  EXPECT_GT(inLine(-0.27f, -0.24f, 0.875f, grey), 5) << "<";
  EXPECT_GT(inLine(0.07f, 0.4f, 0.8f, [](Pixel p) { return p.r < 40 && p.g > 200 && p.b > 200; }), 30)
      << "Special Attacks:";
  EXPECT_EQ(inLine(-0.35f, -0.2f, 0.75f, orange), 0) << "no player number with one player";

  // Scan the band above the stat labels for the bars: runs of yellow columns.
  const int y0 = lineTop(0.11f) + 4, y1 = kGlTestHeight / 2;
  // Walks the band column by column. The first yellow column after a gap opens a new entry, and
  // each further one raises that entry to the tallest count seen. Columns with 0, 30, 31, 30, 0
  // yellow pixels give one bar of height 31.
  std::vector<int> heights;
  bool inBar = false;
  for (int col = 0; col < kGlTestWidth; ++col) {
    const int n = countPixels(col, y0, col + 1, y1, [](Pixel p) { return p.r > 120 && p.g > 120 && p.b < 40; });
    // The new entry has to exist before the next line takes heights.back().
    if (n > 0 && !inBar) heights.push_back(0);
    if (n > 0) heights.back() = std::max(heights.back(), n);
    inBar = n > 0;
  }
  ASSERT_EQ(heights.size(), 5u);
  // Only equality is checked, since the bars' size in pixels follows from the window and not from
  // the ship class.
  for (int h : heights) EXPECT_EQ(h, heights[0]);
  EXPECT_GT(heights[0], 20);
}

TEST_F(FrontEndPicture, ShipSelectNamesThePlayerWithTwo) {
  playerCount = 2;
  shipSelectPlayer = 1;
  playerMng.players[1].shipClass = SC_A3;
  runShipSelectScreen();
  // The same part of the screen is expected to hold no orange when there is one player.
  EXPECT_GT(countPixels(x(-0.33f), static_cast<int>(toScreenY(0.75f)), x(-0.1f), static_cast<int>(toScreenY(0.8f)),
                        orange),
            50)
      << "Player";
}

}  // namespace
