#include "world/level_script.h"

std::ifstream levelFile;
uint8_t levelScriptActive = 0;

void initLevelScript() {}

void closeLevelScript() {
  if (levelFile.is_open()) levelFile.close();
  levelFile.clear();
}

bool openLevelScript(const char* path) {
  // A stream still open from an earlier run would refuse the new file.
  closeLevelScript();
  levelFile.open(path);
  if (levelFile.is_open()) return true;
  levelFile.clear();
  return false;
}

void spawnLevelFileEnemies() {}
