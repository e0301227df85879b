/*
 * Checks how the help pages follow one another: Select turns the page, Back returns to the title,
 * and page 7 ends the program. A key only starts a fade out; helpPage or gameState changes once
 * the fade has run through.
 */
#include "menu_flow.h"

namespace {

class HelpTest : public MenuFlowTest {
 protected:
  // The title's "Help": page 1, handed over with nextGameState GS_HELP.
  static void openFromTitle(int32_t page) {
    enter(GS_HELP, 1);
    helpPage = page;
  }
  static void leaveWith(int key) {
    // Each page turn ends in a fade in, so the screen is made active again before the next key.
    makeActive();
    pressAndStep(key, helpFrame);
    finishFadeOut(helpFrame);
  }
};

TEST_F(HelpTest, SelectStepsThroughThePagesAndPageSixReturnsToTheTitle) {
  openFromTitle(1);
  for (int32_t page = 2; page <= 6; ++page) {
    leaveWith(VK_RETURN);
    EXPECT_EQ(gameState, GS_HELP);
    EXPECT_EQ(helpPage, page);
    EXPECT_EQ(screenPhase, SP_FADE_IN);
    EXPECT_TRUE(soundRequested(SND_MENU_BLIP));
    clearSounds();
  }
  leaveWith(VK_RETURN);
  EXPECT_EQ(gameState, GS_TITLE);
  EXPECT_EQ(nextGameState, GS_TITLE);
  EXPECT_EQ(menuCursor, 3);  // the title's "Help" row
  EXPECT_EQ(quitRequested, 0);
}

TEST_F(HelpTest, BackOnAnyPageReturnsToTheTitleSilently) {
  openFromTitle(3);
  leaveWith(VK_ESCAPE);
  EXPECT_EQ(gameState, GS_TITLE);
  EXPECT_EQ(menuCursor, 3);
  EXPECT_EQ(helpPage, 3);
  EXPECT_FALSE(soundRequested(SND_MENU_BLIP));
}

TEST_F(HelpTest, TheClosingPageEndsTheProgramWhenLeftEitherWay) {
  for (int key : {static_cast<int>(VK_RETURN), static_cast<int>(VK_ESCAPE), static_cast<int>('X')}) {
    SCOPED_TRACE(key);
    // A fresh start for each key, as the pass before left quitRequested at 1.
    SetUp();
    // The quit question switches to page 7 at once, leaving the state it came from.
    gameState = GS_HELP;
    nextGameState = GS_TITLE;
    helpPage = 7;
    leaveWith(key);
    EXPECT_EQ(quitRequested, 1);
    EXPECT_EQ(gameState, GS_TITLE);
  }
}

TEST_F(HelpTest, WaitsForItsFadeOut) {
  openFromTitle(2);
  makeActive();
  pressAndStep(VK_RETURN, helpFrame);
  for (int i = 0; i < 10; ++i) stepHelpScreen();
  EXPECT_EQ(screenPhase, SP_FADE_OUT);  // 30 reached, not passed
  // The eleventh step after the press passes the limit and turns the page.
  stepHelpScreen();
  EXPECT_EQ(helpPage, 3);
}

}  // namespace
