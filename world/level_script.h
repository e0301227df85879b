// The level-script stream of Mission mode.
#pragma once
#include <cstdint>

void initLevelScript();
// 1 while the level file is open and drives the level.
extern uint8_t levelScriptActive;
// Reads and spawns the records of the level file that are due.
void spawnLevelFileEnemies();
