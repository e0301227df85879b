#include "net/state.h"

int32_t netMode = NM_OFF;
int32_t netPhase = 0;
std::atomic<int32_t> tickRate{30};
std::atomic<int32_t> bandwidth{100000};
std::atomic<uint8_t> netTurbo{0};
std::mutex worldLock;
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
