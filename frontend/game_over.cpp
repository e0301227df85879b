#include "frontend/game_over.h"

void runGameOverScreen() {}
float gameOverPulse = 0.25f;
