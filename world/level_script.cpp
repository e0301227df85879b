#include "world/level_script.h"

void initLevelScript() {}
uint8_t levelScriptActive = 0;
void spawnLevelFileEnemies() {}
