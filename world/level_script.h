// The level-script stream of Mission mode.
#pragma once
#include <cstdint>

// 1 while the level file is open and drives the level.
extern uint8_t levelScriptActive;

void initLevelScript();
// Closes the level file if it is open and clears its state.
void closeLevelScript();
