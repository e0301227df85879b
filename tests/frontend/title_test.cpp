/*
 * Follows the title from its prompt through the main menu to the other screens, and through the
 * demo that runs when nobody plays. A screenTimer of -1 marks the prompt stage, and values from 0
 * up belong to the menu and its fades. Two counters run apart from each other: the menu's idle
 * time leads back to the prompt, and attractTimer leads from the prompt to the demo and back. A
 * frame is one unit long, so the frame counts in the tests are also times.
 */
#include "frontend/title.h"

#include "frontend/help.h"
#include "frontend/mode_menu.h"
#include "frontend/quit_credits.h"
#include "platform/frame_clock.h"
#include "render/environment.h"
#include "render/scroller.h"
#include "tests/frontend/screen_fixture.h"
#include "world/game_setup.h"
#include "world/players.h"

namespace {

class TitleTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    screenTimer = -1.0f;
    screenPhase = SP_PRESS_FIRE;
    pressFireBlink = 0.0f;
    pressFireRising = 1;
    titleMenuIdle = 0.0f;
    attractTimer = 0.0f;
    attractStep = 0;
    scoreCategory = 0;
    frameDelta = 1.0f;
    // The players are created once and kept for the later tests; starting the demo places their
    // ships.
    if (!playerMng.players) initPlayerMng();
  }

  // The main menu, shown and waiting for input.
  void openMainMenu() {
    press(VK_RETURN);
    stepTitleScreen();
    // More frames than the fade-in needs, so the menu is sure to be active. The prompt's own sound
    // is then cleared, so tests hear only what they cause.
    for (int i = 0; i < 25; ++i) stepTitleScreen();
    ASSERT_EQ(screenPhase, SP_ACTIVE);
    clearSounds();
  }

  // One frame of whichever of our screens gameState names.
  static void frame() {
    // A state not listed here does nothing, so a test can step on across a change of screen
    // without running a screen it does not cover.
    switch (gameState) {
      case GS_TITLE: stepTitleScreen(); break;
      case GS_QUIT_CONFIRM: stepQuitScreen(); break;
      case GS_CREDITS: stepCreditsScreen(); break;
      default: break;
    }
  }

  // Counts from 1, so the result includes the frame that changed the state. It is -1 if the limit
  // is reached first.
  static int framesUntilLeaving(int32_t state, int limit) {
    for (int i = 1; i <= limit; ++i) {
      frame();
      if (gameState != state) return i;
    }
    return -1;
  }

  // The demo's own frames, with the transition stepped after it as the update pass does.
  static void demoFrame() {
    // The order matters for the counts: a cover the demo starts is already moved on once when the
    // test looks at it.
    updateAttractDemo();
    updateScreenTransition(frameDelta);
  }
};

TEST_F(TitleTest, PromptBlinksOverAboutFortyUnits) {
  TitleView view{};
  for (int i = 0; i < 10; ++i) view = stepTitleScreen();
  EXPECT_TRUE(view.prompt);
  EXPECT_FALSE(view.menu);
  EXPECT_FALSE(view.panel);
  // Ten frames give half of 255, cut to 127, so a step is one twentieth. Twenty frames up and
  // twenty down make the full blink.
  EXPECT_EQ(view.promptAlpha, 127);
  for (int i = 0; i < 10; ++i) view = stepTitleScreen();
  EXPECT_EQ(view.promptAlpha, 255);
  view = stepTitleScreen();
  EXPECT_EQ(pressFireRising, 0);
  for (int i = 0; i < 19; ++i) view = stepTitleScreen();
  EXPECT_EQ(view.promptAlpha, 0);
  view = stepTitleScreen();
  EXPECT_EQ(pressFireRising, 1);
  EXPECT_EQ(screenTimer, -1.0f) << "the prompt stage never runs the fade timer";
}

TEST_F(TitleTest, FireAcceptsThePromptAndTheMenuFadesInTheSameFrame) {
  press(VK_ESCAPE);
  stepTitleScreen();
  EXPECT_EQ(screenPhase, SP_PRESS_FIRE) << "Escape does nothing at the prompt";
  // Any row but the first, to show that accepting the prompt puts the cursor back on row 1.
  menuCursor = 4;
  playerControls[0].fire1 = true;
  const TitleView view = stepTitleScreen();
  EXPECT_TRUE(soundRequested(SND_MENU_SELECT));
  EXPECT_EQ(screenPhase, SP_FADE_IN);
  // The timer goes from -1 to 0 and then takes this frame's unit. One of 20 units gives an alpha
  // of 255 / 20 = 12.75, cut to 12.
  EXPECT_EQ(screenTimer, 1.0f);
  EXPECT_EQ(menuCursor, 1);
  EXPECT_TRUE(view.menu);
  EXPECT_TRUE(view.panel);
  EXPECT_EQ(view.menuAlpha, 12);
}

TEST_F(TitleTest, EachRowLeadsToItsScreen) {
  struct Row {
    int32_t row;
    int32_t state;
  };
  const Row rows[] = {{1, GS_MODE_SELECT}, {2, GS_MULTIPLAYER_TYPE}, {3, GS_HELP}, {4, GS_HIGH_SCORES},
                      {5, GS_CONFIG},      {6, GS_CREDITS},          {7, GS_QUIT_CONFIRM}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    SetUp();
    // These zeros are values no row sets, so the checks below can tell that the row wrote them.
    playerCount = 0;
    modeMenuPage = 0;
    helpPage = 0;
    openMainMenu();
    menuCursor = r.row;
    press(VK_RETURN);
    stepTitleScreen();
    EXPECT_TRUE(soundRequested(SND_MENU_BLIP));
    EXPECT_EQ(screenPhase, SP_FADE_OUT);
    EXPECT_EQ(nextGameState, r.state);
    EXPECT_EQ(framesUntilLeaving(GS_TITLE, 20), 11) << "ten units of fade-out";
    EXPECT_EQ(gameState, r.state);
    EXPECT_EQ(screenTimer, 0.0f);
    EXPECT_EQ(screenPhase, SP_FADE_IN);
    EXPECT_EQ(menuCursor, 1);
    // The first two rows open the mode menu at its top page and differ in the player count, which
    // equals the row number.
    if (r.row <= 2) {
      EXPECT_EQ(modeMenuPage, MMP_TOP);
      EXPECT_EQ(playerCount, r.row);
    }
    if (r.row == 3) {
      EXPECT_EQ(helpPage, 1);
    }
    if (r.row == 7) {
      EXPECT_EQ(nextGameState, GS_TITLE) << "where the quit question returns";
    }
  }
}

TEST_F(TitleTest, BackReturnsToThePromptWithoutASound) {
  openMainMenu();
  // A count left from before would bring the demo on early, so going back to the prompt must clear
  // it.
  attractTimer = 500.0f;
  press('X');
  stepTitleScreen();
  EXPECT_EQ(screenPhase, SP_FADE_OUT);
  EXPECT_EQ(attractTimer, 0.0f);
  for (int i = 0; i < 11; ++i) stepTitleScreen();
  EXPECT_EQ(gameState, GS_TITLE);
  EXPECT_EQ(screenPhase, SP_PRESS_FIRE);
  EXPECT_EQ(screenTimer, -1.0f);
  EXPECT_FALSE(soundRequested(SND_MENU_BLIP));
  EXPECT_FALSE(soundRequested(SND_MENU_SELECT));
}

TEST_F(TitleTest, IdleMenuFallsBackToThePromptAfter1000Units) {
  openMainMenu();
  int frames = 0;
  while (screenPhase == SP_ACTIVE && frames < 2000) {
    if (frames == 300) {
      press(VK_DOWN);  // a move restarts the idle count
    }
    stepTitleScreen();
    ++frames;
  }
  // The move at frame 300 uses one frame and sets the count to zero. The count must then pass
  // 1000, which takes 1001 more: 300 + 1 + 1001.
  EXPECT_EQ(frames, 300 + 1002);
  for (int i = 0; i < 11; ++i) stepTitleScreen();
  EXPECT_EQ(screenPhase, SP_PRESS_FIRE);
}

TEST_F(TitleTest, PromptLeftAloneStartsTheDemoUnderTheCover) {
  screenTimer = 0.0f;  // the menu counts its own idle time, not the demo's
  updateTitleIdle();
  EXPECT_EQ(attractTimer, 0.0f);
  screenTimer = -1.0f;
  int frames = 0;
  int32_t coverWhenSwitched = -1;
  while (gameState == GS_TITLE && frames < 1100) {
    updateTitleIdle();
    // With steps of one unit only the value 972 fits between these limits, so the cover is checked
    // in a single frame.
    if (attractTimer > 971.0f && attractTimer < 973.0f) {
      EXPECT_EQ(transitionOut, 1);
    }
    // Read before the transition is stepped, so it is the state of the cover at the moment of the
    // switch.
    if (gameState == GS_ATTRACT) coverWhenSwitched = transitionOut;
    updateScreenTransition(frameDelta);
    ++frames;
  }
  EXPECT_EQ(frames, 1001);
  EXPECT_EQ(coverWhenSwitched, 2) << "the switch happens behind the white";
  EXPECT_EQ(transitionIn, 3) << "and the demo world uncovers";
  EXPECT_EQ(gameState, GS_ATTRACT);
  EXPECT_EQ(level, 2);
  EXPECT_EQ(difficulty, DIFF_VETERAN);
  EXPECT_EQ(gameMode, GM_ENHANCED);
  EXPECT_EQ(scrollSpeed, 1.0f);
  EXPECT_EQ(scrollingScenery, 0);
  EXPECT_EQ(playerMng.players[0].x, -20.0f) << "the ships wait left of the play area";
  EXPECT_EQ(playerMng.players[1].x, -20.0f);
  EXPECT_EQ(attractTimer, 0.0f);
  EXPECT_EQ(attractStep, 0);
}

TEST_F(TitleTest, DemoShowsThreeTablesAndReturnsAt2000) {
  gameState = GS_ATTRACT;
  struct Change {
    int frame;
    int32_t step;
  };
  std::vector<Change> changes;
  std::vector<int32_t> categories;
  int32_t last = attractStep;
  // The demo moves on from the category it finds, so starting at 13 makes 14 its first table.
  scoreCategory = 13;
  int frames = 0;
  while (gameState == GS_ATTRACT && frames < 2100) {
    demoFrame();
    ++frames;
    if (frames == 1971) {
      EXPECT_EQ(transitionOut, 2) << "the cover starts after 1970";
    }
    if (attractStep != last) {
      changes.push_back({frames, attractStep});
      // Odd steps bring a table in and even ones fade it out. The category is noted only on odd
      // steps, which gives one entry per table.
      if (attractStep % 2) {
        categories.push_back(scoreCategory);
        EXPECT_EQ(screenTimer, 100.0f);
        EXPECT_EQ(screenPhase, SP_FADE_IN);
      } else {
        EXPECT_EQ(screenPhase, SP_FADE_OUT);
      }
      last = attractStep;
    }
  }
  const std::vector<int> expectedFrames = {200, 700, 710, 1230, 1240, 1780};
  ASSERT_EQ(changes.size(), expectedFrames.size());
  for (size_t i = 0; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].frame, expectedFrames[i]);
    EXPECT_EQ(changes[i].step, static_cast<int32_t>(i + 1));
  }
  EXPECT_EQ(categories, (std::vector<int32_t>{14, 16, 17})) << "category 15 is never shown";
  EXPECT_EQ(frames, 2001);
  EXPECT_EQ(gameState, GS_TITLE);
  EXPECT_EQ(screenPhase, SP_PRESS_FIRE);
  EXPECT_EQ(screenTimer, -1.0f);
  EXPECT_EQ(attractTimer, 0.0f);
}

TEST_F(TitleTest, ButtonEndsTheDemo29UnitsLaterAndIsIgnoredUnderTheCover) {
  gameState = GS_ATTRACT;
  attractTimer = 499.0f;
  attractStep = 1;
  press(VK_RETURN);
  demoFrame();
  // The press moves the timer to 1970, where the closing cover begins, and the frame adds its
  // unit.
  EXPECT_EQ(attractTimer, 1971.0f);
  EXPECT_EQ(keyDown[VK_RETURN], 0);
  EXPECT_EQ(attractStep, 2) << "a press moves the tables on";
  press(VK_ESCAPE);
  demoFrame();
  EXPECT_EQ(attractTimer, 1972.0f) << "the cover is running: the press is ignored";
  EXPECT_EQ(keyDown[VK_ESCAPE], 1);
  keyDown[VK_ESCAPE] = 0;
  // Two demo frames have already run above. The timer stood at 1971 after the first and must pass
  // 2000, so the demo ends on frame 1 + 30 = 31.
  int frames = 2;
  while (gameState == GS_ATTRACT && frames < 100) demoFrame(), ++frames;
  EXPECT_EQ(frames, 31);
}

TEST_F(TitleTest, ButtonHeldWhenTheDemoEndsIsLeftToThePrompt) {
  gameState = GS_ATTRACT;
  // The next unit takes the timer past 2000, so the demo ends in the same frame as the press.
  attractTimer = 2000.0f;
  attractStep = 6;
  press(VK_RETURN);
  demoFrame();
  EXPECT_EQ(gameState, GS_TITLE);
  EXPECT_EQ(attractTimer, 0.0f);
  // The demo leaves the key down when it ends by itself, and the prompt can still use it.
  EXPECT_EQ(keyDown[VK_RETURN], 1);
  updateTitleIdle();
  EXPECT_EQ(gameState, GS_TITLE) << "no second demo at once";
  stepTitleScreen();
  EXPECT_EQ(screenPhase, SP_FADE_IN) << "the prompt takes the press";
}

TEST_F(TitleTest, QuitThenNoComesBackToTheMenuOnQuit) {
  openMainMenu();
  menuCursor = 7;
  press(VK_RETURN);
  stepTitleScreen();
  ASSERT_GT(framesUntilLeaving(GS_TITLE, 20), 0);
  ASSERT_EQ(gameState, GS_QUIT_CONFIRM);
  // Enough frames for the question to fade in; a press before it is active would not test the
  // choice.
  for (int i = 0; i < 22; ++i) frame();
  ASSERT_EQ(screenPhase, SP_ACTIVE);
  EXPECT_EQ(menuCursor, 1);
  press(VK_RETURN);  // "No"
  EXPECT_EQ(framesUntilLeaving(GS_QUIT_CONFIRM, 40), 1 + 11) << "the choice, then ten units of fade-out";
  EXPECT_EQ(gameState, GS_TITLE);
  // Row 7 is the quit row, so answering "No" returns the player to the row that was chosen, not to
  // the top.
  EXPECT_EQ(menuCursor, 7);
  EXPECT_EQ(screenPhase, SP_FADE_IN);
  EXPECT_EQ(transitionOut, 0);
}

}  // namespace
