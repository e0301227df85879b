// Links whose messages arrive in pieces or joined with the next, and peers
// that go quiet: both threads read whole messages, answer once per message
// and end a link that stays silent or never finishes a message.
#include <atomic>
#include <memory>

#include "net/message_stream.h"
#include "tests/net/net_fixture.h"

namespace {

// What the server answers, read whole however it arrives.
std::vector<std::string> readServerTexts(TestPeer& peer, size_t count) {
  std::vector<std::string> texts;
  ServerMessageStream stream;
  char buffer[kReceiveSize];
  while (texts.size() < count) {
    while (stream.status() == ServerMessageStream::SMS_WHOLE) {
      texts.emplace_back(stream.text(), stream.length());
      stream.next();
    }
    if (texts.size() >= count) break;
    const int got = sysSocketReceive(peer.socket, buffer, sizeof buffer, peer.wake, 3000);
    if (got <= 0) break;
    stream.feed(buffer, static_cast<size_t>(got));
  }
  return texts;
}

// Nothing arrives from the peer for this long.
bool quietFor(TestPeer& peer, int ms) {
  char byte;
  return sysSocketReceive(peer.socket, &byte, 1, peer.wake, ms) == kSysReceiveTimedOut;
}

std::string packed(const std::string& text) {
  std::vector<uint8_t> bytes(4096);
  size_t size = bytes.size();
  EXPECT_EQ(compressMessage(text.data(), text.size(), bytes.data(), size), kZlibOk);
  return std::string(bytes.begin(), bytes.begin() + static_cast<long>(size));
}

class FramingTest : public NetTest {
 protected:
  void TearDown() override {
    NetTest::TearDown();
    peerSilenceMs = kPeerSilenceMs;
  }
};

class ServerFraming : public FramingTest {
 protected:
  TestPeer client;

  void connectClient() {
    ASSERT_NO_FATAL_FAILURE(connectToServer(client));
    ASSERT_EQ(readServerTexts(client, 1).size(), 1u);
  }
};

TEST_F(ServerFraming, AMessageInTwoPiecesIsReadWholeAndAnsweredOnce) {
  connectClient();
  ASSERT_TRUE(client.send("?#X1.5Y2"));
  EXPECT_TRUE(quietFor(client, 200));  // no answer to half a message
  ASSERT_TRUE(client.send(".5Z0R0A0P0M2V1!!!"));
  ASSERT_EQ(readServerTexts(client, 1).size(), 1u);
  std::lock_guard<WorldLock> hold(worldLock);
  EXPECT_FLOAT_EQ(playerMng.players[1].x, 1.5f);
  EXPECT_FLOAT_EQ(playerMng.players[1].y, 2.5f);
  EXPECT_TRUE(playerControls[2].fire1);
}

TEST_F(ServerFraming, JoinedMessagesAreEachAnsweredAndAJoinedGoodbyeEndsTheLink) {
  connectClient();
  ASSERT_TRUE(client.send("?#X1Y1Z0R0A0P0M2\"Client: a!!!\"!!!?#X2Y3Z0R0A0P0M2V1!!!?~!!"));
  EXPECT_EQ(readServerTexts(client, 2).size(), 2u);
  ASSERT_TRUE(waitUntil([] { return messagePosted("Disconnected from client"); }));
  EXPECT_TRUE(messagePosted("Client: a!!!"));
  EXPECT_TRUE(waitUntil([] { return netMode == NM_LISTENING; }));  // a goodbye in the lobby
  std::lock_guard<WorldLock> hold(worldLock);
  EXPECT_FLOAT_EQ(playerMng.players[1].y, 3.0f);
  EXPECT_TRUE(playerControls[2].fire1);
}

// A client that stays silent, or never finishes its message, is lost; so is
// one that goes on trickling bytes without finishing: the bound is for the
// whole message, not for each byte.
struct QuietCase {
  const char* name;
  const char* sent;  // after the first answer
  const char* reported;
  bool trickles;  // one byte at a time, 50 ms apart, until the link ends
};

// Sends the bytes one at a time from a thread of its own until stopped.
class Trickle {
 public:
  Trickle(TestPeer& peer, std::string bytes) : thread([this, &peer, bytes] {
    for (size_t i = 0; i < bytes.size() && !stopped; ++i) {
      if (!peer.send(bytes.substr(i, 1))) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }) {}
  ~Trickle() {
    stopped = true;
    thread.join();
  }

 private:
  std::atomic<bool> stopped{false};
  std::thread thread;
};

class ServerQuiet : public ServerFraming, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(ServerQuiet, EndsTheLinkAsALostOne) {
  peerSilenceMs = 400;
  connectClient();
  testing::internal::CaptureStderr();
  const auto start = SteadyClock::now();
  std::unique_ptr<Trickle> trickle;
  if (GetParam().trickles) {
    trickle.reset(new Trickle(client, GetParam().sent + std::string(100, '5')));
  } else if (*GetParam().sent) {
    ASSERT_TRUE(client.send(GetParam().sent));
  }
  ASSERT_TRUE(waitUntil([] { return messagePosted("Disconnected from client"); }, 5000));
  trickle.reset();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_GE(millisecondsSince(start), 350.0);
  EXPECT_NE(said.find(GetParam().reported), std::string::npos) << said;
  EXPECT_TRUE(waitUntil([] { return netMode == NM_LISTENING; }));  // lost in the lobby: listens again
  EXPECT_FALSE(client.receiveGoodbye());
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerQuiet,
                         ::testing::Values(QuietCase{"Silent", "", "client sent nothing", false},
                                           QuietCase{"Unfinished", "?#X1Y", "client did not finish its message", false},
                                           QuietCase{"Trickling", "?#X1Y", "client did not finish its message", true}),
                         [](const ::testing::TestParamInfo<QuietCase>& info) { return std::string(info.param.name); });

// A client that closes its end: between messages it has left, inside one it
// went away half-way, which standard error tells as it tells the silent ones.
TEST_F(ServerFraming, AClientClosingHalfWayThroughAMessageIsToldOnStandardError) {
  const struct {
    const char* sent;  // before the close
    bool told;
  } cases[] = {{"?#X1Y", true}, {"", false}, {"!", false}};  // a stray third '!' is no message
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    connectClient();
    testing::internal::CaptureStderr();
    if (*c.sent) {
      ASSERT_TRUE(client.send(c.sent));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the piece is read before the end
    client.socket.close();
    ASSERT_TRUE(waitUntil([] { return messagePosted("Disconnected from client"); }));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("client closed the link half-way through a message") == std::string::npos, !c.told)
        << said;
    ASSERT_TRUE(waitUntil([] { return netMode == NM_LISTENING; }));
    std::lock_guard<WorldLock> hold(worldLock);
    initMessageMng();
  }
}

TEST_F(ServerFraming, AMessagePast4096BytesEndsTheLinkAtOnce) {
  connectClient();
  netPhase = NP_STARTED;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(client.send("?#X1\"" + std::string(kMaxClientMessage, 'a')));
  const auto start = SteadyClock::now();
  ASSERT_TRUE(waitUntil([] { return !networkThreadRunning(); }));
  EXPECT_LT(millisecondsSince(start), kAtOnceMs);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("longer than 4096 bytes"), std::string::npos);
  EXPECT_TRUE(messagePosted("Disconnected from client"));
  EXPECT_EQ(netMode, NM_OFF);
}

class ClientFraming : public FramingTest {
 protected:
  TestPeer server;

  static int32_t bandwidthNow() {
    std::lock_guard<WorldLock> hold(worldLock);
    return bandwidth;
  }
};

TEST_F(ClientFraming, AHeaderInTwoPiecesIsReadWhole) {
  acceptClient(server);
  server.receiveRaw();
  const std::string bytes = packed("?_0`30b5<1>1!:!!");
  ASSERT_TRUE(server.send(bytes.substr(0, bytes.size() / 2)));
  EXPECT_TRUE(quietFor(server, 200));  // the client waits for the rest
  ASSERT_TRUE(server.send(bytes.substr(bytes.size() / 2)));
  EXPECT_EQ(server.receiveRaw().compare(0, 2, "?#"), 0);  // its next message
  EXPECT_EQ(bandwidthNow(), 50000);
}

TEST_F(ClientFraming, AGoodbyeJoinedWithAMessageIsReadAfterIt) {
  acceptClient(server);
  server.receiveRaw();
  difficulty = DIFF_TRAINING;
  // The rates are the link's only and go back when it ends; the setup stays.
  ASSERT_TRUE(server.send(packed("?_0`30b5<1>2!:!!") + packed("?~!!")));
  ASSERT_TRUE(waitUntil([] { return !networkThreadRunning(); }));
  EXPECT_EQ(difficulty, DIFF_VETERAN);
  EXPECT_TRUE(messagePosted("Disconnected from server"));
  // Its message for the next tick went out before it read the goodbye; none of its own follows.
  std::string rest;
  for (std::string got; !(got = server.receiveRaw()).empty();) rest += got;
  EXPECT_EQ(rest.find("?~"), std::string::npos) << rest;
}

TEST_F(ClientFraming, AServerClosingHalfWayThroughAMessageIsToldOnStandardError) {
  for (const bool halfWay : {true, false}) {
    SCOPED_TRACE(halfWay);
    acceptClient(server);
    server.receiveRaw();
    testing::internal::CaptureStderr();
    const std::string bytes = packed("?_0`30b5<1>1!:@X1Y2Z0R0A0P0!!!");
    if (halfWay) {
      ASSERT_TRUE(server.send(bytes.substr(0, bytes.size() / 2)));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    server.socket.close();
    ASSERT_TRUE(waitUntil([] { return !networkThreadRunning(); }));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("server closed the link half-way through a message") == std::string::npos, !halfWay)
        << said;
    EXPECT_TRUE(messagePosted("Disconnected from server"));
    server.listener.close();
    std::lock_guard<WorldLock> hold(worldLock);
    initMessageMng();
  }
}

class ClientQuiet : public ClientFraming, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(ClientQuiet, EndsTheLinkAsALostOne) {
  peerSilenceMs = 400;
  acceptClient(server);
  server.receiveRaw();
  testing::internal::CaptureStderr();
  const auto start = SteadyClock::now();
  std::unique_ptr<Trickle> trickle;
  if (*GetParam().sent) {
    const std::string bytes = packed(GetParam().sent);
    if (GetParam().trickles) {
      trickle.reset(new Trickle(server, bytes.substr(0, bytes.size() - 3)));
    } else {
      ASSERT_TRUE(server.send(bytes.substr(0, bytes.size() - 3)));
    }
  }
  ASSERT_TRUE(waitUntil([] { return !networkThreadRunning(); }, 5000));
  trickle.reset();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_GE(millisecondsSince(start), 350.0);
  EXPECT_NE(said.find(GetParam().reported), std::string::npos) << said;
  EXPECT_EQ(netMode, NM_OFF);
  EXPECT_TRUE(messagePosted("Disconnected from server"));
  EXPECT_EQ(server.receiveRaw(), "?~!!");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClientQuiet,
    ::testing::Values(QuietCase{"Silent", "", "server sent nothing", false},
                      QuietCase{"Unfinished", "?_0`30b5<1>1!:@X1Y2Z0R0A0P0!!!", "server did not finish its message", false},
                      // Records that barely compress: the stream's bytes outlast the bound.
                      QuietCase{"Trickling", "?_0`30b5<1>1!:@X1.123Y2.456Z0.78R0.1A0.2P0.3!#X3.141Y-2.718Z1.41!!!",
                                "server did not finish its message", true}),
    [](const ::testing::TestParamInfo<QuietCase>& info) { return std::string(info.param.name); });

}  // namespace
