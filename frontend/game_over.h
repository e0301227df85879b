// The game-over screen.
#pragma once
#include <cstdint>

void runGameOverScreen();

extern float gameOverPulse;  // phase of the red background pulse, 0..1
