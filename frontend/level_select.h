// The level select.
#pragma once
#include <cstdint>

void runLevelSelectScreen();

// A run chosen on the level select, and the choice: 1..8 a level, -1..-4 a boss.
extern uint8_t levelSelectStart;
extern int32_t levelSelectChoice;
