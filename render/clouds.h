// The cloud layer: one large square high above the landscape, textured with
// the cloud image, brightening what lies behind it, drifting slowly.
#pragma once
#include <cstdint>

#include "render/environment.h"

// The "Clouds" setting.
enum CloudSetting { CL_OFF = -1, CL_STATIC = 0, CL_MOVING_LOW = 1, CL_MOVING_HIGH = 2 };
extern int32_t clouds;

extern float cloudScrollU;  // texture offset along the first axis; grows, kept below 10
extern float cloudScrollV;  // texture offset along the second axis; falls, kept above -4
extern BackdropVertex cloudQuad[4];

// The square's side in world units, and how often the texture repeats across it.
float cloudSquareSize(int32_t viewDistance);
float cloudRepeats(int32_t viewDistance);
// Height of the layer above the world origin.
constexpr float kCloudHeight = 36.0f;

void initClouds();
void scrollClouds(float dt);
void drawClouds();
