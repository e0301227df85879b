// The scenery backdrop: hills, water, sky.
#pragma once
#include <cstdint>

extern float scrollSpeed;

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
