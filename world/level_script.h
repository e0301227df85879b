// The level-script stream of Mission mode.
#pragma once
#include <cstdint>
#include <fstream>

// The Mission level file, read record by record while the level plays.
extern std::ifstream levelFile;
// 1 while the level file is open and drives the level.
extern uint8_t levelScriptActive;

void initLevelScript();
// Closes the level file if it is open and clears its state.
void closeLevelScript();
// Opens a level file on the level stream; false when it cannot be opened (the
// stream is then left closed with its state cleared).
bool openLevelScript(const char* path);
// Reads and spawns the records of the level file that are due.
void spawnLevelFileEnemies();
