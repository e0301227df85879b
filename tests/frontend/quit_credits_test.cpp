/*
 * Steps the quit question and the credits frame by frame and checks which screen follows, on which
 * row, and after how many frames. The screen to go back to travels in nextGameState for the quit
 * question, while demoEnded decides where the credits lead. A test makes the screen active,
 * presses a key, runs one step to start the fade-out, then counts the steps until gameState
 * changes.
 */
#include "frontend/quit_credits.h"

#include "frontend/game_over.h"
#include "frontend/help.h"
#include "frontend/high_score_screen.h"
#include "frontend/stage_clear.h"
#include "tests/frontend/screen_fixture.h"

namespace {

class QuitCreditsTest : public ScreenTest {
 protected:
  // Row 1 is "No", so Enter alone declines and Down then Enter accepts.
  void openQuit(int32_t from) {
    gameState = GS_QUIT_CONFIRM;
    nextGameState = from;
    makeActive();
    menuCursor = 1;
  }
  // Counts from 1, and does not include the step that took the key. It gives -1 when the state
  // outlasts the limit, which no expected count can match.
  static int framesUntilLeaving(int32_t state, ScreenView (*step)(), int limit = 80) {
    for (int i = 1; i <= limit; ++i) {
      step();
      if (gameState != state) return i;
    }
    return -1;
  }
};

TEST_F(QuitCreditsTest, NoReturnsToTheCallerWithItsQuitRow) {
  struct Case {
    int32_t from;
    int key;  // Enter chooses "No", Escape goes back
    bool covered;
    int frames;
    int32_t row;
  };
  // The frame count follows the caller: 11 back to the title, 31 to the pause or the game over.
  // The covering transition also needs Enter, so Escape to the pause takes 31 frames without one.
  const Case cases[] = {
      {GS_TITLE, VK_RETURN, false, 11, 7},    {GS_TITLE, VK_ESCAPE, false, 11, 7},
      {GS_PAUSED, VK_RETURN, true, 31, 3},    {GS_PAUSED, VK_ESCAPE, false, 31, 3},
      {GS_GAME_OVER, VK_RETURN, true, 31, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from * 10 + c.key);
    // Runs the fixture's setup again, so that no key, sound or transition of the previous case
    // carries over.
    SetUp();
    openQuit(c.from);
    press(c.key);
    stepQuitScreen();
    EXPECT_EQ(screenPhase, SP_FADE_OUT);
    EXPECT_EQ(soundRequested(SND_MENU_BLIP), c.key == VK_RETURN);
    EXPECT_EQ(transitionOut == 1 && transitionIn == 1, c.covered);
    if (c.covered) {
      EXPECT_EQ(transitionInTime, 30.0f);
    }
    EXPECT_EQ(framesUntilLeaving(GS_QUIT_CONFIRM, stepQuitScreen), c.frames);
    EXPECT_EQ(gameState, c.from);
    EXPECT_EQ(menuCursor, c.row);
    EXPECT_EQ(screenTimer, 0.0f);
    EXPECT_EQ(screenPhase, SP_FADE_IN);
  }
}

TEST_F(QuitCreditsTest, YesShowsTheClosingHelpPageAtOnce) {
  openQuit(GS_TITLE);
  // Both keys go down before a single step, so the cursor must move to "Yes" before the selection
  // is read.
  press(VK_DOWN);
  press(VK_RETURN);
  stepQuitScreen();
  EXPECT_TRUE(soundRequested(SND_MENU_BLIP2));
  EXPECT_TRUE(soundRequested(SND_MENU_BLIP));
  EXPECT_EQ(gameState, GS_HELP);
  EXPECT_EQ(helpPage, 7);
  EXPECT_EQ(screenTimer, 0.0f);
  EXPECT_EQ(screenPhase, SP_FADE_IN);
  EXPECT_EQ(nextGameState, GS_TITLE);
}

TEST_F(QuitCreditsTest, SelectWhileFadingInDoesNothing) {
  gameState = GS_QUIT_CONFIRM;
  // Late enough that one step finishes the fade-in without reading input, and the second finds the
  // key still down and takes it.
  screenTimer = 19.5f;
  press(VK_RETURN);
  stepQuitScreen();
  EXPECT_EQ(screenPhase, SP_FADE_IN);
  EXPECT_EQ(keyDown[VK_RETURN], 1) << "left for the first active frame";
  stepQuitScreen();
  EXPECT_EQ(screenPhase, SP_FADE_OUT);
}

TEST_F(QuitCreditsTest, CreditsReturnToTheTitleOnCredits) {
  gameState = GS_CREDITS;
  makeActive();
  demoEnded = 0;  // not at the end of a run
  // Fire1 is moved to another key to show that the binding is honoured; one step consumes both it
  // and Escape.
  keyBindings[KA_FIRE1] = 'A';
  press(VK_ESCAPE);
  press('A');
  stepCreditsScreen();
  EXPECT_EQ(keyDown[VK_ESCAPE], 0);
  EXPECT_EQ(keyDown['A'], 0);
  EXPECT_TRUE(soundRequested(SND_MENU_BLIP));
  EXPECT_EQ(framesUntilLeaving(GS_CREDITS, stepCreditsScreen), 11);
  EXPECT_EQ(gameState, GS_TITLE);
  EXPECT_EQ(menuCursor, 6);
  EXPECT_EQ(screenPhase, SP_FADE_IN);
}

TEST_F(QuitCreditsTest, CreditsAtTheEndOfARunLeadToTheGameOver) {
  gameState = GS_CREDITS;
  makeActive();
  demoEnded = 1;
  // These values differ from what the game over starts with, so the checks below prove that
  // leaving the credits sets them up: the pulse goes from 0.8 to 0.25 and both entry flags from 0
  // to 1.
  gameOverPulse = 0.8f;
  scoreInsertPending = 0;
  initialsEntryActive = 0;
  menuCursor = 4;
  playerControls[0].fire1 = true;
  stepCreditsScreen();
  playerControls[0].fire1 = false;
  // Drops the sounds of the press, so the music found later was requested while leaving.
  clearSounds();
  EXPECT_EQ(framesUntilLeaving(GS_CREDITS, stepCreditsScreen), 11);
  EXPECT_EQ(gameState, GS_GAME_OVER);
  EXPECT_EQ(gameOverPulse, 0.25f);
  EXPECT_EQ(scoreInsertPending, 1);
  EXPECT_EQ(initialsEntryActive, 1);
  EXPECT_TRUE(soundRequested(SND_MUSIC_GAME_OVER_THEME));
  EXPECT_EQ(menuCursor, 1);
  EXPECT_EQ(demoEnded, 0);
}

TEST_F(QuitCreditsTest, CreditsLinesRunDownThePageInsideTheArea) {
  // Starting from 1 also holds the first line below the top edge; each later one must lie strictly
  // lower, down to 0.1.
  float last = 1.0f;
  for (int i = 0; i < creditsLineCount; ++i) {
    EXPECT_LT(creditsLines[i].v, last);
    EXPECT_GE(creditsLines[i].v, 0.1f);
    last = creditsLines[i].v;
  }
}

}  // namespace
