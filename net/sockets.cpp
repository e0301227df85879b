#include "net/sockets.h"

void initSockets() {}
