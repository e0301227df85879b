// The white screen transition.
#pragma once
#include <cstdint>

// The covering half: 0 idle, 1 requested, 2 covering.
extern int32_t transitionOut;
// The uncovering half: 0 idle, 1 requested, 3 uncovering.
extern int32_t transitionIn;

void initScreenTransition();
// Asks for the short event flash: a white veil fading away over `time`.
void requestFlash(float time);
void updateScreenTransition(float dt);
void drawScreenTransition();
