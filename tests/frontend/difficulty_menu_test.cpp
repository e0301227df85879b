/*
 * Presses keys in the difficulty menu and checks what a choice prepares and which screen follows.
 * A choice takes effect in two stages: difficulty, scoreCategory and the ships are set at once and
 * nextGameState names the target, while gameState changes only when the fade out has run through.
 * The tests therefore read the first stage after pressAndStep() and the arrival after
 * finishFadeOut(). Classic goes to the stage intro under a transition, Mission to the ship select.
 */
#include "frontend/difficulty_menu.h"

#include "frontend/transition.h"
#include "menu_flow.h"

namespace {

class DifficultyTest : public MenuFlowTest {
 protected:
  static void openWith(int32_t mode, int32_t cursor) {
    gameMode = mode;
    modeVariant = 0;
    enter(GS_DIFFICULTY, cursor);
  }
};

void difficultyFrame() { stepDifficultyScreen(); }

TEST_F(DifficultyTest, CursorWrapsOverThreeRowsInMissionAndFourElsewhere) {
  struct Case {
    int32_t mode, cursor, key, expected;
  };
  const Case cases[] = {
      {GM_MISSION, 1, VK_UP, 3}, {GM_MISSION, 3, VK_DOWN, 1}, {GM_CLASSIC, 1, VK_UP, 4},
      {GM_CLASSIC, 4, VK_DOWN, 1}, {GM_CLASSIC, 3, VK_DOWN, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " row " << c.cursor);
    // The fixture is set up again by hand for each case, so a sound requested in the pass before
    // does not satisfy this one.
    SetUp();
    openWith(c.mode, c.cursor);
    pressAndStep(c.key, difficultyFrame);
    EXPECT_EQ(menuCursor, c.expected);
    EXPECT_TRUE(soundRequested(SND_MENU_BLIP2));
  }
}

TEST_F(DifficultyTest, ClassicStartsTheFirstWaveUnderTheTransition) {
  for (int32_t row = 1; row <= 3; ++row) {
    SCOPED_TRACE(row);
    SetUp();
    openWith(GM_CLASSIC, row);
    pressAndStep(VK_RETURN, difficultyFrame);
    // Rows count from 1 and difficulties from 0, so row 3 stores 2.
    EXPECT_EQ(difficulty, row - 1);
    EXPECT_EQ(scoreCategory, row - 1);
    EXPECT_EQ(playerMng.players[0].shipClass, SC_A3);
    EXPECT_EQ(playerMng.players[1].shipClass, SC_A3);
    EXPECT_TRUE(soundRequested(SND_MENU_BLIP));
    EXPECT_TRUE(soundRequested(SND_MUSIC_AREA1));
    EXPECT_EQ(nextGameState, GS_STAGE_INTRO);
    EXPECT_EQ(transitionOut, 1);
    EXPECT_EQ(transitionIn, 1);
    EXPECT_EQ(transitionOutTime, 30.0f);
    // The switch waits for the cover: 50 units, not 30.
    EXPECT_EQ(finishFadeOut(difficultyFrame), 31);
    EXPECT_EQ(gameState, GS_STAGE_INTRO);
    EXPECT_EQ(menuCursor, 1);
    EXPECT_EQ(screenPhase, SP_FADE_IN);
  }
}

TEST_F(DifficultyTest, OtherModesGoToTheShipSelectWithTheShipsReady) {
  for (int32_t players : {1, 2}) {
    SCOPED_TRACE(players);
    SetUp();
    playerCount = players;
    // The selecting player and the ship position start at leftover values, so the checks below
    // show that the menu resets them.
    shipSelectPlayer = 1;
    playerMng.players[0].x = 3.0f;
    openWith(GM_MISSION, 3);
    pressAndStep(VK_RETURN, difficultyFrame);
    EXPECT_EQ(difficulty, DIFF_VETERAN);
    EXPECT_EQ(scoreCategory, players == 2 ? 30 : 14);
    EXPECT_EQ(nextGameState, GS_SHIP_SELECT);
    EXPECT_FALSE(soundRequested(SND_MUSIC_AREA1));
    EXPECT_EQ(transitionOut, 0);
    EXPECT_EQ(shipSelectPlayer, 0);
    const PlayerObj* ships = playerMng.players;
    EXPECT_EQ(ships[0].state, PS_ACTIVE);
    // With one player the second ship is put out of play, and its meshes are not marked for
    // rebuilding.
    EXPECT_EQ(ships[1].state, players == 2 ? PS_ACTIVE : PS_OUT);
    EXPECT_EQ(ships[0].rotX, 90.0f);
    EXPECT_EQ(ships[1].rotX, 90.0f);
    EXPECT_EQ(ships[0].meshesDirty, 1);
    EXPECT_EQ(ships[1].meshesDirty, players == 2 ? 1 : 0);
    EXPECT_EQ(finishFadeOut(difficultyFrame), 11);
    EXPECT_EQ(gameState, GS_SHIP_SELECT);
    EXPECT_EQ(ships[0].x, -50.0f);  // out of view until the ship select brings it in
    EXPECT_EQ(ships[0].y, -50.0f);
  }
}

TEST_F(DifficultyTest, TurboPlaysTheSoundAndSetsTheClassesButStaysInTheMenu) {
  openWith(GM_CLASSIC, 4);
  // Row 4 has no difficulty of its own; starting from a set value shows that the choice leaves it
  // untouched.
  difficulty = DIFF_VETERAN;
  pressAndStep(VK_RETURN, difficultyFrame);
  EXPECT_EQ(screenPhase, SP_ACTIVE);
  EXPECT_EQ(difficulty, DIFF_VETERAN);
  EXPECT_EQ(scoreCategory, 2);  // recomputed with the difficulty it had
  EXPECT_EQ(playerMng.players[0].shipClass, SC_A3);
  EXPECT_TRUE(soundRequested(SND_MENU_BLIP));
  EXPECT_FALSE(soundRequested(SND_MUSIC_AREA1));
  EXPECT_EQ(transitionOut, 0);
  // A further step shows that no fade out is pending that would still leave the menu.
  stepDifficultyScreen();
  EXPECT_EQ(gameState, GS_DIFFICULTY);
}

TEST_F(DifficultyTest, BackReturnsToTheModeMenuOnItsPage) {
  // The page must survive the way back, while the cursor returns to row 1.
  modeMenuPage = MMP_SURVIVAL;
  openWith(GM_CLASSIC, 2);
  pressAndStep(VK_ESCAPE, difficultyFrame);
  EXPECT_FALSE(soundRequested(SND_MENU_BLIP));
  finishFadeOut(difficultyFrame);
  EXPECT_EQ(gameState, GS_MODE_SELECT);
  EXPECT_EQ(menuCursor, 1);
  EXPECT_EQ(modeMenuPage, MMP_SURVIVAL);
  EXPECT_EQ(difficulty, DIFF_PILOT);
}

}  // namespace
