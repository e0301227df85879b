// The game-over screen.
#pragma once
#include <cstdint>

void runGameOverScreen();
