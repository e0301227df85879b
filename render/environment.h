// The scenery backdrop: hills, water, sky.
#pragma once
#include <cstdint>

extern float scrollSpeed;
void initEnvironment();
void scrollEnvironment(float dt);
void drawEnvironment();
void rebuildTerrain();
// The scroll-speed ramp of the cutscene events.
extern float scrollTarget, scrollRate, scrollRampTime;
