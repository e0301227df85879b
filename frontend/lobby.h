// The server lobby.
#pragma once
#include <cstdint>

void runLobbyScreen();
