// The white screen transition: plays the requests of core/transition_requests.h.
#pragma once
#include <cstdint>

#include "core/transition_requests.h"

extern float transitionAlpha;      // opacity of the fade quad, 0..255
extern float transitionAlphaRate;  // per frame unit
extern float transitionWipePos;
extern float transitionWipeRate;

struct TransitionVertex {
  float x, y, z;
  uint8_t r, g, b, a;
};
extern TransitionVertex transitionQuad[4];

constexpr float kStartUpUncoverTime = 60.0f;

// Start-up: the first picture emerges from white over 60 units.
void initScreenTransition();
void updateScreenTransition(float dt);
void drawScreenTransition();
