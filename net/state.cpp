#include "net/state.h"

#include <cstdio>
#include <cstdlib>

int32_t netMode = NM_OFF;
int32_t netPhase = 0;
std::atomic<int32_t> tickRate{30};
std::atomic<int32_t> bandwidth{100000};
std::atomic<uint8_t> netTurbo{0};
std::mutex worldLock;

namespace {
thread_local bool holdsWorldLock = false;
}

WorldLockHold::WorldLockHold() {
  worldLock.lock();
  holdsWorldLock = true;
}

WorldLockHold::~WorldLockHold() {
  holdsWorldLock = false;
  worldLock.unlock();
}

bool worldLockHeldHere() { return holdsWorldLock; }

void requireWorldLock(const char* who) {
  if (holdsWorldLock) return;
  std::fprintf(stderr, "nyxarion2: %s called without the world lock\n", who);
  std::abort();
}
std::string netEvents;
std::mutex netEventMutex;

void initNetState() {}
void setNetPhase(int32_t phase) {
  if (netMode != NM_OFF) netPhase = phase;
}
void stopNetworkThread() { netMode = NM_OFF; }
void startServerThread() {}
void startClientThread(const char* /*host*/) {}
bool networkThreadRunning() { return false; }
void closeNetworkThreadHandle() {}
void resetNetPhase() {}
void markNetGameStart() {}
