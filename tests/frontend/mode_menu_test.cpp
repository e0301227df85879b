#include "menu_flow.h"

namespace {

class ModeMenuTest : public MenuFlowTest {
 protected:
  void SetUp() override {
    MenuFlowTest::SetUp();
    gameState = GS_MODE_SELECT;
  }
  static void openAt(int32_t page, int32_t cursor) {
    enter(GS_MODE_SELECT, cursor);
    modeMenuPage = page;
  }
};

enum Key { K_UP, K_DOWN, K_SELECT, K_INFO, K_BACK };

int keyOf(Key key) {
  switch (key) {
    case K_UP: return VK_UP;
    case K_DOWN: return VK_DOWN;
    case K_SELECT: return VK_RETURN;
    case K_INFO: return 'C';  // the bound Fire3 key: "more info" has no fixed key
    default: return VK_ESCAPE;
  }
}

struct ModeCase {
  int32_t page, cursor;
  Key key;
  // What the frame leaves behind.
  int32_t page2, cursor2, phase, next, mode, variant, helpPage;
};

constexpr int32_t kAny = -99;
constexpr int32_t kStay = -98;  // gameMode / modeVariant untouched

const ModeCase kModeCases[] = {
    // Cursor moves wrap on each page's own row count.
    {MMP_TOP, 1, K_UP, MMP_TOP, 3, SP_ACTIVE, kAny, kStay, kStay, kAny},
    {MMP_TOP, 3, K_DOWN, MMP_TOP, 1, SP_ACTIVE, kAny, kStay, kStay, kAny},
    {MMP_MISSION, 1, K_UP, MMP_MISSION, 4, SP_ACTIVE, kAny, kStay, kStay, kAny},
    {MMP_SURVIVAL, 5, K_DOWN, MMP_SURVIVAL, 1, SP_ACTIVE, kAny, kStay, kStay, kAny},
    {MMP_SURVIVAL, 4, K_DOWN, MMP_SURVIVAL, 5, SP_ACTIVE, kAny, kStay, kStay, kAny},
    // Page changes happen at once.
    {MMP_TOP, 1, K_SELECT, MMP_MISSION, 1, SP_ACTIVE, kAny, kStay, kStay, kAny},
    {MMP_TOP, 2, K_SELECT, MMP_SURVIVAL, 1, SP_ACTIVE, kAny, kStay, kStay, kAny},
    {MMP_MISSION, 4, K_SELECT, MMP_TOP, 1, SP_ACTIVE, kAny, kStay, kStay, kAny},
    {MMP_SURVIVAL, 5, K_SELECT, MMP_TOP, 1, SP_ACTIVE, kAny, kStay, kStay, kAny},
    {MMP_MISSION, 3, K_BACK, MMP_TOP, 1, SP_ACTIVE, kAny, kStay, kStay, kAny},
    {MMP_SURVIVAL, 2, K_BACK, MMP_TOP, 1, SP_ACTIVE, kAny, kStay, kStay, kAny},
    // The two modes of this edition.
    {MMP_MISSION, 1, K_SELECT, MMP_MISSION, 1, SP_FADE_OUT, GS_DIFFICULTY, GM_MISSION, 0, kAny},
    {MMP_SURVIVAL, 1, K_SELECT, MMP_SURVIVAL, 1, SP_FADE_OUT, GS_DIFFICULTY, GM_CLASSIC, 0, kAny},
    // Inert entries.
    {MMP_MISSION, 2, K_SELECT, MMP_MISSION, 2, SP_ACTIVE, kAny, kStay, kStay, kAny},
    {MMP_MISSION, 3, K_SELECT, MMP_MISSION, 3, SP_ACTIVE, kAny, kStay, kStay, kAny},
    {MMP_SURVIVAL, 2, K_SELECT, MMP_SURVIVAL, 2, SP_ACTIVE, kAny, kStay, kStay, kAny},
    {MMP_SURVIVAL, 3, K_SELECT, MMP_SURVIVAL, 3, SP_ACTIVE, kAny, kStay, kStay, kAny},
    {MMP_SURVIVAL, 4, K_SELECT, MMP_SURVIVAL, 4, SP_ACTIVE, kAny, kStay, kStay, kAny},
    // Back to the title from the top page.
    {MMP_TOP, 3, K_SELECT, MMP_TOP, 3, SP_FADE_OUT, GS_TITLE, kStay, kStay, kAny},
    {MMP_TOP, 2, K_BACK, MMP_TOP, 2, SP_FADE_OUT, GS_TITLE, kStay, kStay, kAny},
    // More info: the mode's page, inert rows included; nothing on the top page or a Back row.
    {MMP_SURVIVAL, 1, K_INFO, MMP_SURVIVAL, 1, SP_FADE_OUT, GS_HELP, kStay, kStay, 1},
    {MMP_SURVIVAL, 2, K_INFO, MMP_SURVIVAL, 2, SP_FADE_OUT, GS_HELP, kStay, kStay, 2},
    {MMP_SURVIVAL, 4, K_INFO, MMP_SURVIVAL, 4, SP_FADE_OUT, GS_HELP, kStay, kStay, 4},
    {MMP_MISSION, 3, K_INFO, MMP_MISSION, 3, SP_FADE_OUT, GS_HELP, kStay, kStay, 5},
    {MMP_MISSION, 4, K_INFO, MMP_MISSION, 4, SP_FADE_OUT, GS_HELP, kStay, kStay, 5},
    {MMP_SURVIVAL, 5, K_INFO, MMP_SURVIVAL, 5, SP_ACTIVE, kAny, kStay, kStay, kAny},
    {MMP_TOP, 1, K_INFO, MMP_TOP, 1, SP_ACTIVE, kAny, kStay, kStay, kAny},
};

TEST_F(ModeMenuTest, OneActionOnEachPageAndRow) {
  for (const ModeCase& c : kModeCases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " row " << c.cursor << " key " << c.key);
    SetUp();
    openAt(c.page, c.cursor);
    gameMode = GM_ENHANCED;
    modeVariant = 1;
    helpPage = 6;
    levelSelectStart = 1;
    pressAndStep(keyOf(c.key), modeMenuFrame);
    EXPECT_EQ(modeMenuPage, c.page2);
    EXPECT_EQ(menuCursor, c.cursor2);
    EXPECT_EQ(screenPhase, c.phase);
    EXPECT_EQ(gameState, GS_MODE_SELECT);
    if (c.next != kAny) {
      EXPECT_EQ(nextGameState, c.next);
    }
    EXPECT_EQ(gameMode, c.mode == kStay ? GM_ENHANCED : c.mode);
    EXPECT_EQ(modeVariant, c.variant == kStay ? 1 : c.variant);
    EXPECT_EQ(helpPage, c.helpPage == kAny ? 6 : c.helpPage);
    EXPECT_EQ(helpThenModeMenu, c.helpPage == kAny ? 0 : 1);
    // Select always plays the selection sound and clears the level-select start;
    // the cursor sound only on a move; back and more info are silent.
    EXPECT_EQ(soundRequested(SND_MENU_BLIP), c.key == K_SELECT);
    EXPECT_EQ(soundRequested(SND_MENU_BLIP2), c.key == K_UP || c.key == K_DOWN);
    EXPECT_EQ(levelSelectStart, c.key == K_SELECT ? 0 : 1);
    EXPECT_EQ(keyDown[keyOf(c.key)], 0);
  }
}

TEST_F(ModeMenuTest, ReadsNoInputWhileFading) {
  openAt(MMP_SURVIVAL, 1);
  screenTimer = 5.0f;
  screenPhase = SP_FADE_IN;
  pressAndStep(VK_RETURN, modeMenuFrame);
  EXPECT_EQ(screenPhase, SP_FADE_IN);
  EXPECT_EQ(gameMode, GM_ENHANCED);
}

TEST_F(ModeMenuTest, ActionsOfOneFrameSeeWhatTheEarlierOnesLeft) {
  // Select opens the Survival page on row 1, then more info opens Classic A's page.
  openAt(MMP_TOP, 2);
  press(VK_RETURN);
  press('C');
  stepModeSelectScreen();
  EXPECT_EQ(modeMenuPage, MMP_SURVIVAL);
  EXPECT_EQ(helpPage, 1);
  EXPECT_EQ(nextGameState, GS_HELP);
}

TEST_F(ModeMenuTest, FirstChoiceOfClassicAShowsItsHelpThenTheDifficultyMenu) {
  openAt(MMP_SURVIVAL, 1);
  pressAndStep(VK_RETURN, modeMenuFrame);
  const int frames = finishFadeOut(modeMenuFrame);
  EXPECT_EQ(frames, 11);  // the timer passes 30 on the eleventh unit
  EXPECT_EQ(gameState, GS_HELP);
  EXPECT_EQ(nextGameState, GS_HELP);
  EXPECT_EQ(helpPage, 1);
  EXPECT_EQ(helpThenDifficulty, 1);
  EXPECT_EQ(unlockProgress[GM_CLASSIC - 1], 0);
  EXPECT_EQ(screenPhase, SP_FADE_IN);
  EXPECT_EQ(screenTimer, 0.0f);

  // Leaving the page, by back as by select, goes on to the difficulty menu.
  makeActive();
  pressAndStep(VK_ESCAPE, helpFrame);
  finishFadeOut(helpFrame);
  EXPECT_EQ(gameState, GS_DIFFICULTY);
  EXPECT_EQ(menuCursor, 1);
  EXPECT_EQ(helpThenDifficulty, 0);
  EXPECT_EQ(gameMode, GM_CLASSIC);

  // The second time the menu goes straight to the difficulty menu.
  openAt(MMP_SURVIVAL, 1);
  pressAndStep(VK_RETURN, modeMenuFrame);
  finishFadeOut(modeMenuFrame);
  EXPECT_EQ(gameState, GS_DIFFICULTY);
  EXPECT_EQ(menuCursor, 1);
  EXPECT_EQ(helpThenDifficulty, 0);
  EXPECT_EQ(unlockProgress[GM_CLASSIC - 1], 0);
}

TEST_F(ModeMenuTest, FirstChoiceOfCampaignShowsTheMissionPage) {
  openAt(MMP_MISSION, 1);
  pressAndStep(VK_RETURN, modeMenuFrame);
  finishFadeOut(modeMenuFrame);
  EXPECT_EQ(gameState, GS_HELP);
  EXPECT_EQ(helpPage, 5);
  EXPECT_EQ(unlockProgress[GM_MISSION - 1], 1);
  EXPECT_EQ(unlockProgress[GM_CLASSIC - 1], -1);

  // Progress raised by beaten difficulties is not a first visit.
  unlockProgress[GM_MISSION - 1] = 2;
  openAt(MMP_MISSION, 1);
  pressAndStep(VK_RETURN, modeMenuFrame);
  finishFadeOut(modeMenuFrame);
  EXPECT_EQ(gameState, GS_DIFFICULTY);
  EXPECT_EQ(unlockProgress[GM_MISSION - 1], 2);
}

TEST_F(ModeMenuTest, MoreInfoReturnsToTheSameRowAndKeepsTheFirstVisitHelp) {
  openAt(MMP_SURVIVAL, 2);
  pressAndStep('C', modeMenuFrame);
  finishFadeOut(modeMenuFrame);
  EXPECT_EQ(gameState, GS_HELP);
  EXPECT_EQ(helpPage, 2);
  EXPECT_EQ(menuCursor, 2);

  // Back on a more-info page still returns to the mode menu, not to the title.
  makeActive();
  pressAndStep(VK_ESCAPE, helpFrame);
  finishFadeOut(helpFrame);
  EXPECT_EQ(gameState, GS_MODE_SELECT);
  EXPECT_EQ(modeMenuPage, MMP_SURVIVAL);
  EXPECT_EQ(menuCursor, 2);
  EXPECT_EQ(helpThenModeMenu, 0);

  // More info on Classic A does not use up its first-visit help.
  openAt(MMP_SURVIVAL, 1);
  pressAndStep('C', modeMenuFrame);
  finishFadeOut(modeMenuFrame);
  EXPECT_EQ(unlockProgress[GM_CLASSIC - 1], -1);
  EXPECT_EQ(helpThenDifficulty, 0);
}

TEST_F(ModeMenuTest, BackToTheTitleLandsOnTheRowItCameFrom) {
  for (int32_t players : {1, 2}) {
    SetUp();
    playerCount = players;
    openAt(MMP_TOP, 1);
    pressAndStep(VK_ESCAPE, modeMenuFrame);
    finishFadeOut(modeMenuFrame);
    EXPECT_EQ(gameState, GS_TITLE);
    EXPECT_EQ(menuCursor, players);
    EXPECT_EQ(screenPhase, SP_FADE_IN);
  }
}

TEST_F(ModeMenuTest, BoundKeysAndPadFlagsActToo) {
  openAt(MMP_TOP, 1);
  pressAndStep('Z', modeMenuFrame);  // bound Fire1 selects
  EXPECT_EQ(modeMenuPage, MMP_MISSION);
  EXPECT_EQ(keyDown['Z'], 0);
  playerControls[0].fire2 = true;  // player 1's pad backs out
  stepModeSelectScreen();
  EXPECT_EQ(modeMenuPage, MMP_TOP);
}

}  // namespace
