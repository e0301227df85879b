// The end of a Mission run as a player who holds Fire meets it: the clear
// screen, the credits and the initials entry each wait for a press of their
// own, however long the key is held and however often the keyboard repeats it.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "core/game_state.h"
#include "frontend/game_over.h"
#include "frontend/high_score_screen.h"
#include "frontend/high_scores.h"
#include "frontend/quit_credits.h"
#include "frontend/stage_clear.h"
#include "frontend/transition.h"
#include "net/state.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/environment.h"
#include "render/fonts.h"
#include "tests/gl_context.h"
#include "tests/gl_scene.h"
#include "tests/input_reset.h"
#include "world/game_setup.h"
#include "world/players.h"

namespace {

class RunEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sizeTestWindow();
    buildTestFonts();
    viewDistance = 2;
    initEnvironment();
  }
  static void TearDownTestSuite() { deleteFonts(); }

  void SetUp() override {
    resetShips();
    playerMng.players[0].score = 120.0f;
    for (HiScoreTable& t : highScores) t = HiScoreTable();
    resetInput();
    netMode = NM_OFF;
    gameMode = GM_MISSION;
    modeVariant = 0;
    difficulty = DIFF_TRAINING;
    updateScoreCategory();
    playerCount = 1;
    level = 2;
    stageNumber = 2;
    demoEnded = 0;
    flyOffTimer = 0.0f;
    scoreInsertPending = initialsEntryActive = 1;
    transitionIn = transitionOut = 0;
    screenDelta = 1.0f;
    // As the fly-off leaves it, Fire still down from the fight.
    gameState = GS_STAGE_CLEAR;
    screenTimer = 0.0f;
    screenPhase = SP_FADE_IN;
    handleKeyMessage('Z', true);
  }
  void TearDown() override {
    handleKeyMessage('Z', false);
  }

  // Frames of the current screen with Fire held, the keyboard repeating it
  // every third frame; false when the state changed.
  static bool holdFire(int frames) {
    const int32_t state = gameState;
    for (int i = 0; i < frames; ++i) {
      if (i % 3 == 0) handleKeyMessage('Z', true);
      frame();
      if (gameState != state) return false;
    }
    return true;
  }
  // Fire let go and pressed again, then held until the state changes.
  static bool pressFireUntilLeft(int frames) {
    handleKeyMessage('Z', false);
    frame();
    handleKeyMessage('Z', true);
    return !holdFire(frames);
  }
  static void frame() {
    clearToBlack();
    switch (gameState) {
      case GS_STAGE_CLEAR: runStageClearScreen(); break;
      case GS_CREDITS: runCreditsScreen(); break;
      case GS_GAME_OVER: runGameOverScreen(); break;
      default: break;
    }
  }
};

TEST_F(RunEnd, HeldFireWaitsAtEveryScreenAndAFreshPressMovesOn) {
  ASSERT_TRUE(holdFire(120));
  EXPECT_EQ(screenPhase, SP_ACTIVE) << "the clear screen took the held Fire";
  ASSERT_TRUE(pressFireUntilLeft(600)) << "a fresh Fire did not end the clear screen";
  ASSERT_EQ(gameState, GS_CREDITS);

  // Fire stayed down through the ships' exit.
  ASSERT_TRUE(holdFire(120));
  EXPECT_EQ(screenPhase, SP_ACTIVE) << "the credits took the held Fire";
  ASSERT_TRUE(pressFireUntilLeft(60));
  ASSERT_EQ(gameState, GS_GAME_OVER);

  ASSERT_TRUE(holdFire(120));
  ASSERT_EQ(initialsEntryActive, 1) << "the initials entry ended by itself";
  EXPECT_EQ(scoreInsertPending, 0) << "the run was placed in the table";
  EXPECT_EQ(initialsPosition, 0) << "a letter was taken from the held Fire";
  // A press of the player's own acts.
  handleKeyMessage('Z', false);
  frame();
  handleKeyMessage('Z', true);
  frame();
  EXPECT_EQ(initialsPosition, 1);
}

}  // namespace
