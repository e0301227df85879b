// A loopback link for the network tests: the game's network state reset, the
// server bound to 127.0.0.1 only, and a hand-driven peer on the socket layer
// that plays the other machine.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>
#include <zlib.h>

#include "net/protocol.h"
#include "net/sockets.h"
#include "net/state.h"
#include "platform/input.h"
#include "tests/input_reset.h"
#include "world/game_setup.h"
#include "world/messages.h"
#include "world/players.h"

using SteadyClock = std::chrono::steady_clock;

inline double millisecondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

// What "at once" allows a stop or a refused connect, in milliseconds. What it
// rules out is a wait for the system's time-outs, seconds to minutes; a loaded
// machine can hold a thread off the processor for a few hundred milliseconds.
constexpr double kAtOnceMs = 1000.0;

// Polls until the condition holds or the time runs out.
inline bool waitUntil(const std::function<bool()>& condition, int ms = 3000) {
  const auto start = SteadyClock::now();
  while (!condition()) {
    if (millisecondsSince(start) > ms) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A port of this test process's own: other test runs on the machine may hold
// the game's port meanwhile. It lies below the range the system hands out to
// outgoing connections (32768 up), so no other program's link can hold it.
inline const char* testPort(int offset = 0) {
  static std::string ports[2];
  std::string& text = ports[offset];
  if (text.empty()) text = std::to_string(20000 + (getpid() % 6000) * 2 + offset);
  return text.c_str();
}

// The other machine: a raw socket speaking the protocol by hand.
struct TestPeer {
  SysSocket listener;
  SysSocket socket;
  SysWake wake;

  bool connect() {
    for (int i = 0; i < 200; ++i) {
      if (sysSocketConnect(socket, "127.0.0.1", testPort(), wake) == SNR_OK) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  bool listenAndAccept() {
    return sysSocketBind(listener, "127.0.0.1", testPort()) && sysSocketListen(listener) &&
           sysSocketAccept(listener, socket, wake) == SNR_OK;
  }
  bool send(const std::string& text) { return sysSocketSend(socket, text.data(), text.size(), wake) == SNR_OK; }
  // One receive, as the game reads one message: the raw bytes ("" on an end).
  std::string receiveRaw() {
    char buffer[kReceiveSize];
    const int got = sysSocketReceive(socket, buffer, sizeof buffer, wake);
    return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
  }
  // The server messages of one receive, inflated (two may arrive together).
  std::vector<std::string> receiveServerTexts() {
    const std::string raw = receiveRaw();
    std::vector<std::string> texts;
    size_t used = 0;
    while (used < raw.size()) {
      z_stream stream{};
      inflateInit(&stream);
      std::vector<char> out(kMaxInflatedSize);
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data() + used));
      stream.avail_in = static_cast<uInt>(raw.size() - used);
      stream.next_out = reinterpret_cast<Bytef*>(out.data());
      stream.avail_out = static_cast<uInt>(out.size());
      const int status = inflate(&stream, Z_FINISH);
      texts.push_back(status == Z_STREAM_END ? std::string(out.data(), stream.total_out) : "<broken>");
      used += stream.total_in;
      inflateEnd(&stream);
      if (status != Z_STREAM_END) break;
    }
    return texts;
  }
  // The first server message of one receive ("" at the end of the stream).
  std::string receiveServerText() {
    const std::vector<std::string> texts = receiveServerTexts();
    return texts.empty() ? std::string() : texts.front();
  }
  // Reads until a goodbye arrives or the stream ends; true for the goodbye.
  bool receiveGoodbye() {
    for (int i = 0; i < 20; ++i) {
      const std::vector<std::string> texts = receiveServerTexts();
      if (texts.empty()) return false;
      for (const std::string& t : texts)
        if (t == "?~!!") return true;
    }
    return false;
  }
};

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!playerMng.players) initPlayerMng();
    initNetState();
    initSockets();
    serverBindAddress = "127.0.0.1";
    linkPort = testPort();
    tickRate = 60;
    resetInput();
    std::lock_guard<WorldLock> hold(worldLock);
    initMessageMng();
  }

  void TearDown() override {
    stopNetworkThread();
    netPhase = NP_LOBBY;
  }

  static bool messagePosted(const std::string& text) {
    std::lock_guard<WorldLock> hold(worldLock);
    for (GameObj* obj = messageMng.messages; obj; obj = obj->next)
      if (static_cast<MessageObj*>(obj)->text == text) return true;
    return false;
  }

  static bool modeIs(int32_t mode) { return netMode == mode; }

  // The peer plays a client: it connects to a new server thread and sends its first message.
  static void connectToServer(TestPeer& client) {
    startServerThread();
    ASSERT_TRUE(client.connect());
    ASSERT_TRUE(waitUntil([] { return netMode == NM_SERVER; }));
    ASSERT_TRUE(client.send(kClientMessage));
  }

  // The peer plays the server: it starts the client thread and takes its connection.
  static void acceptClient(TestPeer& server) {
    ASSERT_TRUE(sysSocketBind(server.listener, "127.0.0.1", testPort()));
    ASSERT_TRUE(sysSocketListen(server.listener));
    startClientThread("127.0.0.1");
    ASSERT_EQ(sysSocketAccept(server.listener, server.socket, server.wake), SNR_OK);
    ASSERT_TRUE(waitUntil([] { return netMode == NM_CLIENT; }));
  }

  static constexpr const char* kClientMessage = "?#X1Y2Z0R0A0P0M2!!!";
};
