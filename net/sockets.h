// TCP sockets.
#pragma once
#include <cstdint>

void initSockets();
