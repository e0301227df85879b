/*
 * Checks the level select grid: what each cell stands for, how the arrow keys move between cells,
 * and where Enter, Escape and the Fire2 key lead. The fixture tests place the cursor, step the
 * screen frame by frame and read the menu globals. They start with levelSelectChoice at 7, so any
 * other value shows that a cell was taken.
 */
#include "frontend/level_select.h"

#include "menu_flow.h"

namespace {

class LevelSelectTest : public MenuFlowTest {
 protected:
  void SetUp() override {
    MenuFlowTest::SetUp();
    levelSelectChoice = 7;
  }
};

void levelSelectFrame() { stepLevelSelectScreen(); }

TEST(LevelSelectGrid, CellsStandForAreasAndBosses) {
  // Areas are positive and bosses negative. A boss ends each row of three, so cells 4 to 6 give 3,
  // 4 and -2; cell 0 and "Back" at 13 give 0.
  const int32_t choices[14] = {0, 1, 2, -1, 3, 4, -2, 5, 6, -3, 7, 8, -4, 0};
  for (int32_t cell = 0; cell <= kLevelSelectBack; ++cell) EXPECT_EQ(levelSelectCellChoice(cell), choices[cell]) << cell;
}

TEST_F(LevelSelectTest, Navigation) {
  struct Case {
    int32_t from;
    int key;
    int32_t to;
  };
  // Up and Down move by three cells. A move off the grid lands on 13, from where Down leads to 1
  // and Up to 10.
  const Case cases[] = {
      {1, VK_RIGHT, 2},  {12, VK_RIGHT, 13}, {13, VK_RIGHT, 1}, {3, VK_RIGHT, 4},  // right runs on through the rows
      {1, VK_LEFT, 13},  {4, VK_LEFT, 3},    {13, VK_LEFT, 12},
      {2, VK_UP, 13},    {3, VK_UP, 13},     {5, VK_UP, 2},     {13, VK_UP, 10},
      {13, VK_DOWN, 1},  {11, VK_DOWN, 13},  {10, VK_DOWN, 13}, {8, VK_DOWN, 11}, {1, VK_DOWN, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.from << " key " << c.key);
    SetUp();
    enter(GS_LEVEL_SELECT, c.from);
    pressAndStep(c.key, levelSelectFrame);
    EXPECT_EQ(menuCursor, c.to);
    EXPECT_TRUE(soundRequested(SND_MENU_BLIP2));
    EXPECT_EQ(screenPhase, SP_ACTIVE);
    EXPECT_EQ(keyDown[c.key], 0);
    EXPECT_EQ(levelSelectChoice, 7);
  }
}

TEST_F(LevelSelectTest, DirectionsOfOneFrameApplyRightLeftUpDown) {
  enter(GS_LEVEL_SELECT, 5);
  press(VK_RIGHT);
  press(VK_UP);
  stepLevelSelectScreen();
  EXPECT_EQ(menuCursor, 3);  // right to 6, then up to 3
}

TEST_F(LevelSelectTest, ChoosingACellLeadsToTheDifficultyMenu) {
  struct Case {
    int32_t cell;
    int key;
    int32_t next, choice;
  };
  const Case cases[] = {
      {9, VK_RETURN, GS_DIFFICULTY, -3},  // the boss of "Enemy Homeworld"
      {11, VK_RETURN, GS_DIFFICULTY, 8},
      {13, VK_RETURN, GS_MODE_SELECT, 7},  // "Back"
      {2, VK_ESCAPE, GS_MODE_SELECT, 7},
      {2, 'X', GS_MODE_SELECT, 7},  // the bound Fire2 key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.cell << " key " << c.key);
    SetUp();
    enter(GS_LEVEL_SELECT, c.cell);
    pressAndStep(c.key, levelSelectFrame);
    EXPECT_EQ(screenPhase, SP_FADE_OUT);
    EXPECT_EQ(nextGameState, c.next);
    EXPECT_EQ(levelSelectChoice, c.choice);
    // Enter makes this sound on "Back" as well; Escape and Fire2 leave without it.
    EXPECT_EQ(soundRequested(SND_MENU_BLIP), c.key == VK_RETURN);
    finishFadeOut(levelSelectFrame);
    EXPECT_EQ(gameState, c.next);
    EXPECT_EQ(menuCursor, 1);
    EXPECT_EQ(screenPhase, SP_FADE_IN);
  }
}

TEST_F(LevelSelectTest, ReadsNoInputWhileFadingIn) {
  // The state is set directly instead of through enter(), so the screen is still fading in when
  // the key arrives.
  gameState = GS_LEVEL_SELECT;
  menuCursor = 9;
  pressAndStep(VK_RETURN, levelSelectFrame);
  EXPECT_EQ(screenPhase, SP_FADE_IN);
  EXPECT_EQ(levelSelectChoice, 7);
}

}  // namespace
