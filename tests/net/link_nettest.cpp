// The server and client threads over loopback, against a hand-driven peer:
// how each end of a link is handled, stops at every wait, and the lock hand-over.
#include <sys/socket.h>

#include "net/message_stream.h"
#include "tests/net/net_fixture.h"

namespace {

// A server thread with a connected test client that has had one answer.
class ServerLink : public NetTest {
 protected:
  TestPeer client;

  void connectClient() {
    ASSERT_NO_FATAL_FAILURE(connectToServer(client));
    ASSERT_NE(client.receiveServerText(), "");
  }
};

TEST_F(ServerLink, StopDuringPlaySaysGoodbyeAndEnds) {
  connectClient();
  netPhase = NP_STARTED;
  ASSERT_TRUE(client.send(kClientMessage));
  client.receiveServerText();
  // The server now waits in its receive for our next message.
  const auto start = SteadyClock::now();
  stopNetworkThread();
  EXPECT_LT(millisecondsSince(start), kAtOnceMs);
  EXPECT_TRUE(client.receiveGoodbye());
  EXPECT_EQ(netMode, NM_OFF);
  EXPECT_FALSE(networkThreadRunning());
  EXPECT_TRUE(messagePosted("Client connected!"));
  EXPECT_TRUE(messagePosted("Disconnected from client"));
}

// The goodbye table: what the server does after each kind of end.
struct EndCase {
  const char* name;
  int32_t phase;
  const char* lastMessage;  // null: the client closes its socket instead
  bool listensAgain;
  bool goodbyeBack;
};

class ServerEnds : public ServerLink, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ServerEnds, FollowsTheGoodbyeTable) {
  const EndCase& c = GetParam();
  connectClient();
  netPhase = c.phase;
  if (c.lastMessage) {
    ASSERT_TRUE(client.send(c.lastMessage));
  } else {
    client.socket.close();
  }
  ASSERT_TRUE(waitUntil([] { return messagePosted("Disconnected from client"); }));
  if (c.goodbyeBack) {
    EXPECT_TRUE(client.receiveGoodbye());
  }
  if (c.listensAgain) {
    EXPECT_TRUE(waitUntil([] { return netMode == NM_LISTENING; }));
    TestPeer second;  // a new client finds the lobby again
    ASSERT_TRUE(second.connect());
    EXPECT_TRUE(waitUntil([] { return netMode == NM_SERVER; }));
    EXPECT_TRUE(second.send(kClientMessage));
    const std::string answer = second.receiveServerText();
    EXPECT_EQ(answer.compare(0, 4, "?_0`"), 0) << answer;
  } else {
    EXPECT_TRUE(waitUntil([] { return !networkThreadRunning(); }));
    EXPECT_EQ(netMode, NM_OFF);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServerEnds,
    ::testing::Values(EndCase{"GoodbyeInLobby", NP_LOBBY, "?~!!", true, false},
                      EndCase{"LostInLobby", NP_LOBBY, nullptr, true, false},
                      EndCase{"GoodbyeInPlay", NP_STARTED, "?~!!", false, false},
                      EndCase{"LostInPlay", 3, nullptr, false, false},
                      // '~' before '#' is read by the parser: the link ends as on a stop.
                      EndCase{"TildeBeforeShip", NP_LOBBY, "?X~#X0!!!", false, true}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// A client gone away is gone whether the server notices in its send or its
// receive: in the lobby it listens again, in play it ends.
TEST_F(ServerLink, FailedSendEndsLikeALostLink) {
  for (const int32_t phase : {int32_t{NP_LOBBY}, int32_t{3}}) {
    SCOPED_TRACE(phase);
    connectClient();
    netPhase = phase;
    serverSocket.clientSocket.shutdownSend();  // the server's next send fails
    ASSERT_TRUE(client.send(kClientMessage));
    ASSERT_TRUE(waitUntil([] { return messagePosted("Disconnected from client"); }));
    EXPECT_FALSE(client.receiveGoodbye());  // the end of the stream, no goodbye
    if (phase == NP_LOBBY) {
      EXPECT_TRUE(waitUntil([] { return netMode == NM_LISTENING; }));
      stopNetworkThread();
      client.socket.close();
      std::lock_guard<WorldLock> hold(worldLock);
      initMessageMng();
    } else {
      EXPECT_TRUE(waitUntil([] { return !networkThreadRunning(); }));
      EXPECT_EQ(netMode, NM_OFF);
    }
  }
}

// Clients that send and close without reading, or send without end: the host
// keeps its lobby and a well-behaved client joins next.
struct RudeClient {
  const char* name;
  int messages;        // well-formed messages sent at once
  size_t endlessBytes;  // then one message of this many bytes without an end
};

class RudeClients : public ServerLink, public ::testing::WithParamInterface<RudeClient> {};

TEST_P(RudeClients, LeaveTheHostInItsLobby) {
  const RudeClient& c = GetParam();
  connectClient();
  std::string burst;
  for (int i = 0; i < c.messages; ++i) burst += kClientMessage;
  burst += "?#X1" + std::string(c.endlessBytes, '5');
  // The server answers each piece it reads and we read none of it: our send
  // may stall on its full buffers until it gives up on us.
  client.send(burst);
  client.socket.close();
  ASSERT_TRUE(waitUntil([] { return messagePosted("Disconnected from client"); }, 15000));
  ASSERT_TRUE(waitUntil([] { return netMode == NM_LISTENING; }));
  TestPeer next;
  ASSERT_TRUE(next.connect());
  ASSERT_TRUE(waitUntil([] { return netMode == NM_SERVER; }));
  ASSERT_TRUE(next.send(kClientMessage));
  const std::string answer = next.receiveServerText();
  EXPECT_EQ(answer.compare(0, 4, "?_0`"), 0) << answer;
}

INSTANTIATE_TEST_SUITE_P(Bursts, RudeClients,
                         ::testing::Values(RudeClient{"TwoThousandMessages", 2000, 0},
                                           RudeClient{"EndlessMessage", 0, size_t{256} << 10}),
                         [](const ::testing::TestParamInfo<RudeClient>& info) { return std::string(info.param.name); });

TEST_F(ServerLink, AClientsPhaseThenGoodbyeKeepsTheHostInItsLobby) {
  connectClient();
  ASSERT_TRUE(client.send("?#X0Y0Z0R0A0P0M2_999!!!"));
  client.receiveServerText();
  ASSERT_TRUE(client.send("?~!!"));
  ASSERT_TRUE(waitUntil([] { return messagePosted("Disconnected from client"); }));
  EXPECT_TRUE(waitUntil([] { return netMode == NM_LISTENING; }));
  EXPECT_EQ(netPhase, NP_LOBBY);
}

// A client that sends but never reads nor closes: the server's send stalls,
// the link ends as a lost one within the stall bound, and the events the game
// writes meanwhile do not pile up.
TEST_F(ServerLink, AClientThatStopsReadingIsDroppedAndEventsStayBounded) {
  peerSilenceMs = 1500;  // the bound a stuck send shares with a silent peer, shortened
  connectClient();
  // Small windows on both ends, so the server's answers fill them within a few ticks.
  const int small = 4096;
  setsockopt(client.socket.descriptor(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  setsockopt(serverSocket.clientSocket.descriptor(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  std::atomic<bool> sending{true};
  std::thread flood([this, &sending] {
    while (sending && client.send(kClientMessage)) {
    }
  });
  const auto start = SteadyClock::now();
  // The game goes on writing events while the link is stuck.
  const bool dropped = waitUntil(
      [] {
        for (int i = 0; i < 200; ++i) sendNetEvent("\"Server: a line\"");
        {
          std::lock_guard<std::mutex> hold(netEventMutex);
          EXPECT_LE(netEvents.size(), 32768u);
        }
        return messagePosted("Disconnected from client");
      },
      peerSilenceMs + 15000);
  EXPECT_TRUE(dropped);
  EXPECT_GT(millisecondsSince(start), peerSilenceMs - 1000.0);  // it was stuck, and gave up by the bound
  EXPECT_TRUE(waitUntil([] { return netMode == NM_LISTENING; }));
  sending = false;
  client.socket.shutdownBoth();
  flood.join();
  peerSilenceMs = kPeerSilenceMs;
}

TEST_F(NetTest, AServerThatCannotListenSaysSoAndStartsNoThread) {
  TestPeer other;  // another game in its lobby holds the port
  ASSERT_TRUE(sysSocketBind(other.listener, "127.0.0.1", testPort()) && sysSocketListen(other.listener));
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(startServerThread());
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(std::string("cannot listen on port ") + testPort()), std::string::npos) << said;
  EXPECT_EQ(listenFailure, LF_IN_USE);
  EXPECT_EQ(netMode, NM_OFF);
  EXPECT_FALSE(networkThreadRunning());
}

// While the host has its client the port is free (one client only); another
// game that takes it meanwhile leaves the host nowhere to listen again.
TEST_F(ServerLink, AHostWhosePortWasTakenDuringALinkSaysSo) {
  connectClient();
  TestPeer other;
  ASSERT_TRUE(sysSocketBind(other.listener, "127.0.0.1", testPort()) && sysSocketListen(other.listener));
  ::testing::internal::CaptureStderr();
  client.socket.close();
  ASSERT_TRUE(waitUntil([] { return !networkThreadRunning(); }));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("cannot listen on port"), std::string::npos) << said;
  EXPECT_EQ(listenFailure, LF_IN_USE);
  EXPECT_EQ(netMode, NM_OFF);
  EXPECT_TRUE(messagePosted("Disconnected from client"));
}

TEST_F(ServerLink, StopGivesUpTheWorldLockOnlyForItsWait) {
  connectClient();
  std::thread peer([this] {
    for (int i = 0; i < 200; ++i) {
      if (!client.send(kClientMessage) || client.receiveServerText().empty()) return;
    }
  });
  {
    // The main thread stops the link from inside its draw pass.
    std::lock_guard<WorldLock> hold(worldLock);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the thread now waits for the lock
    stopNetworkThread();
    EXPECT_TRUE(worldLock.heldByCaller());
  }
  peer.join();
  EXPECT_FALSE(worldLock.heldByCaller());
  EXPECT_EQ(netMode, NM_OFF);
  EXPECT_TRUE(messagePosted("Disconnected from client"));
}

TEST_F(ServerLink, ParsesTheClientAndAnswersWithTheLobbyHeader) {
  gameMode = GM_MISSION;
  modeVariant = 0;
  difficulty = DIFF_VETERAN;
  bandwidth = 50000;
  connectClient();
  ASSERT_TRUE(client.send("?#X1.5Y-2Z0R10A0P0M9V1V4!!!"));
  const std::string answer = client.receiveServerText();
  EXPECT_EQ(answer.compare(0, 14, "?_0`60b5<3>2!:"), 0) << answer;
  std::lock_guard<WorldLock> hold(worldLock);
  EXPECT_FLOAT_EQ(playerMng.players[1].x, 1.5f);
  EXPECT_FLOAT_EQ(playerMng.players[1].y, -2.0f);
  EXPECT_EQ(playerMng.players[1].shipClass, SC_AB2);  // 9 clamped
  EXPECT_TRUE(playerControls[2].fire1);
  EXPECT_TRUE(playerControls[2].pause);
  EXPECT_FALSE(playerControls[2].fire2);
}

class ClientLink : public NetTest {
 protected:
  TestPeer server;

  void answer(const std::string& text) {
    std::vector<uint8_t> bytes(4096);
    size_t size = bytes.size();
    ASSERT_EQ(compressMessage(text.data(), text.size(), bytes.data(), size), kZlibOk);
    ASSERT_TRUE(sysSocketSend(server.socket, bytes.data(), size, server.wake) == SNR_OK);
  }
};

TEST_F(ClientLink, SendsItsShipAndButtonsAndFollowsTheLobby) {
  acceptClient(server);
  {
    std::lock_guard<WorldLock> hold(worldLock);
    PlayerObj& ship = playerMng.players[1];
    ship.x = -3.25f;
    ship.y = 1.0f;
    ship.z = 0.0f;
    ship.rotX = 12.5f;
    ship.rotY = ship.rotZ = 0.0f;
    ship.shipClass = SC_A3;
  }
  playerControls[0].fire2 = true;
  publishNetButtons();
  std::string first = server.receiveRaw();
  // The thread may have composed its first message before the buttons changed.
  answer("?_0`30b10<1>1!:!!");
  const std::string second = server.receiveRaw();
  EXPECT_EQ(second, "?#X-3.25Y1Z0R12.5A0P0M2V2!!!");
  {
    std::lock_guard<WorldLock> hold(worldLock);
    EXPECT_EQ(tickRate, 30);
    EXPECT_EQ(bandwidth, 100000);
    EXPECT_EQ(gameMode, GM_CLASSIC);
    EXPECT_EQ(modeVariant, 0);
    EXPECT_EQ(difficulty, DIFF_PILOT);
  }
  EXPECT_TRUE(messagePosted("Connected to server!"));
}

TEST_F(ClientLink, TheServersRatesHoldForTheLinkOnly) {
  tickRate = 20;
  bandwidth = 70000;
  acceptClient(server);
  server.receiveRaw();
  answer("?_0`99999b12<1>1!:!!");  // a rate the lobby cannot set is not taken
  server.receiveRaw();
  EXPECT_EQ(tickRate, 20);
  EXPECT_EQ(bandwidth, 120000);
  answer("?_0`60b12<1>1!:!!");
  server.receiveRaw();
  EXPECT_EQ(tickRate, 60);
  answer("?~!!");
  ASSERT_TRUE(waitUntil([] { return !networkThreadRunning(); }));
  EXPECT_EQ(tickRate, 20);  // this game's own lobby settings again
  EXPECT_EQ(bandwidth, 70000);
}

TEST_F(ClientLink, ServerGoodbyeEndsTheLinkWithoutOneBack) {
  acceptClient(server);
  server.receiveRaw();
  answer("?~!!");
  ASSERT_TRUE(waitUntil([] { return !networkThreadRunning(); }));
  EXPECT_EQ(netMode, NM_OFF);
  EXPECT_TRUE(messagePosted("Disconnected from server"));
  EXPECT_EQ(server.receiveRaw(), "");  // the end of the stream, no goodbye
}

TEST_F(ClientLink, StopDuringReceiveSaysGoodbye) {
  acceptClient(server);
  server.receiveRaw();  // the client now waits for our answer
  const auto start = SteadyClock::now();
  stopNetworkThread();
  EXPECT_LT(millisecondsSince(start), kAtOnceMs);
  EXPECT_EQ(server.receiveRaw(), "?~!!");
  EXPECT_TRUE(messagePosted("Disconnected from server"));
}

TEST_F(ClientLink, LostServerEndsTheLink) {
  acceptClient(server);
  server.socket.close();
  ASSERT_TRUE(waitUntil([] { return !networkThreadRunning(); }));
  EXPECT_EQ(netMode, NM_OFF);
  EXPECT_TRUE(messagePosted("Disconnected from server"));
}

// Ten attempts cover a few seconds, so a client started just before its host
// is ready still joins; with no host at all they end without a message.
TEST_F(NetTest, ConnectAttemptsAreSpacedOverSeconds) {
  const auto start = SteadyClock::now();
  startClientThread("127.0.0.1");
  ASSERT_TRUE(waitUntil([] { return !networkThreadRunning(); }, 10000));
  EXPECT_GT(millisecondsSince(start), 3000.0);
  EXPECT_EQ(netMode, NM_OFF);
  EXPECT_EQ(messageCount(), 0);

  startClientThread("127.0.0.1");
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  TestPeer host;
  ASSERT_TRUE(host.listenAndAccept());
  EXPECT_TRUE(waitUntil([] { return netMode == NM_CLIENT; }));
  // A stop between two attempts ends them at once.
  stopNetworkThread();
  host.listener.close();
  startClientThread("127.0.0.1");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto stop = SteadyClock::now();
  stopNetworkThread();
  EXPECT_LT(millisecondsSince(stop), kAtOnceMs);
}

TEST_F(NetTest, StopDuringConnectEndsAtOnce) {
  // No route answers this address quickly; the stop must not wait for the system's time-out.
  startClientThread("192.0.2.1");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const auto start = SteadyClock::now();
  stopNetworkThread();
  EXPECT_LT(millisecondsSince(start), kAtOnceMs);
  EXPECT_EQ(netMode, NM_OFF);
}

TEST_F(NetTest, StartingAServerStopsTheClientThreadFirst) {
  startClientThread("192.0.2.1");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  startServerThread();
  EXPECT_TRUE(waitUntil([] { return netMode == NM_LISTENING; }));
  TestPeer client;
  EXPECT_TRUE(client.connect());
  EXPECT_TRUE(waitUntil([] { return netMode == NM_SERVER; }));
}

TEST_F(NetTest, PhaseSettersActOnlyWithALinkAndAClientSendsThem) {
  setNetPhase(5);
  EXPECT_EQ(netPhase, NP_LOBBY);
  netMode = NM_CLIENT;
  netTurbo = 1;
  setNetPhase(NP_PAUSED);
  resetNetPhase();
  EXPECT_EQ(netPhase, NP_LOBBY);
  EXPECT_EQ(netTurbo, 0);
  markNetGameStart();
  EXPECT_EQ(netPhase, NP_STARTED);
  {
    std::lock_guard<std::mutex> hold(netEventMutex);
    EXPECT_EQ(netEvents, "_999_0");
    netEvents.clear();
  }
  netMode = NM_SERVER;
  setNetPhase(4);
  EXPECT_EQ(netPhase, 4);
  EXPECT_TRUE(netEvents.empty());
  netMode = NM_OFF;
}

TEST_F(NetTest, TickBudgetFollowsBandwidthAndRate) {
  bandwidth = 100000;
  tickRate = 30;
  EXPECT_EQ(computeTickBudget(), 3333);
  tickRate = 20;
  EXPECT_EQ(computeTickBudget(), 3584);
  bandwidth = 10000;
  tickRate = 60;
  EXPECT_EQ(computeTickBudget(), 166);
  tickRate = 0;  // a rate received from a peer: no division by zero
  EXPECT_EQ(computeTickBudget(), 3584);
}

}  // namespace
