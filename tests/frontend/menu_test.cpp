/*
 * Checks the fade timer and the input rules that menu screens share, by setting the global screen
 * state and stepping it by hand. One timer drives alpha, panel fade and phase, so the fade tests
 * compare these together at chosen frames. The input tests put a press into keyDown or
 * playerControls, ask for the action, and then look at what is left of the press.
 */
#include "frontend/menu.h"

#include "tests/frontend/screen_fixture.h"

namespace {

using MenuPatternTest = ScreenTest;

struct FadeFrame {
  int frame;  // frames stepped with screenDelta 1, counted from the screen's entry
  float timer;
  int32_t alpha;
  float panel;
  int32_t phase;
};

// The timer moves first, so the alpha worked out after it belongs to the same frame.
void stepFrame() {
  stepScreenFade();
  updateScreenAlpha();
}

TEST_F(MenuPatternTest, FadeInHoldsAt20ThenFadeOutRunsTenUnits) {
  // Alpha is the timer's share of 20 units, cut to a whole number: 255 * 10 / 20 = 127.5 gives
  // 127. The panel loses 0.035 a unit, so frame 10 has 1.0 - 9 * 0.035 = 0.685. The timer reaches
  // 21 before the phase changes, then is held at 20.
  const FadeFrame fadeIn[] = {
      {1, 1.0f, 12, 1.0f, SP_FADE_IN},     {10, 10.0f, 127, 0.685f, SP_FADE_IN},
      {20, 20.0f, 255, 0.335f, SP_FADE_IN}, {21, 21.0f, 255, 0.3f, SP_FADE_IN},
      {22, 20.0f, 255, 0.3f, SP_ACTIVE},    {40, 20.0f, 255, 0.3f, SP_ACTIVE},
  };
  int done = 0;
  for (const FadeFrame& f : fadeIn) {
    while (done < f.frame) stepFrame(), ++done;
    SCOPED_TRACE(f.frame);
    EXPECT_NEAR(screenTimer, f.timer, 1e-4f);
    EXPECT_EQ(screenAlpha, f.alpha);
    EXPECT_NEAR(panelFade, f.panel, 1e-4f);
    EXPECT_EQ(screenPhase, f.phase);
  }

  leaveScreen(GS_CREDITS);
  // The timer runs on from the held 20: at 21 alpha is 255 * (30 - 21) / 10 = 229.5, cut to 229,
  // and the panel has lost 0.03 of its 0.3.
  const FadeFrame fadeOut[] = {
      {1, 21.0f, 229, 0.27f, SP_FADE_OUT},
      {5, 25.0f, 127, 0.15f, SP_FADE_OUT},
      {10, 30.0f, 0, 0.0f, SP_FADE_OUT},
      {11, 31.0f, 0, -0.03f, SP_FADE_OUT},
  };
  done = 0;
  for (const FadeFrame& f : fadeOut) {
    while (done < f.frame) {
      // Asked before each step, so at timer 30, already black, the fade-out still counts as
      // running; it is done at 31.
      EXPECT_FALSE(screenFadeOutDone());
      stepFrame(), ++done;
    }
    SCOPED_TRACE(f.frame);
    EXPECT_NEAR(screenTimer, f.timer, 1e-4f);
    EXPECT_EQ(screenAlpha, f.alpha);
    EXPECT_NEAR(panelFade, f.panel, 1e-4f);
  }
  EXPECT_TRUE(screenFadeOutDone());
  EXPECT_FALSE(screenFadeOutDone(kFadeOutCoveredEnd));
  EXPECT_EQ(nextGameState, GS_CREDITS);

  handOverScreen(GS_CREDITS, 1);
  EXPECT_EQ(gameState, GS_CREDITS);
  EXPECT_EQ(screenTimer, 0.0f);
  EXPECT_EQ(screenPhase, SP_FADE_IN);
}

TEST_F(MenuPatternTest, ScreenWaitingForTheCoverStaysFadedFrom30To50) {
  makeActive();
  leaveScreen(GS_PAUSED);
  // Ten steps take the timer from 20 to 30 and the next twenty to 50; the step to 51 is the first
  // past the later limit.
  for (int i = 0; i < 10; ++i) stepFrame();
  for (int i = 0; i < 20; ++i) {
    stepFrame();
    EXPECT_EQ(screenAlpha, 0);
    EXPECT_LE(panelFade, 0.0f);
    EXPECT_FALSE(screenFadeOutDone(kFadeOutCoveredEnd));
  }
  stepFrame();
  EXPECT_TRUE(screenFadeOutDone(kFadeOutCoveredEnd));
}

TEST_F(MenuPatternTest, LongFramesCannotSkipTheEndOfTheFadeIn) {
  screenDelta = 3.0f;
  screenTimer = 18.0f;
  stepFrame();
  EXPECT_EQ(screenTimer, 21.0f);
  EXPECT_EQ(screenAlpha, 255);
  EXPECT_EQ(screenPhase, SP_FADE_IN);
  // The phase changes one step after the timer passes 20, however long the frame, so full alpha is
  // shown first.
  stepFrame();
  EXPECT_EQ(screenTimer, 20.0f);
  EXPECT_EQ(screenPhase, SP_ACTIVE);
}

struct CursorCase {
  int rows;
  int32_t from;
  int key;
  int32_t to;
};

TEST_F(MenuPatternTest, CursorWrapsAndPlaysTheCursorSound) {
  const CursorCase cases[] = {
      {7, 1, VK_UP, 7}, {7, 7, VK_DOWN, 1}, {7, 3, VK_UP, 2}, {7, 3, VK_DOWN, 4}, {2, 2, VK_DOWN, 1}, {2, 1, VK_UP, 2},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.from);
    clearSounds();
    menuCursor = c.from;
    press(c.key);
    EXPECT_TRUE(moveMenuCursor(c.rows));
    EXPECT_EQ(menuCursor, c.to);
    EXPECT_TRUE(soundRequested(SND_MENU_BLIP2));
    EXPECT_EQ(keyDown[c.key], 0);
  }
  clearSounds();
  EXPECT_FALSE(moveMenuCursor(7));
  EXPECT_FALSE(soundRequested(SND_MENU_BLIP2));
}

TEST_F(MenuPatternTest, FixedBoundAndPadSourcesTogetherActOnce) {
  keyBindings[KA_DOWN] = 'S';
  press(VK_DOWN);
  press('S');
  playerControls[0].down = true;
  menuCursor = 1;
  moveMenuCursor(7);
  EXPECT_EQ(menuCursor, 2);
  // Both key bytes are used up by the one move; a byte left set would move the cursor again next
  // frame.
  EXPECT_EQ(keyDown[VK_DOWN], 0);
  EXPECT_EQ(keyDown['S'], 0);
  // The pad delivers one-frame pulses itself: its flag is left alone.
  EXPECT_TRUE(playerControls[0].down);
}

TEST_F(MenuPatternTest, EachSourceFiresOnItsOwn) {
  EXPECT_FALSE(menuActionFired(MA_SELECT));
  press(VK_RETURN);
  EXPECT_TRUE(menuActionFired(MA_SELECT));
  EXPECT_FALSE(menuActionFired(MA_SELECT)) << "the key byte is a press latch";
  press('Z');
  EXPECT_TRUE(menuActionFired(MA_SELECT));
  playerControls[0].fire2 = true;
  EXPECT_TRUE(menuActionFired(MA_BACK));
  // More info has no fixed key: Enter-like keys do not fire it.
  press(VK_RETURN);
  EXPECT_FALSE(menuActionFired(MA_MORE_INFO));
  press('C');
  EXPECT_TRUE(menuActionFired(MA_MORE_INFO));
  // Other players' records count only where a screen asks for them.
  playerControls[2].fire1 = true;
  // Asking for more info left the Return byte set; uncleared, it would fire select without the
  // third player's record.
  keyDown[VK_RETURN] = 0;
  EXPECT_FALSE(menuActionFired(MA_SELECT));
  EXPECT_TRUE(menuActionFired(MA_SELECT, 3));
}

}  // namespace
