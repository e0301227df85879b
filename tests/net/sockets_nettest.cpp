// The socket layer on the loopback interface: a link, binding again, refused
// and abandoned connects, stops that end waits at once, and sends to a peer
// that has gone.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <future>

#include "tests/net/net_fixture.h"

namespace {

TEST(SocketLayer, LinksBindsAgainAndSendsInPieces) {
  for (int round = 0; round < 2; ++round) {  // the second bind follows a closed link at once
    TestPeer server, client;
    ASSERT_TRUE(sysSocketBind(server.listener, "127.0.0.1", testPort())) << "round " << round;
    ASSERT_TRUE(sysSocketListen(server.listener));
    auto accepted = std::async(std::launch::async,
                               [&] { return sysSocketAccept(server.listener, server.socket, server.wake); });
    ASSERT_TRUE(client.connect());
    ASSERT_EQ(accepted.get(), SNR_OK);
    // More than one piece of 4096, arriving whole and in order.
    std::string big(10000, 'a');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    ASSERT_TRUE(client.send(big));
    std::string got;
    while (got.size() < big.size()) {
      const std::string piece = server.receiveRaw();
      ASSERT_FALSE(piece.empty());
      got += piece;
    }
    EXPECT_EQ(got, big);
    // The server closes first, leaving its side in TIME_WAIT for the next round.
    server.socket.shutdownSend();
    server.socket.close();
    EXPECT_EQ(client.receiveRaw(), "");
  }
}

TEST(SocketLayer, SecondCloseForgetsTheDescriptor) {
  TestPeer peer;
  ASSERT_TRUE(sysSocketBind(peer.listener, "127.0.0.1", testPort()));
  peer.listener.close();
  EXPECT_FALSE(peer.listener.isOpen());
  // A descriptor opened since may have the old number: it must stay untouched.
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  peer.listener.close();
  peer.listener.shutdownBoth();
  EXPECT_EQ(write(pipeEnds[1], "x", 1), 1);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}

TEST(SocketLayer, RefusedConnectEndsInMilliseconds) {
  TestPeer client;
  const auto start = SteadyClock::now();
  EXPECT_EQ(sysSocketConnect(client.socket, "127.0.0.1", testPort(), client.wake), SNR_FAILED);
  EXPECT_LT(millisecondsSince(start), kAtOnceMs);
  EXPECT_FALSE(client.socket.isOpen());
}

// Raises the wake after a short delay and measures how soon the wait ends.
template <typename Wait>
double stopDuring(SysWake& wake, Wait wait, SysNetResult expected) {
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    wake.raise();
  });
  const auto start = SteadyClock::now();
  const SysNetResult result = wait();
  const double ms = millisecondsSince(start) - 50.0;
  stopper.join();
  EXPECT_EQ(result, expected);
  return ms;
}

TEST(SocketLayer, StopEndsAcceptReceiveAndConnectAtOnce) {
  TestPeer server, client;
  ASSERT_TRUE(sysSocketBind(server.listener, "127.0.0.1", testPort()));
  ASSERT_TRUE(sysSocketListen(server.listener));
  EXPECT_LT(stopDuring(server.wake, [&] { return sysSocketAccept(server.listener, server.socket, server.wake); },
                       SNR_STOPPED),
            kAtOnceMs);
  server.wake.clear();

  auto accepted = std::async(std::launch::async,
                             [&] { return sysSocketAccept(server.listener, server.socket, server.wake); });
  ASSERT_TRUE(client.connect());
  ASSERT_EQ(accepted.get(), SNR_OK);
  char buffer[16];
  EXPECT_LT(stopDuring(client.wake,
                       [&] {
                         return sysSocketReceive(client.socket, buffer, sizeof buffer, client.wake) ==
                                        kSysReceiveStopped
                                    ? SNR_STOPPED
                                    : SNR_FAILED;
                       },
                       SNR_STOPPED),
            kAtOnceMs);
  // The connection survives the stop: the goodbye can still go out.
  client.wake.clear();
  EXPECT_TRUE(client.send("?~!!"));
  EXPECT_EQ(server.receiveRaw(), "?~!!");

  // A listener whose queue is full leaves a connect hanging: the stop ends it.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(std::stoi(testPort(1))));
  const int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(fd, 0), 0);
  std::vector<std::unique_ptr<TestPeer>> fillers;
  for (int i = 0; i < 3; ++i) {  // fill the queue; connects beyond it hang until stopped
    fillers.push_back(std::make_unique<TestPeer>());
    TestPeer& f = *fillers.back();
    std::thread raiser([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      f.wake.raise();
    });
    sysSocketConnect(f.socket, "127.0.0.1", testPort(1), f.wake);
    raiser.join();
  }
  TestPeer late;
  EXPECT_LT(stopDuring(late.wake, [&] { return sysSocketConnect(late.socket, "127.0.0.1", testPort(1), late.wake); },
                       SNR_STOPPED),
            kAtOnceMs);
  EXPECT_FALSE(late.socket.isOpen());
  close(fd);
}

TEST(SocketLayer, SendToAGonePeerFailsWithoutSigpipe) {
  // With the default SIGPIPE action a plain send would end the test process.
  std::signal(SIGPIPE, SIG_DFL);
  TestPeer server, client;
  ASSERT_TRUE(sysSocketBind(server.listener, "127.0.0.1", testPort()));
  ASSERT_TRUE(sysSocketListen(server.listener));
  auto accepted = std::async(std::launch::async,
                             [&] { return sysSocketAccept(server.listener, server.socket, server.wake); });
  ASSERT_TRUE(client.connect());
  ASSERT_EQ(accepted.get(), SNR_OK);
  server.socket.close();
  bool failed = false;
  for (int i = 0; i < 50 && !failed; ++i) {
    failed = !client.send("?#X0!!!");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(failed);
}

}  // namespace
