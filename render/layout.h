// Screen layout, panels, the camera and the lights.
#pragma once
#include <cstdint>

void initLights();
void updateLights();
// Layout fractions to whole window pixels: u -0.5..0.5 across a centred 4:3 area, v 0..1 upward.
float toScreenX(float u);
float toScreenY(float v);
