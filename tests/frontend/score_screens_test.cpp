/*
 * Drives the front-end screens one frame at a time with no window or main loop: a test sets the
 * global state, marks a key down, calls a screen's step function and reads back the same globals.
 * The suites are aliases of one fixture, which runs them in a private folder, so the answer files
 * that uploads and score requests leave can be checked there. Most flows must first step through a
 * fade-in until the screen is active, press a key, then step on until gameState or screenTimer
 * shows the hand-over.
 */
#include "audio/sound.h"
#include "frontend/game_over.h"
#include "frontend/high_score_screen.h"
#include "frontend/leaderboard.h"
#include "frontend/leaderboard_screen.h"
#include "frontend/level_select.h"
#include "frontend/menu.h"
#include "frontend/online_name.h"
#include "frontend/transition.h"
#include "game/dispatch.h"
#include "net/state.h"
#include "platform/input.h"
#include "score_fixture.h"
#include "tests/input_reset.h"

namespace {

// The unnamed namespace keeps this class apart from the global ScreenTest of screen_fixture.h,
// which has a different base and would otherwise clash with it in one program.
class ScreenTest : public ScoreFolderTest {
 protected:
  void SetUp() override {
    ScoreFolderTest::SetUp();
    resetInput();
    netMode = NM_OFF;
    levelSelectStart = 0;
    // One step moves a screen's clock by one unit, so the loop counts below can be read as times.
    screenDelta = 1.0f;
    // With nothing configured, uploads and score requests only write the placeholder answer
    // "empty", which the tests look for.
    leaderboardConfig = {};
    transitionIn = transitionOut = 0;
  }
  void TearDown() override {
    // These globals outlive the test, and a leftover client mode or level-select run would hide
    // Game Over rows from a later one.
    netMode = NM_OFF;
    levelSelectStart = 0;
    ScoreFolderTest::TearDown();
  }
  // The key stays down until the stepped code clears it; nothing here releases it.
  static void press(int key) { keyDown[key] = 1; }
};

}  // namespace

TEST(RankTitle, ThresholdsAreExceededStrictly) {
  struct Case {
    float score;
    int32_t mode, diff;
    const char* title;
  };
  const Case cases[] = {
      {1750.0f, GM_CLASSIC, DIFF_VETERAN, "Space Pilot Veteran!"},  // not above 1750: the next row
      {1500.0f, GM_CLASSIC, DIFF_VETERAN, "Space Pilot Sniper!"},
      {1750.0f, GM_CLASSIC, DIFF_TRAINING, "Space Pilot 2nd Class"},
      {99999.0f, GM_CLASSIC, DIFF_TRAINING, "Space Pilot 2nd Class"},
      {4000.5f, GM_ENHANCED, DIFF_PILOT, "Eagle Eye!"},
      {4000.0f, GM_ENHANCED, DIFF_PILOT, "Space Pilot Elite!"},
      {2000.5f, GM_CLASSIC, DIFF_PILOT, "Eagle Eye!"},
      {1000.5f, GM_CLASSIC, DIFF_PILOT, "Space Pilot 1st Class"},
      {501.0f, GM_CLASSIC, DIFF_TRAINING, "Pilot in Training"},
      {500.0f, GM_ENHANCED, DIFF_TRAINING, "Newbie"},
      {251.0f, GM_CLASSIC, DIFF_VETERAN, "Trained Monkey"},
      {0.0f, GM_CLASSIC, DIFF_PILOT, "Newbie"},
  };
  for (const Case& c : cases) EXPECT_STREQ(rankTitle(c.score, c.mode, c.diff), c.title) << c.score;
}

using GameOverMenu = ScreenTest;

TEST_F(GameOverMenu, RowsAndCursorByKindOfRun) {
  // Counting through the rows relies on their values being consecutive from GO_VIEW_LEADERBOARD to
  // GO_QUIT.
  for (int32_t row = GO_VIEW_LEADERBOARD; row <= GO_QUIT; ++row) EXPECT_TRUE(gameOverRowShown(row));
  EXPECT_EQ(gameOverCursorUp(GO_VIEW_LEADERBOARD), GO_QUIT);
  EXPECT_EQ(gameOverCursorUp(GO_TRY_AGAIN), GO_UPLOAD_SCORE);
  EXPECT_EQ(gameOverCursorDown(GO_QUIT), GO_VIEW_LEADERBOARD);
  // A level-select run: no leaderboard rows, the cursor cycles over 1 to 3.
  levelSelectStart = 1;
  EXPECT_FALSE(gameOverRowShown(GO_UPLOAD_SCORE));
  EXPECT_TRUE(gameOverRowShown(GO_TRY_AGAIN));
  EXPECT_EQ(gameOverCursorUp(GO_TRY_AGAIN), GO_QUIT);
  EXPECT_EQ(gameOverCursorDown(GO_QUIT), GO_TRY_AGAIN);
  // A network client: only rows 2 and 3.
  levelSelectStart = 0;
  netMode = NM_CLIENT;
  EXPECT_FALSE(gameOverRowShown(GO_TRY_AGAIN));
  EXPECT_FALSE(gameOverRowShown(GO_VIEW_LEADERBOARD));
  EXPECT_TRUE(gameOverRowShown(GO_RETURN_TO_TITLE));
  EXPECT_EQ(gameOverCursorDown(GO_QUIT), GO_RETURN_TO_TITLE);
  // Try Again is hidden from a client, so a cursor left there is moved to Quit by the step itself,
  // with no key pressed.
  menuCursor = GO_TRY_AGAIN;
  stepGameOverMenu();
  EXPECT_EQ(menuCursor, GO_QUIT);
}

TEST_F(GameOverMenu, UploadNeedsANameAndRunsTheWait) {
  onlineNameLength = 0;
  scoreUploaded = 0;
  menuCursor = GO_UPLOAD_SCORE;
  // The fixture does not clear sound requests, so they are zeroed here to make the blip below come
  // from this step.
  for (auto& r : soundRequests) r = 0;
  press(VK_RETURN);
  stepGameOverMenu();
  EXPECT_EQ(scoreUploaded, 0);
  EXPECT_EQ(transitionIn, 0);
  EXPECT_EQ(soundRequests[soundRequestIndex(SND_MENU_BLIP)], 1);
  // No answer file shows that the refused upload stopped before any request was made.
  EXPECT_FALSE(std::filesystem::exists(kUploadAnswerFile));

  onlineNameLength = 1;
  onlineName[0] = 1;
  press('Z');  // the bound Fire1 key selects too
  stepGameOverMenu();
  EXPECT_EQ(scoreUploaded, 1);
  EXPECT_EQ(uploadPolling, 1);
  EXPECT_FLOAT_EQ(gameOverWaitTimer, 100.0f);
  EXPECT_EQ(readWholeFile(kUploadAnswerFile), "empty");  // not configured: no client, the placeholder
  // The press is used up, so one key press cannot select again on the next frame.
  EXPECT_EQ(keyDown['Z'], 0);
  // The wait starts at 100: after 99 steps 1 is left and the cursor has not moved, the 100th step
  // still reports waiting but moves it to Try Again, and the 101st reports that the wait is over.
  for (int i = 0; i < 99; ++i) EXPECT_TRUE(stepUploadWait(1.0f));
  EXPECT_EQ(menuCursor, GO_UPLOAD_SCORE);
  EXPECT_TRUE(stepUploadWait(1.0f));
  EXPECT_EQ(menuCursor, GO_TRY_AGAIN);
  EXPECT_FALSE(stepUploadWait(1.0f));
}

TEST_F(GameOverMenu, RowsThatOpenOtherScreens) {
  gameState = GS_GAME_OVER;
  menuCursor = GO_VIEW_LEADERBOARD;
  scoreCategory = 36;
  press(VK_RETURN);
  stepGameOverMenu();
  EXPECT_EQ(gameState, GS_WORLD_LEADERBOARD);
  // nextGameState carries the screen to come back to, as it does for the quit question below.
  EXPECT_EQ(nextGameState, GS_GAME_OVER);
  EXPECT_FLOAT_EQ(screenTimer, 0.0f);
  EXPECT_EQ(transitionIn, 1);
  EXPECT_EQ(readWholeFile(kScoresAnswerFile), "empty");

  gameState = GS_GAME_OVER;
  menuCursor = GO_SET_ONLINE_NAME;
  press(VK_RETURN);
  stepGameOverMenu();
  EXPECT_EQ(gameState, GS_ONLINE_NAME);
  EXPECT_EQ(menuCursor, 1);

  gameState = GS_GAME_OVER;
  menuCursor = GO_QUIT;
  press(VK_RETURN);
  stepGameOverMenu();
  EXPECT_EQ(gameState, GS_QUIT_CONFIRM);
  EXPECT_EQ(nextGameState, GS_GAME_OVER);
}

TEST_F(GameOverMenu, PulseWrapsOncePerHundredUnits) {
  gameOverPulse = 0.25f;
  for (int i = 0; i < 100; ++i) stepGameOverPulse(1.0f);
  EXPECT_NEAR(gameOverPulse, 0.25f, 1e-4f);
  // 0.25 + 80/100 = 1.05, which wraps to 0.05: the excess is kept rather than reset to zero.
  stepGameOverPulse(80.0f);
  EXPECT_NEAR(gameOverPulse, 0.05f, 1e-4f);
}

using OnlineNameScreen = ScreenTest;

TEST_F(OnlineNameScreen, TypedTextAndTheGrid) {
  gameState = GS_ONLINE_NAME;
  setOnlineNameFromText("Ace 7");
  ASSERT_EQ(onlineNameLength, 5);
  // Codes of A, c, e, the space and 7; c and e lie two apart, as in the alphabet.
  const int32_t ace[5] = {1, 40, 42, 37, 34};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(onlineName[i], ace[i]);
  // A character without a code is stored as 0 and still takes a place in the length.
  setOnlineNameFromText("a!b");
  EXPECT_EQ(onlineNameLength, 3);
  EXPECT_EQ(onlineName[1], 0);
  EXPECT_EQ(onlineName[3], 0);  // the old name is gone entirely
  setOnlineNameFromText("ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(onlineNameLength, 12);
  setOnlineNameFromText("");
  EXPECT_EQ(onlineNameLength, 12);
  // Typed text is taken only while the name screen is up, so the first letter stays the A from
  // before.
  gameState = GS_TITLE;
  setOnlineNameFromText("Other");
  EXPECT_EQ(onlineName[0], 1);

  selectOnlineNameCell(5);  // a thirteenth letter is ignored
  EXPECT_EQ(onlineNameLength, 12);
  selectOnlineNameCell(kNameCellBackspace);
  EXPECT_EQ(onlineNameLength, 11);
  EXPECT_EQ(onlineName[11], 0);
  onlineNameLength = 0;
  selectOnlineNameCell(kNameCellBackspace);
  EXPECT_EQ(onlineNameLength, 0);

  // The grid is nine cells wide: 20 goes up to 11 and 54 down to 63, while 55 + 9 = 64 is past the
  // last cell and lands on Done.
  EXPECT_EQ(onlineNameCursorUp(1), kNameCellDone);
  EXPECT_EQ(onlineNameCursorUp(20), 11);
  EXPECT_EQ(onlineNameCursorDown(kNameCellDone), 1);
  EXPECT_EQ(onlineNameCursorDown(55), kNameCellDone);
  EXPECT_EQ(onlineNameCursorDown(54), 63);
  EXPECT_EQ(onlineNameCursorRight(kNameCellDone), 1);
  EXPECT_EQ(onlineNameCursorLeft(1), kNameCellDone);
}

TEST_F(OnlineNameScreen, DoneReturnsToTheGameOverRow) {
  gameState = GS_ONLINE_NAME;
  nextGameState = GS_GAME_OVER;
  screenTimer = 0.0f;
  screenPhase = SP_FADE_IN;
  menuCursor = kNameCellDone;
  for (int i = 0; i < 22; ++i) stepOnlineNameScreen();
  ASSERT_EQ(screenPhase, SP_ACTIVE);
  press(VK_RETURN);
  stepOnlineNameScreen();
  EXPECT_EQ(screenPhase, SP_FADE_OUT);
  EXPECT_EQ(transitionOut, 1);
  EXPECT_EQ(transitionIn, 1);
  int frames = 0;
  // The cap of 100 frames makes a screen that never leaves fail the checks below instead of
  // hanging the test.
  while (gameState == GS_ONLINE_NAME && frames < 100) {
    stepOnlineNameScreen();
    ++frames;
  }
  EXPECT_EQ(gameState, GS_GAME_OVER);
  EXPECT_EQ(menuCursor, GO_SET_ONLINE_NAME);
  EXPECT_GE(frames, 29);  // waits for the transition: the timer passes 50
}

using LeaderboardScreen = ScreenTest;

// The same Escape takes about 30 frames towards Game Over, which waits for the transition, but
// about 10 towards the high scores.
TEST_F(LeaderboardScreen, FadeOutLengthByTarget) {
  for (const int32_t target : {GS_GAME_OVER, GS_HIGH_SCORES}) {
    gameState = GS_WORLD_LEADERBOARD;
    nextGameState = target;
    screenTimer = 0.0f;
    screenPhase = SP_FADE_IN;
    menuCursor = -2;
    for (int i = 0; i < 22; ++i) stepWorldLeaderboardScreen();
    ASSERT_EQ(screenPhase, SP_ACTIVE);
    press(VK_ESCAPE);
    stepWorldLeaderboardScreen();
    int frames = 0;
    while (gameState == GS_WORLD_LEADERBOARD && frames < 100) {
      stepWorldLeaderboardScreen();
      ++frames;
    }
    EXPECT_EQ(gameState, target);
    EXPECT_EQ(menuCursor, -2);
    EXPECT_NEAR(frames, target == GS_GAME_OVER ? 30 : 10, 1);
  }
}

using HighScoreScreenFlow = ScreenTest;

// The selector and the table share GS_HIGH_SCORES and are told apart by screenTimer: the table
// runs from 100 up, and going back restarts the selector's fade-in at 0.
TEST_F(HighScoreScreenFlow, SelectorToTableAndBack) {
  gameState = GS_HIGH_SCORES;
  gameMode = GM_MISSION;
  difficulty = DIFF_PILOT;
  turbo = 1;  // left over: shown as Mission Veteran's table
  screenTimer = 0.0f;
  screenPhase = SP_FADE_IN;
  menuCursor = 1;
  for (int i = 0; i < 22; ++i) stepHighScoreSelector();
  EXPECT_EQ(scoreCategory, 14);
  press(VK_RETURN);
  stepHighScoreSelector();
  for (int i = 0; i < 12 && screenTimer < 100.0f; ++i) stepHighScoreSelector();
  EXPECT_FLOAT_EQ(screenTimer, 100.0f);
  EXPECT_EQ(gameState, GS_HIGH_SCORES);
  for (int i = 0; i < 22; ++i) stepHighScoreTable();
  EXPECT_EQ(screenPhase, SP_ACTIVE);
  press(VK_ESCAPE);
  stepHighScoreTable();
  for (int i = 0; i < 12 && screenTimer >= 100.0f; ++i) stepHighScoreTable();
  EXPECT_FLOAT_EQ(screenTimer, 0.0f);
  EXPECT_EQ(screenPhase, SP_FADE_IN);

  // Row 4: the world leaderboard of this category, coming back here.
  for (int i = 0; i < 22; ++i) stepHighScoreSelector();
  menuCursor = 4;
  press(VK_RETURN);
  stepHighScoreSelector();
  // The scores are requested on the key press, before the fade-out has finished and the state
  // changes.
  EXPECT_EQ(readWholeFile(kScoresAnswerFile), "empty");
  for (int i = 0; i < 12 && gameState == GS_HIGH_SCORES; ++i) stepHighScoreSelector();
  EXPECT_EQ(gameState, GS_WORLD_LEADERBOARD);
  EXPECT_EQ(nextGameState, GS_HIGH_SCORES);
  EXPECT_EQ(menuCursor, 1);
  // TearDown does not restore turbo, so it is put back here for tests on other fixtures.
  turbo = 0;
}
