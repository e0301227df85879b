// Screen layout, panels, the camera and the lights.
#pragma once
#include <cstdint>

#include "world/tracks.h"

// The camera, driven by cutscene tracks; only the backdrop and the clouds apply it.
extern Pose cameraPose;
// The sun (light 0), driven by cutscene light tracks.
extern float lightPos[3];

void initLights();
void updateLights();
// Layout fractions to whole window pixels: u -0.5..0.5 across a centred 4:3 area, v 0..1 upward.
float toScreenX(float u);
float toScreenY(float v);
