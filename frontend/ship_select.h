// The ship select.
#pragma once
#include <cstdint>

// The player whose turn it is (0 or 1).
extern int32_t shipSelectPlayer;

void runShipSelectScreen();
