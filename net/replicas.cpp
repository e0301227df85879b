#include "net/replicas.h"

void clearRemoteObjects() {}
void parseServerRecords(const char* /*text*/, size_t /*length*/) {}
void updateRemoteObjects(float /*dt*/) {}
void drawRemoteObjects() {}
