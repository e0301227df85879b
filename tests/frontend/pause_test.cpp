/*
 * Drives the pause screen one frame at a time and checks where each way in and each way out leads.
 * A test opens the pause through checkPauseRequest, or sets the globals by hand for the continue
 * prompt, then calls stepPauseScreen until the fade-in ends and input is read. Keys, pads and the
 * peer's netPhase go in through globals, and results are read back from gameState, the timers, the
 * sound requests and the returned PauseView. Each step advances time by one unit, because the play
 * fixture sets screenDelta to 1, so frame counts here equal timer units.
 */
#include "frontend/pause.h"

#include "core/objects.h"
#include "tests/frontend/play_fixture.h"
#include "world/cutscenes.h"
#include "world/powerups.h"

namespace {

class PauseTest : public PlayTest {
 protected:
  // PlayTest::SetUp calls this virtual method, so the two extra globals are cleared before each
  // test as well as between the cases of a loop.
  void resetPlay() override {
    PlayTest::resetPlay();
    quitArmTimer = 0.0f;
    levelCutsceneRequest = CR_NONE;
  }
  // The tests keep no pointer to the objects they create, so the lists are emptied here even when
  // a test stopped early.
  void TearDown() override {
    clearObjList(enemyMng.enemies, enemyMng.enemies);
    clearObjList(powerUps, powerUps);
    PlayTest::TearDown();
  }
  // Pauses from play and runs the fade-in until the menu reads input.
  void pauseAndWait() {
    // The cap of 30 frames makes a fade-in that never ends fail the assertion instead of hanging;
    // the fade-in itself needs about 20.
    keyDown['P'] = 1;
    checkPauseRequest();
    ASSERT_EQ(gameState, GS_PAUSED);
    for (int frame = 0; frame < 30 && screenPhase != SP_ACTIVE; ++frame) stepPauseScreen();
    ASSERT_EQ(screenPhase, SP_ACTIVE);
  }
  // The key is not released afterwards: it stays down unless the screen consumes it.
  PauseView frameWith(int key) {
    keyDown[key] = 1;
    return stepPauseScreen();
  }
};

// With no link, record 1 counts only in a two-player game. Over a link the remote player is record
// 2, and record 1 no longer pauses. NP_PAUSED has an effect only while a link is up.
TEST_F(PauseTest, PauseRequestSources) {
  struct Case {
    const char* what;
    int players;
    int32_t mode;
    int32_t phase;
    int key;
    int pad;  // the record whose pause flag is set, -1 none
    bool pauses;
  } cases[] = {
      {"bound pause key", 1, NM_OFF, NP_LOBBY, 'P', -1, true},
      {"Escape", 1, NM_OFF, NP_LOBBY, VK_ESCAPE, -1, true},
      {"player 1's button", 1, NM_OFF, NP_LOBBY, 0, 0, true},
      {"player 2's button, two players", 2, NM_OFF, NP_LOBBY, 0, 1, true},
      {"player 2's button, one player", 1, NM_OFF, NP_LOBBY, 0, 1, false},
      {"player 2's button over a link", 2, NM_SERVER, NP_STARTED, 0, 1, false},
      {"the remote player's button", 2, NM_SERVER, NP_STARTED, 0, 2, true},
      {"the peer paused", 2, NM_CLIENT, NP_PAUSED, 0, -1, true},
      {"a paused phase without a link", 1, NM_OFF, NP_PAUSED, 0, -1, false},
      {"nothing", 1, NM_OFF, NP_LOBBY, 0, -1, false},
  };
  for (const Case& c : cases) {
    resetPlay();
    playerCount = c.players;
    netMode = c.mode;
    netPhase = c.phase;
    if (c.key) keyDown[c.key] = 1;
    if (c.pad >= 0) playerControls[c.pad].pause = true;
    // Leftover values, so that the checks below prove the pause resets them: the cursor to 1, the
    // prompt and the timer to 0.
    menuCursor = 3;
    continuePrompt = 1;
    pauseTimer = 12.0f;
    checkPauseRequest();
    EXPECT_EQ(gameState == GS_PAUSED, c.pauses) << c.what;
    if (!c.pauses) continue;
    EXPECT_EQ(keyDown['P'] + keyDown[VK_ESCAPE], 0) << c.what;
    EXPECT_EQ(menuCursor, 1);
    EXPECT_EQ(continuePrompt, 0);
    EXPECT_FLOAT_EQ(pauseTimer, 0.0f);
  }
}

TEST_F(PauseTest, FadesInOnItsOwnTimerAndIgnoresInputMeanwhile) {
  screenTimer = 7.0f;  // left alone by the pause screen
  keyDown['P'] = 1;
  checkPauseRequest();
  // The request consumed the first press, so P goes down again to show that the fade-in ignores it
  // along with Down.
  keyDown['P'] = 1;
  keyDown[VK_DOWN] = 1;
  PauseView view = stepPauseScreen();
  EXPECT_EQ(view.screen.phase, SP_FADE_IN);
  EXPECT_FLOAT_EQ(view.screen.timer, 1.0f);
  EXPECT_EQ(menuCursor, 1) << "no input while fading in";
  EXPECT_EQ(screenPhase, SP_FADE_IN);
  for (int frame = 0; frame < 21; ++frame) view = stepPauseScreen();
  EXPECT_EQ(view.screen.phase, SP_ACTIVE);
  // 22 steps of one unit have run, yet the timer reads 20: it stops at the end of the fade-in.
  EXPECT_FLOAT_EQ(pauseTimer, 20.0f);
  EXPECT_EQ(view.screen.alpha, 255);
  EXPECT_FLOAT_EQ(screenTimer, 7.0f);
}

TEST_F(PauseTest, PauseKeyOrEscapeResumesAfterTheFadeOut) {
  for (int key : {static_cast<int>('P'), static_cast<int>(VK_ESCAPE)}) {
    resetPlay();
    pauseAndWait();
    frameWith(key);
    EXPECT_EQ(keyDown[key], 0);
    EXPECT_EQ(screenPhase, SP_FADE_OUT);
    int frames = 0;
    while (gameState == GS_PAUSED && frames < 50) {
      stepPauseScreen();
      ++frames;
    }
    EXPECT_EQ(frames, 10) << "ten units of fade-out";
    EXPECT_EQ(gameState, GS_PLAYING);
    EXPECT_EQ(screenPhase, SP_FADE_IN) << "play runs with the fade-in phase";
  }
}

TEST_F(PauseTest, ResumeGameRowAndCursorWrapForBothPlayers) {
  pauseAndWait();
  // playerCount is still 1 here, so the second pad steers the menu even in a one-player game. Up
  // from row 1 wraps to row 3, and Down from row 3 wraps back to row 1.
  playerControls[1].up = true;  // player 2 moves the cursor too
  stepPauseScreen();
  EXPECT_EQ(menuCursor, 3);
  EXPECT_TRUE(soundRequested(SND_MENU_BLIP2));
  playerControls[1].up = false;
  frameWith(VK_DOWN);
  EXPECT_EQ(menuCursor, 1);
  frameWith(VK_RETURN);
  EXPECT_EQ(keyDown[VK_RETURN], 0);
  EXPECT_TRUE(soundRequested(SND_MENU_BLIP));
  EXPECT_EQ(screenPhase, SP_FADE_OUT);
}

TEST_F(PauseTest, ReturnToTitleNeedsASecondPressWithinTheWindow) {
  pauseAndWait();
  menuCursor = 2;
  frameWith(VK_RETURN);
  EXPECT_EQ(gameState, GS_PAUSED) << "the first press only arms";
  EXPECT_FLOAT_EQ(quitArmTimer, kQuitArmLength);
  // The view has to come from a further step: the frame that takes the press returns a view that
  // still reads unarmed.
  const PauseView armed = stepPauseScreen();
  EXPECT_TRUE(armed.quitArmed);
  frameWith(VK_UP);  // moving the cursor does not cancel the window
  frameWith(VK_DOWN);
  ASSERT_EQ(menuCursor, 2);
  EXPECT_GT(quitArmTimer, 0.0f);

  frameWith(VK_RETURN);
  EXPECT_EQ(gameState, GS_TITLE);
  EXPECT_EQ(transitionIn, 1);
  EXPECT_EQ(menuCursor, 1);
  EXPECT_FLOAT_EQ(screenTimer, 0.0f);
  EXPECT_EQ(screenPhase, SP_FADE_IN);
  EXPECT_EQ(levelCutsceneRequest, CR_STOP_RESET);
  EXPECT_TRUE(soundRequested(SND_MUSIC_MENU_THEME));
}

TEST_F(PauseTest, TheArmedWindowRunsOut) {
  pauseAndWait();
  menuCursor = 2;
  frameWith(VK_RETURN);
  // 121 units outlast the armed window, so the next press counts as a first one: the timer is full
  // again and the run goes on.
  for (int frame = 0; frame < 121; ++frame) stepPauseScreen();
  const PauseView view = frameWith(VK_RETURN);
  EXPECT_FALSE(view.quitArmed);
  EXPECT_EQ(gameState, GS_PAUSED) << "armed again, not taken";
  EXPECT_FLOAT_EQ(quitArmTimer, kQuitArmLength);
}

TEST_F(PauseTest, QuitGameAsksAndComesBackHere) {
  pauseAndWait();
  menuCursor = 3;
  frameWith('Z');  // the bound Fire1 key selects too
  EXPECT_EQ(keyDown['Z'], 0);
  EXPECT_EQ(gameState, GS_QUIT_CONFIRM);
  EXPECT_EQ(nextGameState, GS_PAUSED);
  EXPECT_EQ(transitionIn, 1);
  EXPECT_EQ(screenPhase, SP_FADE_IN);
}

// Nothing calls checkPauseRequest here, so the test sets the state, prompt, timer and phase
// itself. Row 1 fades out into play, while row 2 needs two presses and ends in the game over
// rather than at the title.
TEST_F(PauseTest, ContinuePromptYesStartsTheWaveAndNoTwiceEndsTheRun) {
  gameState = GS_PAUSED;  // as the Classic B stage intro opens it
  continuePrompt = 1;
  pauseTimer = 0.0f;
  screenPhase = SP_FADE_IN;
  for (int frame = 0; frame < 22; ++frame) stepPauseScreen();
  frameWith(VK_UP);
  EXPECT_EQ(menuCursor, 2) << "two rows";
  frameWith(VK_RETURN);
  EXPECT_EQ(gameState, GS_PAUSED);
  const PauseView armed = stepPauseScreen();
  EXPECT_TRUE(armed.quitArmed);
  EXPECT_EQ(armed.prompt, 1);
  frameWith(VK_RETURN);
  EXPECT_EQ(gameState, GS_GAME_OVER);
  EXPECT_TRUE(soundRequested(SND_MUSIC_GAME_OVER_THEME));
  EXPECT_EQ(screenPhase, SP_FADE_IN);

  // The first half ended in the game over, so the globals are put back before the "yes" row is
  // tried.
  resetPlay();
  gameState = GS_PAUSED;
  continuePrompt = 1;
  screenPhase = SP_FADE_IN;
  pauseTimer = 0.0f;
  for (int frame = 0; frame < 22; ++frame) stepPauseScreen();
  frameWith(VK_RETURN);
  for (int frame = 0; frame < 10; ++frame) stepPauseScreen();
  EXPECT_EQ(gameState, GS_PLAYING);
}

// A minimal object to fill the enemy and power-up lists: the base constructor links it in at the
// given head, so a null head later shows that the list was emptied.
class MovingObj : public GameObj {
 public:
  explicit MovingObj(GameObj*& head) : GameObj(head) {}
  void update(float dt) override { x += dt; }
};

TEST_F(PauseTest, ThePeerGoingToTheLobbyTakesThisSideThereWithItsCursorOnRowTwo) {
  netMode = NM_CLIENT;
  netPhase = NP_PAUSED;  // held there by the fade-in
  new MovingObj(enemyMng.enemies);
  new MovingObj(powerUps);
  enemyMng.squadCount = 3;
  pauseAndWait();
  // Set again so that the next step surely sees a paused peer, whatever the wait left in netPhase.
  // That step must change nothing; only the move to NP_LOBBY takes this side along.
  netPhase = NP_PAUSED;
  stepPauseScreen();
  EXPECT_EQ(gameState, GS_PAUSED);
  netPhase = NP_LOBBY;
  stepPauseScreen();
  EXPECT_EQ(gameState, GS_NET_LOBBY);
  EXPECT_EQ(menuCursor, 2);
  EXPECT_EQ(enemyMng.enemies, nullptr);
  EXPECT_EQ(powerUps, nullptr);
  EXPECT_EQ(enemyMng.squadCount, 0);
  EXPECT_EQ(levelCutsceneRequest, CR_STOP_RESET);
  EXPECT_TRUE(soundRequested(SND_MUSIC_MENU_THEME));
  EXPECT_EQ(transitionIn, 1);
}

// No key is pressed after the wait: the change of netPhase from NP_PAUSED to a stage number is
// enough to start the fade-out.
TEST_F(PauseTest, ThePeerResumingResumesThisSide) {
  netMode = NM_SERVER;
  netPhase = NP_PAUSED;
  pauseAndWait();
  netPhase = NP_PAUSED;
  stepPauseScreen();
  EXPECT_EQ(screenPhase, SP_ACTIVE);
  netPhase = 3;  // the peer's stage number: it resumed
  stepPauseScreen();
  EXPECT_EQ(screenPhase, SP_FADE_OUT);
}

TEST_F(PauseTest, NetworkRowsReturnToTheLobby) {
  netMode = NM_SERVER;
  netPhase = NP_PAUSED;
  new MovingObj(powerUps);
  pauseAndWait();
  netPhase = NP_PAUSED;
  const PauseView view = stepPauseScreen();
  EXPECT_TRUE(view.link);
  // Row 3 opens the quit question in a game without a link; over a link it leads to the lobby, on
  // the first press and with the power-ups cleared.
  menuCursor = 3;
  frameWith(VK_RETURN);
  EXPECT_EQ(gameState, GS_NET_LOBBY);
  EXPECT_EQ(powerUps, nullptr);
  EXPECT_EQ(transitionIn, 1);
}

}  // namespace
