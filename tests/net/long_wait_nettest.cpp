// Links through long waits that must hold: the peer sending nothing for 10 s
// and then going on, as it does across an outage of the network (TCP delivers
// what was sent once a retry gets through), and a frame of 10 s on this side,
// through which the main thread holds the world lock. The scripted peer waits
// for each message only as long as the game itself would.
#include "net/message_stream.h"
#include "tests/net/net_fixture.h"

namespace {

constexpr int kLongWaitMs = 10000;
// The other side of the bound: a peer really gone is dropped within half a
// minute (the quiet peers of framing_nettest show it is, on a shorter bound).
static_assert(kPeerSilenceMs <= 30000, "a gone peer is dropped within half a minute");

enum LongWait { LW_PEER_PAUSES, LW_WORLD_HELD };

struct LongWaitCase {
  const char* name;
  LongWait wait;
};

const auto kLongWaits = ::testing::Values(LongWaitCase{"PeerPauses", LW_PEER_PAUSES},
                                          LongWaitCase{"OwnFrameHoldsTheWorld", LW_WORLD_HELD});

std::string caseName(const ::testing::TestParamInfo<LongWaitCase>& info) { return info.param.name; }

void sleepLong() { std::this_thread::sleep_for(std::chrono::milliseconds(kLongWaitMs)); }

class LongWaitTest : public NetTest, public ::testing::WithParamInterface<LongWaitCase> {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    peerSilenceMs = kPeerSilenceMs;  // the game's own bound
    tickRate = 30;
  }
};

// The game as server, a scripted client.
class ServerLongWait : public LongWaitTest {
 protected:
  TestPeer client;
  ServerMessageStream answers;

  // The server's next answer, before the deadline that began at our send.
  bool awaitAnswer(const PeerDeadline& deadline) {
    char buffer[kReceiveSize];
    while (answers.status() == ServerMessageStream::SMS_MORE) {
      const int got = sysSocketReceive(client.socket, buffer, sizeof buffer, client.wake, deadline.remainingMs());
      if (got <= 0) return false;
      answers.feed(buffer, static_cast<size_t>(got));
    }
    if (answers.status() != ServerMessageStream::SMS_WHOLE || isGoodbye(answers.text(), answers.length())) return false;
    answers.next();
    return true;
  }

  bool tick(const char* message) {
    const PeerDeadline deadline;
    return client.send(message) && awaitAnswer(deadline);
  }
};

TEST_P(ServerLongWait, TheLinkHolds) {
  ASSERT_NO_FATAL_FAILURE(connectToServer(client));
  ASSERT_TRUE(awaitAnswer(PeerDeadline()));
  netPhase = NP_STARTED;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(tick(kClientMessage));
  const char* after = "?#X4.5Y0Z0R0A0P0M2!!!";
  const auto start = SteadyClock::now();
  if (GetParam().wait == LW_PEER_PAUSES) {
    sleepLong();
    ASSERT_TRUE(tick(after));
  } else {
    std::unique_lock<WorldLock> frame(worldLock);
    const PeerDeadline deadline;
    ASSERT_TRUE(client.send(after));
    sleepLong();  // the server thread has our message and waits for the world
    frame.unlock();
    ASSERT_TRUE(awaitAnswer(deadline));
  }
  EXPECT_GE(millisecondsSince(start), kLongWaitMs);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(tick(after));
  EXPECT_EQ(netMode, NM_SERVER);
  EXPECT_FALSE(messagePosted("Disconnected from client"));
  std::lock_guard<WorldLock> hold(worldLock);
  EXPECT_FLOAT_EQ(playerMng.players[1].x, 4.5f);
}

INSTANTIATE_TEST_SUITE_P(Waits, ServerLongWait, kLongWaits, caseName);

// The game as client, a scripted server.
class ClientLongWait : public LongWaitTest {
 protected:
  TestPeer server;
  ClientMessageStream messages;

  // The client's next message, before the deadline that began at our answer.
  bool awaitMessage(const PeerDeadline& deadline) {
    char buffer[kReceiveSize];
    while (messages.wholeLength() == 0) {
      const int got = sysSocketReceive(server.socket, buffer, sizeof buffer, server.wake, deadline.remainingMs());
      if (got <= 0) return false;
      messages.append(buffer, static_cast<size_t>(got));
    }
    const bool goodbye = isGoodbye(messages.data(), messages.wholeLength());
    messages.dropWhole();
    return !goodbye;
  }

  bool answer(const std::string& text) {
    std::vector<uint8_t> bytes(4096);
    size_t size = bytes.size();
    return compressMessage(text.data(), text.size(), bytes.data(), size) == kZlibOk &&
           sysSocketSend(server.socket, bytes.data(), size, server.wake) == SNR_OK;
  }

  bool tick(const std::string& text) {
    const PeerDeadline deadline;
    return answer(text) && awaitMessage(deadline);
  }

  static int32_t bandwidthNow() {
    std::lock_guard<WorldLock> hold(worldLock);
    return bandwidth;
  }
};

TEST_P(ClientLongWait, TheLinkHolds) {
  ASSERT_NO_FATAL_FAILURE(acceptClient(server));
  ASSERT_TRUE(awaitMessage(PeerDeadline()));
  const std::string lobby = "?_0`30b10<1>1!:@X0Y0Z0R0A0P0M2!#!!!";
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(tick(lobby));
  const std::string after = "?_0`30b7<1>1!:@X0Y0Z0R0A0P0M2!#!!!";
  const auto start = SteadyClock::now();
  if (GetParam().wait == LW_PEER_PAUSES) {
    sleepLong();
    ASSERT_TRUE(tick(after));
  } else {
    std::unique_lock<WorldLock> frame(worldLock);
    const PeerDeadline deadline;
    ASSERT_TRUE(answer(after));
    sleepLong();  // the client thread has our answer and waits for the world
    frame.unlock();
    ASSERT_TRUE(awaitMessage(deadline));
  }
  EXPECT_GE(millisecondsSince(start), kLongWaitMs);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(tick(after));
  EXPECT_EQ(netMode, NM_CLIENT);
  EXPECT_EQ(bandwidthNow(), 70000);
  EXPECT_FALSE(messagePosted("Disconnected from server"));
}

INSTANTIATE_TEST_SUITE_P(Waits, ClientLongWait, kLongWaits, caseName);

}  // namespace
