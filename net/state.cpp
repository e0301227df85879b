#include "net/state.h"

#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <thread>
#include <vector>

#include "audio/sound.h"
#include "net/message_stream.h"
#include "net/mirrors.h"
#include "net/protocol.h"
#include "net/replicas.h"
#include "net/sockets.h"
#include "platform/input.h"
#include "world/messages.h"
#include "world/net_hooks.h"
#include "world/players.h"

std::atomic<int32_t> tickRate{30};
std::atomic<int32_t> bandwidth{100000};
std::atomic<uint8_t> netTurbo{0};
int32_t tickBudget = kMaxTickBudget;
std::string serverHost = "127.0.0.1";
FrameClock netTimer;
std::mutex netObjectMutex;
std::atomic<uint8_t> netButtons{0};
std::atomic<int32_t> listenFailure{LF_NONE};

namespace {

constexpr char kGoodbye[] = "?~!!";
constexpr int kConnectAttempts = 10;
// Between two connect attempts, so that ten of them cover a host that is
// still starting (a refused connect fails at once): 100-ns units.
constexpr int64_t kConnectSpacing = 4000000;

std::thread netThread;
// Set by a stop; a thread checks it after each step that could outrun it.
std::atomic<bool> stopRequested{false};
// The running thread's end, for the bounded wait of the stop.
std::mutex endMutex;
std::condition_variable endSignal;
bool threadEnded = true;

void markThreadEnded() {
  std::lock_guard<std::mutex> hold(endMutex);
  threadEnded = true;
  endSignal.notify_all();
}

bool waitThreadEnd(int ms) {
  std::unique_lock<std::mutex> hold(endMutex);
  return endSignal.wait_for(hold, std::chrono::milliseconds(ms), [] { return threadEnded; });
}

// Moves netMode from `from` to `to` unless a stop changed it meanwhile.
bool enterMode(int32_t from, int32_t to) {
  if (stopRequested) return false;
  return netMode.compare_exchange_strong(from, to);
}

void postUnderWorldLock(const char* text) {
  std::lock_guard<WorldLock> hold(worldLock);
  postMessage(text, kMessageLife);
}

void waitOnWake(int64_t counts) { netWake.wait(counts); }

// The rest of the tick, cut short by a stop.
void waitNetTick() { waitForTick(tickRate, netTimer, waitOnWake); }

std::string takeNetEvents() {
  std::lock_guard<std::mutex> hold(netEventMutex);
  std::string events;
  events.swap(netEvents);
  return events;
}

void clearNetEvents() {
  std::lock_guard<std::mutex> hold(netEventMutex);
  netEvents.clear();
}

// Only a server's sounds are played again by its client.
void echoSoundEvent(int id) {
  if (netMode != NM_SERVER) return;
  std::string event = "^";
  appendInteger(event, id);
  sendNetEvent(event.c_str());
}

void launch(void (*body)(std::string), std::string argument) {
  stopRequested = false;
  netWake.clear();
  {
    std::lock_guard<std::mutex> hold(endMutex);
    threadEnded = false;
  }
  netThread = std::thread([body, argument] {
    body(argument);
    markThreadEnded();
  });
}

void runServer(std::string) { serverThreadProc(); }

// ---- the server thread ----

// A failed send and a failed receive both mean the client went away, and end
// the link the same way.
enum LinkEnd { LE_LEFT_SERVER, LE_SEND_FAILED, LE_GOODBYE };

// How the wait for the peer's next whole message ended.
enum MessageWait { MW_WHOLE, MW_STOPPED, MW_LOST };

// A link that ends on what the peer sent (or did not) says why on standard error.
void reportLinkFault(const char* peer, const char* what) {
  std::fprintf(stderr, "nyxarion2: the %s %s; the link is lost\n", peer, what);
}

// A peer that closes between messages has left; one that closes inside one
// went away mid-sentence (a crash, or a hostile peer).
constexpr char kClosedMidMessage[] = "closed the link half-way through a message";

void reportTimeOut(const char* peer, bool begun) {
  char what[96];
  std::snprintf(what, sizeof what, begun ? "did not finish its message within %d s" : "sent nothing for %d s",
                static_cast<int>(peerSilenceMs / 1000));
  reportLinkFault(peer, what);
}

// Receives until a whole client message is at the front of the stream (it
// may be there already, from the last receive).
MessageWait receiveClientMessage(ClientMessageStream& stream) {
  const PeerDeadline deadline;
  while (stream.wholeLength() == 0) {
    if (stream.overlong()) {
      reportLinkFault("client", "sent a message longer than 4096 bytes");
      return MW_LOST;
    }
    const int32_t got = serverReceive(deadline.remainingMs());
    if (got == kSysReceiveStopped) return MW_STOPPED;
    if (got == kSysReceiveTimedOut) {
      reportTimeOut("client", stream.begun());
      return MW_LOST;
    }
    if (got == 0 && stream.begun()) reportLinkFault("client", kClosedMidMessage);
    if (got <= 0) return MW_LOST;
    stream.append(serverSocket.receiveBuffer, static_cast<size_t>(got));
  }
  return MW_WHOLE;
}

// The message of this tick: a new one, or the continuation of the last.
std::string nextServerMessage(std::string& pending) {
  if (!pending.empty()) {
    std::string text = "?!:";
    text += pending;
    pending.clear();
    return text;
  }
  std::lock_guard<WorldLock> hold(worldLock);
  composeAllMirrorRecords();
  const bool lobby = isLobbyPhase(netPhase);
  std::string header;
  composeServerHeader(header);
  std::lock_guard<std::mutex> events(netEventMutex);
  if (!lobby) sendCameraEvent();
  std::string message;
  composeServerMessage(message, header, netEvents, collectMirrorRecords(lobby));
  netEvents.clear();
  return message;
}

bool sendCompressed(const std::string& text) {
  std::vector<uint8_t> bytes;
  std::string rest;
  fitMessage(text, tickBudget, bytes, rest);
  return serverSend(bytes.data(), static_cast<int32_t>(bytes.size())) == 0;
}

LinkEnd runServerLink() {
  std::string pending;
  std::vector<uint8_t> bytes;
  ClientMessageStream received;
  while (netMode == NM_SERVER) {
    const MessageWait wait = receiveClientMessage(received);
    if (wait == MW_STOPPED) break;
    if (wait == MW_LOST) return LE_GOODBYE;
    const size_t length = received.wholeLength();
    if (isGoodbye(received.data(), length)) return LE_GOODBYE;
    {
      std::lock_guard<WorldLock> hold(worldLock);
      parseClientMessage(received.data(), length);
    }
    received.dropWhole();
    const std::string message = nextServerMessage(pending);
    fitMessage(message, tickBudget, bytes, pending);
    if (serverSend(bytes.data(), static_cast<int32_t>(bytes.size())) != 0) {
      netMode.store(NM_OFF);
      return LE_SEND_FAILED;
    }
    tickBudget = computeTickBudget();
    waitNetTick();
  }
  return LE_LEFT_SERVER;
}

void startServerLink() {
  resetNetPhase();
  resetCameraEvent();
  std::lock_guard<WorldLock> hold(worldLock);
  postMessage("Client connected!", kMessageLife);
  startMirrorLink(netMode == NM_SERVER);
}

// On screen and on standard error: the port cannot be listened on (most
// often another game holds it).
void reportListenFailure() {
  listenFailure = sysSocketAddressInUse() ? LF_IN_USE : LF_OTHER;
  std::fprintf(stderr, "nyxarion2: cannot listen on port %s: %s\n", linkPort, sysSocketErrorText());
}

// One link: true when the thread should listen again. The first link's port
// was bound by the start; a later one binds it again here.
bool serveOneClient(bool bound) {
  if (!enterMode(NM_OFF, NM_LISTENING) && netMode != NM_LISTENING) return false;
  if (!bound && serverBind(linkPort) != 0) {
    reportListenFailure();
    int32_t listening = NM_LISTENING;
    netMode.compare_exchange_strong(listening, NM_OFF);
    return false;
  }
  if (serverListenAccept() != 0) {
    serverSocket.listenSocket.close();
    int32_t listening = NM_LISTENING;
    netMode.compare_exchange_strong(listening, NM_OFF);
    return false;
  }
  if (!enterMode(NM_LISTENING, NM_SERVER)) {  // a stop landed during the accept
    serverClose(serverSocket);
    return false;
  }
  startServerLink();
  clearNetEvents();
  tickBudget = computeTickBudget();
  const LinkEnd end = runServerLink();
  bool again = false;
  if (end == LE_LEFT_SERVER) {
    sendCompressed(kGoodbye);
  } else {
    again = netPhase == NP_LOBBY && !stopRequested;
  }
  serverClose(serverSocket);
  netMode.store(NM_OFF);
  {
    // The objects still shared with this link's mirrors go back to their lists.
    std::lock_guard<WorldLock> hold(worldLock);
    releaseServerMirrors();
  }
  postUnderWorldLock("Disconnected from client");
  return again;
}

// ---- the client thread ----

bool connectToServer(const std::string& host) {
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    if (attempt > 0) waitOnWake(kConnectSpacing);
    if (netMode != NM_CONNECTING || stopRequested) return false;
    if (clientConnect(host, linkPort) == 0) return true;
  }
  return false;
}

void composeOwnMessage(std::string& message) {
  const std::string events = takeNetEvents();
  std::lock_guard<WorldLock> hold(worldLock);
  composeClientMessage(message, playerMng.players[1], netButtons, events);
}

// Receives and inflates until the server's next message is whole (the bytes
// kept after the last one may already hold it).
MessageWait receiveServerMessage(ServerMessageStream& stream) {
  const PeerDeadline deadline;
  while (stream.status() == ServerMessageStream::SMS_MORE) {
    const int32_t got = clientReceive(deadline.remainingMs());
    if (got == kSysReceiveStopped) return MW_STOPPED;
    if (got == kSysReceiveTimedOut) {
      reportTimeOut("server", stream.begun());
      return MW_LOST;
    }
    if (got == 0 && stream.begun()) reportLinkFault("server", kClosedMidMessage);
    if (got <= 0) return MW_LOST;
    stream.feed(clientSocket.receiveBuffer, static_cast<size_t>(got));
  }
  if (stream.status() == ServerMessageStream::SMS_TOO_LARGE) {
    reportLinkFault("server", "sent a message that inflates past its limit");
    return MW_LOST;
  }
  if (stream.status() == ServerMessageStream::SMS_BROKEN) {
    // Nothing tells where a message after a broken stream would begin.
    reportLinkFault("server", "sent a broken compressed stream");
    return MW_LOST;
  }
  return MW_WHOLE;
}

void runClientLink(bool& serverSaidGoodbye) {
  ServerMessageStream received;
  std::string message;
  while (netMode == NM_CLIENT) {
    composeOwnMessage(message);
    clientSend(message.data(), static_cast<int32_t>(message.size()));
    if (clientSocket.lastResult <= 0 || receiveServerMessage(received) != MW_WHOLE) {
      netMode.store(NM_OFF);
      break;
    }
    if (isGoodbye(received.text(), received.length())) {
      serverSaidGoodbye = true;
      netMode.store(NM_OFF);
      break;
    }
    {
      std::lock_guard<WorldLock> hold(worldLock);
      readServerMessage(received.text(), received.length());
    }
    received.next();
    waitNetTick();
  }
}

void runClient(std::string host) { clientThreadProc(std::move(host)); }

}  // namespace

void initNetState() {
  netMode = NM_OFF;
  netPhase = NP_LOBBY;
  tickRate = 30;
  bandwidth = 100000;
  netTurbo = 0;
  tickBudget = kMaxTickBudget;
  serverHost = "127.0.0.1";
  netTimer = FrameClock{};
  netTimer.lastCounter = clockCounter();
  netButtons = 0;
  clearNetEvents();
  soundEchoHook = echoSoundEvent;
  connectNetHooks();
}

void connectNetHooks() {
  netHooks.reportPlayerShot = mirrorPlayerShot;
  netHooks.reportEnemy = mirrorEnemy;
  netHooks.reportEnemyShot = mirrorEnemyShot;
  netHooks.reportPowerUp = mirrorPowerUp;
  netHooks.reportExplosion = sendExplosionEvent;
  netHooks.reportKnockback = sendKnockbackEvent;
  netHooks.reportDoubleChain = sendDoubleChainEvent;
  netHooks.reportChatLine = sendChatText;
  netHooks.reportPhase = setNetPhase;
}

int32_t computeTickBudget() {
  const int32_t rate = tickRate;
  const int32_t budget = bandwidth / (rate > 0 ? rate : 1);
  if (budget > kMaxTickBudget) return kMaxTickBudget;
  return budget > 0 ? budget : 1;
}

bool startServerThread() {
  if (netThread.joinable()) stopNetworkThread();
  listenFailure = LF_NONE;
  if (serverBind(linkPort) != 0) {
    reportListenFailure();
    netMode = NM_OFF;
    return false;
  }
  netMode = NM_LISTENING;
  launch(runServer, std::string());
  return true;
}

void startClientThread(const char* host) {
  if (netThread.joinable()) stopNetworkThread();
  listenFailure = LF_NONE;
  serverHost = host ? host : "";
  netMode = NM_CONNECTING;
  launch(runClient, serverHost);
}

void stopNetworkThread() {
  netMode.store(NM_OFF);
  stopRequested = true;
  netWake.raise();
  // The thread itself only asks to end: it cannot wait for its own end.
  if (!netThread.joinable() || netThread.get_id() == std::this_thread::get_id()) return;
  const bool held = worldLock.heldByCaller();
  if (held) worldLock.unlock();
  if (!waitThreadEnd(kNetStopWaitMs)) shutDownNetSockets();
  netThread.join();
  if (held) worldLock.lock();
}

void closeNetworkThreadHandle() {
  if (netThread.joinable()) stopNetworkThread();
}

bool networkThreadRunning() {
  if (!netThread.joinable()) return false;
  std::lock_guard<std::mutex> hold(endMutex);
  return !threadEnded;
}

void setNetPhase(int32_t phase) {
  if (netMode == NM_OFF) return;
  netPhase = phase;
  if (netMode != NM_CLIENT) return;
  std::string event = "_";
  appendInteger(event, phase);
  sendNetEvent(event.c_str());
}

void resetNetPhase() {
  if (netMode == NM_OFF) return;
  netTurbo = 0;
  netPhase = NP_LOBBY;
  if (netMode == NM_CLIENT) sendNetEvent("_0");
}

void markNetGameStart() {
  if (netMode != NM_OFF) netPhase = NP_STARTED;
}

void publishNetButtons() {
  const ControlState& c = playerControls[0];
  const auto held = [](int32_t action) { return keyDown[keyBindings[action] & 0xFF] != 0; };
  uint8_t bits = 0;
  if (c.fire1 || held(KA_FIRE1)) bits |= NB_FIRE1;
  if (c.fire2 || held(KA_FIRE2)) bits |= NB_FIRE2;
  if (c.fire3 || held(KA_FIRE3)) bits |= NB_FIRE3;
  if (c.pause || held(KA_PAUSE)) bits |= NB_PAUSE;
  netButtons = bits;
}

void serverThreadProc() {
  // The start has bound the port for the first client.
  bool bound = serverSocket.listenSocket.isOpen();
  while (serveOneClient(bound)) bound = false;
  serverSocket.listenSocket.close();  // a stop before the first accept leaves it bound
  int32_t listening = NM_LISTENING;
  netMode.compare_exchange_strong(listening, NM_OFF);
}

void clientThreadProc(std::string host) {
  if (!connectToServer(host) || !enterMode(NM_CONNECTING, NM_CLIENT)) {
    int32_t connecting = NM_CONNECTING;
    netMode.compare_exchange_strong(connecting, NM_OFF);
    clientClose(clientSocket);
    return;
  }
  postUnderWorldLock("Connected to server!");
  // The server's rates hold for this link only: this game's own lobby keeps its own.
  const int32_t ownTickRate = tickRate;
  const int32_t ownBandwidth = bandwidth;
  {
    std::lock_guard<WorldLock> hold(worldLock);
    std::lock_guard<std::mutex> objects(netObjectMutex);
    clearRemoteObjects();
  }
  clearNetEvents();
  bool serverSaidGoodbye = false;
  runClientLink(serverSaidGoodbye);
  netMode.store(NM_OFF);
  if (!serverSaidGoodbye) clientSend(kGoodbye, static_cast<int32_t>(sizeof kGoodbye - 1));
  clientClose(clientSocket);
  tickRate = ownTickRate;
  bandwidth = ownBandwidth;
  postUnderWorldLock("Disconnected from server");
}
