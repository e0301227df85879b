#include "net/replicas.h"

void updateRemoteObjects(float /*dt*/) {}
void drawRemoteObjects() {}
