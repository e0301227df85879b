// The game-mode menu.
#pragma once
#include <cstdint>

void runModeSelectScreen();
