#include "frontend/difficulty_menu.h"

void runDifficultyScreen() {}
