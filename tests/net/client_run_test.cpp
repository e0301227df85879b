// A network client's run as the update pass leads it: following the server
// into the game over, and back to the title when the link ends mid-run.
#include "tests/frontend/play_fixture.h"

#include "net/replicas.h"

namespace {

using ClientRunTest = PlayTest;

TEST_F(ClientRunTest, ALinkLostDuringARunTakesTheClientToTheTitle) {
  for (int32_t state : {GS_PLAYING, GS_PAUSED, GS_STAGE_INTRO, GS_STAGE_CLEAR}) {
    resetPlay();
    netMode = NM_CLIENT;
    netPhase = NP_STARTED;
    gameState = state;
    frameDelta = 1.0f;
    updateFrame();
    EXPECT_EQ(gameState, state);
    netMode = NM_OFF;  // the client thread ended: goodbye, lost link or a stopped server
    updateFrame();
    EXPECT_EQ(gameState, GS_TITLE) << "from state " << state;
  }
}

TEST_F(ClientRunTest, ALocalRunAndAServerRunGoOnWithoutALink) {
  for (int32_t mode : {NM_OFF, NM_SERVER}) {
    resetPlay();
    netMode = mode;
    gameState = GS_PAUSED;
    updateFrame();
    netMode = NM_OFF;
    updateFrame();
    EXPECT_EQ(gameState, GS_PAUSED) << "mode " << mode;
  }
}

TEST_F(ClientRunTest, TheServersGameOverSwitchesTheClientOnce) {
  netMode = NM_CLIENT;
  netPhase = NP_GAME_OVER;
  gameState = GS_PLAYING;
  updateRemoteObjects(1.0f);
  EXPECT_EQ(gameState, GS_GAME_OVER);
  EXPECT_EQ(netPhase, NP_GAME_OVER_SEEN);
  netMode = NM_OFF;
}

}  // namespace
