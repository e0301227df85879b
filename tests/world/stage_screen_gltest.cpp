// What a player sees of the stage banner, the messages and the chat line, and
// the state the new-game reset leaves, under a real context.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "frontend/game_over.h"
#include "frontend/high_score_screen.h"
#include "frontend/hud.h"
#include "game/dispatch.h"
#include "render/environment.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "render/scroller.h"
#include "render/textures.h"
#include "tests/gl_context.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"
#include "world/boss.h"
#include "world/cutscenes.h"
#include "world/enemy_manager.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/messages.h"
#include "world/players.h"
#include "world/powerups.h"
#include "world/ship_effects.h"
#include "world/stages.h"

namespace {

// Draws into a real context and judges the result by counting pixels in boxes. Textures and fonts
// are loaded once for the suite, while each test starts from a black frame, the game's draw
// defaults and an empty message list.
class StageScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The player manager is global and may already have been set up by another suite in the same
    // program.
    if (!playerMng.players) initPlayerMng();
    ASSERT_TRUE(loadAllTextures());
    buildTestFonts();
  }
  static void TearDownTestSuite() {
    deleteFonts();
    deleteAllTextures();
  }
  void SetUp() override {
    sizeTestWindow();
    perspectiveWithFarPlane(1000.0);
    useGameDrawDefaults();
    clearToBlack();
    gameMode = GM_ENHANCED;
    level = 1;
    stageNumber = 1;
    introCutsceneRequest = CR_NONE;
    initMessageMng();
  }
  // The next test may belong to another suite, so messages, banner timer and game state are not
  // left set.
  void TearDown() override {
    initMessageMng();
    stageIntroTimer = 0.0f;
    gameState = GS_TITLE;
  }

  // Pixels in the box [x0, x1] x [y0, y1] (y upward) for which the test holds.
  template <typename Test>
  static int count(int x0, int y0, int x1, int y1, Test test) {
    // Adding 1 makes the upper edges inclusive, so 0, 0, 1023, 767 covers the whole 1024 x 768
    // frame.
    return countPixels(x0, y0, x1 + 1, y1 + 1, test);
  }
  // All three channels must pass half, so faint or strongly coloured pixels don't count.
  static bool bright(Pixel p) { return p.r > 128 && p.g > 128 && p.b > 128; }
  // Far more lenient, for proving that an area is empty: a grey of 21 per channel sums to 63 and
  // already counts.
  static bool anyLight(Pixel p) { return p.r + p.g + p.b > 60; }
};

// The word sits above the centre, the digit below it, both within the middle third.
TEST_F(StageScreen, TheBannerShowsWordAndDigitWhileTheIntroRuns) {
  stageNumber = 3;
  stageIntroTimer = 100.0f;
  drawStageBanner();
  const int word = count(330, 390, 690, 470, bright);
  const int digit = count(470, 300, 550, 380, bright);
  EXPECT_GT(word, 200);
  EXPECT_GT(digit, 50);
  EXPECT_EQ(count(0, 0, 1023, 200, anyLight), 0) << "nothing far from the centre";

  // Each draw adds to the frame, so pixels of the earlier banner would otherwise be counted again.
  glClear(GL_COLOR_BUFFER_BIT);
  stageIntroTimer = kStageIntroLength;
  drawStageBanner();
  EXPECT_EQ(count(0, 0, 1023, 767, anyLight), 0) << "gone when the intro ends";

  stageIntroTimer = 100.0f;
  // The frame is still black from the check before, so anything found now comes from this draw.
  introCutsceneRequest = 3;
  drawStageBanner();
  EXPECT_EQ(count(0, 0, 1023, 767, anyLight), 0) << "hidden while the intro cutscene plays";
  // Must be cleared before the next draw: a hidden banner has no pixels and would pass the "small
  // and faint" check without showing anything.
  introCutsceneRequest = CR_NONE;

  glClear(GL_COLOR_BUFFER_BIT);
  stageIntroTimer = 2.0f;
  drawStageBanner();
  EXPECT_LT(count(330, 300, 690, 470, bright), word / 4) << "small and faint as it appears";
}

TEST_F(StageScreen, WavesFromTenAreNumbersInTheLargeFont) {
  stageNumber = 12;
  stageIntroTimer = 100.0f;
  drawStageBanner();
  // Picks out the strongly blue pixels of the large font and ignores white or grey ones.
  const auto blue = [](Pixel p) { return p.b > 150 && p.r < 120 && p.g < 120; };
  const int x = static_cast<int>(toScreenX(-0.05f));
  EXPECT_GT(count(x, 290, x + 200, 400, blue), 1000);
  // The second figure lies right of where a digit texture would be.
  const int secondFigure = count(x + 100, 290, x + 140, 375, blue);
  EXPECT_GT(secondFigure, 200);
  glClear(GL_COLOR_BUFFER_BIT);
  stageNumber = 3;
  drawStageBanner();
  // Same box, one-figure wave: finding nothing here proves that the pixels counted for wave 12
  // were its second figure.
  EXPECT_EQ(count(x + 100, 290, x + 140, 375, blue), 0);
  // The GL state the frame relies on is given back.
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  // The banner needs blending for its fade, and leaving it on would change whatever is drawn next.
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(StageScreen, MessagesInYellowAtTheTopLeftAndTheChatLineInWhite) {
  postMessage("Client connected!", kMessageLife);
  postMessage("%s%n%s%n", kMessageLife);  // printed as it stands
  messageMng.typing = true;
  messageMng.input = "hello";
  drawMessages();
  // The two tests can't both hold for one pixel, as yellow needs blue below 80 and white needs it
  // above 150.
  const auto yellow = [](Pixel p) { return p.r > 150 && p.g > 150 && p.b < 80; };
  const auto white = [](Pixel p) { return p.r > 150 && p.g > 150 && p.b > 150; };
  const int left = toScreenX(-0.45f);
  // Each box runs from 4 pixels below the text line to 14 above it. The message posted last is on
  // the upper line at 0.85 and the earlier one below it at 0.825.
  const int newest = count(left, toScreenY(0.85f) - 4, left + 300, toScreenY(0.85f) + 14, yellow);
  const int older = count(left, toScreenY(0.825f) - 4, left + 300, toScreenY(0.825f) + 14, yellow);
  EXPECT_GT(newest, 20);
  EXPECT_GT(older, 20);
  EXPECT_GT(count(left, toScreenY(0.9f) - 4, left + 300, toScreenY(0.9f) + 14, white), 20);
  // Messages and chat line must stay in the top part of the screen, clear of the play area.
  EXPECT_EQ(count(0, 0, 1023, toScreenY(0.7f), anyLight), 0);
}

TEST_F(StageScreen, ResetGameLeavesANewRun) {
  // A run left in a late, messy state.
  level = 7;
  // Each value set here differs from the one expected after the reset, so a field that the reset
  // forgets shows up as a failure.
  stageNumber = 11;
  killCount = 999;
  environment = ENV_CAVERNS;
  stageIntroTimer = 55.0f;
  scrollSpeed = 3.0f;
  environmentRecord.scrollRate = 0.5f;
  environmentRecord.scrollRampTime = 9.0f;
  environmentRecord.scrollTarget = 4.0f;
  scrollingScenery = 1;
  showPlayerMarkers = 1;
  doubleChainTimer = 20.0f;
  introCutsceneRequest = CR_RUNNING;
  levelCutsceneRequest = 5;
  cutsceneSkip = 1;
  dialogueTextAlpha = 200;
  cameraPose.x = 4.0f;
  lightPos[0] = 9.0f;
  // These two go the other way: a new run starts with them at 1, so they are put to 0 first.
  scoreInsertPending = 0;
  initialsEntryActive = 0;
  scoreUploaded = 1;
  uploadAnswer = "update";
  uploadRank = "12";
  uploadPollTimer = 30.0f;
  playerMng.blastSize = 5.0f;
  spawnExplosion(0.0f, 0.0f, -6.0f, 1, EM_BLAST);
  spawnExplosion(0.0f, 0.0f, 0.0f, 1, EM_BLAST);
  // Bare objects that join their lists on construction, to show that the reset empties each list.
  new GameObj(powerUps);
  new GameObj(enemyMng.enemies);
  new GameObj(enemyMng.bullets);
  gameMode = GM_CLASSIC;
  // Has to be set before the reset, because the starting kill count depends on the number of
  // players.
  playerCount = 2;

  resetGame();

  EXPECT_EQ(level, 1);
  EXPECT_EQ(stageNumber, 1);
  // The first stage ends at a count of 40, so starting at -20 makes it 60 kills.
  EXPECT_EQ(killCount, -20) << "two players need 60 kills for the first stage";
  EXPECT_EQ(environment, ENV_DEFAULT);
  EXPECT_EQ(stageIntroTimer, 0.0f);
  EXPECT_EQ(scrollSpeed, 1.0f);
  EXPECT_EQ(environmentRecord.scrollRate, 0.0f);
  EXPECT_EQ(environmentRecord.scrollRampTime, 0.0f);
  EXPECT_EQ(environmentRecord.scrollTarget, 1.0f);
  EXPECT_EQ(scrollingScenery, 0);
  EXPECT_EQ(showPlayerMarkers, 0);
  EXPECT_EQ(doubleChainTimer, 0.0f);
  EXPECT_EQ(introCutsceneRequest, CR_NONE);
  EXPECT_EQ(levelCutsceneRequest, CR_NONE);
  EXPECT_EQ(cutsceneSkip, 0);
  EXPECT_EQ(dialogueTextAlpha, 0);
  EXPECT_EQ(cameraPose.x, 0.0f);
  EXPECT_EQ(lightPos[0], 0.0f);
  EXPECT_EQ(lightPos[1], 20.0f);
  EXPECT_EQ(lightPos[2], -10.0f);
  EXPECT_EQ(scoreInsertPending, 1);
  EXPECT_EQ(initialsEntryActive, 1);
  EXPECT_EQ(scoreUploaded, 0);
  EXPECT_EQ(uploadAnswer, "");
  EXPECT_EQ(uploadRank, "");
  EXPECT_EQ(uploadPollTimer, 0.0f);
  EXPECT_EQ(playerMng.blastSize, 0.0f);
  EXPECT_EQ(explosionParticles, nullptr);
  EXPECT_EQ(explosionFlares, nullptr);
  EXPECT_EQ(explosionEmitters, nullptr);
  EXPECT_EQ(emitterParticles, nullptr);
  EXPECT_EQ(powerUps, nullptr);
  EXPECT_EQ(enemyMng.enemies, nullptr);
  EXPECT_EQ(enemyMng.bullets, nullptr);
  EXPECT_EQ(enemyMng.spawnTimer, 0.0f);
  // Shots wait 30 units at the start of a run, while the spawn timer at 0 is due at once.
  EXPECT_EQ(enemyMng.fireTimer, 30.0f);
  // The shared pointers must lead to the live lists and ships again, since other modules reach
  // them this way.
  EXPECT_EQ(enemyBulletList, &enemyMng.bullets);
  EXPECT_EQ(enemyTargets, playerMng.players);
  EXPECT_EQ(dropShips, playerMng.players);
  // No boss is created by this fixture, so the pointer may be null.
  if (enemyMng.boss) {
    EXPECT_EQ(enemyMng.boss->state, BS_NONE);
  }
  playerCount = 1;
}

}  // namespace
