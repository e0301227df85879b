// The connect screen and the lobby over real network threads on a loopback
// port of this test process.
#include <cstring>

#include "audio/sound.h"
#include "core/game_state.h"
#include "frontend/lobby.h"
#include "frontend/multiplayer_screens.h"
#include "frontend/transition.h"
#include "tests/net/net_fixture.h"

namespace {

class NetScreensLink : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    for (auto& r : soundRequests) r = 0;
    transitionOut = transitionIn = 0;
    screenDelta = 1.0f;
    playerCount = 2;
    multiplayerTypePage = MTP_ONLINE;
    std::strcpy(serverAddressText, "127.0.0.1");
    connectFailed = false;
  }
  static void enterActive(int32_t state, int32_t cursor) {
    gameState = state;
    nextGameState = state;
    menuCursor = cursor;
    screenTimer = kFadeInLength;
    screenPhase = SP_ACTIVE;
  }
  // Frames of the screen, as the main loop runs them, until the condition holds.
  static bool framesUntil(void (*screen)(), const std::function<bool()>& condition, int ms = 3000) {
    return waitUntil(
        [&] {
          {
            std::lock_guard<WorldLock> hold(worldLock);
            screen();
          }
          return condition();
        },
        ms);
  }
};

void connectFrame() { stepConnectScreen(); }
void typeFrame() { stepMultiplayerTypeScreen(); }
void lobbyFrame() { stepLobbyScreen(); }

TEST_F(NetScreensLink, ARefusedAttemptSaysItFailedAndTheThreadHasItsOwnAddress) {
  enterActive(GS_NET_CONNECT, 1);
  keyDown[VK_RETURN] = 1;
  {
    std::lock_guard<WorldLock> hold(worldLock);
    stepConnectScreen();
  }
  EXPECT_EQ(serverHost, "127.0.0.1");
  serverAddressText[0] = '\0';  // the field is free to change meanwhile
  EXPECT_EQ(serverHost, "127.0.0.1");
  // Nothing listens on the port: the ten attempts end within seconds, and the screen says so.
  ASSERT_TRUE(framesUntil(connectFrame, [] { return connectFailed; }, 10000));
  EXPECT_EQ(netMode, NM_OFF);
  EXPECT_FALSE(networkThreadRunning());
  EXPECT_EQ(screenPhase, SP_ACTIVE);
  EXPECT_EQ(gameState, GS_NET_CONNECT);
}

TEST_F(NetScreensLink, BackInTheLobbyFreesThePortAtOnce) {
  enterActive(GS_MULTIPLAYER_TYPE, 1);  // "Server"
  keyDown[VK_RETURN] = 1;
  ASSERT_TRUE(framesUntil(typeFrame, [] { return gameState == GS_NET_LOBBY; }));
  EXPECT_EQ(menuCursor, LR_MODE);
  EXPECT_EQ(scoreCategory, 29);
  ASSERT_TRUE(waitUntil([] { return netMode == NM_LISTENING; }));
  enterActive(GS_NET_LOBBY, LR_MODE);
  keyDown[VK_ESCAPE] = 1;
  {
    std::lock_guard<WorldLock> hold(worldLock);
    stepLobbyScreen();
  }
  EXPECT_EQ(netMode, NM_OFF);
  EXPECT_FALSE(networkThreadRunning());
  EXPECT_EQ(nextGameState, GS_TITLE);
  TestPeer other;
  EXPECT_TRUE(sysSocketBind(other.listener, "127.0.0.1", testPort())) << "the port is still held";
}

TEST_F(NetScreensLink, AServerThatCannotListenStaysOnTheOnlinePage) {
  TestPeer other;  // a second game already waits on the port
  ASSERT_TRUE(sysSocketBind(other.listener, "127.0.0.1", testPort()) && sysSocketListen(other.listener));
  enterActive(GS_MULTIPLAYER_TYPE, 1);  // "Server"
  keyDown[VK_RETURN] = 1;
  ::testing::internal::CaptureStderr();
  MultiplayerTypeView view{};
  for (int i = 0; i < 40; ++i) {
    std::lock_guard<WorldLock> hold(worldLock);
    view = stepMultiplayerTypeScreen();
  }
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(gameState, GS_MULTIPLAYER_TYPE);
  EXPECT_EQ(screenPhase, SP_ACTIVE);
  EXPECT_EQ(multiplayerTypePage, MTP_ONLINE);
  EXPECT_EQ(view.listenFailure, LF_IN_USE);
  EXPECT_EQ(netMode, NM_OFF);
  // The player picks again: the line goes, and with the port free the lobby opens.
  other.listener.close();
  keyDown[VK_RETURN] = 1;
  ASSERT_TRUE(framesUntil(typeFrame, [] { return gameState == GS_NET_LOBBY; }));
  EXPECT_EQ(listenFailure, LF_NONE);
}

TEST_F(NetScreensLink, AServerLobbyStaysWhenItsClientLeavesAndWaitsForTheNext) {
  startServerThread();
  ASSERT_TRUE(waitUntil([] { return netMode == NM_LISTENING; }));
  enterActive(GS_NET_LOBBY, LR_MODE);
  TestPeer client;
  ASSERT_TRUE(client.connect());
  ASSERT_TRUE(waitUntil([] { return netMode == NM_SERVER; }));
  client.send(kClientMessage);
  client.socket.close();  // gone without a goodbye, in the lobby
  // The thread passes NM_OFF on its way back to listening; the lobby stays.
  ASSERT_TRUE(framesUntil(lobbyFrame, [] { return netMode == NM_LISTENING; }));
  for (int i = 0; i < 5; ++i) lobbyFrame();
  EXPECT_EQ(screenPhase, SP_ACTIVE);
  EXPECT_EQ(gameState, GS_NET_LOBBY);
}

}  // namespace
