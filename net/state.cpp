#include "net/state.h"

int32_t netMode = NM_OFF;
int32_t netPhase = 0;
std::mutex worldLock;

void initNetState() {}
void stopNetworkThread() {}
void closeNetworkThreadHandle() {}
void setNetPhase(int32_t /*phase*/) {}
void resetNetPhase() {}
