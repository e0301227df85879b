// The difficulty menu.
#pragma once
#include <cstdint>

void runDifficultyScreen();
