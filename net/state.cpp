#include "net/state.h"

int32_t netMode = NM_OFF;
int32_t netPhase = 0;
std::mutex worldLock;
std::string netEvents;
std::mutex netEventMutex;

void initNetState() {}
void stopNetworkThread() {}
void closeNetworkThreadHandle() {}
