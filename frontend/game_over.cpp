#include "frontend/game_over.h"

void runGameOverScreen() {}
