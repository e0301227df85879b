#include "world/level_script.h"

std::ifstream levelFile;
uint8_t levelScriptActive = 0;

void initLevelScript() {}
void closeLevelScript() {}
bool openLevelScript(const char* /*path*/) { return false; }
void spawnLevelFileEnemies() {}
