// The scenery backdrop: hills, water, sky.
#pragma once
#include <cstdint>

extern float scrollSpeed;

enum Environment { ENV_DEFAULT = 0, ENV_PLANET = 1, ENV_SPACE = 2, ENV_HOMEWORLD = 3, ENV_CAVERNS = 4 };
extern int32_t environment;

struct EnvironmentRecord {
  float scrollTarget = 1.0f;     // target of a cutscene's scroll ramp
  float scrollRate = 0.0f;       // change of scrollSpeed per frame unit while ramping
  float scrollRampTime = 0.0f;   // time left in the ramp
  uint8_t rebuildRequested = 0;  // 1: the next draw rebuilds the lists
};
extern EnvironmentRecord environmentRecord;
void initEnvironment();
void scrollEnvironment(float dt);
void drawEnvironment();
void rebuildTerrain();
