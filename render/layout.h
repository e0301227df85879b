// Screen layout, panels, the camera and the lights.
#pragma once
#include <cstdint>

void initLights();
void updateLights();
