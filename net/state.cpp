#include "net/state.h"

int32_t netMode = NM_OFF;
int32_t netPhase = 0;
std::mutex worldLock;
std::string netEvents;
std::mutex netEventMutex;

void initNetState() {}
void setNetPhase(int32_t /*phase*/) {}
void stopNetworkThread() {}
void closeNetworkThreadHandle() {}
void resetNetPhase() {}
void markNetGameStart() {}
