// The multiplayer type and connect screens.
#pragma once
#include <cstdint>

void runMultiplayerTypeScreen();
void runConnectScreen();
